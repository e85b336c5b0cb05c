#pragma once

#include <vector>

#include "battle/loop/game_state.h"
#include "battle/loop/state_component.h"
#include "level/model/level_interfaces.h"

namespace level {
class PVPTurnSwitchedEvent;
}
namespace core {
class TurnsCountChangedEvent;
}

namespace battle {

/// The first step of the Match state: turns the lines of matching units on the stage into match
/// figures (lines, T, L and crosses of 3 to 7 tiles), larger sizes first, and records them in
/// the level's list of the move's figures. Each figure gets its centre (the swiped unit's tile
/// when it holds one), the colour, tier and damage of its first unit, and its rank in the
/// chain of figures since the player last acted. Shows one match sound. Never sets a result.
class FormBuildComponent : public BaseComponent {
 public:
  explicit FormBuildComponent(level::IStageMap& stageMap);

  engine::Task<> Run() override;
  void UnSubscribe() override;

  /// Tries the shapes of `level` tiles (3 to 7) with `tile` as start; adds at most one figure.
  void BuildFigure(int level, level::Tile& tile);

 private:
  using TileList = std::vector<level::Tile*>;

  bool BuildFigure3(level::Tile& tile);
  bool BuildFigure4(level::Tile& tile);
  bool BuildFigure5(level::Tile& tile);
  bool BuildFigure6(level::Tile& tile);
  bool BuildFigure7(level::Tile& tile);
  /// A straight run of exactly `targetCount` tiles from `start` towards `direction`, none of
  /// them (the start aside) in a figure yet; the slot gets a new list either way.
  bool TryGetMathesInDirection(int targetCount, level::Tile* start, level::GridCell direction,
                               TileList& slot);
  bool Line(int count, level::Tile& tile, std::initializer_list<level::GridCell> directions);
  /// Appends `addition` and drops the first copy of its first tile.
  static void Join(TileList& main, const TileList& addition);
  /// Drops the shared tile first, then appends; answers the crossing's index.
  static int JoinAtCrossing(TileList& main, const TileList& addition);
  /// The crosses of six: the bar, the stem and the one matching neighbour of the bar's middle.
  bool CrossJoin(TileList& main, const TileList& addition);
  void AddFigure(int centreIndex, TileList tiles);
  bool InAnyFigure(const level::Tile* tile) const;

  void OnGameStateChanged(GameStateChangedEvent& event);
  void OnTurnsCountChanged(core::TurnsCountChangedEvent& event);
  void OnTurnSwitched(level::PVPTurnSwitchedEvent& event);
  void HandleChainRankReset() { _chainRank = -1; }

  level::IStageMap& _stageMap;
  TileList _matched;
  TileList _matchedAddative;
  int _chainRank = -1;
};

/// After the boosters of the Match state: the figures found on the board (not a booster's) charge
/// the colour bomb.
class CalcMatchingComboComponent : public BaseComponent {
 public:
  explicit CalcMatchingComboComponent(level::IStageMap& stageMap) : _stageMap(stageMap) {}
  engine::Task<> Run() override;

 private:
  level::IStageMap& _stageMap;
};

}  // namespace battle
