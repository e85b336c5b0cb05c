#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// A length of time in ticks of 100 ns.
struct TimeSpan {
  static constexpr std::int64_t kTicksPerMillisecond = 10'000;
  static constexpr std::int64_t kTicksPerSecond = 1'000 * kTicksPerMillisecond;
  static constexpr std::int64_t kTicksPerMinute = 60 * kTicksPerSecond;
  static constexpr std::int64_t kTicksPerHour = 60 * kTicksPerMinute;
  static constexpr std::int64_t kTicksPerDay = 24 * kTicksPerHour;

  std::int64_t Ticks = 0;

  /// Rounded to the nearest tick.
  static TimeSpan FromMilliseconds(double milliseconds);
  static TimeSpan FromSeconds(double seconds);
  static TimeSpan FromMinutes(double minutes);
  static TimeSpan FromHours(double hours);
  static TimeSpan FromDays(double days);

  double TotalMilliseconds() const { return static_cast<double>(Ticks) / kTicksPerMillisecond; }
  double TotalSeconds() const { return static_cast<double>(Ticks) / kTicksPerSecond; }
  double TotalMinutes() const { return static_cast<double>(Ticks) / kTicksPerMinute; }
  double TotalHours() const { return static_cast<double>(Ticks) / kTicksPerHour; }
  double TotalDays() const { return static_cast<double>(Ticks) / kTicksPerDay; }

  /// The parts of "d.hh:mm:ss.fff"; all carry the sign of the span.
  int Days() const { return static_cast<int>(Ticks / kTicksPerDay); }
  int Hours() const { return static_cast<int>(Ticks / kTicksPerHour % 24); }
  int Minutes() const { return static_cast<int>(Ticks / kTicksPerMinute % 60); }
  int Seconds() const { return static_cast<int>(Ticks / kTicksPerSecond % 60); }
  int Milliseconds() const { return static_cast<int>(Ticks / kTicksPerMillisecond % 1000); }

  TimeSpan operator+(TimeSpan other) const { return {Ticks + other.Ticks}; }
  TimeSpan operator-(TimeSpan other) const { return {Ticks - other.Ticks}; }
  TimeSpan operator-() const { return {-Ticks}; }
  TimeSpan& operator+=(TimeSpan other) { return Ticks += other.Ticks, *this; }
  TimeSpan& operator-=(TimeSpan other) { return Ticks -= other.Ticks, *this; }
  auto operator<=>(const TimeSpan&) const = default;
};

enum class DayOfWeek { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

/// A moment in UTC, in ticks of 100 ns since 0001-01-01 00:00:00.
struct DateTime {
  static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;
  static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 end

  std::int64_t Ticks = 0;

  /// Throws std::out_of_range for a date or time that does not exist.
  static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                            int second = 0, int millisecond = 0);
  static DateTime UtcNow();
  static DateTime FromUnixSeconds(std::int64_t seconds);
  static DateTime FromUnixMilliseconds(std::int64_t milliseconds);
  std::int64_t ToUnixSeconds() const;
  std::int64_t ToUnixMilliseconds() const;

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return static_cast<int>(Ticks / TimeSpan::kTicksPerHour % 24); }
  int Minute() const { return static_cast<int>(Ticks / TimeSpan::kTicksPerMinute % 60); }
  int Second() const { return static_cast<int>(Ticks / TimeSpan::kTicksPerSecond % 60); }
  int Millisecond() const {
    return static_cast<int>(Ticks / TimeSpan::kTicksPerMillisecond % 1000);
  }
  DayOfWeek GetDayOfWeek() const;
  /// Midnight of the same day.
  DateTime Date() const { return {Ticks - Ticks % TimeSpan::kTicksPerDay}; }

  DateTime operator+(TimeSpan span) const { return {Ticks + span.Ticks}; }
  DateTime operator-(TimeSpan span) const { return {Ticks - span.Ticks}; }
  TimeSpan operator-(DateTime other) const { return {Ticks - other.Ticks}; }
  auto operator<=>(const DateTime&) const = default;

  /// "Mon, 28 Dec 2026 18:03:09 GMT", as in HTTP headers.
  std::string ToRfc1123() const;
  /// "2026-12-28T18:03:09.1234567Z", every tick kept.
  std::string ToIso8601() const;
  /// Reads what ToRfc1123 writes (the day name is checked for form only).
  static std::optional<DateTime> ParseRfc1123(std::string_view text);
  /// Reads "yyyy-MM-dd", optionally followed by "THH:mm" or "THH:mm:ss" with up to seven digits of
  /// fraction, and "Z" or an offset "+hh:mm" (converted to UTC). Without a zone it is UTC.
  static std::optional<DateTime> ParseIso8601(std::string_view text);
};

}  // namespace engine
