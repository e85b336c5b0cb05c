#pragma once

#include "level/economy/economy_source.h"
#include "level/economy/fighting_data.h"

namespace level {

/// Global settings of the game: profile upload delay, fighting tables and the PVP teaser level.
class GlobalEconomy : public AbstractEconomy {
 public:
  static constexpr std::string_view kTypeName = "GlobalEconomy";

  /// Lower bound, in milliseconds, of the delay before a changed profile is uploaded.
  int SyncUserProfileDelayTime = 3000;
  level::FightingData _fightingData;
  /// Level id at which the PVP introduction begins; -1 makes every player skip it.
  int _pvpTeaserUnlockLevel = -1;

  const level::FightingData& FightingData() const { return _fightingData; }
  int PVPTeaserUnlockLevel() const { return _pvpTeaserUnlockLevel; }
};

}  // namespace level
