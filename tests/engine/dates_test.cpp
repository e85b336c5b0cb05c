/*
 * Pins down date arithmetic, time spans and text parsing at their edges: leap days, times before
 * 1970, negative spans and malformed text. Everything rests on ticks of 100 nanoseconds, 10,000 to
 * the millisecond.
 */
#include "engine/dates.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Dates, CalendarAndUnixTime) {
  const DateTime epoch = DateTime::FromParts(1970, 1, 1);
  EXPECT_EQ(epoch.Ticks, DateTime::kUnixEpochTicks);
  EXPECT_EQ(epoch.GetDayOfWeek(), DayOfWeek::Thursday);

  const DateTime leap = DateTime::FromParts(2024, 2, 29, 23, 59, 58, 250);
  EXPECT_EQ(leap.Year(), 2024);
  EXPECT_EQ(leap.Month(), 2);
  EXPECT_EQ(leap.Day(), 29);
  EXPECT_EQ(leap.Millisecond(), 250);
  EXPECT_EQ((leap + TimeSpan::FromSeconds(2)).Day(), 1);
  EXPECT_EQ(leap.ToUnixMilliseconds(), 1709251198250);
  EXPECT_EQ(DateTime::FromUnixSeconds(1709251198).Second(), 58);
  // Half a second before the epoch is -0.5 s, which rounds down to -1; cutting towards zero would
  // give 0.
  EXPECT_EQ(DateTime::FromParts(1969, 12, 31, 23, 59, 59, 500).ToUnixSeconds(), -1);
  // The last millisecond of the calendar still has 9,999 ticks after its first one.
  EXPECT_EQ(DateTime::FromParts(9999, 12, 31, 23, 59, 59, 999).Ticks + 9999, DateTime::kMaxTicks);
  EXPECT_THROW(DateTime::FromParts(2023, 2, 29), std::out_of_range);
}

TEST(Dates, SpansInTicks) {
  const TimeSpan span = TimeSpan::FromHours(26.5) + TimeSpan::FromMilliseconds(1.5);
  // 26.5 hours are 95,400 s, or 954,000,000,000 ticks, and 1.5 ms adds 15,000.
  EXPECT_EQ(span.Ticks, 954'000'015'000);
  EXPECT_EQ(span.Days(), 1);
  EXPECT_EQ(span.Hours(), 2);
  EXPECT_EQ(span.Minutes(), 30);
  EXPECT_EQ(span.Milliseconds(), 1);
  EXPECT_DOUBLE_EQ(TimeSpan::FromMinutes(90).TotalHours(), 1.5);
  // Parts of a negative span are cut towards zero: -61 s is -1 minute and -1 second, not -2
  // minutes.
  EXPECT_EQ((-TimeSpan::FromSeconds(61)).Minutes(), -1);
}

TEST(Dates, TextForms) {
  // The extra ticks are 0.1234567 s, which the RFC 1123 form drops and the ISO form keeps in full.
  const DateTime time = DateTime::FromParts(2026, 12, 28, 18, 3, 9) + TimeSpan{1234567};
  EXPECT_EQ(time.ToRfc1123(), "Mon, 28 Dec 2026 18:03:09 GMT");
  EXPECT_EQ(time.ToIso8601(), "2026-12-28T18:03:09.1234567Z");
  EXPECT_EQ(DateTime::ParseIso8601(time.ToIso8601()), time);
  EXPECT_EQ(DateTime::ParseRfc1123("Mon, 28 Dec 2026 18:03:09 GMT"),
            DateTime::FromParts(2026, 12, 28, 18, 3, 9));

  struct Case {
    const char* text;
    std::optional<DateTime> expected;
  };
  // An offset is taken off to reach UTC: 20:03:09 at +02:00 is 18:03:09, and 00:30 at -0100 is
  // 01:30. Impossible dates and trailing text give no value instead of a corrected one.
  const Case kIso[] = {
      {"2026-12-28", DateTime::FromParts(2026, 12, 28)},
      {"2026-12-28T18:03", DateTime::FromParts(2026, 12, 28, 18, 3)},
      {"2026-12-28T18:03:09.5Z", DateTime::FromParts(2026, 12, 28, 18, 3, 9, 500)},
      {"2026-12-28T20:03:09+02:00", DateTime::FromParts(2026, 12, 28, 18, 3, 9)},
      {"2026-12-28T00:30:00-0100", DateTime::FromParts(2026, 12, 28, 1, 30)},
      {"2026-12-28T18:03:09.123456789Z", time},  // finer than a tick: dropped
      {"2026-02-30", std::nullopt},
      {"2026-12-28T24:00:00", std::nullopt},
      {"2026-12-28T18:03:09Zjunk", std::nullopt},
      {"yesterday", std::nullopt},
  };
  for (const Case& c : kIso) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DateTime::ParseIso8601(c.text), c.expected);
  }
  EXPECT_EQ(DateTime::ParseRfc1123("Xyz, 28 Dec 2026 18:03:09 GMT"), std::nullopt);
  EXPECT_EQ(DateTime::ParseRfc1123("Mon, 31 Feb 2026 18:03:09 GMT"), std::nullopt);
}

}  // namespace
}  // namespace engine
