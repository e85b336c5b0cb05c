#pragma once

#include <cstdint>
#include <string>

#include "engine/dates.h"

namespace player_data {

/// The game's time and the countdown texts. Every timer, cooldown and expiry reads CurrentTime.
class TimeUtils {
 public:
  static constexpr int MinuteInSeconds = 60;

  /// The server-synchronised time (NtpClient::TryGetTime).
  static engine::DateTime CurrentTime();
  /// `duration` minus the time since `initialTime`; negative once it has passed. `now` is the
  /// game's time unless the caller keeps a clock of its own (a match's clock).
  static engine::TimeSpan TimeLeftToPassDuration(engine::DateTime initialTime,
                                                 engine::TimeSpan duration,
                                                 engine::DateTime now = CurrentTime());
  /// Whole seconds since 1970, truncated toward zero to 32 bits.
  static std::int32_t ToUnixTimeSeconds(engine::DateTime dateTime);
  /// 1970-01-01 UTC plus `value` milliseconds (isMS) or seconds.
  static engine::DateTime ConvertUTCTimeStampToDateTime(std::int64_t value, bool isMS);

  /// Countdown texts; a span below zero reads as zero.
  /// "mm:ss" under an hour, "h:mm:ss" under a day, "Dd hh:mm:ss" from a day.
  static std::string TimeSpanToString(engine::TimeSpan span);
  /// "mmm ss s", "hhh mmm", "Dd hhh" ("05m 09s", "03h 05m", "2d 03h").
  static std::string TimeSpanToHhMmSs(engine::TimeSpan span);
  /// "mm:ss", "hh:mm:ss", "Dd hh:mm" (the offer timers).
  static std::string TimeSpanToHhMmSsColon(engine::TimeSpan span);
  /// "hh:mm:ss" under a day, "D.hh:mm:ss" from a day.
  static std::string ToFormattedTime(engine::TimeSpan span);
};

class TimeEventsUtils {
 public:
  /// The hour (UTC) of the daily reset.
  static constexpr int DailyResetTime = 4;
  /// 03:59:59 of the same day before 04:00, else of the next day.
  static engine::DateTime GetDailyEventFinishTime(engine::DateTime currentTime);
};

}  // namespace player_data
