#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <boost/describe.hpp>

#include "level/economy/reward_entities.h"
#include "level/economy/sku_data.h"

namespace bonuses {

/// Where the login streak stands.
enum class CumulativeBonusFlow : std::int32_t {
  /// At least one gift can be claimed; its claim is awaited.
  Loading = -2,
  /// The last request failed.
  Error = -1,
  /// Nothing fetched yet.
  Null = 0,
  /// Fetched; no gift can be claimed now.
  Progress = 1,
  /// A claim answered with rewards.
  Gift = 2,
};
BOOST_DESCRIBE_ENUM(CumulativeBonusFlow, Loading, Error, Null, Progress, Gift)

/// One rung of the ladder: its rewards unlock when the streak reaches the threshold.
struct CumulativeBonusGift {
  std::vector<level::SkuData> Rewards;
  std::int32_t Threshold = -1;
  bool Claimed = false;
};
BOOST_DESCRIBE_STRUCT(CumulativeBonusGift, (), (Rewards, Threshold, Claimed))

/// The next gift to point at: its chest slot and what it holds.
struct CumulativeBonusNextGift {
  /// -1 when every gift is claimed.
  int ChestIndex = 0;
  std::vector<level::RewardEntityPtr> Rewards;
};

/// The streak as the server last reported it. One instance, owned by the data source and read by
/// the controller, the presenter and the popup.
struct CumulativeBonusState {
  CumulativeBonusFlow Flow = CumulativeBonusFlow::Null;
  /// What the last claim gave.
  std::vector<level::RewardEntityPtr> ReceivedRewards;
  /// The ladder, in the server's order.
  std::vector<CumulativeBonusGift> Gifts;
  std::int32_t CurrentSequence = 1;
  /// Where the progress bar starts.
  std::int32_t PreviousSequence = 0;
  double TimeFromLastIncrementMs = -1;

  /// The thresholds of the unclaimed gifts the sequence has reached, ascending.
  const std::vector<int>& ClaimableThresholds();
  /// Every gift's threshold, ascending.
  const std::vector<int>& GiftThresholds();
  /// (threshold, claimed) for each gift threshold, ascending; claimed as the first gift of that
  /// threshold says.
  const std::vector<std::pair<int, bool>>& GiftStatus();
  /// The first unclaimed gift of the status and its rewards.
  CumulativeBonusNextGift GetNextGift();
  /// Forgets the derived views; every answer calls it first.
  void PurgeCaches();

 private:
  std::optional<std::vector<int>> _claimableThresholds;
  std::optional<std::vector<int>> _giftThresholds;
  std::optional<std::vector<std::pair<int, bool>>> _giftStatus;
  std::optional<CumulativeBonusNextGift> _next;
};

/// The state request's answer.
struct BonusStateResponse {
  std::vector<CumulativeBonusGift> gifts;
  std::int32_t currentSequence = 0;
  std::int32_t timeFromLastIncrementMs = 0;
};
BOOST_DESCRIBE_STRUCT(BonusStateResponse, (), (gifts, currentSequence, timeFromLastIncrementMs))

/// The claim's answer: the gift the server chose and what it gave.
struct BonusClaimResponse {
  std::vector<level::SkuData> rewards;
  std::int32_t threshold = 0;
};
BOOST_DESCRIBE_STRUCT(BonusClaimResponse, (), (rewards, threshold))

}  // namespace bonuses
