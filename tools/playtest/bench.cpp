#include "bench.h"

#include <SDL.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>

#include "battle.h"
#ifdef PLAYTEST_WEBSOCKET_THROUGHPUT
#include "bench/websocket_throughput.h"
#endif
#include "driver.h"
#include "engine/app.h"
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

/// The memory after each of a new player's first thirty levels, the energy topped up before each
/// as waiting would.
struct LevelsMemory {
  std::vector<double> Rss;
  std::vector<double> Heap;
  std::vector<double> Textures;
};

/// Plays the levels in a game of its own; with `textures`, its frames load the textures that a
/// window would hold.
LevelsMemory PlayLevels(bool textures) {
  constexpr size_t kLevels = 30;
  Driver::Options options;
  options.LoadTextures = textures;
  Driver driver(options);
  LevelsMemory memory;
  try {
    RunJourney(driver, -1, {}, [&](int) {
      memory.Rss.push_back(StatusMegabytes("VmRSS"));
      memory.Heap.push_back(HeapMegabytes());
      memory.Textures.push_back(static_cast<double>(driver.GetGame().GetApp().TextureBytes()) /
                                (1024.0 * 1024.0));
      if (memory.Rss.size() == kLevels) return false;
      driver.RefillEnergy();
      return true;
    });
  } catch (const StepFailure& failure) {
    std::cerr << "the levels stopped after " << memory.Rss.size() << ": " << failure.what()
              << std::endl;
  }
  return memory;
}

/// After the last level over after the fifth; null when the levels stopped before the sixth.
nlohmann::ordered_json Growth(const std::vector<double>& afterLevel) {
  constexpr size_t kEarly = 5;
  if (afterLevel.size() <= kEarly) return nullptr;
  return afterLevel.back() / afterLevel[kEarly - 1];
}

/// The levels twice. Windowless, no texture loads, so the first game's figures are the game's own
/// memory (a climb of the heap in use is a leak); the second's frames load the textures a window
/// would hold, the driver's own share aside, and its resident size is the peak's.
void MeasureLevelsMemory(nlohmann::ordered_json& result) {
  const LevelsMemory own = PlayLevels(false);
  result["levels_measured"] = own.Rss.size();
  // The curves themselves, for telling a leak (a steady climb) from new content (steps).
  result["rss_mb_after_level"] = own.Rss;
  result["heap_mb_after_level"] = own.Heap;
  result["memory_growth"] = Growth(own.Rss);
  result["heap_growth"] = Growth(own.Heap);
  const LevelsMemory drawn = PlayLevels(true);
  result["levels_measured_with_textures"] = drawn.Rss.size();
  result["rss_mb_after_level_with_textures"] = drawn.Rss;
  result["texture_mb_after_level"] = drawn.Textures;
  // The art shown at the moment of each sample moves it by tens of megabytes.
  result["memory_growth_with_textures"] = Growth(drawn.Rss);
  // A window's renderer hands the textures' pixels to the GL driver, whose own share the budget
  // sets aside: the peak is the largest resident size less the textures held at that moment (the
  // game's decoded pictures stay in). The whole high-water mark is reported beside it.
  double peak = 0;
  for (size_t i = 0; i < drawn.Rss.size() && i < drawn.Textures.size(); ++i) {
    peak = std::max(peak, drawn.Rss[i] - drawn.Textures[i]);
  }
  result["peak_mb"] = peak;
  result["peak_mb_with_driver_textures"] = StatusMegabytes("VmHWM");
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
#ifdef PLAYTEST_WEBSOCKET_THROUGHPUT
  result["websocket_ratio"] = bench::MeasureWebSocketThroughput().Ratio;
#else
  result["websocket_ratio"] = nullptr;
#endif

  return result;
}

}  // namespace playtest
