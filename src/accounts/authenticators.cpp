#include "accounts/authenticators.h"

#include <fmt/format.h>

#include <stdexcept>

#include "net/support/string_extensions.h"

namespace accounts {
namespace {
constexpr std::uint32_t kHashFactor = 397;

std::int32_t HashOrZero(const std::optional<std::string>& text) {
  return text ? net::StringExtensions::GetPersistentHash(std::string_view(*text)) : 0;
}
}  // namespace

std::int32_t Authenticator::GetPersistentHash() const {
  // Wrapping 32-bit arithmetic: stored hashes must match across runs and devices.
  std::uint32_t h = static_cast<std::uint32_t>(
      net::StringExtensions::GetPersistentHash(std::string_view(KindName())));
  h = (h * kHashFactor) ^ static_cast<std::uint32_t>(HashOrZero(ClientType()));
  h = (h * kHashFactor) ^ static_cast<std::uint32_t>(HashOrZero(Token()));
  return static_cast<std::int32_t>(h);
}

UtcTime MaxUtcTime() {
  using namespace std::chrono;
  return sys_days(year(9999) / December / 31) + hours(23) + minutes(59) + seconds(59) +
         milliseconds(999);
}

UtcTime UtcNow() {
  return std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
}

std::string FormatUtcTime(UtcTime time) {
  using namespace std::chrono;
  const sys_days day = floor<days>(time);
  const year_month_day date(day);
  const hh_mm_ss<milliseconds> clock(time - day);
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", static_cast<int>(date.year()),
                     static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                     clock.hours().count(), clock.minutes().count(), clock.seconds().count(),
                     clock.subseconds().count());
}

UtcTime ParseUtcTime(const std::string& text) {
  using namespace std::chrono;
  auto fail = [&]() -> UtcTime { throw std::invalid_argument("Not an ISO 8601 time: " + text); };
  std::size_t at = 0;
  auto number = [&](std::size_t digits) {
    int value = 0;
    for (std::size_t i = 0; i < digits; ++i, ++at) {
      if (at >= text.size() || text[at] < '0' || text[at] > '9') fail();
      value = value * 10 + (text[at] - '0');
    }
    return value;
  };
  auto expect = [&](char c) {
    if (at >= text.size() || text[at] != c) fail();
    ++at;
  };
  const int y = number(4);
  expect('-');
  const int mo = number(2);
  expect('-');
  const int d = number(2);
  expect('T');
  const int h = number(2);
  expect(':');
  const int mi = number(2);
  expect(':');
  const int s = number(2);
  long long fraction = 0;
  int fractionDigits = 0;
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
      // Beyond milliseconds the digits are dropped.
      if (fractionDigits < 3) fraction = fraction * 10 + (text[at] - '0'), ++fractionDigits;
      ++at;
    }
  }
  while (fractionDigits < 3) fraction *= 10, ++fractionDigits;
  minutes offset{0};
  if (at < text.size() && text[at] == 'Z') {
    ++at;
  } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    const int sign = text[at] == '-' ? -1 : 1;
    ++at;
    const int oh = number(2);
    expect(':');
    const int om = number(2);
    offset = minutes(sign * (oh * 60 + om));
  }
  if (at != text.size()) fail();
  const year_month_day date{year(y), month(static_cast<unsigned>(mo)),
                            day(static_cast<unsigned>(d))};
  if (!date.ok() || h > 23 || mi > 59 || s > 59) fail();
  return sys_days(date) + hours(h) + minutes(mi) + seconds(s) + milliseconds(fraction) - offset;
}

}  // namespace accounts
