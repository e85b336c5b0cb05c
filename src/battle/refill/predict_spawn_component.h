#pragma once

#include <vector>

#include "battle/loop/game_state.h"
#include "battle/loop/state_component.h"
#include "level/model/level_interfaces.h"

namespace battle {

/// Tunes how often freshly spawned units line up by themselves, once per Fall state, after the
/// passes and before their views are made. Its strength is the level's predict value, lowered by a
/// quarter for every refill already done this turn. Up to 100 it is the chance, in percent, that a
/// spawned unit that completes a line keeps its colour (otherwise it is recoloured so that it does
/// not); above 100 every such line stays and spawned units are recoloured to make more lines, one
/// per full hundred above 100 and one more with the remainder's chance. All draws are seeded.
class PredictSpawnComponent : public BaseComponent {
 public:
  /// The level's value that switches the feature off.
  static constexpr float kDisabled = -1;

  explicit PredictSpawnComponent(level::ILevelModel& generalMapModel);

  void UnSubscribe() override;
  engine::Task<> EndRun() override;

  /// The current strength: 0 during the thief phase.
  float PredictSystemValue() const;

  /// Recolours pending units that line up with nothing until `count` of them do.
  void TryAddMatches(int count);
  /// Recolours the pending unit on `tile` so that it lines up with nothing, when a colour allows.
  void TryRemoveMatch(level::Tile& tile, const std::vector<level::UnitRandomizeData>& randomData);

 private:
  void OnGameStateChangedEvent(GameStateChangedEvent& data);
  bool IsPending(const level::Tile& tile) const;
  bool IsMatched(level::Tile& tile);
  /// One recolouring of the tile's unit from its table, avoiding `ignored`; false when no colour
  /// is left to try.
  bool TryRecolour(level::Tile& tile, const std::vector<level::UnitRandomizeData>& table,
                   std::vector<level::ColorType>& ignored);
  /// Puts a fresh unit of the same kind and colour on the tile; it keeps the old one's plan.
  void Replace(level::Tile& tile);

  level::ILevelModel& _generalMapModel;
  float _predictSystemValue = 0;
  int _countOfCascade = 0;
};

}  // namespace battle
