/*
 * Scans JSON text once with a flag for being inside a quoted text and a stack of member counts,
 * without recursion.
 */
#include "engine/json_depth.h"

#include <algorithm>
#include <vector>

namespace engine {

JsonShape MeasureJson(std::string_view text) {
  // The members so far of each open container down to kMaxJsonNesting; an array holds kArray.
  constexpr int64_t kArray = -1;
  std::vector<int64_t> open;
  JsonShape shape;
  size_t depth = 0;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '\\') {
        // Skips the escaped character, so that an escaped quote does not end the text.
        ++i;
      } else if (c == '"') {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == '[' || c == '{') {
      shape.Depth = std::max(shape.Depth, ++depth);
      if (depth <= kMaxJsonNesting) open.push_back(c == '{' ? 0 : kArray);
    } else if ((c == ']' || c == '}') && depth > 0) {
      if (depth <= kMaxJsonNesting) open.pop_back();
      --depth;
    } else if (c == ':' && depth == open.size() && depth > 0 && open.back() != kArray) {
      // Adds the members already there, then counts this one: three members add 0, 1 and 2, the 3
      // that n(n-1)/2 gives.
      shape.MemberComparisons += static_cast<uint64_t>(open.back()++);
    }
  }
  return shape;
}

size_t JsonNestingDepth(std::string_view text) { return MeasureJson(text).Depth; }

}  // namespace engine
