#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

/// One character of UTF-8 text and the bytes it takes there.
struct Utf8Character {
  char32_t Code;
  std::size_t Bytes;
};

/// The character that starts at byte `at` (below the text's size). A broken sequence (a byte that
/// starts none, a continuation byte missing or cut off by the end) reads as one U+FFFD of one
/// byte, so that nothing malformed goes further and the text after it still reads.
Utf8Character ReadUtf8(std::string_view text, std::size_t at);

/// Appends a code point as UTF-8.
void AppendUtf8(char32_t code, std::string& out);

}  // namespace engine
