#include <gtest/gtest.h>

#include "player_data/ntp_client.h"
#include "player_data/time_utils.h"
#include "player_data/timer.h"

namespace player_data {
namespace {

using engine::DateTime;
using engine::TimeSpan;

// The device's clock, moved by hand.
struct DeviceClock {
  DeviceClock() {
    NtpClient::ResetForTests();
    NtpClient::SetDeviceClock([this] { return now; });
  }
  ~DeviceClock() {
    NtpClient::SetDeviceClock(nullptr);
    NtpClient::ResetForTests();
  }
  DateTime now = DateTime::FromParts(2026, 12, 28, 10, 0, 0);
};

TEST(GameClock, FollowsTheServerFromItsFirstReport) {
  DeviceClock device;
  int inited = 0;
  NtpClient::OnTimeInited([&](bool value) { inited += value ? 1 : 100; });
  EXPECT_EQ(TimeUtils::CurrentTime(), device.now);
  EXPECT_FALSE(NtpClient::isTimeSyncedFromServer());

  const DateTime server = DateTime::FromParts(2026, 12, 28, 9, 30, 0);
  NtpClient::OnServerTimeReceived(server);
  device.now = device.now + TimeSpan::FromSeconds(90);
  EXPECT_EQ(TimeUtils::CurrentTime(), server + TimeSpan::FromSeconds(90));

  // Through the HTTP layer's sink, as "Date" headers arrive.
  NtpClient::Sink()->OnServerTimeReceived(std::chrono::sys_seconds(std::chrono::seconds(86400)));
  EXPECT_EQ(TimeUtils::CurrentTime(), DateTime::FromParts(1970, 1, 2));
  EXPECT_TRUE(NtpClient::isTimeSyncedFromServer());
  EXPECT_EQ(inited, 1);
}

TEST(GameClock, TheTimeLeftOfADurationFollowsTheGameClockAndGoesBelowZero) {
  DeviceClock device;
  const DateTime start = device.now;
  const TimeSpan wait = TimeSpan::FromSeconds(3);
  EXPECT_EQ(TimeUtils::TimeLeftToPassDuration(start, wait), wait);
  device.now = device.now + TimeSpan::FromMilliseconds(2500);
  EXPECT_EQ(TimeUtils::TimeLeftToPassDuration(start, wait), TimeSpan::FromMilliseconds(500));
  // The server's time counts, not the device's.
  NtpClient::OnServerTimeReceived(start + TimeSpan::FromSeconds(4));
  EXPECT_EQ(TimeUtils::TimeLeftToPassDuration(start, wait), TimeSpan::FromSeconds(-1));
  // A clock of the caller's own.
  EXPECT_EQ(TimeUtils::TimeLeftToPassDuration(start, wait, start + TimeSpan::FromSeconds(1)),
            TimeSpan::FromSeconds(2));
}

TEST(GameClock, CountdownTexts) {
  const auto span = [](int days, int hours, int minutes, int seconds) {
    return TimeSpan::FromDays(days) + TimeSpan::FromHours(hours) + TimeSpan::FromMinutes(minutes) +
           TimeSpan::FromSeconds(seconds);
  };
  struct Case {
    TimeSpan span;
    const char* text;
    const char* hhMmSs;
    const char* colon;
    const char* formatted;
  };
  // Every format renders whole: no separator without the figure after it.
  const Case cases[] = {
      {span(0, 0, 0, 0), "00:00", "00m 00s", "00:00", "00:00:00"},
      {span(0, 0, 0, 45), "00:45", "00m 45s", "00:45", "00:00:45"},
      {span(0, 0, 0, 59), "00:59", "00m 59s", "00:59", "00:00:59"},
      {span(0, 0, 59, 59), "59:59", "59m 59s", "59:59", "00:59:59"},
      {span(0, 1, 0, 0), "1:00:00", "01h 00m", "01:00:00", "01:00:00"},
      {span(0, 1, 27, 5), "1:27:05", "01h 27m", "01:27:05", "01:27:05"},
      {span(0, 23, 59, 59), "23:59:59", "23h 59m", "23:59:59", "23:59:59"},
      {span(1, 0, 0, 0), "1d 00:00:00", "1d 00h", "1d 00:00", "1.00:00:00"},
      {span(1, 2, 3, 4), "1d 02:03:04", "1d 02h", "1d 02:03", "1.02:03:04"},
      {span(2, 3, 0, 0), "2d 03:00:00", "2d 03h", "2d 03:00", "2.03:00:00"},
      {span(31, 5, 6, 7), "31d 05:06:07", "31d 05h", "31d 05:06", "31.05:06:07"},
      // A countdown read just after it ran out.
      {-TimeSpan::FromSeconds(5), "00:00", "00m 00s", "00:00", "00:00:00"},
      {-TimeSpan::FromHours(2), "00:00", "00m 00s", "00:00", "00:00:00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TimeUtils::TimeSpanToString(c.span), c.text) << c.text;
    EXPECT_EQ(TimeUtils::TimeSpanToHhMmSs(c.span), c.hhMmSs) << c.text;
    EXPECT_EQ(TimeUtils::TimeSpanToHhMmSsColon(c.span), c.colon) << c.text;
    EXPECT_EQ(TimeUtils::ToFormattedTime(c.span), c.formatted) << c.text;
  }
}

TEST(GameClock, DailyResetAndUnixSeconds) {
  const auto at = [](int day, int hour) { return DateTime::FromParts(2026, 3, day, hour, 0, 0); };
  EXPECT_EQ(TimeEventsUtils::GetDailyEventFinishTime(at(5, 3)),
            DateTime::FromParts(2026, 3, 5, 3, 59, 59));
  EXPECT_EQ(TimeEventsUtils::GetDailyEventFinishTime(at(5, 4)),
            DateTime::FromParts(2026, 3, 6, 3, 59, 59));
  EXPECT_EQ(TimeEventsUtils::GetDailyEventFinishTime(at(5, 23)),
            DateTime::FromParts(2026, 3, 6, 3, 59, 59));
  EXPECT_EQ(TimeUtils::ToUnixTimeSeconds(DateTime::FromParts(1970, 1, 2)), 86400);
  EXPECT_EQ(TimeUtils::ConvertUTCTimeStampToDateTime(1500, true),
            DateTime::FromParts(1970, 1, 1, 0, 0, 1, 500));
}

TEST(Timer, CountsWholeIntervals) {
  DeviceClock device;
  const TimeSpan tenMinutes = TimeSpan::FromMinutes(10);
  EXPECT_EQ(Timer(tenMinutes, Timer::zeroDate, 5).TimeExceeded(false), 1);
  EXPECT_EQ(Timer(tenMinutes, device.now, 5).TimeExceeded(false), 0);

  Timer timer(tenMinutes, device.now - TimeSpan::FromMinutes(25), 5);
  EXPECT_EQ(timer.TimeExceeded(true), 2);
  EXPECT_EQ(timer.LastEvent, device.now - TimeSpan::FromMinutes(5));

  Timer capped(tenMinutes, device.now - TimeSpan::FromMinutes(25), 1);
  EXPECT_EQ(capped.TimeExceeded(true), 1);
  EXPECT_EQ(capped.LastEvent, device.now - TimeSpan::FromMinutes(15));

  Timer ahead(tenMinutes, device.now + TimeSpan::FromMinutes(15), 5);
  EXPECT_EQ(ahead.TimeExceeded(true), -1);
  EXPECT_EQ(ahead.TimeLeft(), TimeSpan::FromMinutes(25));
  EXPECT_EQ(ahead.TimeLeftUnclamped(), TimeSpan::FromMinutes(25));
  EXPECT_EQ(ahead.LastEvent, device.now + TimeSpan::FromMinutes(15));

  Timer over(tenMinutes, device.now - TimeSpan::FromMinutes(12), 5);
  EXPECT_EQ(over.TimeLeft(), Timer::zeroTime);
  EXPECT_EQ(over.TimeLeftUnclamped(), -TimeSpan::FromMinutes(2));
}

TEST(TimeTicker, TicksAtMostOnceAFrame) {
  DeviceClock device;
  TimeTicker ticker;
  engine::Owner listener;
  std::vector<DateTime> ticks;
  ticker.SecondTick.Add(listener, [&](DateTime time) { ticks.push_back(time); });
  ticker.Tick(0.6);
  EXPECT_TRUE(ticks.empty());
  ticker.Tick(2.5);
  ASSERT_EQ(ticks.size(), 1u);
  EXPECT_EQ(ticks[0], device.now);
  ticker.Tick(0.9);
  EXPECT_EQ(ticks.size(), 1u);
  ticker.Dispose();
  ticker.Tick(5);
  EXPECT_EQ(ticks.size(), 1u);
}

}  // namespace
}  // namespace player_data
