#pragma once

#include <cstdint>
#include <memory>

#include "level/economy/reward_entities.h"

namespace pvp {

/// The data of one booster slot of the PVP selection screen; also the booster buy popup's
/// argument and the fixed slots of the first-time lessons.
struct PVPBoosterSlotItemData {
  /// The booster type and, as its count, the units in stock for PVP.
  std::shared_ptr<level::BoosterRewardEntity> Entity;
  int Level = 0;
  int Attack = 0;
  /// The booster shop's price of one unit and of the pack; none when not on sale.
  level::RewardEntityPtr PriceTagSingle;
  level::RewardEntityPtr PriceTagPacked;
  /// The end of the booster's cooldown as Unix time in milliseconds (UTC); 0 means none.
  int64_t TimeToNextMS = 0;
  /// The booster may be chosen.
  bool IsUnlocked = false;
  /// The booster type has levels: its level and attack are shown.
  bool IsLeveled = false;
};

/// How one slot is drawn during the first-time lessons.
struct PVPFtueBoosterData {
  bool IsInfoBtnVisible = true;
  bool IsBoosterAmountVisible = true;
};

}  // namespace pvp
