/*
 * Runs the search for a rival: enter the queue, check on it, leave it. A call passes from the
 * controller, which tests the feature switch, to the current data source, then to the service,
 * which builds its requests on first use, and ends in an HTTP post. Enter and check share one
 * templated Send that turns the answer into a state, while cancel posts by itself and drops the
 * result.
 */
#include "pvp/server/pvp_matchmaking.h"

#include <stdexcept>

#include <spdlog/spdlog.h>

#include "net/api/user_service_api_base_io.h"
#include "pvp/server/pvp_server_records_io.h"

namespace pvp {
namespace {

// Reduces a start or check response to the plain state that both data source methods return. The
// fields are listed by hand, so a field added to PVPMatchingState must be added here too or it is
// lost.
PVPMatchingState StateOf(const PVPMatchingState& answer) {
  return PVPMatchingState{answer.MatchingStatus, answer.NextMatchCallDelayMs,
                          answer.MatchmakingSessionId, answer.StatusCode};
}

}  // namespace

// The template's body is in this source file, so it can be instantiated implicitly only from here,
// as the two Send methods below do. T must be default constructible and have a StatusCode.
template <class T>
engine::Task<T> MatchMakingServiceApiBase::Send(const char* endPoint, std::string header,
                                                std::string value, const char* errorPrefix) {
  const std::string url = CompleteUrl(std::string(ServiceRoot) + endPoint);
  auto request = net::MakeRequest(net::HttpMethod::Post, url);
  if (!header.empty()) request->AddHeader(header, std::move(value));
  const net::HttpStringResponsePtr response = co_await net::WrapWithApiExceptionsAsync(
      *this, HttpService()->GetStringResponseAsync(request, engine::CancellationToken()), url);
  if (!response) throw std::runtime_error("No answer from " + url);
  const int status = response->StatusCode();
  if (net::IsServerError(*response)) {
    throw std::runtime_error(errorPrefix + std::to_string(status) + ": " + response->Content());
  }
  if (net::IsClientError(*response)) {
    spdlog::error("{}{}: {}", errorPrefix, status, response->Content());
    // Apart from StatusCode the refusal keeps its defaults: a 404 gives StatusCode 404 with
    // MatchingStatus PENDING and a delay of 0. Callers must therefore read StatusCode before they
    // trust the matching status.
    T refused;
    refused.StatusCode = status;
    co_return refused;
  }
  try {
    T answer = ValidateAndParseResponse<T>(response, "Send");
    // The status is not among the described JSON fields, so it is filled in after parsing.
    answer.StatusCode = status;
    co_return answer;
  } catch (const std::exception& unusable) {
    spdlog::error("{}", unusable.what());
  }
  // An unreadable answer leaves StatusCode at 0, which tells it apart from a 4xx and from a parsed
  // answer.
  co_return T{};
}

engine::Task<StartMatchMakingResponse> StartMatchMakingRequest::Send(std::string token,
                                                                     bool withToken) {
  // The base class has to be named, since this class's own Send hides the inherited template.
  // Without a token the header name is empty, and the base then adds no header.
  co_return co_await MatchMakingServiceApiBase::Send<StartMatchMakingResponse>(
      EndPoint, withToken ? OptionalMatchingTokenKey : "", withToken ? token : "",
      "StartMatchMakingRequest error ");
}

engine::Task<CheckMatchMakingResponse> CheckMatchMakingRequest::Send(
    std::string matchmakingSessionId) {
  co_return co_await MatchMakingServiceApiBase::Send<CheckMatchMakingResponse>(
      EndPoint, MatchmakingSessionId, std::move(matchmakingSessionId),
      "CheckMatchMakingRequest error ");
}

engine::Task<> CancelMatchMakingRequest::Send() {
  const std::string url = CompleteUrl(std::string(ServiceRoot) + EndPoint);
  try {
    auto request = net::MakeRequest(net::HttpMethod::Post, url);
    co_await net::WrapWithApiExceptionsAsync(
        *this, HttpService()->GetStringResponseAsync(request, engine::CancellationToken()), url);
  } catch (const engine::Cancelled&) {
    // Cancellation goes on to the awaiter; this handler must come before the general one, which
    // would log it as a failure and end normally.
    throw;
  } catch (const std::exception& failure) {
    // Nobody waits for a cancel; the server drops a stale search by itself.
    spdlog::warn("CancelMatchMakingRequest failed: {}", failure.what());
  }
}

void PVPMatchMakingKIVService::Setup() {
  if (_initialized) return;
  const std::string base = _platform->GetBaseUrl();
  const auto http = _platform->HttpServiceWithAuth();
  const auto dto = _platform->DtoFormatter();
  _start = std::make_unique<StartMatchMakingRequest>(base, http, dto);
  _check = std::make_unique<CheckMatchMakingRequest>(base, http, dto);
  _cancel = std::make_unique<CancelMatchMakingRequest>(base, http, dto);
  // Set after all three requests exist, so a throw above leads to a fresh attempt on the next
  // call.
  _initialized = true;
}

engine::Task<StartMatchMakingResponse> PVPMatchMakingKIVService::StartMatchMaking(std::string token,
                                                                                  bool withToken) {
  Setup();
  co_return co_await _start->Send(std::move(token), withToken);
}

engine::Task<CheckMatchMakingResponse> PVPMatchMakingKIVService::CheckMatchMaking(
    std::string matchmakingSessionId) {
  Setup();
  co_return co_await _check->Send(std::move(matchmakingSessionId));
}

void PVPMatchMakingKIVService::CancelMatchMaking() {
  Setup();
  // The task is not awaited, so the caller goes on without the server's answer; Send handles
  // ordinary failures itself.
  _cancel->Send();
}

engine::Task<PVPMatchingState> PVPMatchMakingKIVDataSource::StartMatchMaking(std::string token,
                                                                             bool withToken) {
  co_return StateOf(co_await _service.StartMatchMaking(std::move(token), withToken));
}

engine::Task<PVPMatchingState> PVPMatchMakingKIVDataSource::CheckMatchMaking(
    std::string matchmakingSessionId) {
  co_return StateOf(co_await _service.CheckMatchMaking(std::move(matchmakingSessionId)));
}

engine::Task<PVPMatchingState> PVPMatchMakingController::StartMatchMaking(std::string token,
                                                                          bool withToken) {
  // Tested before _dataSource is called, so no data source is looked up while the feature is off.
  // As this is a coroutine, the exception arrives through the task.
  if (!IsFeatureActive()) throw std::runtime_error(InactiveMessage);
  co_return co_await _dataSource().StartMatchMaking(std::move(token), withToken);
}

engine::Task<PVPMatchingState> PVPMatchMakingController::CheckMatchMaking(
    std::string matchmakingSessionId) {
  if (!IsFeatureActive()) throw std::runtime_error(InactiveMessage);
  co_return co_await _dataSource().CheckMatchMaking(std::move(matchmakingSessionId));
}

void PVPMatchMakingController::CancelMatchMaking() {
  if (!IsFeatureActive()) throw std::runtime_error(InactiveMessage);
  _dataSource().CancelMatchMaking();
}

}  // namespace pvp
