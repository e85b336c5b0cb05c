#pragma once

#include "engine/scheduler.h"

namespace engine {

/// Turns the wall time between frames into whole fixed steps of the clock, carrying what is left
/// over to the next frame: 60 steps a second whether frames come at 30, 60 or 144 a second. A
/// stall longer than kMaxPerFrame steps is dropped rather than caught up, so that one slow frame
/// never snowballs into more.
class FixedSteps {
 public:
  static constexpr int kMaxPerFrame = 8;

  /// The steps to run for a frame that came `elapsedSeconds` after the previous one.
  int Advance(double elapsedSeconds);
  /// Seconds until the next step is due.
  double UntilNext() const { return kStepSeconds - _carried; }

 private:
  double _carried = 0;
};

}  // namespace engine
