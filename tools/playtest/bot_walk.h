#pragma once

#include <string>
#include <vector>

namespace playtest {

class Driver;

/// How far a walk of the developer's level validator bot came.
struct BotWalk {
  /// Levels won on the way, and chapter pages the bot began.
  int Levels = 0;
  int Chapters = 0;
  double GameSeconds = 0;
  double WallSeconds = 0;
  /// How often the developer closed each screen the bot waits on.
  std::vector<std::pair<std::string, int>> Closed;
};

/// Watches the validator bot (already switched on) walk level by level and door by door until
/// `untilLevel` is won. The controls in `closes` are the screens the bot leaves open and waits on:
/// they are tapped whenever they can be, as a developer at the desk would. Fails, naming the level
/// or the door, when the bot reports that it stopped, when it makes no progress for a while (a
/// screen it cannot leave, a level that does not load) or after `wallMinutes` minutes.
BotWalk WalkWithBot(Driver& driver, int untilLevel, const std::vector<std::string>& closes,
                    double wallMinutes);

}  // namespace playtest
