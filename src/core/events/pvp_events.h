#pragma once

#include <chrono>
#include <string>

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>

#include "core/event_data.h"

namespace core {

/// The kinds of turn notification of a PVP match.
enum class NotificationType : int { None = 0, ExtraMove = 1, YourTurn = 2, RivalTurn = 3 };
BOOST_DESCRIBE_ENUM(NotificationType, None, ExtraMove, YourTurn, RivalTurn)

/// The matchmaking screen asks for a new PVP game.
class PVPNewGameRequestedEvent : public EventData {};
BOOST_DESCRIBE_STRUCT(PVPNewGameRequestedEvent, (EventData), ())

/// Matching was started from the booster slots.
class PVPStartMatchingEvent : public EventData {};
BOOST_DESCRIBE_STRUCT(PVPStartMatchingEvent, (EventData), ())

/// The gauge's bomb was used.
class PVPBoosterClickEvent : public EventData {};
BOOST_DESCRIBE_STRUCT(PVPBoosterClickEvent, (EventData), ())

/// The turn is about to pass to the other player.
class PVPTurnSwitchingEvent : public EventData {};
BOOST_DESCRIBE_STRUCT(PVPTurnSwitchingEvent, (EventData), ())

/// The turn timer ticked.
class PVPTimerUpdated : public EventData {
 public:
  /// Share of the turn's time left, 0 to 1; negative, with the same size, in the rival's turn.
  float TimerRatio = 0;
  std::chrono::milliseconds TimeLeft{0};
};
BOOST_DESCRIBE_STRUCT(PVPTimerUpdated, (EventData), (TimerRatio))

/// A turn notification to show.
class PVPTurnNotificationMessageEvent : public EventData {
 public:
  std::string Message;
  bool FinalRoundOfMatch = false;
  bool IsPlayer1Turn = true;
  bool IsTimeUp = false;
  NotificationType Type = NotificationType::None;
};
BOOST_DESCRIBE_STRUCT(PVPTurnNotificationMessageEvent, (EventData),
                      (Message, FinalRoundOfMatch, IsPlayer1Turn, IsTimeUp, Type))

/// The local or the remote player was disconnected or came back.
class PlayerConnectionChangedEvent : public EventData {};
BOOST_DESCRIBE_STRUCT(PlayerConnectionChangedEvent, (EventData), ())

}  // namespace core
