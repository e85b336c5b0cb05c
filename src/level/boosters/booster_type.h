#pragma once

#include <cstdint>

#include <boost/describe/enum.hpp>

#include "level/elements/enum_names.h"

namespace level {

/// The booster kinds. Server reward ids carry them as 4500000 plus the number (the colour bomb as
/// 4500006). The legacy values come from older player records; there are no values 5, 7 to 99,
/// 109 or 110.
enum class BoosterType : int32_t {
  ColorBomb = -1,
  LegacyLeaderCross = 0,
  LegacyLeaderGang = 1,
  LegacyArrowsRain = 2,
  LegacyManaBoost = 3,
  LegacyChainLightning = 4,
  LegacyColorBomb = 6,
  LeaderCross = 100,
  LeaderGang = 101,
  ArrowsRain = 102,
  ManaBoost = 103,
  ChainLightning = 104,
  DeadlyWind = 105,
  PoisonArrows = 106,
  PoisonSwords = 107,
  Slingshot = 108,
  BarrelBarrage = 111,
  SurpriseSkirmish = 112,
  RollingReinforcements = 113,
};

BOOST_DESCRIBE_ENUM(BoosterType, ColorBomb, LegacyLeaderCross, LegacyLeaderGang, LegacyArrowsRain,
                    LegacyManaBoost, LegacyChainLightning, LegacyColorBomb, LeaderCross, LeaderGang,
                    ArrowsRain, ManaBoost, ChainLightning, DeadlyWind, PoisonArrows, PoisonSwords,
                    Slingshot, BarrelBarrage, SurpriseSkirmish, RollingReinforcements)

}  // namespace level
