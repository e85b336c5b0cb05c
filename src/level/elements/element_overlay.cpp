/*
 * Numbers each new overlay from one shared counter, starting at 0, and changes tiers through the
 * virtual `SetTier`, so overrides apply.
 */
#include "level/elements/element_overlay.h"

#include "level/wrapping_math.h"

namespace level {

int ElementOverlay::s_itemCounter = 0;

ElementOverlay::ElementOverlay() : _overlayID(s_itemCounter) {
  s_itemCounter = WrapAdd(s_itemCounter, 1);
}

void ElementOverlay::Diffuse(int count) { SetTier(WrapSub(Tier(), count)); }

void ElementOverlay::Increase(int count) { SetTier(WrapAdd(Tier(), count)); }

}  // namespace level
