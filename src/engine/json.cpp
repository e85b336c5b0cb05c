#include "engine/json.h"

#include <charconv>
#include <cstdlib>

#include "engine/json_depth.h"
#include "engine/json_parse.h"

namespace engine::json {

void JsonError::PrependMember(std::string_view name) { Prepend(std::string(name)); }
void JsonError::PrependIndex(std::size_t index) { Prepend("[" + std::to_string(index) + "]"); }
// Map keys come from the document, so an entry is named by its place, never by its key.
void JsonError::PrependEntry(std::size_t index) {
  Prepend("[entry " + std::to_string(index) + "]");
}

void JsonError::Prepend(std::string segment) {
  if (_path.empty() || _path.front() == '[') {
    _path = std::move(segment) + _path;
  } else {
    _path = std::move(segment) + "." + _path;
  }
  Compose();
}

void JsonError::Compose() { _what = _path.empty() ? _reason : _path + ": " + _reason; }

namespace {

/// Parsing is iterative, but writing, copying and comparing a parsed value recurse once per level.
void RequireNesting(std::string_view text) {
  if (const size_t depth = JsonNestingDepth(text); depth > kMaxJsonNesting) {
    throw JsonError("JSON nested " + std::to_string(depth) + " levels deep; at most " +
                    std::to_string(kMaxJsonNesting) + " are read");
  }
}

template <class Document>
Document ParseAs(std::string_view text) {
  RequireNesting(text);
  try {
    return Document::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& error) {
    // The library's own message quotes the text it choked on; ours gives only the place.
    throw JsonError("malformed JSON at byte " + std::to_string(error.byte));
  } catch (const nlohmann::json::out_of_range&) {
    // A number too large for a double ("1E400"): the document is as unreadable as a torn one.
    throw JsonError("malformed JSON: a number out of range");
  }
}

}  // namespace

Json Parse(std::string_view text) { return ParseAs<Value>(text); }

std::optional<Json> TryParse(std::string_view text) {
  try {
    return Parse(text);
  } catch (const JsonError&) {
    return std::nullopt;
  }
}

nlohmann::json ParseUnordered(std::string_view text) { return ParseAs<nlohmann::json>(text); }

namespace detail {
namespace {
thread_local const WriteOptions* tWriteOptions = nullptr;
const WriteOptions kDefaultWriteOptions;
}  // namespace

std::string_view Describe(const Value& value) {
  switch (value.type()) {
    case Value::value_t::null:
      return "null";
    case Value::value_t::boolean:
      return "a boolean";
    case Value::value_t::number_integer:
    case Value::value_t::number_unsigned:
      return "an integer";
    case Value::value_t::number_float:
      return "a number";
    case Value::value_t::string:
      return "a string";
    case Value::value_t::array:
      return "an array";
    case Value::value_t::object:
      return "an object";
    default:
      return "something else";
  }
}

void ThrowExpected(std::string_view expected, const Value& found) {
  throw JsonError("expected " + std::string(expected) + ", found " + std::string(Describe(found)));
}

Value FloatValue(float value) {
  if (!std::isfinite(value)) return static_cast<double>(value);
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  *result.ptr = '\0';
  return std::strtod(buffer, nullptr);
}

const WriteOptions& CurrentWriteOptions() {
  return tWriteOptions ? *tWriteOptions : kDefaultWriteOptions;
}

WriteScope::WriteScope(const WriteOptions& options) : _previous(tWriteOptions) {
  tWriteOptions = &options;
}
WriteScope::~WriteScope() { tWriteOptions = _previous; }

}  // namespace detail
}  // namespace engine::json
