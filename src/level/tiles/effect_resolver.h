#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "level/elements/element_overlay.h"
#include "level/elements/map_element.h"
#include "level/tiles/tile.h"
#include "level/tiles/tile_zone.h"

namespace level {

/// Ends its subscription to EffectResolverUtil's removed-overlay callback when dropped.
class RemovedOverlaySubscription {
 public:
  RemovedOverlaySubscription() = default;
  explicit RemovedOverlaySubscription(int id) : _id(id) {}
  ~RemovedOverlaySubscription() { Reset(); }
  RemovedOverlaySubscription(RemovedOverlaySubscription&& other) noexcept
      : _id(std::exchange(other._id, 0)) {}
  RemovedOverlaySubscription& operator=(RemovedOverlaySubscription&& other) noexcept;
  /// Ends the subscription now.
  void Reset();

 private:
  int _id = 0;
};

/// The process-wide callback told the type of every overlay removed through the effect resolver.
/// Subscribing and ending a subscription are safe from any thread.
class RemovedOverlayCallback {
 public:
  using Handler = std::function<void(ElementOverlayType)>;

  /// The subscription lasts until the returned object is dropped or reset.
  [[nodiscard]] RemovedOverlaySubscription Subscribe(Handler handler);
  /// Calls every subscriber, in subscription order, over a copy of the list.
  void Invoke(ElementOverlayType type);
};

/// The one place that adds, finds, merges and removes the overlays of items and the zones of
/// tiles. A kind test is a class test: asking for a base kind finds its derived kinds too.
class EffectResolverUtil {
 public:
  /// Told the type of every overlay removed through RemoveItemOverlay; the overlay goal hears it.
  static inline RemovedOverlayCallback RemovedOverlay;

  /// Merges into the first overlay of kind T (raised by the newcomer's tier, which is dropped),
  /// or appends the effect. Returns the overlay that stays.
  template <class T>
  static std::shared_ptr<T> SetItemOverlay(MapElement& item, std::shared_ptr<T> effect) {
    for (const auto& overlay : item.ElementOverlays()) {
      if (auto existing = std::dynamic_pointer_cast<T>(overlay)) {
        existing->Increase(effect->Tier());
        return existing;
      }
    }
    item.AddOverlay(effect);
    return effect;
  }

  /// The first overlay of kind T, or null.
  template <class T>
  static std::shared_ptr<T> GetItemOverlay(const MapElement& item) {
    for (const auto& overlay : item.ElementOverlays()) {
      if (auto found = std::dynamic_pointer_cast<T>(overlay)) return found;
    }
    return nullptr;
  }
  /// Throws std::logic_error for an empty tile.
  template <class T>
  static std::shared_ptr<T> GetItemOverlay(const Tile& tile) {
    return GetItemOverlay<T>(ItemOf(tile));
  }

  /// Removes the overlay (by identity), then tells the subscribers its type, even when the item
  /// did not carry it.
  static void RemoveItemOverlay(MapElement& item, const ElementOverlay& overlay);

  /// Lowers the first overlay of kind T by count; removes it below tier 1.
  template <class T>
  static void DiffuseItemOverlay(MapElement& item, int count) {
    auto overlay = GetItemOverlay<T>(item);
    if (!overlay) return;
    overlay->Diffuse(count);
    if (overlay->Tier() < 1) RemoveItemOverlay(item, *overlay);
  }

  /// Appends the zone; no merge.
  static void SetTileZone(Tile& tile, std::shared_ptr<TileZone> zone) {
    tile.TileZones.push_back(std::move(zone));
  }
  /// Removes the zone (its first occurrence, by identity).
  static void DiffuseTileOverlay(Tile& tile, const TileZone& zone);

  /// The first zone of kind T, or null (also for no tile).
  template <class T>
  static T* GetTileZone(const Tile* tile) {
    if (!tile) return nullptr;
    for (const auto& zone : tile->TileZones) {
      if (auto* found = dynamic_cast<T*>(zone.get())) return found;
    }
    return nullptr;
  }
  /// The first zone of kind T whose template id is `prefabId`.
  template <class T>
  static T* GetTileZone(const Tile* tile, std::string_view prefabId) {
    if (!tile) return nullptr;
    for (const auto& zone : tile->TileZones) {
      auto* found = dynamic_cast<T*>(zone.get());
      if (found && found->PrefabID() == prefabId) return found;
    }
    return nullptr;
  }

 private:
  static const MapElement& ItemOf(const Tile& tile);
};

}  // namespace level
