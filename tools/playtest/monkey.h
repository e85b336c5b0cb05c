#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

namespace playtest {

class Driver;

/// Random taps (mostly on what can be pressed), swipes, back keys and focus changes, the same
/// for the same seed; fails like any step on a logged error, a missing asset or a hang. With
/// `relaunches`, the game relaunches itself in-process that many times among the actions, as
/// after a session lost, and the monkey plays on in the relaunched game.
nlohmann::ordered_json RunMonkey(Driver& driver, std::uint32_t seed, int actions,
                                 int relaunches = 0);

}  // namespace playtest
