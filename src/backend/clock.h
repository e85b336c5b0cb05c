#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

namespace backend {

/// The server's time: the system clock plus an offset that tests may move.
class Clock {
 public:
  std::chrono::system_clock::time_point Now() const {
    return std::chrono::system_clock::now() + std::chrono::seconds(_offsetSeconds.load());
  }
  std::int64_t NowSeconds() const {
    return std::chrono::duration_cast<std::chrono::seconds>(Now().time_since_epoch()).count();
  }
  std::int64_t NowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Now().time_since_epoch()).count();
  }
  void Shift(std::int64_t seconds) { _offsetSeconds += seconds; }

 private:
  std::atomic<std::int64_t> _offsetSeconds = 0;
};

/// The RFC 1123 form that the "Date" header carries: "Sun, 06 Nov 1994 08:49:37 GMT".
std::string HttpDate(std::chrono::system_clock::time_point time);

}  // namespace backend
