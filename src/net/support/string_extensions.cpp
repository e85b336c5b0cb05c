/*
 * Converts UTF-8 to UTF-16 code units, hashes those units, joins addresses and writes local time
 * with its offset. The hash runs over the units that ToUtf16 makes, so a change in that decoding
 * changes hashes as well. Both time texts take their offset from the local time just read and
 * share FormatOffset.
 */
#include "net/support/string_extensions.h"

#include <ctime>

#include <fmt/format.h>

#include "net/http/http_errors.h"

namespace net {

std::u16string ToUtf16(std::string_view text) {
  std::u16string units;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // A stray continuation byte, or a lead byte whose sequence would run past the end, keeps these
    // defaults: one U+FFFD, then on by a single byte.
    std::uint32_t code = 0xFFFD;
    std::size_t length = 1;
    if (lead < 0x80) {
      code = lead;
    } else if ((lead >> 5) == 0x6 && i + 1 < text.size()) {
      code = ((lead & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
      length = 2;
    } else if ((lead >> 4) == 0xE && i + 2 < text.size()) {
      code = ((lead & 0x0F) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3F) << 6) |
             (static_cast<unsigned char>(text[i + 2]) & 0x3F);
      length = 3;
    } else if ((lead >> 3) == 0x1E && i + 3 < text.size()) {
      code = ((lead & 0x07) << 18) | ((static_cast<unsigned char>(text[i + 1]) & 0x3F) << 12) |
             ((static_cast<unsigned char>(text[i + 2]) & 0x3F) << 6) |
             (static_cast<unsigned char>(text[i + 3]) & 0x3F);
      length = 4;
    }
    if (code >= 0x10000) {
      // Code points above U+FFFF take two units: U+1F600 leaves 0xF600, which splits into 0xD83D
      // and 0xDE00.
      code -= 0x10000;
      units += static_cast<char16_t>(0xD800 + (code >> 10));
      units += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      units += static_cast<char16_t>(code);
    }
    i += length;
  }
  return units;
}

std::int32_t StringExtensions::GetPersistentHash(std::optional<std::string_view> str) {
  if (!str) throw NullArgumentError("str");
  const std::u16string units = ToUtf16(*str);
  // Unsigned arithmetic wraps as the original's 32-bit arithmetic did.
  std::uint32_t h1 = 0x15051505u;
  std::uint32_t h2 = h1;
  // Units at even positions feed h1 and those at odd positions h2: "abc" mixes a and c into h1, b
  // into h2. An odd length ends the loop before h2 is touched again.
  for (std::size_t i = 0; i < units.size(); i += 2) {
    h1 = (h1 * 33u) ^ units[i];
    if (i + 1 == units.size()) break;
    h2 = (h2 * 33u) ^ units[i + 1];
  }
  return static_cast<std::int32_t>(h1 + h2 * 0x5D588B65u);
}

std::string StringExtensions::CombineUriToString(std::optional<std::string_view> baseUri,
                                                 std::optional<std::string_view> relativeUrl) {
  if (!baseUri) throw NullArgumentError("baseUri");
  if (!relativeUrl) throw NullArgumentError("relativeUrl");
  std::string_view base = *baseUri;
  std::string_view relative = *relativeUrl;
  while (!base.empty() && base.back() == '/') base.remove_suffix(1);
  while (!relative.empty() && relative.front() == '/') relative.remove_prefix(1);
  // Exactly one slash joins the parts, even when both are empty, which gives "/".
  return std::string(base) + "/" + std::string(relative);
}

std::string StandardTimeZoneFormatter::FormatOffset(long offsetSeconds) {
  const char sign = offsetSeconds < 0 ? '-' : '+';
  // The sign is taken beforehand, so the division works on a positive number: -12600 gives 210
  // minutes and "-03:30". Odd seconds are dropped.
  const long minutes = (offsetSeconds < 0 ? -offsetSeconds : offsetSeconds) / 60;
  return fmt::format("{}{:02}:{:02}", sign, minutes / 60, minutes % 60);
}

std::string StandardTimeZoneFormatter::GetTimeZone() const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return "UTC" + FormatOffset(local.tm_gmtoff);
}

std::string StandardTimeZoneFormatter::GetLocalTimeWithOffset() const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0, hence the additions.
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}{}", local.tm_year + 1900,
                     local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                     FormatOffset(local.tm_gmtoff));
}

}  // namespace net
