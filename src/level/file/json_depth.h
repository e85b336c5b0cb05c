#pragma once

#include <cstddef>
#include <string_view>

namespace level {

/// The deepest nesting of arrays and objects outside texts. The JSON parser recurses once per
/// level, so outside text must be measured, and refused when too deep, before it is parsed.
size_t JsonNestingDepth(std::string_view text);

}  // namespace level
