#pragma once

#include <string>

#include <boost/describe/class.hpp>

#include "core/event_data.h"
#include "level/boosters/booster_type.h"

namespace pvp {

/// A booster slot of the selection screen was selected; `ShouldCallServer` asks for the choice
/// to be equipped on the server.
class PVPBoosterSlotUpdatedEvent : public core::EventData {
 public:
  std::string Guid;
  level::BoosterType Type = level::BoosterType::LeaderCross;
  bool ShouldCallServer = false;
};
BOOST_DESCRIBE_STRUCT(PVPBoosterSlotUpdatedEvent, (core::EventData), (Guid, Type, ShouldCallServer))

}  // namespace pvp
