/*
 * Turns payload text into JSON values for a few primitive types and leaves the rest to an inner
 * formatter. Parse reduces the requested type name with SimpleName, picks a reader by the result,
 * and rethrows any standard exception as a DtoFormatterException. The number readers trim white
 * space themselves, throw invalid_argument for bad syntax and out_of_range for a value that does
 * not fit. Writing goes straight to the inner formatter.
 */
#include "net/messaging/client/primitive_type_dto_formatter.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "engine/json.h"
#include "net/messaging/client/messaging_envelope.h"

namespace net::messaging {
namespace {

std::string_view PrimitiveTypeDtoFormatterTrim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

[[noreturn]] void ThrowFormat(std::string_view text) {
  throw std::invalid_argument("The input string '" + std::string(text) +
                              "' was not in a correct format.");
}

/// A signed decimal integer of `bits` bits: white space around it and a leading sign allowed.
int64_t ParseInteger(std::string_view text, int bits, std::string_view typeName) {
  std::string_view digits = PrimitiveTypeDtoFormatterTrim(text);
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  // from_chars takes no plus sign and, for an unsigned target, no minus either, so the sign was
  // removed above. What is left must start without another one: "+-5" and a lone "-" are format
  // errors.
  if (digits.empty() || digits.front() == '+' || digits.front() == '-') ThrowFormat(text);
  uint64_t magnitude = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  // Checked before the range: on overflow from_chars still stops after the last digit, so a number
  // that is too long and has trailing letters is reported as badly formatted, not as out of range.
  if (error == std::errc::invalid_argument || end != digits.data() + digits.size()) {
    ThrowFormat(text);
  }
  // The negative side reaches one further than the positive: with 16 bits the limit is 32768 after
  // a minus and 32767 otherwise, so "-32768" passes and "32768" does not.
  const uint64_t limit = (uint64_t(1) << (bits - 1)) - (negative ? 0 : 1);
  if (error == std::errc::result_out_of_range || magnitude > limit) {
    throw std::out_of_range("Value was either too large or too small for an " +
                            std::string(typeName) + ".");
  }
  // Negating while still unsigned avoids signed overflow for the lowest 64-bit value, whose
  // magnitude does not fit an int64_t.
  return negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

/// A 64-bit floating-point number: white space, a sign, a decimal point, an exponent and group
/// separators (",") between the digits allowed.
double ParseDouble(std::string_view text) {
  std::string plain;
  // Commas are dropped before parsing because from_chars would stop at the first one: "1,234.5" is
  // read as 1234.5.
  for (char c : PrimitiveTypeDtoFormatterTrim(text)) {
    if (c != ',') plain += c;
  }
  if (plain.empty()) ThrowFormat(text);
  double value = 0;
  const char* begin = plain.data();
  // from_chars accepts a leading minus but not a plus, so the plus is skipped here. Without the
  // check that follows, "+-5" would then be read as -5.
  if (*begin == '+') ++begin;
  if (begin != plain.data() && *begin == '-') ThrowFormat(text);  // one sign at most
  const auto [end, error] = std::from_chars(begin, plain.data() + plain.size(), value);
  if (error == std::errc::invalid_argument || end != plain.data() + plain.size()) {
    ThrowFormat(text);
  }
  if (error == std::errc::result_out_of_range) {
    throw std::out_of_range("Value was either too large or too small for a Double.");
  }
  return value;
}

}  // namespace

PrimitiveTypeDtoFormatter::PrimitiveTypeDtoFormatter(
    std::shared_ptr<const IDtoFormatter> defaultFormatter)
    : _defaultFormatter(std::move(defaultFormatter)) {}

std::string PrimitiveTypeDtoFormatter::Write(const engine::json::Json& value) const {
  return _defaultFormatter->Write(value);
}

std::string PrimitiveTypeDtoFormatter::SimpleName(std::string_view typeName) {
  // Built once, on the first call. Both int64_t and long long are listed because they are distinct
  // types on platforms where int64_t is long; where they are the same, the first match gives the
  // same answer.
  static const std::pair<std::string, const char*> kNative[] = {
      {TypeName(typeid(std::string)), "String"}, {TypeName(typeid(bool)), "Boolean"},
      {TypeName(typeid(int16_t)), "Int16"},      {TypeName(typeid(int32_t)), "Int32"},
      {TypeName(typeid(int64_t)), "Int64"},      {TypeName(typeid(long long)), "Int64"},
      {TypeName(typeid(double)), "Double"},
  };
  for (const auto& [native, simple] : kNative) {
    if (typeName == native) return simple;
  }
  // The last segment of a qualified name, template arguments left out.
  std::string_view name = typeName.substr(0, typeName.find('<'));
  // Searching only the part before the first '<' keeps a "::" inside template arguments from being
  // taken for the last one: "a::Box<b::C>" gives "Box". A name that is already simple, such as
  // "Int32", comes back unchanged.
  const size_t colons = name.rfind("::");
  return std::string(colons == std::string_view::npos ? name : name.substr(colons + 2));
}

engine::json::Json PrimitiveTypeDtoFormatter::Parse(std::string_view text,
                                                    std::string_view typeName, bool masked) const {
  try {
    const std::string simple = SimpleName(typeName);
    // Text is kept exactly as received, surrounding white space included.
    if (simple == "String") return engine::json::Json(std::string(text));
    if (simple == "Boolean") {
      const std::optional<bool> value = ParseBoolean(text);
      if (!value) {
        throw std::invalid_argument("String '" + std::string(text) +
                                    "' was not recognized as a valid Boolean.");
      }
      return engine::json::Json(*value);
    }
    // The width only sets the accepted range; the value reaches the JSON constructor as an int64_t
    // in all three cases.
    if (simple == "Int16") return engine::json::Json(ParseInteger(text, 16, simple));
    if (simple == "Int32") return engine::json::Json(ParseInteger(text, 32, simple));
    if (simple == "Int64") return engine::json::Json(ParseInteger(text, 64, simple));
    if (simple == "Double") return engine::json::Json(ParseDouble(text));
    // The inner formatter gets the full type name, not the shortened one, and is the sole user of
    // the masked flag.
    return _defaultFormatter->Parse(text, typeName, masked);
  } catch (const std::exception& error) {
    throw DtoFormatterException(error.what(), std::current_exception());
  }
}

}  // namespace net::messaging
