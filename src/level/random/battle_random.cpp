/*
 * Keeps two separate generators as function-local statics, each constructed on its first call.
 */
#include "level/random/battle_random.h"

namespace level {

DeterministicRandom& GameplayCriticalRandom() {
  static DeterministicRandom random;
  return random;
}

IRandom& GlobalRandom() {
  static DeterministicRandom random;
  return random;
}

}  // namespace level
