#include "net/api/api_errors.h"

#include <utility>

namespace net {
namespace {

bool IsCredentialName(std::string_view name) {
  const std::string lower = ToLowerAscii(name);
  for (std::string_view word : {"token", "secret", "password", "credential", "signedrequest"}) {
    if (lower.find(word) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

std::string StatusMessage(int statusCode) {
  switch (statusCode) {
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 500:
      return "Internal server error";
    default:
      break;
  }
  return StatusNameOrNumber(statusCode);
}

ApiResponseException::ApiResponseException(std::shared_ptr<const HttpResponse> response)
    : std::runtime_error(StatusMessage(response ? response->StatusCode() : 0)),
      _response(std::move(response)) {}

ApiResponseException::ApiResponseException(std::shared_ptr<const HttpResponse> response,
                                           const std::string& message)
    : std::runtime_error(message), _response(std::move(response)) {}

std::string MaskCredentials(std::string_view url) {
  const auto question = url.find('?');
  if (question == std::string_view::npos) return std::string(url);
  std::string masked(url.substr(0, question + 1));
  std::string_view query = url.substr(question + 1);
  const auto fragment = query.find('#');
  const std::string_view tail = fragment == std::string_view::npos ? "" : query.substr(fragment);
  query = query.substr(0, fragment);
  bool first = true;
  while (true) {
    const auto amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    if (!first) masked += '&';
    first = false;
    const auto eq = pair.find('=');
    if (eq != std::string_view::npos && IsCredentialName(pair.substr(0, eq))) {
      masked.append(pair.substr(0, eq + 1)).append("***");
    } else {
      masked.append(pair);
    }
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  masked.append(tail);
  return masked;
}

}  // namespace net
