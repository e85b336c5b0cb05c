#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "level/elements/color_type.h"
#include "level/elements/element_type.h"
#include "level/model/feature_data.h"
#include "level/model/match_form.h"
#include "level/model/vectors.h"

namespace level {

class Tile;
class LevelData;
struct ThiefOfferData;

/// Whether a once-a-turn step (the conveyors) has run.
enum class ComponentState : int32_t { Skipped = 0, Scheduled = 1, Finished = 2 };

/// The hint move: the item to swipe, the way, and how many units it would match.
struct TipElement {
  std::optional<GridCell> ElementMapIndex;
  GridCell Direction;
  int32_t MatchCount = 0;
};

/// The tutorial's flags for this level.
struct TutorialTemporaryData {
  bool IsFieldBlocked = false;
  bool IsSkipped = false;
};

/// One leg of an entering item's path: where it goes (board coordinates) and in how long. A
/// positive time is seconds; a negative one is a jump followed by a hold of |time| milliseconds.
struct UnitPath {
  glm::vec3 Position{0, 0, 0};
  float Time = 0;
};

/// An item entering the board during one refill, before it has a view: the pass that spawned it,
/// where its view must appear, the legs collected pass by pass and the unit chances that chose it.
struct FallSpawnUnitData {
  int32_t QueueSpawnIndex = 0;
  glm::vec3 StartSpawnPosition{0, 0, 0};
  std::vector<UnitPath> Path;
  std::vector<UnitRandomizeData> LevelRandomUnitData;
};

/// The scratch pad of one battle: what the components hand one another within a move, a turn or
/// the level. Nothing in it is saved. One per level model, one per player in PVP.
struct TemporaryDataContainer {
  /// The match figures formed by the current move.
  std::vector<MatchForm> MatchForms;
  /// Tiles marked while the player aims a booster.
  std::vector<Tile*> BoosterSelectedTiles;
  /// Unit experience gathered per colour in this level.
  std::map<ColorType, int32_t> ExperienceData;
  /// The end-of-level thief phase is running; it never turns back within a level.
  bool ThiefTime = false;
  bool SkipThief = false;
  int32_t PreviousMatchedTileCount = 0;
  ComponentState ConveyorState = ComponentState::Skipped;
  /// The visible window moved and the camera must follow.
  bool NeedCameraTransition = false;
  int32_t ScoreCount = 0;
  int32_t StarsCollected = 0;
  /// Stars the player held on this level before this attempt.
  int32_t PreviousStarsCollected = 0;
  /// Chapter of the level; -1 in PVP.
  int32_t ChapterId = 0;
  TipElement Tip;
  TutorialTemporaryData TutorialTemporaryData;
  /// Per entering item, by its element id (ids grow with creation, so the order is stable).
  std::map<int32_t, FallSpawnUnitData> DataForSpawningItem;
  /// The economy row of this level; a new empty row in PVP.
  std::shared_ptr<const LevelData> LevelData;
  /// Difficulty bonus added to the predicted-spawn value.
  int32_t DynamicDifficultyValue = 0;
  /// Id of the level; 10000000 in PVP.
  int32_t LevelId = 0;
  /// The highest level the player had unlocked when the battle started.
  int32_t UserLastLevelId = 0;
  /// Boosters bought during this level, by booster kind.
  std::map<int32_t, int32_t> BoostersBought;
  /// The in-level thief offer of this attempt, if any.
  std::shared_ptr<ThiefOfferData> CurrentThiefOffer;
};

/// What a level button hands to the level popup and the popup to the map stage.
struct LevelButtonData {
  std::string LevelName;
  int32_t LevelId = 0;
  int32_t ChapterIndex = 0;
  int32_t EnergyCost = 0;
};

}  // namespace level
