#pragma once

#include <cstdint>
#include <string>

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>

#include "core/event_data.h"

namespace map {
class MapContentView;
}

namespace core {

/// The map's scroll content woke: sent by the content view each time the map scene is built. The
/// map controller keeps the view; the view is never written to JSON.
class InitMapContentEvent : public EventData {
 public:
  map::MapContentView* MapContentView = nullptr;
};
BOOST_DESCRIBE_STRUCT(InitMapContentEvent, (EventData), ())

/// A map page was set up.
class PageLoaded : public EventData {};
BOOST_DESCRIBE_STRUCT(PageLoaded, (EventData), ())

/// Where a bonus box stands. The numbers are stored in the player record.
enum class BonusBoxState : std::int32_t { Locked = 0, Unlocked = 1, Reached = 2, Collected = 3 };
BOOST_DESCRIBE_ENUM(BonusBoxState, Locked, Unlocked, Reached, Collected)

/// A bonus box was reached on the map, or its wheel was collected.
class BonusBoxStatusEventData : public EventData {
 public:
  int BoxID = -1;
  BonusBoxState State = BonusBoxState::Locked;
  int ChapterId = 0;
};
BOOST_DESCRIBE_STRUCT(BonusBoxStatusEventData, (EventData), (BoxID, State, ChapterId))

/// A bonus box was reached (the profile document is uploaded).
class BonusBoxReachedEvent : public EventData {};
BOOST_DESCRIBE_STRUCT(BonusBoxReachedEvent, (EventData), ())

/// Stored bonus wheels were moved to their current form (the profile document is uploaded).
class BonusWheelsMigratedEvent : public EventData {};
BOOST_DESCRIBE_STRUCT(BonusWheelsMigratedEvent, (EventData), ())

/// The next bonus box unlocked: a building of the map is rebuilt.
class RebuildLocationEvent : public EventData {};
BOOST_DESCRIBE_STRUCT(RebuildLocationEvent, (EventData), ())

/// A bonus box reward was claimed.
class ClaimMapChestEvent : public EventData {};
BOOST_DESCRIBE_STRUCT(ClaimMapChestEvent, (EventData), ())

/// A chapter's reward was shown (`IsClaimed` false) or claimed (true).
class ChapterRewardEvent : public EventData {
 public:
  int ChapterId = 0;
  bool IsClaimed = false;
};
BOOST_DESCRIBE_STRUCT(ChapterRewardEvent, (EventData), (ChapterId, IsClaimed))

/// The PVP tab of the map HUD was pressed.
class PVPTabClickedEvent : public EventData {};
BOOST_DESCRIBE_STRUCT(PVPTabClickedEvent, (EventData), ())

/// The PVP screens went back to the map's main screen.
class PVPBackToMainScreenEvent : public EventData {};
BOOST_DESCRIBE_STRUCT(PVPBackToMainScreenEvent, (EventData), ())

/// The player's name or avatar changed.
class UserCustomizableChangedEvent : public EventData {
 public:
  std::string Name;
  int AvatarId = 0;
};
BOOST_DESCRIBE_STRUCT(UserCustomizableChangedEvent, (EventData), (Name, AvatarId))

}  // namespace core
