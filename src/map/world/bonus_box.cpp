/*
 * Holds a building's progress, reward state and rebuild stage, and tells listeners about each set.
 */
#include "map/world/bonus_box.h"

#include <algorithm>

#include "engine/json.h"

namespace map {

// With a TotalGoal of 5, a value of 7 stores 5 and raises both signals. Setting 5 again raises
// both again, so GoalReached listeners must cope with repeats.
void BonusBox::Progress(int value) {
  _progress = std::clamp(value, 0, std::max(TotalGoal, 0));
  ProgressUpdated.Invoke(_progress);
  if (_progress == TotalGoal) GoalReached.Invoke(*this);
}

void BonusBox::State(BonusBoxState value) {
  _state = value;
  OnBonusBoxStateUpdated.Invoke(value);
}

void BonusBox::Stage(BuildingStage value) {
  _stage = value;
  OnBuildingStageUpdated.Invoke(value);
}

int BonusBox::FirstLevel() const {
  return LevelIds.empty() ? -1 : *std::min_element(LevelIds.begin(), LevelIds.end());
}

int BonusBox::LastLevel() const {
  return LevelIds.empty() ? -1 : *std::max_element(LevelIds.begin(), LevelIds.end());
}

// Tests the span between the lowest and highest id, not the list itself: ids 3 and 6 also contain
// 4.
bool BonusBox::Contains(int levelId) const {
  return !LevelIds.empty() && levelId >= FirstLevel() && levelId <= LastLevel();
}

std::string ToJson(const BonusBox& box) {
  engine::json::Value json{{"Id", box.Id},
                           {"LevelIds", box.LevelIds},
                           {"Progress", box.Progress()},
                           {"Stage", static_cast<int>(box.Stage())}};
  return json.dump();
}

}  // namespace map
