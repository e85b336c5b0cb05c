#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace engine {

/// A value to put into a composite format: an integer, a number or a text.
class FormatArg {
 public:
  template <class T>
    requires std::is_integral_v<T>
  FormatArg(T value) : _value(static_cast<std::int64_t>(value)) {}
  FormatArg(double value) : _value(value) {}
  FormatArg(float value) : _value(static_cast<double>(value)) {}
  FormatArg(std::string value) : _value(std::move(value)) {}
  FormatArg(std::string_view value) : _value(std::string(value)) {}
  FormatArg(const char* value) : _value(std::string(value)) {}

  const std::variant<std::int64_t, double, std::string>& Value() const { return _value; }

 private:
  std::variant<std::int64_t, double, std::string> _value;
};

/// A composite format that cannot be filled: a brace out of place, an index with no argument.
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Fills a composite format, as the texts of the localisation table use it: "{0}" puts the first
/// argument, "{1,6}" right-aligns the second in 6 characters ("{1,-6}" left), "{0:N0}" formats it.
/// "{{" and "}}" give braces. Formats, with n digits (defaults in brackets):
///   N[2] grouped by "," with n decimals; F[2] n decimals; D zero-padded to n digits (integers);
///   P[2] times 100 with n decimals and " %"; X hexadecimal (integers), padded to n digits;
///   G or none: the shortest form. Numbers use "." as the decimal point, as in the invariant
///   culture.
/// Throws FormatError.
std::string FormatComposite(std::string_view format, std::span<const FormatArg> args);
inline std::string FormatComposite(std::string_view format, std::initializer_list<FormatArg> args) {
  return FormatComposite(format, std::span<const FormatArg>(args.begin(), args.size()));
}

/// One value by a format of the list above ("N0", "F1").
std::string FormatValue(const FormatArg& value, std::string_view format);

}  // namespace engine
