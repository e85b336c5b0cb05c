/*
 * Keeps the process-wide list of overlay subscribers behind one mutex, and removes overlays and
 * zones by identity. A subscription object holds just an id, which Reset uses to erase its entry.
 */
#include "level/tiles/effect_resolver.h"

#include <stdexcept>

namespace level {
namespace {

struct Subscriber {
  int Id;
  RemovedOverlayCallback::Handler Handler;
};

std::mutex g_lock;
std::vector<Subscriber> g_subscribers;
// Raised before use, so the first id is 1 and 0 can mark an empty subscription.
int g_lastId = 0;

}  // namespace

RemovedOverlaySubscription& RemovedOverlaySubscription::operator=(
    RemovedOverlaySubscription&& other) noexcept {
  if (this != &other) {
    // The old subscription ends before the new id is taken; zeroing the source leaves one owner
    // per id.
    Reset();
    _id = std::exchange(other._id, 0);
  }
  return *this;
}

void RemovedOverlaySubscription::Reset() {
  if (_id == 0) return;
  std::lock_guard lock(g_lock);
  std::erase_if(g_subscribers, [this](const Subscriber& s) { return s.Id == _id; });
  _id = 0;
}

RemovedOverlaySubscription RemovedOverlayCallback::Subscribe(Handler handler) {
  std::lock_guard lock(g_lock);
  g_subscribers.push_back({++g_lastId, std::move(handler)});
  return RemovedOverlaySubscription(g_lastId);
}

void EffectResolverUtil::RemoveItemOverlay(MapElement& item, const ElementOverlay& overlay) {
  // Read before the removal, which may destroy the overlay if the item was its last owner.
  const ElementOverlayType type = overlay.Type();
  item.RemoveOverlay(&overlay);
  RemovedOverlay.Invoke(type);
}

void RemovedOverlayCallback::Invoke(ElementOverlayType type) {
  std::vector<Subscriber> copy;
  {
    std::lock_guard lock(g_lock);
    // Handlers run after the lock is released, so they can subscribe or reset without deadlock.
    // One that is unsubscribed meanwhile may still be called from this copy.
    copy = g_subscribers;
  }
  for (const Subscriber& subscriber : copy) subscriber.Handler(type);
}

void EffectResolverUtil::DiffuseTileOverlay(Tile& tile, const TileZone& zone) {
  auto& zones = tile.TileZones;
  const auto found =
      std::find_if(zones.begin(), zones.end(), [&](const auto& z) { return z.get() == &zone; });
  if (found != zones.end()) zones.erase(found);
}

const MapElement& EffectResolverUtil::ItemOf(const Tile& tile) {
  if (!tile.CurrentItem) throw std::logic_error("The tile holds no item");
  return *tile.CurrentItem;
}

}  // namespace level
