/*
 * Follows the bot through two sources: its tagged log lines tell where it is and whether it gave
 * up, and the saved level scores tell what it has won. Each turn of the loop reads the new log
 * lines, counts the wins, taps the screens to be closed, checks the two time limits and then lets
 * the game run for one step. Success leaves the loop when the target level is won; a failure
 * leaves as a StepFailure carrying the last known place.
 */
#include "bot_walk.h"

#include <chrono>
#include <iostream>
#include <optional>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "driver.h"
#include "engine/app.h"
#include "engine/container.h"
#include "level/model/level_ids.h"
#include "player_data/level_progress.h"

namespace playtest {
namespace {

constexpr const char* kTag = "[BOT] ";
// A level cycle of the bot takes about 20 s of game time and a door a few; far longer without a
// new level or door is a screen the bot cannot leave, or a level that does not load.
constexpr double kStallSeconds = 300;
constexpr double kStep = 0.25;

// What the bot logs when it gives up. The door's message dialog is no stop by itself (the bot
// starts its page again), but a walk that meets it has a level the bot could not finish.
constexpr const char* kStops[] = {
    "Bot couldn`t find level buttons. Stopped",
    "Bot has incomplete levels",
    "Bot cannot access buttons",
    "No level button to press",
    "Bot Stopped",
};

/// "ChapterPage3" and "LevelButton12Boss" name level 3012.
std::string LevelOf(const std::string& page, const std::string& button) {
  // Gives -1 when the prefix is missing or no number follows it. std::stoi stops at the first
  // character that is no digit, so "LevelButton12Boss" gives 12.
  const auto number = [](const std::string& name, const std::string& prefix) -> int {
    if (name.rfind(prefix, 0) != 0) return -1;
    try {
      return std::stoi(name.substr(prefix.size()));
    } catch (const std::exception&) {
      return -1;
    }
  };
  const int chapter = number(page, "ChapterPage");
  const int index = number(button, "LevelButton");
  std::string where = page + "/" + button;
  // A door or a not yet known page has no number, so the raw names are reported instead.
  if (chapter < 0 || index < 0) return where;
  return fmt::format("level {} ({})", level::LevelUtils::GetLevelId(chapter, index), where);
}

}  // namespace

BotWalk WalkWithBot(Driver& driver, int untilLevel, const std::vector<std::string>& closes,
                    double wallMinutes) {
  BotWalk walk;
  for (const std::string& name : closes) walk.Closed.emplace_back(name, 0);
  engine::Scheduler& clock = driver.GetGame().GetApp().GetScheduler();
  const double gameStart = clock.Seconds();
  const auto wallStart = std::chrono::steady_clock::now();
  const auto wallSeconds = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  };
  // Zero starts at the oldest line the driver still keeps, so what the bot logged before this call
  // is read too.
  size_t cursor = 0;
  std::string page = "no page";
  std::string button = "no button";
  std::string lastLine = "nothing yet";
  double lastProgress = clock.Seconds();
  const auto where = [&] {
    return fmt::format("the bot's last step \"{}\", at {}; showing: {}", lastLine,
                       LevelOf(page, button), fmt::join(driver.ShownPopups(), ", "));
  };
  const auto progress = [&] {
    return driver.GetGame().Services().TryResolve<player_data::LevelsProgressController>();
  };
  std::optional<int> completed;
  while (true) {
    for (const std::string& line : driver.LogSince(cursor)) {
      const auto at = line.find(kTag);
      if (at == std::string::npos) continue;
      const std::string step = line.substr(at + std::string(kTag).size());
      // Stops are checked before lastLine is replaced, so the failure names the step that came
      // before the stop.
      for (const char* stop : kStops) {
        if (step.find(stop) == std::string::npos) continue;
        throw StepFailure(fmt::format("the bot stopped: \"{}\" after {}", stop, where()));
      }
      lastLine = step;
      // Only a change of page counts as a chapter; the same page logged again adds nothing.
      if (step.rfind("Chapter: ", 0) == 0 && step.substr(9) != page) {
        page = step.substr(9);
        ++walk.Chapters;
        std::cerr << fmt::format("bot walk: {} after {} levels, {:.0f} s game, {:.0f} s wall", page,
                                 walk.Levels, clock.Seconds() - gameStart, wallSeconds())
                  << std::endl;
      } else if (step.rfind("Bot is at: ", 0) == 0) {
        button = step.substr(11);
        lastProgress = clock.Seconds();
      } else if (step.rfind("Bot is in chapter - ", 0) == 0) {
        button = "NextChapterDoor";
        lastProgress = clock.Seconds();
      }
    }
    // Without the progress service, counting and the check for the target both wait for a later
    // step.
    if (auto* levels = progress()) {
      int now = 0;
      for (const auto& entry : levels->Entries()) now += entry->Score > 0 ? 1 : 0;
      // The first count is only the baseline, so levels won before the walk are left out. Going
      // from 7 to 9 adds 2; a drop adds nothing but still restarts the stall clock.
      if (completed && now != *completed) {
        walk.Levels += std::max(0, now - *completed);
        lastProgress = clock.Seconds();
      }
      completed = now;
      if (levels->IsLevelCompleted(untilLevel)) break;
    }
    for (auto& [name, count] : walk.Closed) {
      if (!driver.CanTap(name)) continue;
      driver.Tap(name);
      ++count;
    }
    // Measured on the game's clock, so a slow machine does not count as a stall.
    if (clock.Seconds() - lastProgress > kStallSeconds) {
      throw StepFailure(fmt::format("the bot made no progress for {:.0f} s of game time: {}",
                                    kStallSeconds, where()));
    }
    // Zero or less turns this limit off.
    if (wallMinutes > 0 && wallSeconds() > wallMinutes * 60) {
      throw StepFailure(
          fmt::format("the walk took more than {} minutes: {}", wallMinutes, where()));
    }
    driver.Advance(kStep);
  }
  walk.GameSeconds = clock.Seconds() - gameStart;
  walk.WallSeconds = wallSeconds();
  return walk;
}

}  // namespace playtest
