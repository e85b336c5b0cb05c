#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "level/economy/reward_entities.h"
#include "level/economy/sku_data.h"

namespace bonuses {

/// What the last pick of the daily chest gave. The number travels in JSON.
enum class ChestDailyBonusTypes : std::int32_t {
  Error = -1,  ///< the last operation failed
  Null = 0,    ///< no pick answered yet (also: a bought extra pick waits for its pick)
  Regular = 1,
  Jackpot = 2,
  ExtraPickRegular = 3,
  ExtraPickJackpot = 4,
};
BOOST_DESCRIBE_ENUM(ChestDailyBonusTypes, Error, Null, Regular, Jackpot, ExtraPickRegular,
                    ExtraPickJackpot)

/// The daily chest as the game knows it: one record, owned by the data source and changed in
/// place by every operation; the controller, presenter and popup read the same one.
struct ChestDailyBonusState {
  ChestDailyBonusTypes BonusType = ChestDailyBonusTypes::Null;
  std::vector<level::RewardEntityPtr> JackpotRewards;
  std::vector<level::RewardEntityPtr> ReceivedRewards;
  /// The positions (from 0) of the chests still closed, ascending.
  std::vector<std::int32_t> SelectableIndexes;
  bool IsClaimable = false;
  double TimeToNextClaimMs = -1;
  /// Above 1 while a bought extra pick is in force.
  float AppliedMultiplier = 1;
  /// What the extra-pick offer sells.
  float OfferMultiplier = 1;
  double ExtraPickPriceUSD = 0;
  std::optional<std::string> ExtraPickMobileProductName;

  bool IsExtraPick() const { return AppliedMultiplier > 1; }
};

struct OptionData {
  bool claimed = false;
};
BOOST_DESCRIBE_STRUCT(OptionData, (), (claimed))

struct ExtraPickData {
  float multiplier = 1;
};
BOOST_DESCRIBE_STRUCT(ExtraPickData, (), (multiplier))

struct BonusGenerateStateResponse {
  std::vector<OptionData> options;
  std::vector<level::SkuData> jackpotRewards;
  double timeToNextClaimMs = -1;
  bool claimable = false;
  ExtraPickData extraPick;
};
BOOST_DESCRIBE_STRUCT(BonusGenerateStateResponse, (),
                      (options, jackpotRewards, timeToNextClaimMs, claimable, extraPick))

struct BonusSelectOptionResponse {
  std::vector<level::SkuData> rewards;
  /// A `ChestDailyBonusTypes` number.
  std::int32_t type = 0;
};
BOOST_DESCRIBE_STRUCT(BonusSelectOptionResponse, (), (rewards, type))

/// Only its success matters.
struct BonusExtraPickResponse {};
BOOST_DESCRIBE_STRUCT(BonusExtraPickResponse, (), ())

struct BonusSelectOptionRequestBody {
  std::int32_t index = 0;
};
BOOST_DESCRIBE_STRUCT(BonusSelectOptionRequestBody, (), (index))

struct BonusExtraPickRequestBody {
  float multiplier = 1;
};
BOOST_DESCRIBE_STRUCT(BonusExtraPickRequestBody, (), (multiplier))

}  // namespace bonuses
