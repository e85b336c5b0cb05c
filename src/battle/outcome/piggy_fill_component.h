#pragma once

#include "battle/loop/state_component.h"

namespace level {
class LevelModel;
class Tile;
}  // namespace level

namespace battle {

/// Second in the Win state of a single-player level: with the piggy bank on, shows the thief's
/// gold flying from the board into the piggy icon. It only animates; the piggy's share of the
/// coins is paid from the end-of-level event.
class PiggyFillComponent : public BaseComponent {
 public:
  /// Coins shown when the thief phase was skipped before the thief earned any.
  static constexpr int DEFAULT_COIN_AMOUNT = 10;
  static constexpr int kFlightMilliseconds = 2000;

  explicit PiggyFillComponent(level::LevelModel& levelModel);

  engine::Task<> Run() override;

  /// The thief's tile, else a random free unit's (general generator), else the grid's last tile.
  level::Tile* FindThiefOrAnyAvailableTile();
  int GetCoinCount(const level::Tile* tile) const;

 private:
  void ProcessRemainingMoves();

  level::Tile* _tile = nullptr;
  level::LevelModel& _levelModel;
};

}  // namespace battle
