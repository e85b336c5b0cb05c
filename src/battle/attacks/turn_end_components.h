#pragma once

#include "battle/loop/state_component.h"
#include "level/model/level_interfaces.h"

namespace battle {

/// Adds the size of every figure of the move to the experience the level gathers for the
/// figure's unit colour (booster figures included, combo extras not); nothing in the thief phase.
/// The win pays it to the player's units.
class CalcExperienceComponent : public BaseComponent {
 public:
  /// Every battle starts with no experience.
  explicit CalcExperienceComponent(level::IStageMap& stageMap);
  engine::Task<> Run() override;

 private:
  level::IStageMap& _stageMap;
};

/// The last tidying of the Match state, over the whole grid: clears the swipe marks, removes bare
/// blanks, keeps the move's number of matched tiles, empties the move's figures, and once the
/// level's goal is met (outside PVP, and unless the thief is skipped) announces the thief phase
/// with the coins of the stars newly reached.
class ClearFieldComponent : public BaseComponent {
 public:
  ClearFieldComponent(level::ILevelModel& stageMap, bool isInPvP);
  engine::Task<> Run() override;

 private:
  level::ILevelModel& _stageMap;
  bool _isInPvP;
};

}  // namespace battle
