#include "engine/fixed_steps.h"

#include <algorithm>

namespace engine {
namespace {
// Frames of exactly 1/60 s must give one step each, although their sum in doubles drifts.
constexpr double kTolerance = 1e-9;
}  // namespace

int FixedSteps::Advance(double elapsedSeconds) {
  _carried += std::clamp(elapsedSeconds, 0.0, kMaxPerFrame * kStepSeconds);
  int steps = 0;
  while (_carried + kTolerance >= kStepSeconds && steps < kMaxPerFrame) {
    _carried -= kStepSeconds;
    ++steps;
  }
  if (steps == kMaxPerFrame) _carried = std::min(_carried, kStepSeconds);
  _carried = std::max(_carried, 0.0);
  return steps;
}

}  // namespace engine
