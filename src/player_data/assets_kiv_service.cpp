/*
 * Fetches assets by id through one of two lazily built clients, picked by the caller's authorized
 * flag.
 */
#include "player_data/assets_kiv_service.h"

namespace player_data {

// The members keep ownership, so the returned reference is good for as long as this service lives.
net::assets::AssetsServiceBase& AssetsKIVService::Client(bool authorized) {
  if (authorized) {
    if (!_signedIn) {
      _signedIn = std::make_shared<net::assets::AssetsServiceClient>(
          _sources.BaseUrl(), _sources.AuthorisedHttpService(), _sources.Formatter());
    }
    return *_signedIn;
  }
  if (!_anonymous) {
    _anonymous = std::make_shared<net::assets::NotAuthorizedAssetsService>(
        _sources.BaseUrl(), _sources.HttpService(), _sources.Formatter());
  }
  return *_anonymous;
}

// Parameters are taken by value so that the coroutine frame keeps them alive while suspended; the
// service itself must outlive the task.
engine::Task<std::vector<net::assets::AssetDto>> AssetsKIVService::FetchAssetsByIds(
    std::vector<std::string> ids, engine::CancellationToken token, bool authorized) {
  net::assets::AssetsServiceBase& client = Client(authorized);
  co_return co_await client.GetAssetsAsync(std::move(ids), std::nullopt, std::nullopt, std::nullopt,
                                           std::nullopt, std::move(token));
}

}  // namespace player_data
