#pragma once

#include <filesystem>
#include <functional>

#include <nlohmann/json.hpp>

namespace playtest {

class Driver;

/// A new player's road by taps alone, from the first start through the win of level `until`: the
/// policy, the login offer, each level won by playing the moves its hints show, and every popup
/// on the way pressed as a player would. With `shots`, a picture of each screen before it is
/// pressed. `onWin`, when given, hears each level won and answers whether to play on. Fails on a
/// screen that offers nothing to press, and on a level won without passing its lessons, besides
/// what any step fails on. With `from` (a developer start), the progress jumps from the first
/// level to that one by the cheats, and the journey goes on from there.
nlohmann::ordered_json RunJourney(Driver& driver, int until, const std::filesystem::path& shots,
                                  const std::function<bool(int level)>& onWin = {}, int from = 0);

}  // namespace playtest
