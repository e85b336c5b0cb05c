/*
 * Hands out the namespace's shared generator; the level:: qualifier prevents self-recursion.
 */
#include "level/constants/action_stage_constants.h"

#include "level/random/battle_random.h"

namespace level {

DeterministicRandom& ActionStageConstants::GameplayCriticalRandom() {
  return level::GameplayCriticalRandom();
}

}  // namespace level
