#pragma once

#include <cstdint>

#include <boost/describe/enum.hpp>

#include "level/elements/enum_names.h"

namespace level {

/// The colour of a unit and of the things that take one. 3, 4 and 5 are the ranged colours; 1, 2
/// and 6 the melee colours.
enum class ColorType : int32_t {
  None = 0,
  Color1 = 1,
  Color2 = 2,
  Color3 = 3,
  Color4 = 4,
  Color5 = 5,
  Color6 = 6,
};

/// The six unit colours, in number order.
inline constexpr ColorType kUnitColors[] = {ColorType::Color1, ColorType::Color2,
                                            ColorType::Color3, ColorType::Color4,
                                            ColorType::Color5, ColorType::Color6};

/// True for the ranged colours 3, 4 and 5.
constexpr bool IsRangedColor(ColorType color) {
  return color == ColorType::Color3 || color == ColorType::Color4 || color == ColorType::Color5;
}

/// True for the melee colours 1, 2 and 6.
constexpr bool IsMeleeColor(ColorType color) {
  return color == ColorType::Color1 || color == ColorType::Color2 || color == ColorType::Color6;
}

BOOST_DESCRIBE_ENUM(ColorType, None, Color1, Color2, Color3, Color4, Color5, Color6)

}  // namespace level
