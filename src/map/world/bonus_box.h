#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <boost/describe/enum.hpp>

#include "core/events/map_events.h"
#include "engine/signal.h"

namespace map {

/// Where a building's reward stands; the numbers travel in the bus event and the save.
using BonusBoxState = core::BonusBoxState;

/// How far a building is rebuilt: before its levels, while they are played, after them.
enum class BuildingStage : int32_t { Inactive = 0, Repair = 1, Normal = 2 };
BOOST_DESCRIBE_ENUM(BuildingStage, Inactive, Repair, Normal)

/// A building of a chapter map: it owns a run of consecutive levels and pays a reward once all of
/// them are won. Its owner builds it and changes it; the building views listen. Every set raises
/// its notification, also when the value does not change. Main thread only.
class BonusBox {
 public:
  /// Building id, unique across chapters.
  int Id = 0;
  /// The building's levels, in the level economy's order.
  std::vector<int> LevelIds;
  /// How many levels the building has (at least one).
  int TotalGoal = 0;

  int Progress() const { return _progress; }
  /// Stores `value` clamped to 0..TotalGoal, raises ProgressUpdated, then GoalReached when the
  /// goal is met.
  void Progress(int value);
  BonusBoxState State() const { return _state; }
  void State(BonusBoxState value);
  BuildingStage Stage() const { return _stage; }
  void Stage(BuildingStage value);

  int FirstLevel() const;
  int LastLevel() const;
  /// Whether `levelId` lies between the first and last level, both included.
  bool Contains(int levelId) const;

  engine::Signal<int> ProgressUpdated;
  engine::Signal<BonusBox&> GoalReached;
  engine::Signal<BuildingStage> OnBuildingStageUpdated;
  engine::Signal<BonusBoxState> OnBonusBoxStateUpdated;

 private:
  int _progress = 0;
  BonusBoxState _state = BonusBoxState::Locked;
  BuildingStage _stage = BuildingStage::Inactive;
};

/// {"Id":..,"LevelIds":[..],"Progress":..,"Stage":..}, as a box is written out.
std::string ToJson(const BonusBox& box);

}  // namespace map
