#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace net::messaging::stomp {

/// Heartbeat intervals in milliseconds, as "heart-beat" carries them ("send,receive").
class StompHeartbeatSettings {
 public:
  constexpr StompHeartbeatSettings(int32_t sendIntervalMs, int32_t receiveIntervalMs)
      : _send(sendIntervalMs), _receive(receiveIntervalMs) {}
  static constexpr StompHeartbeatSettings NoHeartbeat() { return {0, 0}; }

  int32_t SendIntervalMs() const { return _send; }
  int32_t ReceiveIntervalMs() const { return _receive; }

  /// None gives no heartbeat; two comma-separated numbers give (send, receive); any other count
  /// of pieces gives no heartbeat. A piece that is no 32-bit decimal number throws
  /// std::invalid_argument (std::out_of_range when out of range).
  static StompHeartbeatSettings Parse(const std::optional<std::string>& text);
  /// 0 when either is 0, else the larger.
  static int32_t NegotiateValue(int32_t a, int32_t b);
  /// Ours (what we can send, what we want to receive) against the peer's.
  StompHeartbeatSettings NegotiateWith(const std::optional<StompHeartbeatSettings>& other) const;
  std::string ToString() const { return std::to_string(_send) + "," + std::to_string(_receive); }
  bool operator==(const StompHeartbeatSettings&) const = default;

 private:
  int32_t _send;
  int32_t _receive;
};

}  // namespace net::messaging::stomp
