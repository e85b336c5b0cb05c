/*
 * Logs string requests around a wrapped HTTP service and hands its answer or exception on to the
 * caller. A counter gives the call a number that ties its request entry to its answer or error
 * entry. Two filters shape what is written: the URL decides whether a body is shown or reduced to
 * its length, and argument and header names decide whether their values are masked.
 */
#include "accounts/http_logging_decorator.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <array>

#include "engine/json.h"
#include "engine/json_parse.h"
#include "engine/type_name.h"
#include "net/http/http_errors.h"

namespace accounts {
namespace {

// Paths of the account calls whose bodies hold login, access, identity, installation, refresh or
// session tokens, or the device GUID.
constexpr std::array<std::string_view, 5> kCredentialPaths = {
    "/login-service/", "registration", "connect", "/login-tracking-service/", "/secure/"};
// Argument and header names that carry a credential, compared in lower case.
constexpr std::array<std::string_view, 8> kCredentialNames = {
    "token", "secret", "password", "credential", "guid", "auth", "cookie", "signedrequest"};
// Compared as whole names, unlike the parts above, so a longer name that merely contains one is
// not matched by this list.
constexpr std::array<std::string_view, 5> kDeviceIdNames = {"androidid", "idforadvertiser",
                                                            "idforvendor", "udid", "sessionid"};

// Authorization matches through the part "auth" and sessionId matches as a whole name, while
// userId matches neither list and stays readable.
bool IsCredentialName(std::string_view name) {
  const std::string lower = net::ToLowerAscii(name);
  for (std::string_view part : kCredentialNames) {
    if (lower.find(part) != std::string::npos) return true;
  }
  for (std::string_view id : kDeviceIdNames) {
    if (lower == id) return true;
  }
  return false;
}

// typeid on a reference to a polymorphic type gives the thrown class, so the log names the actual
// error and not std::exception.
std::string ErrorName(const std::exception& error) { return engine::ShortTypeName(typeid(error)); }

}  // namespace

// A case-sensitive search over the whole URL, so a part can match inside a longer word: "connect"
// also matches /disconnect.
bool CarriesCredentials(const std::string& url) {
  for (std::string_view path : kCredentialPaths) {
    if (url.find(path) != std::string::npos) return true;
  }
  return false;
}

// Turns /p?token=abc&n=1 into /p?token=***&n=1. Text without a question mark is returned
// unchanged, and an argument without an equals sign is copied as it is.
std::string MaskCredentialQuery(const std::string& url) {
  const auto question = url.find('?');
  if (question == std::string::npos) return url;
  std::string masked = url.substr(0, question + 1);
  std::string_view query = std::string_view(url).substr(question + 1);
  bool first = true;
  // The flag admits one pass for an empty query. That pass adds nothing and ends at the missing
  // ampersand, so /p? stays /p?.
  while (!query.empty() || first) {
    const auto amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    if (!first) masked += '&';
    first = false;
    const auto equals = pair.find('=');
    if (equals != std::string_view::npos && IsCredentialName(pair.substr(0, equals))) {
      masked += std::string(pair.substr(0, equals + 1)) + HttpServiceLoggingDecorator::kMask;
    } else {
      masked += pair;
    }
    if (amp == std::string_view::npos) break;
    query = query.substr(amp + 1);
  }
  return masked;
}

HttpServiceLoggingDecorator::HttpServiceLoggingDecorator(net::HttpServicePtr httpService,
                                                         std::shared_ptr<net::ILogger> logger)
    : _httpService(std::move(httpService)), _logger(std::move(logger)) {}

std::string HttpServiceLoggingDecorator::RequestText(int number, const net::HttpRequest& request) {
  std::string text =
      fmt::format("[{}] -> method: {} url: {}", number, net::HttpMethodName(request.Method()),
                  MaskCredentialQuery(request.Url()));
  if (request.Content() && !request.Content()->Content.empty()) {
    const auto& bytes = request.Content()->Content;
    // On a credential path a body of 120 bytes is logged as "body: 120".
    if (CarriesCredentials(request.Url())) {
      text += "\nbody: " + std::to_string(bytes.size());
    } else {
      text += "\nbody:\n" + std::string(bytes.begin(), bytes.end());
    }
  }
  if (!request.Headers().IsEmpty()) {
    text += "\nheaders:";
    for (const auto& [name, values] : request.Headers()) {
      // A masked header shows one mask however many values it has; other headers list their values
      // separated by commas.
      text += "\n" + name + ": " +
              (IsCredentialName(name) ? std::string(kMask)
                                      : fmt::format("{}", fmt::join(values, ", ")));
    }
  }
  return text;
}

std::string HttpServiceLoggingDecorator::ResponseText(
    int number, const net::HttpResponseWithStringContent& response) {
  std::string content;
  const net::HttpRequestPtr& request = response.Request();
  if (request && CarriesCredentials(request->Url())) {
    content = std::to_string(response.Content().size());
  } else {
    // Parsing serves the formatting alone: JSON is written back through dump, and text that does
    // not parse is logged as received.
    const std::optional<engine::json::Json> json = engine::json::TryParse(response.Content());
    content = json ? json->dump() : response.Content();
  }
  return fmt::format("[{}] <- status code: {}, content: {}", number, response.StatusCode(),
                     content);
}

engine::Task<net::HttpStringResponsePtr> HttpServiceLoggingDecorator::GetStringResponseAsync(
    net::HttpRequestPtr request, engine::CancellationToken token) {
  // Taken before the await and kept in a local, so overlapping calls keep their own numbers, the
  // first being 0. The atomic counter lets calls on different threads draw different ones.
  const int number = _requestCounter++;
  _logger->Log(net::LogLevel::Debug, RequestText(number, *request));
  net::HttpStringResponsePtr response;
  std::string failure;
  try {
    response = co_await _httpService->GetStringResponseAsync(request, token);
  } catch (const std::exception& error) {
    // An error message can quote the requested URL, so it passes through the same masking.
    failure = fmt::format("[{}] <- Http error. {}: {}", number, ErrorName(error),
                          MaskCredentialQuery(error.what()));
    _logger->Log(net::LogLevel::Error, failure);
    // Logging does not handle the failure: the caller receives the original exception.
    throw;
  }
  // Outside the try, so a failure while formatting the answer is not logged as an HTTP error.
  _logger->Log(net::LogLevel::Debug, ResponseText(number, *response));
  co_return response;
}

engine::Task<net::HttpContentResponsePtr> HttpServiceLoggingDecorator::SendRequestAsync(
    net::HttpRequestPtr, engine::CancellationToken) {
  // Without co_await or co_return this is an ordinary function, so the exception leaves at the
  // call itself and not when a task is awaited.
  throw net::NotImplementedError();
}

void HttpServiceLoggingDecorator::Dispose() { throw net::NotImplementedError(); }

}  // namespace accounts
