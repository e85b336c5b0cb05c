#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine {

/// The deepest nesting that any document from outside may have (saves, profiles, server answers,
/// level and content files, messages): far deeper than anything the game writes or ships, and
/// far shallower than what would exhaust the stack. `engine::json::Parse` refuses anything deeper.
inline constexpr size_t kMaxJsonNesting = 256;

/// What a document's shape will cost its parse, measured on the text before it is parsed.
struct JsonShape {
  /// The deepest nesting of arrays and objects.
  size_t Depth = 0;
  /// Each member parsed is compared with the members of its object before it (objects keep their
  /// members in order), so an object of n members costs n(n-1)/2; this is the sum over all
  /// objects. Objects nested deeper than kMaxJsonNesting are not counted: a document that deep is
  /// refused for its depth.
  uint64_t MemberComparisons = 0;
};

/// Depth and member comparisons in one pass, counted outside texts (a bracket, colon or quote in
/// a text, escaped or not, counts for nothing). Malformed text is measured all the same: a closer
/// without an opener is skipped. The JSON parser, and writing or copying a parsed value, recurse
/// once per level, and a wide object costs the parse the square of its members, so outside text
/// must be measured, and refused when too deep or too wide, before it is parsed.
JsonShape MeasureJson(std::string_view text);

/// The deepest nesting of arrays and objects outside texts (MeasureJson's Depth).
size_t JsonNestingDepth(std::string_view text);

}  // namespace engine
