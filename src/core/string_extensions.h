#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace core {

/// How numbers and names are shown on the screens.
class StringExtensions {
 public:
  /// "1,234,567"; "-1,234"; "0".
  static std::string AddSeparatorToBigNumber(std::int64_t number);
  /// The one way balances are shown: in full below 100000 ("99,999"), then thousands ("1,234K")
  /// up to 99999999, then millions ("2,147M"), each rounded down.
  static std::string GetConvertedBalance(std::int32_t balance);
  /// "1,500/250K".
  static std::string MakeRatio(std::int32_t numerator, std::int32_t denominator);
  /// "ColorBomb" -> "Color Bomb": a blank before every upper-case letter but the first character.
  static std::string SplitWordsWithSpaces(std::string_view text);
  /// "booster_name" -> "BoosterName".
  static std::string SnakeToCamel(std::string_view text);
  /// "12.50Kb." or, past one megabyte, "3.20Mb.".
  static std::string GetConvertedBytes(std::int64_t bytes);
};

}  // namespace core
