#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <boost/describe/class.hpp>

#include "level/economy/economy_reward_array.h"
#include "level/economy/sku_data.h"

namespace bonuses {

/// What one bag holds.
struct ThiefRaffleRewardsDetails {
  std::vector<level::SkuData> Rewards;

  /// A new reward array of the bag's records, each turned into an entity in order (records that
  /// name no reward are left out).
  level::EconomyRewardArray GetRewardArray() const;
};
BOOST_DESCRIBE_STRUCT(ThiefRaffleRewardsDetails, (), (Rewards))

/// One bag of a running game.
struct ThiefRaffleOptionsDetails {
  bool Claimed = false;
  ThiefRaffleRewardsDetails ClaimedReward;
};
BOOST_DESCRIBE_STRUCT(ThiefRaffleOptionsDetails, (), (Claimed, ClaimedReward))

/// The raffle's configuration. Every configuration made carries a trace id of its own.
struct ThiefRaffleConfig {
  ThiefRaffleConfig();

  double GameCost = 0;
  /// The SKU that names the cost currency.
  std::int32_t GameCostSkuId = 0;
  std::int32_t FreemiumChoiceCount = 0;
  std::int32_t PremiumChoiceCount = 0;
  double PremiumMultiplier = 0;
  /// Every reward the bags can hold.
  std::vector<ThiefRaffleRewardsDetails> RemainingRewards;
  /// The trace id sent with every create and select; never serialised.
  std::string ThiefRaffleId;
};

/// The player's current game. 0 picks left means that there is none to play.
struct ThiefRaffleState {
  double Multiplier = 0;
  /// The bags in screen order; none when the server sent no list.
  std::optional<std::vector<ThiefRaffleOptionsDetails>> Options;
  std::int32_t RemainingChoiceCount = 0;
  /// The contents of the unopened bags, in the order of those bags.
  std::vector<ThiefRaffleRewardsDetails> RemainingRewards;
  /// The server's flag; carried, not acted on.
  bool Claimable = false;
};

struct ThiefRaffleCreateGameRequestBody {
  std::string raffleTraceId;
};
BOOST_DESCRIBE_STRUCT(ThiefRaffleCreateGameRequestBody, (), (raffleTraceId))

struct ThiefRaffleSelectOptionRequestBody {
  /// The bag, from 0.
  std::int32_t index = 0;
  std::string raffleTraceId;
};
BOOST_DESCRIBE_STRUCT(ThiefRaffleSelectOptionRequestBody, (), (index, raffleTraceId))

struct ThiefRaffleGetConfigResponse {
  double gameCost = 0;
  std::int32_t gameCostSkuId = 0;
  std::int32_t freemiumChoiceCount = 0;
  std::int32_t premiumChoiceCount = 0;
  double premiumMultiplier = 0;
  std::vector<ThiefRaffleRewardsDetails> options;
};
BOOST_DESCRIBE_STRUCT(ThiefRaffleGetConfigResponse, (),
                      (gameCost, gameCostSkuId, freemiumChoiceCount, premiumChoiceCount,
                       premiumMultiplier, options))

/// The answer of the state and create requests.
struct ThiefRaffleGetStateResponse {
  double multiplier = 0;
  std::optional<std::vector<ThiefRaffleOptionsDetails>> options;
  std::int32_t remainingChoiceCount = 0;
  std::vector<ThiefRaffleRewardsDetails> remainingRewards;
  bool claimable = false;
};
BOOST_DESCRIBE_STRUCT(ThiefRaffleGetStateResponse, (),
                      (multiplier, options, remainingChoiceCount, remainingRewards, claimable))

struct ThiefRaffleSelectOptionResponse {
  std::vector<level::SkuData> rewards;
};
BOOST_DESCRIBE_STRUCT(ThiefRaffleSelectOptionResponse, (), (rewards))

}  // namespace bonuses
