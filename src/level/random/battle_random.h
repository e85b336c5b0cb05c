#pragma once

#include "level/random/deterministic_random.h"

namespace level {

/// The battle rules' one seeded generator; the battle set-up seeds it at the start of every level.
/// Draw from it on the main thread only, in the battle's order.
DeterministicRandom& GameplayCriticalRandom();

/// The general generator of the battle that cosmetic and a few rule draws use; seeded together
/// with GameplayCriticalRandom, so it too repeats from the same seed.
IRandom& GlobalRandom();

}  // namespace level
