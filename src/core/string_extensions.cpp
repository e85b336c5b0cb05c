/*
 * Formats numbers and identifiers as display text; the functions keep no state, and the balance
 * functions build on the separator formatting.
 */
#include "core/string_extensions.h"

#include <fmt/format.h>

#include "engine/composite_format.h"

namespace core {
namespace {
constexpr std::int32_t kThousandsFrom = 100'000;
constexpr std::int32_t kMillionsFrom = 100'000'000;
constexpr double kBytesPerKilobyte = 1024;
}  // namespace

std::string StringExtensions::AddSeparatorToBigNumber(std::int64_t number) {
  return engine::FormatValue(number, "N0");
}

std::string StringExtensions::GetConvertedBalance(std::int32_t balance) {
  // Negative balances also end here, whatever their size: -5000000 is shown in full as
  // "-5,000,000".
  if (balance < kThousandsFrom) return AddSeparatorToBigNumber(balance);
  // Integer division drops the remainder: 99999999 / 1000 is 99999, shown as "99,999K", and one
  // more gives "100M".
  if (balance < kMillionsFrom) return AddSeparatorToBigNumber(balance / 1000) + "K";
  return AddSeparatorToBigNumber(balance / 1'000'000) + "M";
}

std::string StringExtensions::MakeRatio(std::int32_t numerator, std::int32_t denominator) {
  return GetConvertedBalance(numerator) + "/" + GetConvertedBalance(denominator);
}

std::string StringExtensions::SplitWordsWithSpaces(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Looks at single letters, not at runs of capitals, so "PVPTab" becomes "P V P Tab".
    if (i > 0 && text[i] >= 'A' && text[i] <= 'Z') out += ' ';
    out += text[i];
  }
  return out;
}

std::string StringExtensions::SnakeToCamel(std::string_view text) {
  std::string out;
  bool startOfPart = true;
  for (char c : text) {
    if (c == '_') {
      startOfPart = true;
      continue;
    }
    // Only the first character of a part may change; the rest keep their case, and repeated
    // underscores add nothing: "a__bC" gives "ABC".
    out += startOfPart && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    startOfPart = false;
  }
  return out;
}

std::string StringExtensions::GetConvertedBytes(std::int64_t bytes) {
  const double kilobytes = static_cast<double>(bytes) / kBytesPerKilobyte;
  const double megabytes = kilobytes / kBytesPerKilobyte;
  // Exactly one megabyte, 1048576 bytes, is not above 1 and stays in kilobytes.
  if (megabytes > 1) return engine::FormatValue(megabytes, "N2") + "Mb.";
  return engine::FormatValue(kilobytes, "N2") + "Kb.";
}

}  // namespace core
