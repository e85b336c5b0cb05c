#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

/// The deepest nesting of arrays and objects outside texts. The JSON parser, and writing or
/// copying a parsed value, recurse once per level, so outside text must be measured, and refused
/// when too deep, before it is parsed.
size_t JsonNestingDepth(std::string_view text);

}  // namespace engine
