#pragma once

#include <memory>
#include <optional>
#include <string>

#include "accounts/game/kiv_module.h"
#include "engine/owner.h"
#include "engine/task.h"
#include "net/api/meta/progression_rewards_client.h"

namespace pvp {

/// The medal track's server calls as the game makes them.
class IRewardProgressionService {
 public:
  virtual ~IRewardProgressionService() = default;
  /// The player's track; none when the server refused. Throws on a transport failure or an
  /// unreadable answer.
  virtual engine::Task<std::optional<net::progression::RewardsState>> GetState(
      engine::CancellationToken token) = 0;
  /// What the claim granted; none when the server refused.
  virtual engine::Task<std::optional<net::progression::ClaimNodeResponse>> ClaimReward(
      net::progression::ClaimNodeRequest request, engine::CancellationToken token) = 0;
};

/// The game's wrapper of the progression-rewards client. The server-platform module sets it up
/// once, on its first set-up, with the authorised HTTP service of that container; the client is
/// made then and kept.
class RewardProgressionServiceApi : public accounts::IKIVFeatureService,
                                    public IRewardProgressionService,
                                    public engine::Owner {
 public:
  static constexpr const char* kServiceName = "qel-progression-rewards-service";

  /// `baseUrl` gives the services base address, absolute.
  explicit RewardProgressionServiceApi(std::function<std::string()> baseUrl);

  void Setup(net::Container& container) override;
  void Setup(std::shared_ptr<const net::IHttpResponseStringContentConverter> converter,
             net::HttpServicePtr httpService, std::string serviceUrl);
  bool IsInitialized() const { return _isInitialized; }

  engine::Task<std::optional<net::progression::RewardsState>> GetState(
      engine::CancellationToken token) override;
  engine::Task<std::optional<net::progression::ClaimNodeResponse>> ClaimReward(
      net::progression::ClaimNodeRequest request, engine::CancellationToken token) override;

 private:
  void InitializeServiceApi();

  std::function<std::string()> _baseUrl;
  std::shared_ptr<const net::IHttpResponseStringContentConverter> _converter;
  net::HttpServicePtr _httpService;
  std::string _serviceUrl;
  bool _isInitialized = false;
  std::unique_ptr<net::progression::PublicControllerServiceApi> _controllerServiceApi;
};

}  // namespace pvp
