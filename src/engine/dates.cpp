/*
 * Converts between a count of ticks (100 ns each) since 0001-01-01 and calendar dates, Unix times
 * and two text forms. DaysFromCivil and CivilFromDays are inverses and carry the calendar rules;
 * the DateTime members add or strip the time of day around them. The parsers move a shared
 * position through the text with Digits and Expect, then pass the fields to Make, which answers
 * impossible dates with nullopt where FromParts would throw.
 */
#include "engine/dates.h"

#include <array>
#include <chrono>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

namespace engine {
namespace {

// Starts with Sunday to match the numbers that GetDayOfWeek yields.
constexpr std::array<std::string_view, 7> kDayNames = {"Sun", "Mon", "Tue", "Wed",
                                                       "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, as it indexes the table; callers test the month before they call
// this.
int DaysInMonth(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Days since 0001-01-01 of a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(int year, int month, int day) {
  std::int64_t days = 0;
  const std::int64_t y = year - 1;
  // Counts the days of the full years before this one, with their leap days. For 2000-03-01, y is
  // 1999: 729635 + 499 - 19 + 4 = 730119. The months add 31 + 29, so the result is 730179.
  days = y * 365 + y / 4 - y / 100 + y / 400;
  for (int m = 1; m < month; ++m) days += DaysInMonth(year, m);
  return days + day - 1;
}

struct Civil {
  int year;
  int month;
  int day;
};

// Takes a day count of zero or more, with day 0 being 0001-01-01.
Civil CivilFromDays(std::int64_t days) {
  // Whole 400, 100, 4 and 1 year cycles, as the calendar repeats.
  constexpr std::int64_t kDays400 = 146097, kDays100 = 36524, kDays4 = 1461, kDays1 = 365;
  std::int64_t n = days;
  const std::int64_t y400 = n / kDays400;
  n -= y400 * kDays400;
  std::int64_t y100 = n / kDays100;
  // The last day of a 400-year cycle would otherwise count as a fifth century. For 2000-12-31, n
  // is 146096 and the division gives 4; without the cap the result would be 2001-01-01.
  if (y100 == 4) y100 = 3;
  n -= y100 * kDays100;
  const std::int64_t y4 = n / kDays4;
  n -= y4 * kDays4;
  std::int64_t y1 = n / kDays1;
  // The same correction for the last day of a leap year, day 1460 of its four-year cycle, since
  // 1460 / 365 is 4.
  if (y1 == 4) y1 = 3;
  n -= y1 * kDays1;
  Civil civil{static_cast<int>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1), 1, 1};
  // What is left is the zero-based day of the year; whole months are taken off until the rest fits
  // in one.
  while (n >= DaysInMonth(civil.year, civil.month)) {
    n -= DaysInMonth(civil.year, civil.month);
    ++civil.month;
  }
  civil.day = static_cast<int>(n) + 1;
  return civil;
}

std::int64_t RoundTicks(double value, std::int64_t scale) {
  // Rounds to the nearest tick, halves away from zero, where a plain cast would cut towards zero.
  return static_cast<std::int64_t>(std::llround(value * static_cast<double>(scale)));
}

// Reads exactly `count` digits at `pos`.
bool Digits(std::string_view text, std::size_t& pos, int count, int& out) {
  if (pos + count > text.size()) return false;
  out = 0;
  for (int i = 0; i < count; ++i) {
    const char c = text[pos + i];
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  pos += count;
  return true;
}

// Moves on only when the character matches, so it also serves to test for optional parts.
bool Expect(std::string_view text, std::size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

std::optional<DateTime> Make(int year, int month, int day, int hour, int minute, int second) {
  // Hours, minutes and seconds need no lower bound because Digits cannot yield a negative number.
  // A leap second written as 60 is refused.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month) || hour > 23 || minute > 59 || second > 59) {
    return std::nullopt;
  }
  return DateTime::FromParts(year, month, day, hour, minute, second);
}

}  // namespace

TimeSpan TimeSpan::FromMilliseconds(double v) { return {RoundTicks(v, kTicksPerMillisecond)}; }
TimeSpan TimeSpan::FromSeconds(double v) { return {RoundTicks(v, kTicksPerSecond)}; }
TimeSpan TimeSpan::FromMinutes(double v) { return {RoundTicks(v, kTicksPerMinute)}; }
TimeSpan TimeSpan::FromHours(double v) { return {RoundTicks(v, kTicksPerHour)}; }
TimeSpan TimeSpan::FromDays(double v) { return {RoundTicks(v, kTicksPerDay)}; }

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                             int millisecond) {
  // The month is tested before DaysInMonth is called, which relies on it.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
      second < 0 || second > 59 || millisecond < 0 || millisecond > 999) {
    throw std::out_of_range("no such date or time");
  }
  return {DaysFromCivil(year, month, day) * TimeSpan::kTicksPerDay +
          hour * TimeSpan::kTicksPerHour + minute * TimeSpan::kTicksPerMinute +
          second * TimeSpan::kTicksPerSecond + millisecond * TimeSpan::kTicksPerMillisecond};
}

DateTime DateTime::UtcNow() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  // Converts from the system clock's own unit, dropping anything finer than a tick.
  const auto ticks =
      std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(
          now);
  return {kUnixEpochTicks + ticks.count()};
}

DateTime DateTime::FromUnixSeconds(std::int64_t seconds) {
  return {kUnixEpochTicks + seconds * TimeSpan::kTicksPerSecond};
}
DateTime DateTime::FromUnixMilliseconds(std::int64_t milliseconds) {
  return {kUnixEpochTicks + milliseconds * TimeSpan::kTicksPerMillisecond};
}
std::int64_t DateTime::ToUnixSeconds() const {
  // Negative for times before 1970. Plain division would round those towards zero: one tick before
  // the epoch must give -1, not 0.
  const std::int64_t ticks = Ticks - kUnixEpochTicks;
  // Rounded down, also before 1970.
  return ticks >= 0 ? ticks / TimeSpan::kTicksPerSecond
                    : -((-ticks + TimeSpan::kTicksPerSecond - 1) / TimeSpan::kTicksPerSecond);
}
std::int64_t DateTime::ToUnixMilliseconds() const {
  const std::int64_t ticks = Ticks - kUnixEpochTicks;
  return ticks >= 0
             ? ticks / TimeSpan::kTicksPerMillisecond
             : -((-ticks + TimeSpan::kTicksPerMillisecond - 1) / TimeSpan::kTicksPerMillisecond);
}

int DateTime::Year() const { return CivilFromDays(Ticks / TimeSpan::kTicksPerDay).year; }
int DateTime::Month() const { return CivilFromDays(Ticks / TimeSpan::kTicksPerDay).month; }
int DateTime::Day() const { return CivilFromDays(Ticks / TimeSpan::kTicksPerDay).day; }

DayOfWeek DateTime::GetDayOfWeek() const {
  // 0001-01-01 was a Monday.
  return static_cast<DayOfWeek>((Ticks / TimeSpan::kTicksPerDay + 1) % 7);
}

std::string DateTime::ToRfc1123() const {
  const Civil civil = CivilFromDays(Ticks / TimeSpan::kTicksPerDay);
  return fmt::format("{}, {:02} {} {:04} {:02}:{:02}:{:02} GMT",
                     kDayNames[static_cast<int>(GetDayOfWeek())], civil.day,
                     kMonthNames[civil.month - 1], civil.year, Hour(), Minute(), Second());
}

std::string DateTime::ToIso8601() const {
  const Civil civil = CivilFromDays(Ticks / TimeSpan::kTicksPerDay);
  // The fraction always has seven digits, one per decimal place of a tick, so ParseIso8601 reads
  // back the same tick count.
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:07}Z", civil.year, civil.month,
                     civil.day, Hour(), Minute(), Second(), Ticks % TimeSpan::kTicksPerSecond);
}

std::optional<DateTime> DateTime::ParseRfc1123(std::string_view text) {
  // "Mon, 28 Dec 2026 18:03:09 GMT"
  if (text.size() != 29 || text.substr(3, 2) != ", " || text.substr(25) != " GMT") {
    return std::nullopt;
  }
  bool knownDay = false;
  // The name must be one of the seven, in this exact spelling, and is not used after that.
  for (auto name : kDayNames) knownDay = knownDay || text.substr(0, 3) == name;
  if (!knownDay) return std::nullopt;
  std::size_t pos = 5;
  int day = 0, year = 0, hour = 0, minute = 0, second = 0;
  if (!Digits(text, pos, 2, day) || !Expect(text, pos, ' ')) return std::nullopt;
  int month = 0;
  // The month stays 0 when no name matches, which the next condition refuses.
  for (int m = 0; m < 12; ++m) {
    if (text.substr(pos, 3) == kMonthNames[m]) month = m + 1;
  }
  pos += 3;
  if (month == 0 || !Expect(text, pos, ' ') || !Digits(text, pos, 4, year) ||
      !Expect(text, pos, ' ') || !Digits(text, pos, 2, hour) || !Expect(text, pos, ':') ||
      !Digits(text, pos, 2, minute) || !Expect(text, pos, ':') || !Digits(text, pos, 2, second)) {
    return std::nullopt;
  }
  return Make(year, month, day, hour, minute, second);
}

// The time, the seconds, the fraction and the zone may each be left out. A date alone means
// midnight, and a time without a zone is taken as UTC.
std::optional<DateTime> DateTime::ParseIso8601(std::string_view text) {
  std::size_t pos = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!Digits(text, pos, 4, year) || !Expect(text, pos, '-') || !Digits(text, pos, 2, month) ||
      !Expect(text, pos, '-') || !Digits(text, pos, 2, day)) {
    return std::nullopt;
  }
  std::int64_t fraction = 0;
  std::int64_t offsetTicks = 0;
  if (pos < text.size() && (text[pos] == 'T' || text[pos] == ' ')) {
    ++pos;
    if (!Digits(text, pos, 2, hour) || !Expect(text, pos, ':') || !Digits(text, pos, 2, minute)) {
      return std::nullopt;
    }
    if (Expect(text, pos, ':')) {
      if (!Digits(text, pos, 2, second)) return std::nullopt;
      if (Expect(text, pos, '.')) {
        int digits = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
          // Digits past the seventh are finer than a tick and dropped.
          if (digits < 7) fraction = fraction * 10 + (text[pos] - '0');
          // Counts dropped digits too, so the scaling below adds zeros only to short fractions:
          // ".5" becomes 5 and then 5000000 ticks.
          ++digits;
          ++pos;
        }
        if (digits == 0) return std::nullopt;
        for (int d = digits; d < 7; ++d) fraction *= 10;
      }
    }
    if (pos < text.size()) {
      const char zone = text[pos];
      if (zone == 'Z') {
        ++pos;
      } else if (zone == '+' || zone == '-') {
        ++pos;
        int offsetHours = 0, offsetMinutes = 0;
        if (!Digits(text, pos, 2, offsetHours)) return std::nullopt;
        // The result is ignored because the colon is optional: "+02:00" and "+0200" both work.
        Expect(text, pos, ':');
        if (!Digits(text, pos, 2, offsetMinutes) || offsetHours > 14 || offsetMinutes > 59) {
          return std::nullopt;
        }
        offsetTicks =
            (offsetHours * TimeSpan::kTicksPerHour + offsetMinutes * TimeSpan::kTicksPerMinute) *
            (zone == '+' ? 1 : -1);
      }
    }
  }
  // Catches trailing characters, including an unknown zone letter, which the branches above leave
  // unread.
  if (pos != text.size()) return std::nullopt;
  auto date = Make(year, month, day, hour, minute, second);
  if (!date) return std::nullopt;
  // The offset is subtracted to get UTC: 18:00+02:00 is 16:00.
  const std::int64_t ticks = date->Ticks + fraction - offsetTicks;
  // An offset can push a valid date out of range: 0001-01-01T00:00+01:00 would lie an hour before
  // tick 0.
  if (ticks < 0 || ticks > kMaxTicks) return std::nullopt;
  return DateTime{ticks};
}

}  // namespace engine
