#pragma once

#include <string>

#include "core/event_data.h"
#include "level/boosters/booster_type.h"

namespace battle {

/// A booster acted on the board: analytics, the avatar and the PVP gauges listen.
/// `BoosterTargetType` names what the player aimed at ("Standard_Red"), empty when nothing.
class BoosterUsedEvent : public core::EventData {
 public:
  level::BoosterType BoosterUsed = level::BoosterType::LegacyLeaderCross;
  std::string BoosterTargetType;
};

}  // namespace battle
