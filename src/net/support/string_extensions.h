#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace net {

/// Small text helpers whose results must be the same in every run and on every device.
struct StringExtensions {
  /// A hash over the text's UTF-16 code units that never changes between runs (the account
  /// library stores it to recognise a saved session's credential). "" gives 757602046.
  static std::int32_t GetPersistentHash(std::optional<std::string_view> str);
  /// `baseUri` without trailing "/", one "/", `relativeUrl` without leading "/".
  static std::string CombineUriToString(std::optional<std::string_view> baseUri,
                                        std::optional<std::string_view> relativeUrl);
};

/// The device's time zone and local time as the login and tracking requests send them.
class ITimeZoneFormatter {
 public:
  virtual ~ITimeZoneFormatter() = default;
  /// "UTC" and the offset: "UTC+02:00", "UTC-05:00", "UTC+00:00".
  virtual std::string GetTimeZone() const = 0;
  /// Local time and offset from one reading of the clock: "2024-03-05T14:07:09+02:00".
  virtual std::string GetLocalTimeWithOffset() const = 0;
};

class StandardTimeZoneFormatter : public ITimeZoneFormatter {
 public:
  std::string GetTimeZone() const override;
  std::string GetLocalTimeWithOffset() const override;

  /// The offset in the pattern "+hh:mm" for `offsetSeconds` east of UTC.
  static std::string FormatOffset(long offsetSeconds);
};

/// The UTF-16 code units of UTF-8 text (invalid bytes become U+FFFD).
std::u16string ToUtf16(std::string_view text);

}  // namespace net
