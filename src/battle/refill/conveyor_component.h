#pragma once

#include <utility>
#include <vector>

#include "battle/loop/state_component.h"
#include "engine/ordered_map.h"
#include "level/model/level_interfaces.h"

namespace battle {

/// Conveyor belts: once a turn, after the player's move has settled and before the enemies act,
/// every item on a belt moves one tile on, with the raft under it, and the game refills. Level
/// analysis schedules the shift; this component performs it, marks it finished and chooses Fall.
/// A belt that is not a closed cycle empties the tile that only gives, so no item is doubled.
class ConveyorComponent : public BaseComponent {
 public:
  /// The shift's duration in milliseconds.
  static constexpr int Timer = 300;

  using TransitionPairs = engine::OrderedMap<level::Tile*, level::Tile*>;

  explicit ConveyorComponent(level::ILevelModel& map);

  engine::Task<> Run() override;

  /// Every belt tile of the board and the tile its item moves to, row by row; answered in the
  /// order the belt views are oriented in.
  static std::vector<std::pair<level::Tile*, level::Tile*>> CacheTransitionPairs(
      level::IGeneralMap& sourceMap, TransitionPairs& targetDictionary);
  static void UpdateConveyorViews(level::IStageMap& sourceMap,
                                  const std::vector<std::pair<level::Tile*, level::Tile*>>& pairs);

 private:
  TransitionPairs _transitionPairs;
  level::ILevelModel& _levelModel;
};

}  // namespace battle
