#pragma once

#include <optional>

#include "level/economy/economy_source.h"
#include "level/economy/fighting_data.h"
#include "level/model/feature_data.h"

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

  /// Colour-bomb presets and chain bonuses; none when the file gives none.
  std::optional<level::ColorBombConfigsData> _colorBombConfigsData;
  /// The spacing of in-level thief offers; none when the file gives none.
  std::optional<level::ThiefOfferGlobalConfigData> _thiefOfferConfigData;

  const level::FightingData& FightingData() const { return _fightingData; }
  const level::ColorBombConfigsData* ColorBombConfigsData() const {
    return _colorBombConfigsData ? &*_colorBombConfigsData : nullptr;
  }
  const level::ThiefOfferGlobalConfigData* ThiefOfferConfigData() const {
    return _thiefOfferConfigData ? &*_thiefOfferConfigData : nullptr;
  }
  int PVPTeaserUnlockLevel() const { return _pvpTeaserUnlockLevel; }
};

}  // namespace level
