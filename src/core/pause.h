#pragma once

#include <optional>

#include "core/event_data.h"
#include "engine/owner.h"
#include "engine/task.h"

namespace core {

class EventAggregator;

/// Published by every use of the pause gate: a running battle answers it by stopping the caller's
/// flow once the battle has been torn down.
class NeedToCheckGsmShouldStopEvent : public EventData {};
BOOST_DESCRIBE_STRUCT(NeedToCheckGsmShouldStopEvent, (EventData), ())

/// The one pause gate of the battle. The battle loop, its states and the timed waits of its rules
/// pass through it, so that while the game is paused no state ends and no timed effect goes on.
/// The in-level pause menu closes it when shown and opens it when hidden. Main thread only.
///
///   co_await Pause::Delay(*this, 150);      // 150 ms of game time, then until not paused
///   co_await Pause::HandlePause();          // only until not paused
class Pause {
 public:
  /// Closes (true) or opens (false) the gate. Closing twice needs one opening only.
  static void Set(bool isPaused);
  static bool IsPaused();

  /// Publishes the stop check, then gives the gate as it stands now: complete while open. The
  /// stop check's error leaves this call before anything is returned.
  static engine::Task<bool> HandlePause();

  /// Publishes the stop check, then waits `milliseconds` of game time and, after that, for the
  /// gate as it stood at the call. A pause that begins later does not hold this wait; a pause
  /// shorter than the time left does not lengthen it. The wait ends with `owner`.
  static engine::Task<> Delay(engine::Owner& owner, int milliseconds);

  /// The bus that hears the stop check; null gives the project container's bus (or none).
  static void SetAggregator(EventAggregator* bus) { s_aggregator = bus; }

 private:
  static void PublishStopCheck();
  static engine::Task<> Wait(engine::Owner& owner, int milliseconds, engine::Task<bool> gate);

  static inline std::optional<engine::TaskSource<bool>> s_pauseTCS;
  static inline EventAggregator* s_aggregator = nullptr;
};

}  // namespace core
