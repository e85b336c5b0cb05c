/*
 * Implements the shared behaviour of board elements: numbering, overlay storage and the questions
 * put to the overlays. The constructor numbers elements from one static counter without a lock, so
 * they must not be built on two threads at once. The kind's `ElementType` supplies the class name
 * and, through it, the default template id. Blocking, matching and swiping questions go through
 * `AnyOverlay`, which answers false for an empty list.
 */
#include "level/elements/map_element.h"

#include "level/elements/element_overlay.h"
#include "level/elements/targetable.h"
#include "level/wrapping_math.h"

namespace level {

int MapElement::s_itemCounter = 0;

MapElement::MapElement() : _elementID(s_itemCounter) { s_itemCounter = WrapAdd(s_itemCounter, 1); }

std::string_view MapElement::ClassName() const { return ElementClassName(ElementType()); }

std::string MapElement::PrefabID() const { return std::string(ClassName()); }

bool MapElement::IsSameType(const MapElement& other) const {
  // Only this element's overlays are asked; the other's count when the finder asks the other way
  // round.
  if (AnyOverlayBlocksMatch()) return false;
  return ElementType() == other.ElementType() && ColorType() == other.ColorType();
}

void MapElement::Initialize() {
  // Copy: an overlay's initialisation must not see the list change under it.
  const OverlayList overlays = _elementOverlays;
  // An overlay added during this loop is not initialised by it.
  for (const auto& overlay : overlays) overlay->Initialize();
}

std::shared_ptr<ITargetable> MapElement::GetTarget() {
  auto* target = dynamic_cast<ITargetable*>(this);
  if (target == nullptr) return nullptr;
  // Shares ownership with the element, so holding the target keeps the whole element alive.
  // `shared_from_this` throws if no shared_ptr owns the element.
  return std::shared_ptr<ITargetable>(shared_from_this(), target);
}

void MapElement::AddOverlay(std::shared_ptr<ElementOverlay> overlay) {
  if (overlay) _elementOverlays.push_back(std::move(overlay));
}

bool MapElement::RemoveOverlay(const ElementOverlay* overlay) {
  const auto found = std::find_if(_elementOverlays.begin(), _elementOverlays.end(),
                                  [&](const auto& item) { return item.get() == overlay; });
  if (found == _elementOverlays.end()) return false;
  // May destroy the overlay if the list held the last reference, so `overlay` can dangle
  // afterwards.
  _elementOverlays.erase(found);
  return true;
}

bool MapElement::AnyOverlay(const std::function<bool(const ElementOverlay&)>& test) const {
  return std::any_of(_elementOverlays.begin(), _elementOverlays.end(),
                     [&](const auto& overlay) { return test(*overlay); });
}

bool MapElement::AnyOverlayBlocks() const {
  return AnyOverlay([](const ElementOverlay& overlay) { return overlay.IsBlocked(); });
}

bool MapElement::AnyOverlayBlocksMatch() const {
  return AnyOverlay([](const ElementOverlay& overlay) { return overlay.IsBlockMatch(); });
}

bool MapElement::AnyOverlayNotSwipeable() const {
  return AnyOverlay([](const ElementOverlay& overlay) { return overlay.NotSwipeable(); });
}

}  // namespace level
