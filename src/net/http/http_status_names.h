#pragma once

#include <string>
#include <string_view>

namespace net {

/// The status's name in the platform's table of HTTP status names, in Pascal case ("NotFound"),
/// or empty for a code without one (429, 308, ...).
std::string_view StatusName(long statusCode);

/// The status's name, or its decimal number for a code without one ("NotFound", "429").
std::string StatusNameOrNumber(long statusCode);

}  // namespace net
