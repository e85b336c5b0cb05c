#pragma once

#include <vector>

#include "battle/loop/state_component.h"
#include "battle/moves/move_events.h"
#include "battle/rules/match_utils.h"
#include "level/model/level_interfaces.h"

namespace battle {

/// At the start of each player turn: when no swap of neighbouring units would make a match, the
/// movable units of the stage are dealt out again (seeded) until a move exists, or, when no
/// rearrangement can help, the level is lost with no continue offer. The first shuffle after a
/// swipe also leaves a match standing. A deal that finds no move is tried again a bounded number
/// of times; a board that never yields one is lost like a hopeless one.
class ShuffleComponent : public BaseComponent {
 public:
  /// Seconds the views take to reach their new tiles.
  static constexpr float ShufleTime = 0.5f;
  static constexpr int kNoticeMilliseconds = 500;
  static constexpr int kSettleMilliseconds = 500;
  /// Deals tried before the board counts as hopeless.
  static constexpr int kMaxAttempts = 100;

  ShuffleComponent(level::ILevelModel& stageMap, level::LooseByTurnsData& looseProvider);

  void UnSubscribe() override;
  engine::Task<> StartRun() override;

  /// Deals the available units out until a move exists; false when none came within the bound.
  engine::Task<bool> Shufle();
  virtual bool CanUseCurrentShuffleAttempt();
  virtual bool ShouldTryToShuffle();
  /// At least three units of one colour, and some three available tiles in a line.
  bool CanAlign3CatsOnLevel();
  /// The stage's tiles whose units a shuffle moves, row by row.
  std::vector<level::Tile*> GetAvailableTiles();
  bool isContainMatch();

 protected:
  virtual void PlayerSwiped(PlayerSwipedEvent& data);
  /// The tile holds a unit that a shuffle moves.
  bool IsAvailable(const level::Tile* tile) const;

  level::ILevelModel& _stageMap;
  /// The next shuffle leaves a match standing; set by a swipe.
  bool isNeedActiveMatch = true;
  std::vector<PossibleMatches> _possibleMatches;

 private:
  void Lose();

  level::LooseByTurnsData& _looseProvider;
};

}  // namespace battle
