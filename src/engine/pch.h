#pragma once
// The precompiled header: standard headers only. JSON, Asio, SDL and curl stay out, since every
// file that includes this would pay for them.
#include <algorithm>
#include <array>
#include <chrono>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

// fmt 9's formatting engine, detail::vformat_to<char>, is compiled once, in
// cmake/fmt_format_engine.cpp: without this declaration every file that logs or formats would
// compile and optimise the whole engine again (about two seconds of a release compile each).
#if FMT_VERSION >= 90000 && FMT_VERSION < 100000 && !defined(FMT_HEADER_ONLY)
FMT_BEGIN_NAMESPACE
namespace detail {
extern template FMT_API void vformat_to<char>(buffer<char>& buf, basic_string_view<char> fmt,
                                              basic_format_args<FMT_BUFFER_CONTEXT(char)> args,
                                              locale_ref loc);
}  // namespace detail
FMT_END_NAMESPACE
#endif
