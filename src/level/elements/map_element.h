#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "level/constants/game_constants.h"
#include "level/elements/color_type.h"
#include "level/elements/element_type.h"

namespace level {

class ElementOverlay;
class ITargetable;

/// The overlays on an element, in the order they were added.
using OverlayList = std::vector<std::shared_ptr<ElementOverlay>>;

/// The common read view of a board item.
class IMapElement {
 public:
  virtual ~IMapElement() = default;
  virtual level::ElementType ElementType() const = 0;
  virtual int ElementID() const = 0;
  virtual bool IsEnemy() const = 0;
  virtual const OverlayList& ElementOverlays() const = 0;
};

/// Anything drawn from a template at "Prefabs/GameField/{folder}/{id}".
class IPrefable {
 public:
  virtual ~IPrefable() = default;
  /// The template id.
  virtual std::string PrefabID() const = 0;
  /// The template folder.
  virtual std::string PrefabPrefix() const = 0;
};

/// Everything that stands on a tile: units, enemies, bosses and their parts, obstacles and special
/// items. Elements are shared: events and maps keep them after they leave the board, so they are
/// always made with std::make_shared.
///
/// A new element has no overlays, tier 1, colour `None` and the next element id. Kinds set their
/// own defaults in their constructors; the level reader then overwrites what the file holds;
/// `Initialize` comes once after that.
class MapElement : public IMapElement,
                   public IPrefable,
                   public std::enable_shared_from_this<MapElement> {
 public:
  MapElement();
  MapElement(const MapElement&) = delete;
  MapElement& operator=(const MapElement&) = delete;

  /// The simple name of the element's class (its template id unless the kind says otherwise).
  virtual std::string_view ClassName() const;

  std::string PrefabID() const override;
  std::string PrefabPrefix() const override {
    return std::string(GameFieldConstants::ElementsPrefix);
  }

  virtual level::ColorType ColorType() const { return _colorType; }
  virtual void SetColorType(level::ColorType color) { _colorType = color; }
  level::ElementType ElementType() const override = 0;
  /// Whether the element blocks its tile.
  virtual bool IsBlocked() const = 0;
  virtual bool IsSwipeable() const { return true; }
  bool IsEnemy() const override { return false; }
  virtual int Tier() const { return _tier; }
  virtual bool CanMatch() const { return false; }
  /// Same kind and colour, unless an overlay of this element blocks matching. The match finder
  /// asks both ways, so a kind may widen what it matches with.
  virtual bool IsSameType(const MapElement& other) const;
  /// Initialises every overlay, in list order. Called once, after the file values and overlays.
  virtual void Initialize();
  /// The element itself when it can be attacked, else nothing.
  virtual std::shared_ptr<ITargetable> GetTarget();
  /// The one value or record that the element's view is set up with; empty for most kinds.
  virtual std::any GetDataForView() { return {}; }

  int ElementID() const final { return _elementID; }
  const OverlayList& ElementOverlays() const final { return _elementOverlays; }
  OverlayList& ElementOverlays() { return _elementOverlays; }
  void SetElementOverlays(OverlayList overlays) { _elementOverlays = std::move(overlays); }
  /// Appends an overlay as it stands; merging with one of the same kind is the caller's job.
  void AddOverlay(std::shared_ptr<ElementOverlay> overlay);
  /// Removes `overlay` when it is on this element; true when it was.
  bool RemoveOverlay(const ElementOverlay* overlay);
  bool IsSwiped() const { return _isSwiped; }
  void SetIsSwiped(bool value) { _isSwiped = value; }
  /// Set on the element the player last tapped.
  bool IsClicked() const { return _isClicked; }
  void SetIsClicked(bool value) { _isClicked = value; }
  /// Sets the tier of an element made during the battle.
  void SetTierForSpawnedElement(int tier) { _tier = tier; }
  /// Sets the tier read from the level file.
  void SetTier(int tier) { _tier = tier; }

  /// The first overlay of class T (or derived from it), or null.
  template <class T>
  T* FindOverlay() const {
    for (const auto& overlay : _elementOverlays) {
      if (auto* found = dynamic_cast<T*>(overlay.get())) return found;
    }
    return nullptr;
  }
  /// Whether some overlay answers `test`.
  bool AnyOverlay(const std::function<bool(const ElementOverlay&)>& test) const;
  bool AnyOverlayBlocks() const;
  bool AnyOverlayBlocksMatch() const;
  bool AnyOverlayNotSwipeable() const;

  /// The id that the next element will take.
  static int NextElementID() { return s_itemCounter; }

 private:
  static int s_itemCounter;

  OverlayList _elementOverlays;
  level::ColorType _colorType = level::ColorType::None;
  int _elementID;
  bool _isSwiped = false;
  bool _isClicked = false;
  int _tier = 1;
};

using MapElementPtr = std::shared_ptr<MapElement>;

}  // namespace level
