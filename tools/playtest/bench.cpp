#include "bench.h"

#include <SDL.h>
#include <malloc.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>

#include "battle.h"
#include "driver.h"
#include "journey.h"

namespace playtest {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

/// A line of the process's status ("VmRSS", "VmHWM") in megabytes; 0 when it cannot be read.
double StatusMegabytes(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (!line.starts_with(key + ":")) continue;
    std::istringstream words(line.substr(key.size() + 1));
    double kilobytes = 0;
    words >> kilobytes;
    return kilobytes / 1024;
  }
  return 0;
}

/// The bytes the heap holds in use, in megabytes: unlike the resident size, it does not count the
/// heap's free pages nor the driver's, so a steady climb of it over levels is the game's own.
double HeapMegabytes() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

/// From nothing to a bare SDL window's first frame, cleared and presented; none without a display.
std::optional<double> BareWindowSeconds() {
  if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) return std::nullopt;
  const auto start = Clock::now();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::nullopt;
  SDL_Window* window = SDL_CreateWindow("bench", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        540, 960, SDL_WINDOW_SHOWN);
  std::optional<double> seconds;
  if (window) {
    if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0)) {
      SDL_SetRenderDrawColor(renderer, 40, 40, 60, 255);
      SDL_RenderClear(renderer);
      SDL_RenderPresent(renderer);
      seconds = SecondsSince(start);
      SDL_DestroyRenderer(renderer);
    }
    SDL_DestroyWindow(window);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return seconds;
}

/// A returning player's start, from nothing to a map whose levels (or the login offer over it) can
/// be pressed. The windowless
/// clock runs the game's own timed waits at once, so only its work counts.
double SecondStartSeconds() {
  char pattern[] = "/tmp/tarnwick-bench-XXXXXX";
  if (!mkdtemp(pattern)) throw StepFailure("cannot make a temporary data folder");
  const std::filesystem::path dataDir = pattern;
  Driver::Options options;
  options.DataDir = dataDir;
  {
    Driver first(options);
    RunJourney(first, 1, {});
  }
  double seconds = 0;
  {
    const auto start = Clock::now();
    Driver second(options);
    constexpr double kLimit = 20;
    // A guest is offered the login over the map at once: the map stands behind it.
    while (!second.CanTap("LevelButton1") && !second.CanTap("LevelPopup/Panel/Play") &&
           !second.CanTap("LoginPopup/Panel/Play")) {
      if (SecondsSince(start) > kLimit) {
        std::string popups;
        for (const auto& name : second.ShownPopups()) popups += " " + name;
        throw StepFailure("the second start never showed the map; shown:" + popups);
      }
      second.Advance(0.02);
    }
    seconds = SecondsSince(start);
  }
  std::error_code ignored;
  std::filesystem::remove_all(dataDir, ignored);
  return seconds;
}

/// A new player's first thirty levels, the energy topped up before each as waiting would.
void MeasureLevelsMemory(nlohmann::ordered_json& result) {
  constexpr size_t kLevels = 30;
  constexpr size_t kEarly = 5;
  Driver driver({});
  std::vector<double> afterLevel;
  std::vector<double> heapAfterLevel;
  std::string stopped;
  try {
    RunJourney(driver, -1, {}, [&](int) {
      afterLevel.push_back(StatusMegabytes("VmRSS"));
      heapAfterLevel.push_back(HeapMegabytes());
      if (afterLevel.size() == kLevels) return false;
      driver.RefillEnergy();
      return true;
    });
  } catch (const StepFailure& failure) {
    stopped = failure.what();
  }
  if (!stopped.empty()) {
    std::cerr << "the levels stopped after " << afterLevel.size() << ": " << stopped << std::endl;
  }
  result["levels_measured"] = afterLevel.size();
  // The curve itself, for telling a leak (a steady climb) from new content (steps).
  result["rss_mb_after_level"] = afterLevel;
  result["heap_mb_after_level"] = heapAfterLevel;
  result["peak_mb"] = StatusMegabytes("VmHWM");
  if (afterLevel.size() > kEarly) {
    result["memory_growth"] = afterLevel.back() / afterLevel[kEarly - 1];
    result["heap_growth"] = heapAfterLevel.back() / heapAfterLevel[kEarly - 1];
  } else {
    result["memory_growth"] = nullptr;
  }
}

}  // namespace

nlohmann::ordered_json Bench() {
  nlohmann::ordered_json result;
  // The levels first, so that the peak is theirs.
  MeasureLevelsMemory(result);
  result.update(BenchBattle());

  const double start = SecondStartSeconds();
  result["second_start_seconds"] = start;
  if (const auto bare = BareWindowSeconds()) {
    result["bare_window_seconds"] = *bare;
    result["start_ratio"] = start / std::max(*bare, 1e-6);
  } else {
    std::cerr << "start_ratio needs a display: run the bench under one" << std::endl;
    result["start_ratio"] = nullptr;
  }

  return result;
}

}  // namespace playtest
