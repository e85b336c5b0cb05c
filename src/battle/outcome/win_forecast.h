#pragma once

#include "core/event_data.h"

namespace level {
class LevelModel;
}

namespace battle {

/// What a level whose goal is met pays when its end plays out from here on: every strike of the
/// thief's run still to come scores as the score counting scores a strike and the jump after it
/// (and one hit on the thief); a skipped run returns the moves the way the skip pays them (the
/// points it pays for certain). Nothing random is foreseen, so a stop at any moment of the end
/// keeps what the run was sure to give.
struct WinForecast {
  int Stars = 0;
  int Score = 0;
  int ThiefHits = 0;
  int ThiefGold = 0;
  /// The coins of the stars gained and the thief's gold: the level's coins in all.
  int Gold = 0;
};

/// Strikes of the thief's run not played yet: all its attacks once it has counted them (as many
/// as there are units to mark), fewer after each strike, 0 once the run is over or had nobody to
/// strike. Published by the run.
class ThiefStrikesLeftEvent : public core::EventData {
 public:
  int Count = 0;
};

/// The forecast of the level's end. `strikesLeft` comes from ThiefStrikesLeftEvent; negative
/// while the run has not counted its attacks (the moves left and the held boosters will be).
/// `skipped`: the player skipped the run.
WinForecast ForecastWin(level::LevelModel& model, int strikesLeft, bool skipped);

}  // namespace battle
