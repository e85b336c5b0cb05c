/*
 * Turns status codes into names through a fixed table scanned from the top, with an empty name as
 * the sign that makes StatusNameOrNumber fall back to digits.
 */
#include "net/http/http_status_names.h"

#include <array>
#include <utility>

namespace net {
namespace {

// The size must be kept in step with the rows: too small does not compile, too large adds rows for
// code 0 with an empty name. The names are literals, so returned views stay valid for the whole
// run.
constexpr std::array<std::pair<long, std::string_view>, 42> kStatusNames = {{
    {100, "Continue"},
    {101, "SwitchingProtocols"},
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {203, "NonAuthoritativeInformation"},
    {204, "NoContent"},
    {205, "ResetContent"},
    {206, "PartialContent"},
    {300, "MultipleChoices"},
    {301, "MovedPermanently"},
    {302, "Found"},
    {303, "SeeOther"},
    {304, "NotModified"},
    {305, "UseProxy"},
    {306, "Unused"},
    {307, "TemporaryRedirect"},
    {400, "BadRequest"},
    {401, "Unauthorized"},
    {402, "PaymentRequired"},
    {403, "Forbidden"},
    {404, "NotFound"},
    {405, "MethodNotAllowed"},
    {406, "NotAcceptable"},
    {407, "ProxyAuthenticationRequired"},
    {408, "RequestTimeout"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "LengthRequired"},
    {412, "PreconditionFailed"},
    {413, "RequestEntityTooLarge"},
    {414, "RequestUriTooLong"},
    {415, "UnsupportedMediaType"},
    {416, "RequestedRangeNotSatisfiable"},
    {417, "ExpectationFailed"},
    {426, "UpgradeRequired"},
    {500, "InternalServerError"},
    {501, "NotImplemented"},
    {502, "BadGateway"},
    {503, "ServiceUnavailable"},
    {504, "GatewayTimeout"},
    {505, "HttpVersionNotSupported"},
}};

}  // namespace

std::string_view StatusName(long statusCode) {
  for (const auto& [code, name] : kStatusNames) {
    if (code == statusCode) return name;
  }
  return {};
}

std::string StatusNameOrNumber(long statusCode) {
  const std::string_view name = StatusName(statusCode);
  // 503 gives "ServiceUnavailable"; 418 has no row, so its view is empty and the result is "418".
  return name.empty() ? std::to_string(statusCode) : std::string(name);
}

}  // namespace net
