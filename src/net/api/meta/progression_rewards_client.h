#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "net/api/any_json.h"
#include "net/api/api_service_base.h"

namespace net::progression {

struct ClaimNodeRequest {
  std::string nodeId;
};
BOOST_DESCRIBE_STRUCT(ClaimNodeRequest, (), (nodeId))

struct SkuItem {
  std::int32_t SkuId = 0;
  std::map<std::string, AnyJson> SkuData;
};
BOOST_DESCRIBE_STRUCT(SkuItem, (), (SkuId, SkuData))

struct ClaimNodeResponse {
  std::optional<std::vector<SkuItem>> Rewards;  ///< what the claim granted
};
BOOST_DESCRIBE_STRUCT(ClaimNodeResponse, (), (Rewards))

/// One reward of the track, unlocked at a progression threshold.
struct RewardNode {
  std::string NodeId;
  std::optional<std::vector<SkuItem>> Rewards;
  std::string Type;
  double Threshold = 0;
  std::int64_t ClaimedTs = 0;
  bool Claimed = false;
};
BOOST_DESCRIBE_STRUCT(RewardNode, (), (NodeId, Rewards, Type, Threshold, ClaimedTs, Claimed))

struct RewardsState {
  std::optional<std::vector<RewardNode>> RewardNodes;
  bool BattlePassApplied = false;
  std::map<std::string, AnyJson> UiSettings;
  double MaxProgression = 0;
  double CurrentProgression = 0;
};
BOOST_DESCRIBE_STRUCT(RewardsState, (),
                      (RewardNodes, BattlePassApplied, UiSettings, MaxProgression,
                       CurrentProgression))

class IPublicController {
 public:
  virtual ~IPublicController() = default;
  virtual engine::Task<std::optional<ClaimNodeResponse>> ClaimReward(
      ClaimNodeRequest content, engine::CancellationToken token) = 0;
  virtual engine::Task<std::optional<RewardsState>> GetState(engine::CancellationToken token) = 0;
};

/// The progression-rewards track (the PVP medal track). What an error status yields is the
/// converter's word: with JsonDtoFormatterConvert, no record.
class PublicControllerServiceApi : public engine::Owner, public IPublicController {
 public:
  /// NullArgumentError for no HTTP service or address; no converter is accepted (and then
  /// every answer yields no record).
  PublicControllerServiceApi(std::shared_ptr<const IHttpResponseStringContentConverter> converter,
                             HttpServicePtr httpService, std::optional<std::string> serviceUrl);

  engine::Task<std::optional<ClaimNodeResponse>> ClaimReward(
      ClaimNodeRequest content, engine::CancellationToken token) override;
  engine::Task<std::optional<RewardsState>> GetState(engine::CancellationToken token) override;

 private:
  std::shared_ptr<const IHttpResponseStringContentConverter> _converter;
  HttpServicePtr _httpService;
  struct Configuration {
    std::string _serviceUrl;
  } _configuration;
};

}  // namespace net::progression
