#include "level/constants/action_stage_constants.h"

#include <stdexcept>

namespace level {

namespace {
IRandom* g_gameplayRandom = nullptr;
}

IRandom& ActionStageConstants::GameplayCriticalRandom() {
  if (g_gameplayRandom == nullptr) throw std::logic_error("No gameplay generator is bound");
  return *g_gameplayRandom;
}

void ActionStageConstants::BindGameplayRandom(IRandom& random) { g_gameplayRandom = &random; }

}  // namespace level
