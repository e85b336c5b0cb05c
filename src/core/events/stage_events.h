#pragma once

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>

#include "core/event_data.h"

namespace core {

/// Asks the stages to load the map again.
class ReloadMapEvent : public EventData {};
BOOST_DESCRIBE_STRUCT(ReloadMapEvent, (EventData), ())

/// A level or a PVP match was left for the map.
class ExitGameModeEvent : public EventData {
 public:
  enum class Mode : int { PVP = 0, PVE = 1 };
  BOOST_DESCRIBE_NESTED_ENUM(Mode, PVP, PVE)

  ExitGameModeEvent() = default;
  explicit ExitGameModeEvent(Mode mode) : GameMode(mode) {}

  Mode GameMode = Mode::PVP;
};
BOOST_DESCRIBE_STRUCT(ExitGameModeEvent, (EventData), (GameMode))

/// The level's start was written to the player record (the profile document is uploaded).
class LeveLStartDataUpdatedEvent : public EventData {};
BOOST_DESCRIBE_STRUCT(LeveLStartDataUpdatedEvent, (EventData), ())

/// A level's result was applied to the player record (the profile document is uploaded).
class LevelEndDataUpdatedEvent : public EventData {};
BOOST_DESCRIBE_STRUCT(LevelEndDataUpdatedEvent, (EventData), ())

/// The level begins, after its start delay; the level UI answers with `StartGameMessage`.
class OnStartLevel : public EventData {};
BOOST_DESCRIBE_STRUCT(OnStartLevel, (EventData), ())

/// The store refetches the player's inventory after `Delay` milliseconds.
class RefreshInventoryEvent : public EventData {
 public:
  int Delay = 0;
};
BOOST_DESCRIBE_STRUCT(RefreshInventoryEvent, (EventData), (Delay))

/// The store refetches the player's balances after `Delay` milliseconds.
class RefreshEconomyBalanceEvent : public EventData {
 public:
  int Delay = 0;
};
BOOST_DESCRIBE_STRUCT(RefreshEconomyBalanceEvent, (EventData), (Delay))

}  // namespace core
