#pragma once

#include "battle/loop/state_component.h"
#include "level/economy/level_economy.h"

namespace level {
class LevelModel;
class KillBossEvent;
class KillElementEvent;
class OverlayDestroyedEvent;
class ThiefScoreEvent;
struct BarricadeDestroyedEvent;
struct ScoutCollectedEvent;
struct TileZoneDestroyedEvent;
}  // namespace level

namespace core {
class ThiefJumpEvent;
}

namespace battle {

class BoosterStartUsingEvent;
class UnitMatchedEventData;

/// The score and stars of a single-player level. It sits in the Win state but works from its
/// construction at the level's start: the score starts at 0, and each of the ten scoring events
/// adds the points of the level scoring table for the whole level. After every change the stars
/// reached are recomputed and the score is published; the third star is announced once a level.
class CalcScoreComponent : public BaseComponent {
 public:
  explicit CalcScoreComponent(level::LevelModel& levelModel);

  /// Adds `points` and answers the new score.
  int IncrementScore(int points);
  void UnSubscribe() override;

 private:
  void OnOverlayDestroyed(level::OverlayDestroyedEvent& event);
  void OnScoutCollected(level::ScoutCollectedEvent& event);
  void OnUnitMatched(UnitMatchedEventData& event);
  void OnKillElement(level::KillElementEvent& event);
  void OnTileZoneDestroyed(level::TileZoneDestroyedEvent& event);
  void OnBarricadeDestroyed(level::BarricadeDestroyedEvent& event);
  void OnKillBoss(level::KillBossEvent& event);
  void OnThiefJump(core::ThiefJumpEvent& event);
  void OnBoosterStartUsing(BoosterStartUsingEvent& event);
  void OnThiefScore(level::ThiefScoreEvent& event);

  level::LevelModel& _levelModel;
  bool _isThreeStarsReached = false;
  level::LevelScoringParams levelScoringParams;
};

}  // namespace battle
