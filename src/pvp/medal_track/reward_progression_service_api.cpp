/*
 * Forwards the state and claim calls to an HTTP client that is built during set-up. The container
 * overload of Setup works out the address and resolves the services, then passes them to the
 * second overload, which stores them and builds the client. Until that has happened, both calls
 * return none without sending anything.
 */
#include "pvp/medal_track/reward_progression_service_api.h"

#include "net/http/auth_decorators.h"
#include "net/support/container_builder.h"

namespace pvp {

RewardProgressionServiceApi::RewardProgressionServiceApi(std::function<std::string()> baseUrl)
    : _baseUrl(std::move(baseUrl)) {}

void RewardProgressionServiceApi::Setup(net::Container& container) {
  std::string url = _baseUrl ? _baseUrl() : std::string();
  // Adds the separating slash only when it is missing. An empty base stays empty, which leaves the
  // service name alone as the address.
  if (!url.empty() && url.back() != '/') url += '/';
  Setup(
      std::make_shared<net::JsonDtoFormatterConvert>(container.Resolve<const net::IDtoFormatter>()),
      container.Resolve<net::IHttpServiceWithAuth>(), url + kServiceName);
}

void RewardProgressionServiceApi::Setup(
    std::shared_ptr<const net::IHttpResponseStringContentConverter> converter,
    net::HttpServicePtr httpService, std::string serviceUrl) {
  _converter = std::move(converter);
  _httpService = std::move(httpService);
  _serviceUrl = std::move(serviceUrl);
  InitializeServiceApi();
}

void RewardProgressionServiceApi::InitializeServiceApi() {
  // A second Setup still replaces the stored converter, service and address, but the client keeps
  // the ones it was first built with.
  if (_isInitialized) return;
  _controllerServiceApi = std::make_unique<net::progression::PublicControllerServiceApi>(
      _converter, _httpService, _serviceUrl);
  _isInitialized = true;
}

engine::Task<std::optional<net::progression::RewardsState>> RewardProgressionServiceApi::GetState(
    engine::CancellationToken token) {
  if (!_controllerServiceApi) co_return std::nullopt;
  co_return co_await _controllerServiceApi->GetState(token);
}

engine::Task<std::optional<net::progression::ClaimNodeResponse>>
RewardProgressionServiceApi::ClaimReward(net::progression::ClaimNodeRequest request,
                                         engine::CancellationToken token) {
  // To the caller, a claim made before set-up looks the same as one the server refused: both give
  // none.
  if (!_controllerServiceApi) co_return std::nullopt;
  co_return co_await _controllerServiceApi->ClaimReward(std::move(request), token);
}

}  // namespace pvp
