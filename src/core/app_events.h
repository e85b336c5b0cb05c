#pragma once

#include <string>

#include "core/event_data.h"

namespace core {

/// The app came back to the front.
class ApplicationFocusEvent : public EventData {};
BOOST_DESCRIBE_STRUCT(ApplicationFocusEvent, (EventData), ())
/// The app lost the focus (sent to the background, or another window took it).
class ApplicationMinimizeEvent : public EventData {};
BOOST_DESCRIBE_STRUCT(ApplicationMinimizeEvent, (EventData), ())
/// The world map was shown.
class MapShownEvent : public EventData {};
BOOST_DESCRIBE_STRUCT(MapShownEvent, (EventData), ())
/// A level or PVP match started: the level UI answers the level stage's start signal with it.
class StartGameMessage : public EventData {
 public:
  int LevelId = 0;
  std::string LevelVersion;
  /// Moves left at the start.
  int StartingTurnCount = 0;
};
BOOST_DESCRIBE_STRUCT(StartGameMessage, (EventData), (LevelId, LevelVersion, StartingTurnCount))

}  // namespace core
