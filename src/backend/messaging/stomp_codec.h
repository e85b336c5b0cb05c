#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace backend::messaging {

/// One STOMP 1.2 frame as the node reads and writes it.
struct StompFrame {
  std::string Command;
  std::vector<std::pair<std::string, std::string>> Headers;
  std::string Body;

  /// The first value of a header (STOMP 1.2: the first occurrence wins), or null.
  const std::string* Header(std::string_view name) const;
  StompFrame& With(std::string name, std::string value) {
    Headers.emplace_back(std::move(name), std::move(value));
    return *this;
  }
};

/// A frame the node cannot read.
class StompFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Reads one frame; null for a heart-beat (end-of-line bytes only). Throws StompFormatError.
std::optional<StompFrame> ReadStompFrame(std::string_view bytes);
/// The frame's bytes, headers escaped as STOMP 1.2 asks, ending with a NUL.
std::string WriteStompFrame(const StompFrame& frame);

}  // namespace backend::messaging
