#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

/// The deepest nesting that any document from outside may have (saves, profiles, server answers,
/// level and content files, messages): far deeper than anything the game writes or ships, and
/// far shallower than what would exhaust the stack. `engine::json::Parse` refuses anything deeper.
inline constexpr size_t kMaxJsonNesting = 256;

/// The deepest nesting of arrays and objects outside texts. The JSON parser, and writing or
/// copying a parsed value, recurse once per level, so outside text must be measured, and refused
/// when too deep, before it is parsed.
size_t JsonNestingDepth(std::string_view text);

}  // namespace engine
