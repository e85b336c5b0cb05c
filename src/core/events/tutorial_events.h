#pragma once

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>

#include "core/event_data.h"

namespace core {

enum class TutorialState : int { Disabled = 0, Enabled = 1 };
BOOST_DESCRIBE_ENUM(TutorialState, Disabled, Enabled)

/// A tutorial stage started (`Enabled`, with its id) or ended (`Disabled`).
class TutorialStateEvent : public EventData {
 public:
  int Id = 0;
  TutorialState State = TutorialState::Disabled;
};
BOOST_DESCRIBE_STRUCT(TutorialStateEvent, (EventData), (Id, State))

/// The board is blocked for a tutorial highlight, or released.
class BlockFieldEvent : public EventData {
 public:
  enum class BlockEventType : int {
    MakeBlockField = 0,
    FieldBlocked = 1,
    FieldUnblocked = 2,
    ClearBlockField = 3
  };
  BOOST_DESCRIBE_NESTED_ENUM(BlockEventType, MakeBlockField, FieldBlocked, FieldUnblocked,
                             ClearBlockField)

  bool IsBlocked = false;
  BlockEventType EventType = BlockEventType::MakeBlockField;
};
BOOST_DESCRIBE_STRUCT(BlockFieldEvent, (EventData), (IsBlocked, EventType))

/// A mentor message was dismissed (its OK, the back key, or a message that dismisses itself).
class MentorBubbleHide : public EventData {};
BOOST_DESCRIBE_STRUCT(MentorBubbleHide, (EventData), ())

/// Asks a PVP match to pause or resume the rival's autoplay and the player's turn timer; the
/// tutorials pause both while the mentor speaks.
class PVPTimerPausedEvent : public EventData {
 public:
  bool IsAutoplayPaused = false;
  bool IsCurrentPlayerTimerPaused = false;
};
BOOST_DESCRIBE_STRUCT(PVPTimerPausedEvent, (EventData),
                      (IsAutoplayPaused, IsCurrentPlayerTimerPaused))

/// A lesson that speaks at the start of a turn holds the player's input from the turn's notice
/// until it has spoken, so that the turn's first move comes after its words.
class PVPTurnStartHeldEvent : public EventData {
 public:
  bool IsHeld = false;
};
BOOST_DESCRIBE_STRUCT(PVPTurnStartHeldEvent, (EventData), (IsHeld))

}  // namespace core
