#pragma once

#include <cstdint>
#include <string_view>

#include "core/event_data.h"

namespace battle {

/// The states of a battle, in the numbers that the PVP relay and the logs use.
enum class GameState : int32_t {
  Start = 0,         ///< level opening: background, views, camera, thief offer, slot machine
  Fall = 1,          ///< board refill: gravity, portals, spawners, movement
  Match = 2,         ///< the player's move: figures, boosters, colour bomb, attacks, combos
  LevelAnalyze = 3,  ///< the decision once the board has settled, conveyors, thief phase
  BotAction = 4,     ///< the enemies' and bosses' turn
  PlayerAction = 5,  ///< waiting for the player: swipes, clicks, boosters, hints, shuffle
  Transition = 6,    ///< moving on to the next board stage
  Win = 7,           ///< score, piggy fill, win
  Loose = 8,         ///< extra-moves offer and loss
  Exit = 9,          ///< ends the loop; no state stands under it
  PVPOpponentAction = 10,
  PVPGameLogic = 11,  ///< the turn-and-round state of the PVP machine
};

std::string_view GameStateName(GameState state);

/// A battle state begins.
class GameStateChangedEvent : public core::EventData {
 public:
  GameState State = GameState::Start;
};

}  // namespace battle
