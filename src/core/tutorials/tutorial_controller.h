#pragma once

#include <memory>

#include "core/awaiter.h"
#include "engine/task.h"

namespace core {

/// What the map asks of the tutorials: to prepare their overlay when the map is set up, and to
/// hear each time the map is shown, which resets the overlay and publishes `MapShownEvent` (also
/// when the player skipped the tutorials).
class ITutorialController {
 public:
  virtual ~ITutorialController() = default;
  virtual void MapInit() = 0;
  virtual void MapShown() = 0;
  /// The current stage's awaiter, completed when it ends or is cleared before its end; none when
  /// no stage is current.
  virtual std::shared_ptr<Awaiter<>> TutorialAwaiter() const = 0;
  /// Whether the current stage teaches the map (the map then starts no level by itself).
  virtual bool IsMetaStageCurrent() const = 0;
  /// Completes once no stage runs and the mentor has no line left on screen. A stage's last
  /// words stay up after it has ended, and a popup opened then would cover them.
  virtual engine::Task<> WaitForLessons() = 0;
};

}  // namespace core
