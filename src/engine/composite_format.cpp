/*
 * Turns one argument or a whole template text into a string, in the invariant number style.
 * FormatComposite scans the template once, copies literal characters, and splits each item into
 * index, alignment and format. It passes the argument and format to FormatValue, then pads what
 * comes back. FormatValue picks the conversion by the first letter of the format and reads the
 * rest as a digit count. Malformed input ends in a FormatError, so no partly filled text is
 * returned.
 */
#include "engine/composite_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

namespace engine {
namespace {

// Caps the digit count of a format; for D and X this is the zero padding, not decimals.
constexpr int kMaxPrecision = 30;
// Caps an alignment in either direction, which bounds the padding one item can add.
constexpr int kMaxWidth = 1000;

// A comma follows a digit when the number of digits still to come is a positive multiple of three.
// For "1234567" that is after 1 (six left) and after 4 (three left), giving "1,234,567".
std::string Grouped(std::string digits) {
  // digits holds only the integer part without sign.
  std::string out;
  const int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    out += digits[i];
    const int left = n - 1 - i;
    if (left > 0 && left % 3 == 0) out += ',';
  }
  return out;
}

// A fixed-point text with the integer part grouped.
std::string GroupedFixed(double value, int decimals) {
  // The absolute value is formatted because Grouped counts characters: a leading minus would turn
  // -123 into "-,123".
  std::string text = fmt::format("{:.{}f}", std::abs(value), decimals);
  const auto point = text.find('.');
  std::string whole = point == std::string::npos ? text : text.substr(0, point);
  std::string rest = point == std::string::npos ? "" : text.substr(point);
  std::string out = Grouped(whole) + rest;
  // A negative value that rounds to zero loses its sign: -0.004 with two decimals gives "0.00",
  // not "-0.00".
  const bool zero = text.find_first_not_of("0.") == std::string::npos;
  return (value < 0 && !zero ? "-" : "") + out;
}

// Integers beyond 2^53 may be rounded here, which is why N0 has its own integer path in
// FormatValue.
double AsDouble(const FormatArg& arg) {
  const auto& v = arg.Value();
  if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
  if (const auto* d = std::get_if<double>(&v)) return *d;
  throw FormatError("a number format given a text");
}

// A text comes back unchanged, so a text argument works with no format or with G, while the other
// formats throw for it.
std::string Shortest(const FormatArg& arg) {
  const auto& v = arg.Value();
  if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  const double d = std::get<double>(v);
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
  return fmt::format("{}", d);
}

}  // namespace

std::string FormatValue(const FormatArg& arg, std::string_view format) {
  if (format.empty()) return Shortest(arg);
  const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(format[0])));
  // -1 means that no digit count was given; each format below then puts in its own default.
  int precision = -1;
  if (format.size() > 1) {
    const auto digits = format.substr(1);
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), precision);
    // The digits must run to the end of the format, so "N2x" is refused. "N-1" does parse, as -1,
    // and is caught by the range check.
    if (error != std::errc() || end != digits.data() + digits.size() || precision < 0 ||
        precision > kMaxPrecision) {
      throw FormatError("an unknown number format");
    }
  }
  const auto* integer = std::get_if<std::int64_t>(&arg.Value());
  switch (kind) {
    case 'G':
      return Shortest(arg);
    case 'N':
      if (integer && precision == 0) {
        // Exact for every 64-bit value, which a double is not.
        const unsigned long long magnitude = *integer < 0
                                                 ? 0ULL - static_cast<unsigned long long>(*integer)
                                                 : static_cast<unsigned long long>(*integer);
        return (*integer < 0 ? "-" : "") + Grouped(std::to_string(magnitude));
      }
      return GroupedFixed(AsDouble(arg), precision < 0 ? 2 : precision);
    case 'F':
      return fmt::format("{:.{}f}", AsDouble(arg), precision < 0 ? 2 : precision);
    case 'P':
      // 0.256 with the default precision becomes "25.60 %".
      return GroupedFixed(AsDouble(arg) * 100, precision < 0 ? 2 : precision) + " %";
    case 'D': {
      if (!integer) throw FormatError("an integer format given another value");
      // Subtracting from zero in unsigned arithmetic also works for the smallest 64-bit integer,
      // whose negation does not fit the signed type.
      const unsigned long long magnitude = *integer < 0
                                               ? 0ULL - static_cast<unsigned long long>(*integer)
                                               : static_cast<unsigned long long>(*integer);
      // The sign stays outside the padding: -5 with D3 gives "-005".
      return (*integer < 0 ? "-" : "") +
             fmt::format("{:0{}}", magnitude, precision < 0 ? 1 : precision);
    }
    case 'X': {
      if (!integer) throw FormatError("an integer format given another value");
      // The cast keeps the two's complement bits, so -1 prints as sixteen f digits.
      std::string hex = fmt::format("{:0{}x}", static_cast<unsigned long long>(*integer),
                                    precision < 0 ? 1 : precision);
      // Only here does the case of the format letter matter: 255 gives "00FF" with X4 and "00ff"
      // with x4.
      if (format[0] == 'X') {
        for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      }
      return hex;
    }
    default:
      throw FormatError("an unknown number format");
  }
}

std::string FormatComposite(std::string_view format, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(format.size());
  std::size_t pos = 0;
  while (pos < format.size()) {
    const char c = format[pos];
    if (c == '}') {
      if (pos + 1 < format.size() && format[pos + 1] == '}') {
        out += '}';
        pos += 2;
        continue;
      }
      throw FormatError("a closing brace without an opening one");
    }
    if (c != '{') {
      out += c;
      ++pos;
      continue;
    }
    // Doubled braces must be handled before the search for a closing brace, or "{{" would be read
    // as the start of an item.
    if (pos + 1 < format.size() && format[pos + 1] == '{') {
      out += '{';
      pos += 2;
      continue;
    }
    // The item ends at the first closing brace, so a format inside an item cannot contain one.
    const auto close = format.find('}', pos);
    if (close == std::string_view::npos)
      throw FormatError("an opening brace without a closing one");
    std::string_view item = format.substr(pos + 1, close - pos - 1);
    pos = close + 1;

    std::string_view spec;
    // The format is cut off before the comma is looked for, so a comma after the colon is not
    // mistaken for an alignment.
    if (const auto colon = item.find(':'); colon != std::string_view::npos) {
      spec = item.substr(colon + 1);
      item = item.substr(0, colon);
    }
    int width = 0;
    if (const auto comma = item.find(','); comma != std::string_view::npos) {
      std::string_view alignment = item.substr(comma + 1);
      item = item.substr(0, comma);
      while (!alignment.empty() && alignment.front() == ' ') alignment.remove_prefix(1);
      const auto [end, error] =
          std::from_chars(alignment.data(), alignment.data() + alignment.size(), width);
      if (error != std::errc() || end != alignment.data() + alignment.size() ||
          std::abs(width) > kMaxWidth) {
        throw FormatError("an alignment that is not a number");
      }
    }
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    std::size_t index = 0;
    // Spaces after the index were dropped above, but from_chars skips none in front: "{0 }" is
    // accepted and "{ 0}" throws.
    const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), index);
    if (item.empty() || error != std::errc() || end != item.data() + item.size()) {
      throw FormatError("a format item without an index");
    }
    if (index >= args.size()) throw FormatError("a format item with no argument");
    std::string value = FormatValue(args[index], spec);
    const std::size_t pad = static_cast<std::size_t>(std::abs(width));
    // The width is a minimum and longer values are kept whole. With width 6, "42" gets four spaces
    // in front; with -6 they go behind.
    if (value.size() < pad) {
      value = width > 0 ? std::string(pad - value.size(), ' ') + value
                        : value + std::string(pad - value.size(), ' ');
    }
    out += value;
  }
  return out;
}

}  // namespace engine
