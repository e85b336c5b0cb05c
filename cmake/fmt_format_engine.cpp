// fmt's formatting engine, compiled once for the whole project: src/engine/pch.h declares it, so
// that the files that log or format call this copy instead of each compiling its own.
#include <fmt/format.h>

#if FMT_VERSION >= 90000 && FMT_VERSION < 100000 && !defined(FMT_HEADER_ONLY)
FMT_BEGIN_NAMESPACE
namespace detail {
template FMT_API void vformat_to<char>(buffer<char>& buf, basic_string_view<char> fmt,
                                       basic_format_args<FMT_BUFFER_CONTEXT(char)> args,
                                       locale_ref loc);
}  // namespace detail
FMT_END_NAMESPACE
#endif
