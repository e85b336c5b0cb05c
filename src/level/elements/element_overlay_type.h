#pragma once

#include <cstdint>
#include <string_view>

#include <boost/describe/enum.hpp>

#include "level/elements/enum_names.h"

namespace level {

/// The kind of an overlay; the number is the overlay id of the level file ("id").
enum class ElementOverlayType : int32_t {
  Unknown = 0,
  Box = 1,
  Trap = 2,
  ExtraDamage = 3,
  TiesGuardian = 4,
  PoisonWeapon = 5,
  Poisoned = 6,
  ColorBomb = 7,
  ThiefOverlay = 8,
  VineOverlay = 9,
  BlockedOverlay = 10,
  BlockedAdditionalOverlay = 11,
  TiesHealer = 12,
  TiesShielder = 13,
  TiesRam = 14,
};

/// The simple name of the class of an overlay kind; empty for `Unknown`.
std::string_view OverlayClassName(ElementOverlayType type);

/// The direction flags of the tutorial's hint arrow.
enum class Direction : int32_t {
  None = 0,
  Left = 1,
  Right = 2,
  Up = 4,
  Down = 8,
  TopRight = 16,
  TopLeft = 32,
};

/// Every flag bit that `Direction` defines.
inline constexpr int32_t kAllDirectionBits = 1 | 2 | 4 | 8 | 16 | 32;

BOOST_DESCRIBE_ENUM(ElementOverlayType, Unknown, Box, Trap, ExtraDamage, TiesGuardian, PoisonWeapon,
                    Poisoned, ColorBomb, ThiefOverlay, VineOverlay, BlockedOverlay,
                    BlockedAdditionalOverlay, TiesHealer, TiesShielder, TiesRam)
BOOST_DESCRIBE_ENUM(Direction, None, Left, Right, Up, Down, TopRight, TopLeft)

}  // namespace level
