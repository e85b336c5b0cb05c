/*
 * Obtains and prolongs the socket session of a messaging node by POSTing JSON to its auth URI.
 * Authorize and ProlongSession differ in the body and URI they prepare, then share Exchange, which
 * sends, checks and reads the answer and returns an endpoint with the granted session. Exchange
 * also stores the transports the answer lists, under a mutex, for TransportsSettings to read.
 * RetryAuthorizationServiceDecorator puts a time limit on each call and starts it again when that
 * limit ran out; it relies on Exchange letting OperationCanceledException through unwrapped.
 */
#include "net/messaging/client/library/authorization_service.h"

#include "engine/json.h"
#include "net/http/http_status_names.h"
#include "net/messaging/common/exceptions.h"

namespace net::messaging {

namespace {

const Logger kAuthorizationServiceLog("AuthorizationService");
const Logger kRetryLog("RetryAuthorizationServiceDecorator");

using engine::json::Json;

constexpr const char* kRetriesFailed = "Failed to perform operation with retries";

Json ClientJson(const IConnectionEndpoint& endpoint) {
  auto info = endpoint.ClientInfo();
  // Without client information the body still has its "client" key, with the value null.
  if (!info) return nullptr;
  return Json{{"version", info->version},
              {"runtime", info->runtime},
              {"osName", info->osName},
              {"osVersion", info->osVersion},
              {"browser", info->browser ? Json(*info->browser) : Json(nullptr)}};
}

Json ExtraParamsJson(const IConnectionEndpoint& endpoint) {
  // Starts as an object, so that an endpoint without extra parameters sends {} and not null.
  Json params = Json::object();
  if (auto extra = endpoint.ExtraParams()) {
    for (const auto& [key, value] : *extra) params[key] = value;
  }
  return params;
}

// Keeps the JSON type of a scalar: 5 becomes an int64_t, 5.5 a double. Integers are tested before
// numbers in general, which would take them as doubles. Null, arrays and objects become
// std::monostate.
TransportParameter ParameterOf(const Json& value) {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number_integer()) return value.get<int64_t>();
  if (value.is_number()) return value.get<double>();
  if (value.is_string()) return value.get<std::string>();
  return std::monostate{};
}

// A missing key and a value that is not a string both read as empty text, so callers need only one
// test. `object` must be a JSON object.
std::string AuthorizationServiceTextOf(const Json& object, const char* key) {
  auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Reads leniently: entries and sub-protocols that are not objects are skipped, and a missing field
// leaves its member empty, so one odd entry does not cost the whole list.
std::vector<TransportSettings> TransportsOf(const Json& list) {
  std::vector<TransportSettings> transports;
  for (const auto& entry : list) {
    if (!entry.is_object()) continue;
    TransportSettings settings;
    settings.type = AuthorizationServiceTextOf(entry, "type");
    if (auto sub = entry.find("subProtocols"); sub != entry.end() && sub->is_array()) {
      for (const auto& protocol : *sub) {
        if (!protocol.is_object()) continue;
        settings.subProtocols.push_back({AuthorizationServiceTextOf(protocol, "type"),
                                         AuthorizationServiceTextOf(protocol, "version"),
                                         AuthorizationServiceTextOf(protocol, "qualifiedName")});
      }
    }
    if (auto params = entry.find("parameters"); params != entry.end() && params->is_object()) {
      for (const auto& [key, value] : params->items()) {
        settings.parameters[key] = ParameterOf(value);
      }
    }
    transports.push_back(std::move(settings));
  }
  return transports;
}

/// The URI for messages and logs: its query may hold the socket session.
std::string WithoutQuery(Uri uri) {
  uri.Query.clear();
  uri.Fragment.clear();
  return uri.ToString();
}

}  // namespace

AuthorizationService::AuthorizationService(HttpClientFactory httpClientFactory,
                                           std::shared_ptr<const IDtoFormatter> formatter,
                                           LogContext logContext)
    : _httpClientFactory(std::move(httpClientFactory)),
      _formatter(std::move(formatter)),
      _logContext(std::move(logContext)) {}

std::optional<std::vector<TransportSettings>> AuthorizationService::TransportsSettings() const {
  std::lock_guard lock(_settingsMutex);
  // Returns a copy made under the lock, since an Exchange on another thread may replace the list
  // at any time.
  return _transportsSettings;
}

Uri AuthorizationService::ProlongUri(const IConnectionEndpoint& endpoint) {
  Uri uri = endpoint.AuthUri();
  // The session id comes from the node's answer: it is escaped, so that no character of it can
  // add a parameter or end the query (an id of plain characters reads the same either way).
  uri.Query = "socket_session=" + EscapeDataString(endpoint.SessionId().value_or(""));
  return uri;
}

std::shared_ptr<const IConnectionEndpoint> AuthorizationService::Authorize(
    std::shared_ptr<const IConnectionEndpoint> endpoint, const CancellationToken& token) {
  Json body{{"client", ClientJson(*endpoint)},
            {"extraParams", ExtraParamsJson(*endpoint)},
            {"accessToken", endpoint->AccessToken() ? Json(*endpoint->AccessToken()) : Json()}};
  // Body and URI are complete before the call below moves `endpoint` away; the order in which
  // arguments are evaluated is not fixed, so none of them may still read it.
  const Uri uri = endpoint->AuthUri();
  return Exchange(Authorization, uri, _formatter->Write(body), std::move(endpoint), token);
}

std::shared_ptr<const IConnectionEndpoint> AuthorizationService::ProlongSession(
    std::shared_ptr<const IConnectionEndpoint> endpoint, const CancellationToken& token) {
  // Carries no access token: the session in the URI's query stands for the client here.
  Json body{{"client", ClientJson(*endpoint)}, {"extraParams", ExtraParamsJson(*endpoint)}};
  const Uri uri = ProlongUri(*endpoint);
  return Exchange(SessionProlonging, uri, _formatter->Write(body), std::move(endpoint), token);
}

// `process` only names the exchange in the log. Failures are thrown inside the try block, and the
// handlers at the end decide which of them keep their type.
std::shared_ptr<const IConnectionEndpoint> AuthorizationService::Exchange(
    const char* process, const Uri& uri, const std::string& body,
    std::shared_ptr<const IConnectionEndpoint> endpoint, const CancellationToken& token) {
  const std::string shownUri = WithoutQuery(uri);
  kAuthorizationServiceLog.Info(_logContext, std::string(process) + " via " + shownUri);
  try {
    token.ThrowIfCancellationRequested();
    std::shared_ptr<PollingHttpHandler> client = _httpClientFactory();
    const std::vector<uint8_t> bytes(body.begin(), body.end());
    PollingHttpResponse response = client->Send("POST", uri, &bytes, "application/json", token);
    // Asked again after the blocking call, so that an answer arriving after a cancellation changes
    // neither the stored transports nor the session.
    token.ThrowIfCancellationRequested();
    // Comes before the general status test, which would also catch 401 and hide from the caller
    // that the credentials were refused.
    if (response.Status == 401) {
      throw UnauthorizedAccessException(
          "Request failed: " + shownUri +
          ". Unauthorized access, credentials are invalid or expired");
    }
    if (!response.IsSuccess()) {
      throw AuthorizationUnsuccessStatusCodeException(
          "Request failed: " + shownUri + ". Status code: " + StatusNameOrNumber(response.Status));
    }
    const std::string text(response.Body.begin(), response.Body.end());
    // The answer is read as a whole; the session it grants is never quoted in an error.
    const Json answer = _formatter->Parse(text, "AuthResponseDto", true);
    // An answer that is not an object yields an empty session and ends at the exception below, so
    // the later search for "transports" runs on an object only.
    const std::string session =
        answer.is_object() ? AuthorizationServiceTextOf(answer, "socketSession") : "";
    if (session.empty())
      throw InvalidDataException("Bad response. Socket session is empty or null");
    // An answer without a transport list leaves the stored one in place, while an empty array
    // replaces it with an empty list.
    if (auto transports = answer.find("transports");
        transports != answer.end() && transports->is_array()) {
      std::lock_guard lock(_settingsMutex);
      _transportsSettings = TransportsOf(*transports);
    }
    kAuthorizationServiceLog.Info(_logContext, std::string(process) + " successfully complete.");
    return endpoint->WithSession(session);
  } catch (const UnauthorizedAccessException&) {
    throw;
  } catch (const OperationCanceledException&) {
    kAuthorizationServiceLog.Info(_logContext, std::string(process) + " cancelled");
    throw;
  } catch (const AuthorizationUnsuccessStatusCodeException&) {
    throw;
  } catch (...) {
    kAuthorizationServiceLog.Error(_logContext, std::string(process) + " failed",
                                   std::current_exception());
    // The original failure, such as the InvalidDataException for an empty session, travels along
    // as the cause.
    throw AuthorizationFailedException("Authorization request failed", std::current_exception());
  }
}

RetryAuthorizationServiceDecorator::RetryAuthorizationServiceDecorator(
    std::shared_ptr<IAuthorizationService> service, LogContext logContext, int timeoutMs,
    int retriesCount)
    : _service(std::move(service)),
      _logContext(std::move(logContext)),
      _timeout(timeoutMs),
      _retriesCount(retriesCount) {}

std::shared_ptr<const IConnectionEndpoint> RetryAuthorizationServiceDecorator::Authorize(
    std::shared_ptr<const IConnectionEndpoint> endpoint, const CancellationToken& token) {
  return WithRetries(
      [this](auto e, const CancellationToken& t) { return _service->Authorize(std::move(e), t); },
      std::move(endpoint), token);
}

std::shared_ptr<const IConnectionEndpoint> RetryAuthorizationServiceDecorator::ProlongSession(
    std::shared_ptr<const IConnectionEndpoint> endpoint, const CancellationToken& token) {
  return WithRetries(
      [this](auto e, const CancellationToken& t) {
        return _service->ProlongSession(std::move(e), t);
      },
      std::move(endpoint), token);
}

// Runs `operation` until it returns, fails in a way that is not a time-out, or has used up its
// retries. There is no pause between attempts.
std::shared_ptr<const IConnectionEndpoint> RetryAuthorizationServiceDecorator::WithRetries(
    const Operation& operation, std::shared_ptr<const IConnectionEndpoint> endpoint,
    const CancellationToken& token) {
  int remaining = _retriesCount;
  for (;;) {
    // Made anew for each attempt: a cancelled source stays cancelled, so a reused one would end
    // the next attempt at once. The link passes the caller's cancellation on to the attempt.
    CancellationSource limited = CancellationSource::Linked({token});
    limited.CancelAfter(_timeout);
    try {
      // `endpoint` is copied, not moved, as the next attempt needs it again.
      return operation(endpoint, limited.Token());
    } catch (const OperationCanceledException&) {
      // Only a time-out goes on to a retry. A cancellation that this attempt's source did not
      // signal is passed on, and so is one by the caller, even if the time ran out as well.
      if (!limited.IsCancellationRequested() || token.IsCancellationRequested()) throw;
    }
    kRetryLog.Info(_logContext, "Operation canceled by timeout");
    // Tested after the attempt, so the count covers retries alone: with 3, attempts run at 3, 2, 1
    // and 0 remaining, and the fourth time-out throws. A count of 0 still gives one attempt.
    if (remaining <= 0) {
      kRetryLog.Error(_logContext, kRetriesFailed);
      throw AuthorizationRetriesFailedException(kRetriesFailed);
    }
    --remaining;
  }
}

}  // namespace net::messaging
