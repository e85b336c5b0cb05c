/*
 * Carries a match's four calls to the game service over HTTP. A data source method logs the call
 * and hands it to the service, which builds its request objects on first use and awaits the
 * matching Send. Send builds the game's address, posts through the shared Post and decides what a
 * failure means: a 5xx throws for ready, action and turn end, a refused action or turn end is only
 * logged, and a surrender passes its failures on.
 */
#include "pvp/server/pvp_game_service.h"

#include <stdexcept>

#include <spdlog/spdlog.h>

#include "net/api/user_service_api_base_io.h"
#include "net/http/uri_query_builder.h"
#include "pvp/server/pvp_server_records_io.h"

namespace pvp {
namespace {

constexpr const char* kGamesPath = "/public/games/";

}  // namespace

// With the id ab12 and the end point /ready, the path after ServiceRoot becomes
// /public/games/ab12/ready. The separating slashes come from kGamesPath and from the end point, so
// both must keep theirs.
std::string PVPGameServiceApiBase::GameUrl(const std::string& gameId, const char* endPoint) const {
  if (gameId.empty()) throw std::invalid_argument("A PVP request needs a game id");
  // The id comes from the server: it stays one segment, whatever it holds.
  return CompleteUrl(std::string(ServiceRoot) + kGamesPath + net::UriEncodeSegment(gameId) +
                     endPoint);
}

// Both strings are taken by value so that they live in the coroutine's frame: url is read again
// after the await, when a caller's temporary could be gone.
engine::Task<net::HttpStringResponsePtr> PVPGameServiceApiBase::Post(std::string url,
                                                                     std::string body) {
  auto request = net::MakeRequest(net::HttpMethod::Post, url);
  if (!body.empty()) request->WithJsonContent(body);
  net::HttpStringResponsePtr response = co_await net::WrapWithApiExceptionsAsync(
      *this, HttpService()->GetStringResponseAsync(request, engine::CancellationToken()), url);
  // The Send methods dereference the answer without a check, so a null one has to stop here.
  if (!response) throw std::runtime_error("No answer from " + url);
  co_return response;
}

engine::Task<PVPGameReadyResponse> PVPGameReadyRequest::Send(std::string gameId) {
  const std::string url = GameUrl(gameId, EndPoint);
  const net::HttpStringResponsePtr response = co_await Post(url, {});
  // A 404, for instance, does not throw: it comes back as StatusCode 404, so the caller has to
  // look at the status itself.
  if (net::IsServerError(*response)) {
    throw std::runtime_error("PVPGameReadyRequest error: " + response->Content());
  }
  co_return PVPGameReadyResponse{response->StatusCode()};
}

engine::Task<PVPPostActionResponse> PVPPostActionRequest::Send(
    std::string gameId, level::PVPPlayerActionMessagePayload action) {
  const std::string url = GameUrl(gameId, EndPoint);
  const std::string body = level::WriteEventRecord(action).dump();
  const net::HttpStringResponsePtr response = co_await Post(url, body);
  // This check must stay outside the try below, whose handler would swallow the exception. The
  // messaging observer's DrainPosts relies on the difference: a throw makes it post the same move
  // again, a normal return takes the move off its queue.
  if (net::IsServerError(*response)) {
    throw std::runtime_error("PVPPostActionRequest error: " + response->Content());
  }
  try {
    co_return ValidateAndParseResponse<PVPPostActionResponse>(response, "Send");
  } catch (const std::exception& refused) {
    // A refused move counts as done: the server has the last word on what was played.
    spdlog::error("{}", refused.what());
  }
  // The response has no fields, so the caller cannot tell a refused move from an accepted one; the
  // log alone shows it.
  co_return PVPPostActionResponse{};
}

engine::Task<PVPSubmitTurnResponse> PVPSubmitTurnRequest::Send(std::string gameId,
                                                               PVPSubmitTurnParameters parameters) {
  const std::string url = GameUrl(gameId, EndPoint);
  const std::string body = engine::json::Write(parameters).dump();
  const net::HttpStringResponsePtr response = co_await Post(url, body);
  if (net::IsServerError(*response)) {
    throw std::runtime_error("PVPSubmitTurnRequest error: " + response->Content());
  }
  try {
    co_return ValidateAndParseResponse<PVPSubmitTurnResponse>(response, "Send");
  } catch (const std::exception& refused) {
    spdlog::error("{}", refused.what());
  }
  co_return PVPSubmitTurnResponse{};
}

engine::Task<PVPSurrenderResponse> PVPSurrenderRequest::Send(std::string gameId) {
  const std::string url = GameUrl(gameId, EndPoint);
  const net::HttpStringResponsePtr response = co_await Post(url, {});
  // With no handler around it, a failed validation reaches whoever awaits the surrender.
  co_return ValidateAndParseResponse<PVPSurrenderResponse>(response, "Send");
}

// Each public method calls this first, because the request pointers are null until it has run. The
// base address, HTTP service and formatter are fetched once, for all four requests.
void PVPGameServiceKIV::Setup() {
  if (_initialized) return;
  const std::string base = _platform->GetBaseUrl();
  const auto http = _platform->HttpServiceWithAuth();
  const auto dto = _platform->DtoFormatter();
  _ready = std::make_unique<PVPGameReadyRequest>(base, http, dto);
  _action = std::make_unique<PVPPostActionRequest>(base, http, dto);
  _submitTurn = std::make_unique<PVPSubmitTurnRequest>(base, http, dto);
  _surrender = std::make_unique<PVPSurrenderRequest>(base, http, dto);
  // Set last: if something above throws, the next call builds everything again instead of using a
  // null request.
  _initialized = true;
}

engine::Task<PVPGameReadyResponse> PVPGameServiceKIV::SendGameReady(std::string gameId) {
  Setup();
  co_return co_await _ready->Send(std::move(gameId));
}

engine::Task<PVPPostActionResponse> PVPGameServiceKIV::PostAction(
    std::string gameId, level::PVPPlayerActionMessagePayload action) {
  Setup();
  co_return co_await _action->Send(std::move(gameId), std::move(action));
}

engine::Task<PVPSubmitTurnResponse> PVPGameServiceKIV::SubmitTurn(
    std::string gameId, PVPSubmitTurnParameters parameters) {
  Setup();
  co_return co_await _submitTurn->Send(std::move(gameId), std::move(parameters));
}

engine::Task<PVPSurrenderResponse> PVPGameServiceKIV::Surrender(std::string gameId) {
  Setup();
  co_return co_await _surrender->Send(std::move(gameId));
}

engine::Task<PVPGameReadyResponse> PVPGameDataSourceKIV::SendGameReady(std::string gameId) {
  // Logged before the next line moves gameId away.
  spdlog::warn("SendGameReady {}", gameId);
  co_return co_await _service.SendGameReady(std::move(gameId));
}

engine::Task<PVPPostActionResponse> PVPGameDataSourceKIV::PostAction(
    std::string gameId, level::PVPPlayerActionMessagePayload action) {
  spdlog::warn("PostAction {}", level::WriteEventRecord(action).dump());
  co_return co_await _service.PostAction(std::move(gameId), std::move(action));
}

engine::Task<PVPSubmitTurnResponse> PVPGameDataSourceKIV::SubmitTurn(
    std::string gameId, PVPSubmitTurnParameters parameters) {
  spdlog::warn("SubmitTurn {}", engine::json::Write(parameters).dump());
  co_return co_await _service.SubmitTurn(std::move(gameId), std::move(parameters));
}

engine::Task<PVPSurrenderResponse> PVPGameDataSourceKIV::Surrender(std::string gameId) {
  spdlog::warn("Surrender {}", gameId);
  co_return co_await _service.Surrender(std::move(gameId));
}

}  // namespace pvp
