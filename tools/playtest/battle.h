#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace core {
class EventAggregator;
}
namespace engine {
class App;
}
namespace level {
class LevelModel;
}

namespace playtest {

struct BattleOptions {
  /// A level id, or the path of a level file.
  std::string Level;
  int Seed = 0;
  /// Stop after this many moves; all of them when negative.
  int Moves = -1;
  int Fps = 60;
  bool Trace = false;
  /// Closes the pause gate now and then, as a player pausing would.
  bool Pauses = false;
  bool Window = false;
  std::string Shots;
  /// Ends the run after this much game time, as a finished one (0: play to the end).
  double StopAfterSeconds = 0;
  /// A booster kind (its name, as "ArrowsRain") that the bot uses every few turns; the bot then
  /// plays as a player past the colour bomb's unlock, and fires the bomb when it is full.
  std::string Booster;
  /// Plays a tutorial's level as it stands once its lessons are over: the board block's covers
  /// and tips are taken off before the start.
  bool PastLessons = false;
  /// A careless player in place of the autoplay: each turn makes any swap that lines up a figure,
  /// drawn at random from the seed, and never touches a booster or the colour bomb.
  bool Careless = false;
  /// The player's unit tiers by colour (Color1 first); every colour at tier 1 when left out.
  std::optional<std::array<int, 6>> UnitTiers;
  /// Called with the app once the run has ended, before the battle is torn down.
  std::function<void(engine::App&)> OnEnd;
  /// Plays the level's first turns in place of the bot: called with the board and the bus before
  /// the battle starts. The bot's autoplay then waits until the coach sends AutoplayClickedEvent.
  std::function<void(level::LevelModel&, core::EventAggregator&)> Coach;
};

/// Plays one level with the bot; the result has won, moves, score, stars (0 for a lost level),
/// hash, game and wall seconds, and for a won level moves_to_win (the moves made when its goals
/// were met, before the thief's run on the moves left).
nlohmann::ordered_json RunBattle(const BattleOptions& options);

/// The battle's budgets: battle_speedup (windowless game time over wall time), and of a standing
/// board's frame, drawn offscreen, its draw_calls and frame_ratio (its drawing time against bare
/// SDL drawing the same triangles with textures of the same sizes).
nlohmann::ordered_json BenchBattle();

}  // namespace playtest
