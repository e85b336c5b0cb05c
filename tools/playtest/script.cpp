/*
 * Runs a text script against a driver, one command a line. The first word picks the branch, which
 * reads its arguments from the same word stream and calls the driver. The commands share one
 * running game, so their order matters, and the first failure stops the script with its line
 * number.
 */
#include <chrono>
#include <iostream>
#include <sstream>
#include <thread>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "bot_walk.h"
#include "driver.h"

namespace playtest {
namespace {

// What is left of the line after the words already read, so names may hold spaces: "tap  Play Now"
// gives "Play Now". Only leading spaces are cut; trailing ones stay part of the name. Nothing left
// gives an empty string.
std::string Rest(std::istringstream& words) {
  std::string rest;
  std::getline(words, rest);
  const auto start = rest.find_first_not_of(' ');
  return start == std::string::npos ? "" : rest.substr(start);
}

}  // namespace

// Returns the number of commands carried out. A conditional command that found nothing to press
// counts as well.
int RunScript(Driver& driver, std::istream& script) {
  int steps = 0;
  // Counts blank and comment lines too, so that a failure names the line as an editor shows it.
  int lineNumber = 0;
  std::string line;
  // The screens that the validator bot leaves open, which the developer closes during its walk.
  std::vector<std::string> botCloses;
  while (std::getline(script, line)) {
    ++lineNumber;
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    if (verb.empty() || verb[0] == '#') continue;
    try {
      if (verb == "tap") {
        driver.Tap(Rest(words));
      } else if (verb == "tap-link") {
        std::string name;
        std::string id;
        if (!(words >> name >> id)) throw StepFailure("usage: tap-link NAME ID");
        driver.TapLink(name, id);
      } else if (verb == "tap-if-shown") {
        // For a start whose screens depend on where an earlier run stopped.
        const std::string name = Rest(words);
        if (driver.CanTap(name)) driver.Tap(name);
      } else if (verb == "tap-if") {
        // What may or may not come (the map's offers after a relaunch): pressed when it comes
        // within three seconds.
        const std::string name = Rest(words);
        // At most 30 waits of 0.1 s on the game's clock. It stops early once the control can be
        // pressed, and asks before the first wait, so a control already there costs no time.
        for (int i = 0; i < 30 && !driver.CanTap(name); ++i) driver.Advance(0.1);
        if (driver.CanTap(name)) driver.Tap(name);
      } else if (verb == "swipe") {
        float x = 0, y = 0;
        std::string direction;
        if (!(words >> x >> y >> direction)) throw StepFailure("usage: swipe X Y DIRECTION");
        driver.Swipe(x, y, direction);
      } else if (verb == "swipe-until") {
        // Scrolls a long page (the map) until a control on it can be pressed.
        constexpr int kMostSwipes = 200;
        float x = 0, y = 0;
        std::string direction;
        if (!(words >> x >> y >> direction)) {
          throw StepFailure("usage: swipe-until X Y DIRECTION NAME");
        }
        const std::string name = Rest(words);
        int swipes = 0;
        // Asks before each swipe, so a control already in reach is not scrolled away. The check
        // after the loop also lets the 200th swipe succeed.
        for (; swipes < kMostSwipes && !driver.CanTap(name); ++swipes) {
          driver.Swipe(x, y, direction);
        }
        if (!driver.CanTap(name)) {
          throw StepFailure(name + " not reached in " + std::to_string(kMostSwipes) + " swipes");
        }
      } else if (verb == "double-tap") {
        // A quick second tap where the first one landed, on whatever the first one uncovered.
        driver.DoubleTap(Rest(words));
      } else if (verb == "tap-at") {
        // A touch at a point of the window, for screens that take a tap anywhere.
        float x = 0, y = 0;
        if (!(words >> x >> y)) throw StepFailure("usage: tap-at X Y");
        driver.TapAt({x, y});
      } else if (verb == "swipe-hint") {
        driver.SwipeHint();
      } else if (verb == "follow-hints-until") {
        std::string name;
        int moves = 0;
        // At least one move must be allowed; a missing or unreadable number is refused in the same
        // way.
        if (!(words >> name >> moves) || moves < 1) {
          throw StepFailure("usage: follow-hints-until NAME MOVES");
        }
        driver.FollowHintsUntil(name, moves);
      } else if (verb == "key") {
        driver.Key(Rest(words));
      } else if (verb == "type") {
        driver.Type(Rest(words));
      } else if (verb == "wait-for") {
        driver.WaitFor(Rest(words));
      } else if (verb == "expect") {
        std::string name;
        words >> name;
        // The name is read in a statement of its own, since Rest must start after it and C++ does
        // not fix the order in which arguments are evaluated.
        driver.Expect(name, Rest(words));
      } else if (verb == "advance") {
        double seconds = 0;
        if (!(words >> seconds) || seconds < 0) throw StepFailure("usage: advance SECONDS");
        driver.Advance(seconds);
      } else if (verb == "hold") {
        // The wall clock runs while the game's stands still: a test stops the game from outside
        // at a known moment.
        double seconds = 0;
        if (!(words >> seconds) || seconds < 0) throw StepFailure("usage: hold SECONDS");
        // Sleeps the real thread without advancing the driver, unlike `advance`, which moves the
        // game's clock.
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
      } else if (verb == "shot") {
        driver.Shot(Rest(words));
      } else if (verb == "wait-log") {
        driver.WaitForLog(Rest(words));
      } else if (verb == "expect-error") {
        if (Rest(words).empty()) throw StepFailure("usage: expect-error TEXT");
        driver.ExpectError(Rest(words));
      } else if (verb == "wait-text") {
        std::string name;
        words >> name;
        driver.WaitText(name, Rest(words));
      } else if (verb == "play-hints-until") {
        driver.PlayHintsUntil(Rest(words));
      } else if (verb == "play-hints-until-log") {
        driver.PlayHintsUntilLog(Rest(words));
      } else if (verb == "wait-gone") {
        driver.WaitGone(Rest(words));
      } else if (verb == "locate") {
        // Flushed at once by std::endl, so a process reading the output gets the place while the
        // script still runs.
        std::cout << driver.Locate(Rest(words)) << std::endl;
      } else if (verb == "show") {
        driver.Show(Rest(words));
      } else if (verb == "publish") {
        driver.Publish(Rest(words));
      } else if (verb == "expect-focus") {
        // Only the exact word "yes" expects focus; any other text, or none, expects its absence.
        driver.ExpectFocus(Rest(words) == "yes");
      } else if (verb == "bot-close") {
        const std::string name = Rest(words);
        if (name.empty()) throw StepFailure("usage: bot-close NAME");
        // The list grows through the script and is never emptied: a name must come before the
        // bot-walk that needs it, and holds for later walks too.
        botCloses.push_back(name);
      } else if (verb == "bot-walk") {
        int until = 0;
        double minutes = 0;
        if (!(words >> until) || until <= 0) throw StepFailure("usage: bot-walk LEVEL [MINUTES]");
        // Optional: when the line ends after the level, minutes stays 0 and the walk is still
        // started.
        words >> minutes;
        const BotWalk walk = WalkWithBot(driver, until, botCloses, minutes);
        std::vector<std::string> closed;
        // Each screen is listed with its count, as "Shop x2" for one closed twice.
        for (const auto& [name, count] : walk.Closed) {
          closed.push_back(fmt::format("{} x{}", name, count));
        }
        std::cout << fmt::format(
                         "bot walk: won {} levels over {} chapter pages to level {}, {:.0f} s of "
                         "game time, {:.0f} s of wall time; the developer closed: {}",
                         walk.Levels, walk.Chapters, until, walk.GameSeconds, walk.WallSeconds,
                         closed.empty() ? std::string("nothing")
                                        : fmt::format("{}", fmt::join(closed, ", ")))
                  << std::endl;
      } else if (verb == "ui") {
        for (const std::string& entry : driver.Ui()) std::cout << entry << "\n";
        std::cout.flush();
      } else {
        // A misspelt command fails the script instead of being skipped.
        throw StepFailure("unknown command: " + verb);
      }
    } catch (const StepFailure& failure) {
      throw StepFailure("line " + std::to_string(lineNumber) + " (" + line +
                        "): " + failure.what());
    }
    // Reached only when the command did not throw.
    ++steps;
  }
  return steps;
}

}  // namespace playtest
