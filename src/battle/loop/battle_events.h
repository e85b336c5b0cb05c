#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/event_data.h"
#include "level/elements/color_type.h"
#include "level/elements/element_overlay_type.h"
#include "level/tiles/tile_zone_type.h"

namespace level {
class BoosterItem;
class IMission;
class Tile;
class IReadOnlyUserUnitsData;
class ILevelModel;
}  // namespace level

namespace battle {

/// The board moved on to its next stage (or the camera to the current one): the machines
/// refilter their components and the spawners react.
class StageChangeEvent : public core::EventData {};
/// The player can act for the first time in this battle.
class LevelReadyEvent : public core::EventData {};
/// The level is ready and shown; sent as the opening begins.
class LevelModelUpdatedEvent : public core::EventData {
 public:
  explicit LevelModelUpdatedEvent(level::ILevelModel* levelModel) : LevelModel(levelModel) {}

  level::ILevelModel* LevelModel = nullptr;
};
/// The HUD's skip tap: cuts a camera flight short.
class SkipClickEvent : public core::EventData {};
/// A boss that moves before the player was found on the board.
class EnemyMoveFirstEvent : public core::EventData {};
/// The shuffle starts: the next turn goes back to the player.
class StartShuffleEvent : public core::EventData {};
/// A booster's use was confirmed: the next turn goes back to the player. `SelectedTiles` are the
/// tiles it was aimed at (entries may be null for relayed cells the board lacks).
class BoosterStartUsingEvent : public core::EventData {
 public:
  std::shared_ptr<level::BoosterItem> BoosterItem;
  std::vector<level::Tile*> SelectedTiles;
};
/// The end-of-level thief phase is due; `Gold` is the coins of the stars newly reached.
class StartThiefEvent : public core::EventData {
 public:
  int Gold = 0;
};
/// Rows of the level that lie beyond the current stage.
class ChangedCountOfLineEvent : public core::EventData {
 public:
  int Lines = 0;
};

/// A developer's order: the level ends as won at the player's next turn.
class DebugWinEvent : public core::EventData {};

/// The outcome of a PVP game.
enum class GameOutcomeType : int { Tie = 0, Win = 1, Loss = 2, Cancel = 3 };

/// The end of a level, filled by the win and the loss and received by the level stage.
class GameEnded : public core::EventData {
 public:
  int LevelId = 0;
  int LastLevelPassedId = 0;
  int ScoreCount = 0;
  int PreviousStarsCount = 0;
  int StarsCount = 0;
  int GoldCount = 0;
  int MedalCount = 0;
  int EnergyCost = 0;
  bool Win = false;
  GameOutcomeType OutcomeType = GameOutcomeType::Tie;
  bool Disconnected = false;
  std::string LevelName;
  std::map<level::ColorType, int> UnitsExpDelta;
  const level::IReadOnlyUserUnitsData* UserUnitsData = nullptr;
  std::vector<std::shared_ptr<level::IMission>> Missions;
};

}  // namespace battle

namespace level {
class Tile;
}

namespace battle {

/// An overlay was put on a tile's item.
class OverlayAddedEvent : public core::EventData {
 public:
  level::Tile* Tile = nullptr;
  level::ElementOverlayType Type = level::ElementOverlayType::Unknown;
  int OverlayId = 0;
};
/// An overlay left its item.
class OverlayRemovedEvent : public core::EventData {
 public:
  level::ElementOverlayType Type = level::ElementOverlayType::Unknown;
  int OverlayId = 0;
};

}  // namespace battle

namespace battle {

/// A zone left its tile.
class TileZoneRemovedEvent : public core::EventData {
 public:
  level::TileZoneType Type = level::TileZoneType::Unknown;
  int ZoneId = 0;
};

}  // namespace battle
