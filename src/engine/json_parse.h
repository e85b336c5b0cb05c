#pragma once

// The forms of `engine::json::Parse` for callers that want no failure or the library's unordered
// value. All three refuse a document nested deeper than `kMaxJsonNesting` (engine/json_depth.h):
// parsing is iterative, but copying, comparing and writing a parsed value recurse once per level,
// so every document from outside is parsed through one of them.

#include <optional>
#include <string_view>

#include "engine/json.h"

namespace engine::json {

/// The same as `Parse`, but empty for text that `Parse` refuses: for answers that may be anything.
std::optional<Json> TryParse(std::string_view text);
/// The same as `Parse`, into the library's value, which compares objects whatever their order.
nlohmann::json ParseUnordered(std::string_view text);

}  // namespace engine::json
