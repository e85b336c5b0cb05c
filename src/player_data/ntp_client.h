#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "engine/dates.h"
#include "net/http/auth_decorators.h"

namespace player_data {

/// The game clock: the server's time, learned from the "Date" of every HTTP answer, carried
/// forward by the device's UTC clock. Process-wide; it speaks no protocol of its own. Reports may
/// come from any thread.
class NtpClient {
 public:
  /// Always true: the clock can be read from the start.
  static bool isTimeInited() { return true; }
  /// False until the first server time is reported; never false again.
  static bool isTimeSyncedFromServer();

  /// Stores the server's time and the device's UTC time of the report. The first report calls the
  /// listener of OnTimeInited with true, on the reporting thread.
  static void OnServerTimeReceived(engine::DateTime serverTime);
  /// Device UTC until the first report; then the server's time plus the device time since.
  static engine::DateTime TryGetTime();

  /// Adds a listener called once, with true, when the first server time arrives; a listener added
  /// after that is never called.
  static void OnTimeInited(std::function<void(bool)> listener);

  /// The HTTP layer's sink that feeds this clock.
  static std::shared_ptr<net::IServerTimeSink> Sink();

  /// For tests: where the device's UTC time comes from (the system clock when unset), and a
  /// return to the unsynced state of process start.
  static void SetDeviceClock(std::function<engine::DateTime()> deviceUtcNow);
  static void ResetForTests();
};

}  // namespace player_data
