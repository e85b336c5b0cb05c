/*
 * Turns dates and time spans into remaining times, Unix seconds and countdown texts. The four text
 * methods first raise a negative span to zero and then pick a layout by its size, so their tests
 * on days and hours work on values of zero or more. The methods keep no state between calls; the
 * one outside input is the clock behind CurrentTime.
 */
#include "player_data/time_utils.h"

#include <fmt/format.h>

#include <cmath>

#include "player_data/ntp_client.h"

namespace player_data {

using engine::TimeSpan;

engine::DateTime TimeUtils::CurrentTime() { return NtpClient::TryGetTime(); }

TimeSpan TimeUtils::TimeLeftToPassDuration(engine::DateTime initialTime, TimeSpan duration,
                                           engine::DateTime now) {
  // With 60 s counted from 10:00:00, a `now` of 10:00:45 leaves 15 s and one of 10:01:10 gives -10
  // s.
  return duration - (now - initialTime);
}

std::int32_t TimeUtils::ToUnixTimeSeconds(engine::DateTime dateTime) {
  const std::int64_t ticks = dateTime.Ticks - engine::DateTime::kUnixEpochTicks;
  return static_cast<std::int32_t>(ticks / TimeSpan::kTicksPerSecond);
}

engine::DateTime TimeUtils::ConvertUTCTimeStampToDateTime(std::int64_t value, bool isMS) {
  return isMS ? engine::DateTime::FromUnixMilliseconds(value)
              : engine::DateTime::FromUnixSeconds(value);
}

namespace {
int WholeDays(TimeSpan span) { return static_cast<int>(std::floor(span.TotalDays())); }
// Counts the whole span, unlike the component getters: for 26 hours this gives 26 while Hours()
// gives 2.
int WholeHours(TimeSpan span) { return static_cast<int>(std::floor(span.TotalHours())); }
/// A countdown that has run out reads as zero: a negative span's components are negative too,
/// and "00:-5" is no time at all.
TimeSpan NotBelowZero(TimeSpan span) { return span.Ticks < 0 ? TimeSpan{} : span; }
}  // namespace

std::string TimeUtils::TimeSpanToString(TimeSpan span) {
  span = NotBelowZero(span);
  // 3599 s reads "59:59", 3600 s "1:00:00" and 93784 s "1d 02:03:04".
  if (WholeHours(span) < 1) return fmt::format("{:02}:{:02}", span.Minutes(), span.Seconds());
  if (WholeDays(span) < 1) {
    return fmt::format("{}:{:02}:{:02}", span.Hours(), span.Minutes(), span.Seconds());
  }
  return fmt::format("{}d {:02}:{:02}:{:02}", WholeDays(span), span.Hours(), span.Minutes(),
                     span.Seconds());
}

std::string TimeUtils::TimeSpanToHhMmSs(TimeSpan span) {
  span = NotBelowZero(span);
  if (WholeDays(span) >= 1) return fmt::format("{}d {:02}h", WholeDays(span), span.Hours());
  // Hours() starts again at 0 with each day, so the day branch has to come first: at 48 hours this
  // test would fail.
  if (span.Hours() >= 1) return fmt::format("{:02}h {:02}m", span.Hours(), span.Minutes());
  return fmt::format("{:02}m {:02}s", span.Minutes(), span.Seconds());
}

std::string TimeUtils::TimeSpanToHhMmSsColon(TimeSpan span) {
  span = NotBelowZero(span);
  // From an hour on, the next smaller unit closes the text: "01:27:" read as a time cut off.
  if (WholeDays(span) >= 1) {
    // The pair after the days is hours and minutes: 1 day 2:03:59 reads "1d 02:03", the seconds
    // cut and not rounded.
    return fmt::format("{}d {:02}:{:02}", WholeDays(span), span.Hours(), span.Minutes());
  }
  if (span.Hours() >= 1) {
    return fmt::format("{:02}:{:02}:{:02}", span.Hours(), span.Minutes(), span.Seconds());
  }
  return fmt::format("{:02}:{:02}", span.Minutes(), span.Seconds());
}

std::string TimeUtils::ToFormattedTime(TimeSpan span) {
  span = NotBelowZero(span);
  if (span.Days() >= 1) {
    return fmt::format("{}.{:02}:{:02}:{:02}", span.Days(), span.Hours(), span.Minutes(),
                       span.Seconds());
  }
  return fmt::format("{:02}:{:02}:{:02}", span.Hours(), span.Minutes(), span.Seconds());
}

engine::DateTime TimeEventsUtils::GetDailyEventFinishTime(engine::DateTime currentTime) {
  engine::DateTime reset = currentTime.Date() + TimeSpan::FromHours(DailyResetTime);
  // 02:30 on the 10th gives 03:59:59 on the 10th; 04:00:00 gives 03:59:59 on the 11th, because the
  // reset hour itself belongs to the new day.
  if (currentTime.Hour() >= DailyResetTime) reset = reset + TimeSpan::FromDays(1);
  return reset - TimeSpan::FromSeconds(1);
}

}  // namespace player_data
