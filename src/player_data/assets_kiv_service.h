#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/owner.h"
#include "player_data/config/assets_service.h"

namespace player_data {

/// What the server platform's container supplies to the assets clients.
struct AssetsServiceSources {
  /// The services base address, read when a client is first built.
  std::function<std::string()> BaseUrl;
  /// The authorised HTTP service (session token, refresh and retry) and the plain one.
  std::function<net::HttpServicePtr()> AuthorisedHttpService;
  std::function<net::HttpServicePtr()> HttpService;
  std::function<std::shared_ptr<const net::IDtoFormatter>()> Formatter;
};

/// The game's assets service: the signed-in client for "ClientConfigs", the anonymous one for
/// "PreloginFeatureSwitches". Each client is built on first use and kept, so a later change of
/// the base address does not reach one already built. The request's errors fail the task.
class AssetsKIVService : public engine::Owner, public IAssetsService {
 public:
  explicit AssetsKIVService(AssetsServiceSources sources) : _sources(std::move(sources)) {}

  engine::Task<std::vector<net::assets::AssetDto>> FetchAssetsByIds(std::vector<std::string> ids,
                                                                    engine::CancellationToken token,
                                                                    bool authorized) override;

 private:
  net::assets::AssetsServiceBase& Client(bool authorized);

  AssetsServiceSources _sources;
  std::shared_ptr<net::assets::AssetsServiceClient> _signedIn;
  std::shared_ptr<net::assets::NotAuthorizedAssetsService> _anonymous;
};

}  // namespace player_data
