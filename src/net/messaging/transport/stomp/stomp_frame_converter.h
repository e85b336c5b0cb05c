#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/messaging/transport/stomp/stomp_frame.h"

namespace net::messaging::stomp {

/// Turns frames into bytes and bytes into frames. Line ends are LF only, header escaping covers
/// backslash, LF and colon for every command, and a body always ends at the first NUL.
class StompFrameConverter {
 public:
  /// The frame that the bytes hold; throws StompValidationException for anything else, and
  /// std::invalid_argument "Array segment is invalid" for no bytes at all.
  StompFramePtr GetFrame(const uint8_t* bytes, size_t count) const;
  StompFramePtr GetFrame(const std::vector<uint8_t>& bytes) const {
    return GetFrame(bytes.data(), bytes.size());
  }
  std::vector<uint8_t> GetFrameBytes(const StompFrameBase& frame) const;
  std::string GetFrameString(const StompFrameBase& frame) const;

  /// One header line to its unescaped name and value.
  static std::pair<std::string, std::string> ParseHeaderLine(std::string_view line);
  static std::string Escape(std::string_view text);
  static std::string Unescape(std::string_view text);
};

/// The text with every malformed UTF-8 sequence replaced by U+FFFD.
std::string SanitizeUtf8(std::string_view bytes);

}  // namespace net::messaging::stomp
