/*
 * Turns the raw text of a request into checked values and builds the responses that go back. Query
 * strings and form bodies take one path: split into pairs, percent-decoded, kept in a multimap,
 * then read by name as text or as an integer. JSON takes another: its shape is measured first, and
 * only text within the limits reaches the parser. Input that the throwing helpers refuse ends in
 * an ApiError with 400, whose message begins with the caller's name for the value.
 */
#include "backend/api.h"

#include <charconv>
#include <limits>
#include <vector>

#include "backend/limits.h"
#include "engine/json_depth.h"

namespace backend {
namespace {
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

// Members are counted only to the engine's nesting limit: a document nested deeper than that must
// be refused for its depth.
static_assert(kMaxJsonDepth <= engine::kMaxJsonNesting);

// Header names match in any case only while the keys of Headers are stored in lower case, since
// just the asked name is lowered here. An absent header and an empty one both give an empty
// string.
std::string ApiRequest::Header(std::string_view name) const {
  auto found = Headers.find(Lower(name));
  return found == Headers.end() ? std::string() : found->second;
}

const std::string* ApiRequest::QueryValue(const std::string& name) const {
  auto found = Query.find(name);
  return found == Query.end() ? nullptr : &found->second;
}

// A multimap keeps equal keys in insertion order, so the values come back in the order they were
// added.
std::vector<std::string> ApiRequest::QueryValues(const std::string& name) const {
  std::vector<std::string> values;
  auto [first, last] = Query.equal_range(name);
  for (auto it = first; it != last; ++it) values.push_back(it->second);
  return values;
}

std::multimap<std::string, std::string> ApiRequest::Form() const { return ParseQuery(Body); }

Json ApiRequest::JsonBody() const { return ParseJson(Body); }

Json ParseJson(std::string_view text, std::string_view what) {
  const engine::JsonShape shape = engine::MeasureJson(text);
  if (shape.Depth > kMaxJsonDepth) {
    throw ApiError(
        400, 400,
        std::string(what) + " nests deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  }
  if (shape.MemberComparisons > limits::kJsonMemberComparisons) {
    throw ApiError(400, 400, std::string(what) + " has objects of too many members");
  }
  // With exceptions turned off the parser marks bad text as discarded, which becomes the same kind
  // of ApiError as the limits above.
  Json parsed = Json::parse(text, nullptr, false);
  if (parsed.is_discarded()) throw ApiError(400, 400, std::string(what) + " is not JSON");
  return parsed;
}

// Counts bytes, not characters, and a text of exactly maxBytes passes. The result is the argument
// itself, so it lives no longer than the caller's string.
const std::string& RequireAtMost(const std::string& text, std::size_t maxBytes,
                                 std::string_view what) {
  if (text.size() > maxBytes) {
    throw ApiError(400, 400,
                   std::string(what) + " is longer than " + std::to_string(maxBytes) + " bytes");
  }
  return text;
}

// Keeps the same limits as ParseJson but never says which one failed: the caller must test
// is_discarded() before using the result.
Json ParseJsonOrDiscarded(std::string_view text) {
  const engine::JsonShape shape = engine::MeasureJson(text);
  if (shape.Depth > kMaxJsonDepth || shape.MemberComparisons > limits::kJsonMemberComparisons) {
    return Json(Json::value_t::discarded);
  }
  return Json::parse(text, nullptr, false);
}

ApiResponse ApiResponse::FromJson(const Json& body, int status) {
  return ApiResponse{.Status = status, .Body = body.dump()};
}

ApiResponse ApiResponse::Text(std::string body, int status) {
  return ApiResponse{.Status = status, .ContentType = "text/plain", .Body = std::move(body)};
}

ApiResponse ApiResponse::Empty(int status) {
  return ApiResponse{.Status = status, .ContentType = "", .Body = ""};
}

// The empty array is static so that the returned reference stays valid. A value found under the
// key is returned whatever its type.
const Json& Items(const Json& object, const char* key) {
  static const Json kNone = Json::array();
  if (!object.is_object()) return kNone;
  auto found = object.find(key);
  return found == object.end() ? kNone : *found;
}

bool IsIntegerIn(const Json& value, std::int64_t low, std::int64_t high) {
  // Tested first because is_number_integer() is also true for unsigned values. One above the
  // signed maximum, such as 9223372036854775808, would turn negative in the cast, so it is refused
  // before the range is compared.
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    return number <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) &&
           static_cast<std::int64_t>(number) >= low && static_cast<std::int64_t>(number) <= high;
  }
  if (!value.is_number_integer()) return false;
  const auto number = value.get<std::int64_t>();
  return number >= low && number <= high;
}

std::int64_t ParseInt(const std::string& text, std::string_view what) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, value);
  // The whole text must be used up: "-5" gives -5, while "12a", "+5", " 5" and a number too large
  // for 64 bits are all refused.
  if (text.empty() || error != std::errc() || ptr != end) {
    throw ApiError(400, 400, std::string(what) + " is not a number");
  }
  return value;
}

std::int64_t RequireIntArgument(const std::multimap<std::string, std::string>& arguments,
                                const std::string& name) {
  auto found = arguments.find(name);
  if (found == arguments.end()) throw ApiError(400, 400, name + " is missing");
  return ParseInt(found->second, name);
}

std::string PercentDecode(std::string_view text, bool plusIsSpace) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%' && i + 2 < text.size()) {
      const int high = HexValue(text[i + 1]);
      const int low = HexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    // A '%' without two hex digits after it stays as it is, so "100%" is unchanged. Decoded
    // characters are not looked at again: "%2B" gives a plus, not a space.
    decoded += (plusIsSpace && c == '+') ? ' ' : c;
  }
  return decoded;
}

std::multimap<std::string, std::string> ParseQuery(std::string_view query) {
  std::multimap<std::string, std::string> arguments;
  while (!query.empty()) {
    const auto amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    if (!pair.empty()) {
      // Splitting comes before decoding, so an escaped '&' or '=' stays part of its value. Only
      // the first '=' divides: "a=b=c" gives "b=c" for a, and a bare "a" gives an empty value.
      const auto eq = pair.find('=');
      const std::string key = PercentDecode(pair.substr(0, eq), true);
      const std::string value =
          eq == std::string_view::npos ? std::string() : PercentDecode(pair.substr(eq + 1), true);
      arguments.emplace(key, value);
    }
    // Without this exit, npos + 1 would wrap to 0, nothing would be removed and the last pair
    // would repeat forever.
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return arguments;
}

}  // namespace backend
