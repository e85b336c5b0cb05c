#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace backend {

using Json = nlohmann::ordered_json;

/// One request as the routes see it: path and query already percent-decoded.
struct ApiRequest {
  std::string Method;  ///< "GET", "POST", ...
  std::string Target;  ///< path and query as sent
  std::string Path;
  std::multimap<std::string, std::string> Query;
  std::multimap<std::string, std::string> Headers;  ///< names lower-cased
  std::string Body;
  std::map<std::string, std::string> Params;  ///< the route's {name} segments

  /// The first value of a header (name in any case), or empty.
  std::string Header(std::string_view name) const;
  /// The first query argument of that name, or null.
  const std::string* QueryValue(const std::string& name) const;
  std::vector<std::string> QueryValues(const std::string& name) const;
  /// The arguments of an application/x-www-form-urlencoded body.
  std::multimap<std::string, std::string> Form() const;
  /// The body as JSON; a body that is not JSON, or nests deeper than kMaxJsonDepth, is a 400.
  Json JsonBody() const;
};

struct ApiResponse {
  int Status = 200;
  std::string ContentType = "application/json";
  std::string Body;
  std::vector<std::pair<std::string, std::string>> Headers;

  static ApiResponse FromJson(const Json& body, int status = 200);
  static ApiResponse Text(std::string body, int status = 200);
  static ApiResponse Empty(int status);
};

/// A refusal that the server answers with the error body {code, message, incidentId}.
class ApiError : public std::runtime_error {
 public:
  ApiError(int status, Json code, std::string message)
      : std::runtime_error(message), _status(status), _code(std::move(code)) {}
  int Status() const { return _status; }
  const Json& Code() const { return _code; }

 private:
  int _status;
  Json _code;
};

/// The deepest nesting of arrays and objects that any document from outside may have. Parsing is
/// iterative, but writing a parsed value back (and destroying it) recurses once per level, so a
/// deeper document is refused before it is parsed.
inline constexpr std::size_t kMaxJsonDepth = 256;

/// Parses outside text; a document nested deeper than kMaxJsonDepth, one whose members cost more
/// than limits::kJsonMemberComparisons (engine::MeasureJson, which counts them in the same pass as
/// the depth), or one that is not JSON, is a 400 that names `what`.
Json ParseJson(std::string_view text, std::string_view what = "The body");
/// The same without a refusal: a discarded value (`is_discarded()`) for malformed or too deep text.
Json ParseJsonOrDiscarded(std::string_view text);

/// The member `key` of a rules object by reference, or an empty array when it is absent (unlike
/// Json::value, which answers a copy that a pointer must not outlive).
const Json& Items(const Json& object, const char* key);

/// Whether `value` is an integer (not a fraction) within [low, high]; one past the signed 64-bit
/// range, sent unsigned, is outside every range.
bool IsIntegerIn(const Json& value, std::int64_t low, std::int64_t high);

/// Parses a decimal 64-bit integer that outside text holds; anything else is a 400.
std::int64_t ParseInt(const std::string& text, std::string_view what);
/// The required query argument `name` as an integer, or a 400.
std::int64_t RequireIntArgument(const std::multimap<std::string, std::string>& arguments,
                                const std::string& name);

/// `text` itself when it is at most `maxBytes` long; a longer text from outside, which the backend
/// would keep, is a 400 that names `what`.
const std::string& RequireAtMost(const std::string& text, std::size_t maxBytes,
                                 std::string_view what);

/// Percent-decoding; with `plusIsSpace`, "+" is a blank as in forms and queries.
std::string PercentDecode(std::string_view text, bool plusIsSpace);
std::multimap<std::string, std::string> ParseQuery(std::string_view query);

}  // namespace backend
