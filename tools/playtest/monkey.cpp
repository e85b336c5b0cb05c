#include "monkey.h"

#include <algorithm>
#include <iostream>
#include <random>
#include <set>

#include "driver.h"
#include "engine/screen.h"

namespace playtest {

nlohmann::ordered_json RunMonkey(Driver& driver, std::uint32_t seed, int actions, int relaunches) {
  static const char* kDirections[] = {"up", "down", "left", "right"};
  constexpr int kProgressEvery = 1000;
  std::mt19937 random(seed);
  auto below = [&random](int bound) {
    return static_cast<int>(std::uniform_int_distribution<int>(0, bound - 1)(random));
  };
  std::set<std::string> screens;
  // A restless player opens the store's pay sheet and cancels it: the store reports the failure.
  driver.ExpectError("OnPurchaseFailed: FAIL.");
  driver.ExpectError("Purchase Recovery Failed.");
  // The bonus wheel reports a golden spin's pay sheet cancelled in its own words too.
  driver.ExpectError("Purchase of type 600 failed for product");
  // A social sign-in dialog closed without a pick reports the missing token.
  driver.ExpectError("accessToken is null ! login has failed with error:");
  // A relaunch cancels a messaging connect still in flight, which the client logs as failed.
  if (relaunches > 0) driver.ExpectError("[MSG] ConnectFailed : The operation was canceled.");
  // The relaunches fall evenly among the actions, none before the first or after the last.
  const int relaunchEvery = relaunches > 0 ? std::max(1, actions / (relaunches + 1)) : 0;
  int relaunched = 0;
  for (int done = 0; done < actions; ++done) {
    if (relaunched < relaunches && done > 0 && done % relaunchEvery == 0) {
      driver.Publish("soft-relaunch");
      ++relaunched;
    }
    const int kind = below(100);
    if (kind < 60) {
      // Mostly what a curious player does: press something that can be pressed.
      const auto points = driver.PressablePoints();
      if (!points.empty()) {
        driver.TapAt(points[below(static_cast<int>(points.size()))]);
      } else {
        driver.TapAt({static_cast<float>(below(static_cast<int>(engine::kReferenceSize.x))),
                      static_cast<float>(below(static_cast<int>(engine::kReferenceSize.y)))});
      }
    } else if (kind < 80) {
      const float x = static_cast<float>(160 + below(760));
      const float y = static_cast<float>(300 + below(1300));
      driver.Swipe(x, y, kDirections[below(4)]);
    } else if (kind < 90) {
      driver.Key("back");
    } else {
      driver.SetFocus(false);
      driver.Advance(0.5);
      driver.SetFocus(true);
    }
    driver.Advance(0.05 * (1 + below(10)));
    for (const auto& name : driver.ShownPopups()) screens.insert(name);
    driver.CheckHealth();
    // A long run tells how far it has come, so one cut short still says what it played.
    if ((done + 1) % kProgressEvery == 0)
      std::cerr << "monkey: " << done + 1 << " actions, " << screens.size() << " screens\n";
  }
  nlohmann::ordered_json result;
  result["actions"] = actions;
  result["relaunches"] = relaunched;
  result["screens_seen"] = screens.size();
  return result;
}

}  // namespace playtest
