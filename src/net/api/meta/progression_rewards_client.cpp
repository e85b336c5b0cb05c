/*
 * Reads a player's progression state and claims rewards over HTTP, with a converter that turns
 * request and answer objects to and from text. The converter may be null; the HTTP service and the
 * address are required.
 */
#include "net/api/meta/progression_rewards_client.h"

#include "net/api/api_service_base_io.h"

namespace net::progression {

PublicControllerServiceApi::PublicControllerServiceApi(
    std::shared_ptr<const IHttpResponseStringContentConverter> converter,
    HttpServicePtr httpService, std::optional<std::string> serviceUrl)
    : _converter(std::move(converter)), _httpService(std::move(httpService)) {
  // Tests the member, since the parameter has already been moved from.
  if (!_httpService) throw NullArgumentError("httpService");
  // Only an absent address is refused; an empty string passes and leaves the paths relative.
  if (!serviceUrl) throw NullArgumentError("serviceUrl");
  std::string url = std::move(*serviceUrl);
  while (!url.empty() && url.back() == '/') url.pop_back();
  _configuration._serviceUrl = std::move(url);
}

engine::Task<std::optional<RewardsState>> PublicControllerServiceApi::GetState(
    engine::CancellationToken token) {
  auto request = MakeRequest(HttpMethod::Get, _configuration._serviceUrl + "/public/state");
  const HttpStringResponsePtr response =
      co_await _httpService->GetStringResponseAsync(request, token);
  // The request has been sent by now; without a converter its answer is dropped and the caller
  // gets nullopt.
  if (!_converter) co_return std::nullopt;
  co_return _converter->Convert<RewardsState>(*response);
}

engine::Task<std::optional<ClaimNodeResponse>> PublicControllerServiceApi::ClaimReward(
    ClaimNodeRequest content, engine::CancellationToken token) {
  auto request = MakeRequest(HttpMethod::Post, _configuration._serviceUrl + "/public/state/claim");
  // Without a converter the claim is still posted, but with no content set.
  if (_converter) request->WithJsonContent(_converter->Serialize(content));
  const HttpStringResponsePtr response =
      co_await _httpService->GetStringResponseAsync(request, token);
  if (!_converter) co_return std::nullopt;
  co_return _converter->Convert<ClaimNodeResponse>(*response);
}

}  // namespace net::progression
