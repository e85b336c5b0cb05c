/*
 * Fills in connection settings and converts loosely typed values for the messaging client.
 * CompressionSettings reduces its options to one callable policy, ToInt32 brings a server
 * parameter of varying type to a 32-bit integer or nothing, and each ConnectionRequest draws its
 * id from a process-wide counter.
 */
#include "net/messaging/common/connection_settings.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>

namespace net::messaging {

// CompressionPolicy is set on every path, so it can be called without checking Enabled first. With
// the default policy 1536 bytes stay uncompressed and 1537 are compressed.
CompressionSettings::CompressionSettings(bool enabled, Policy policy) : Enabled(enabled) {
  if (!enabled) {
    CompressionPolicy = [](const std::vector<uint8_t>&) { return false; };
  } else if (policy) {
    CompressionPolicy = std::move(policy);
  } else {
    CompressionPolicy = [](const std::vector<uint8_t>& bytes) {
      return bytes.size() > kDefaultCompressionMinSizeBoundary;
    };
  }
}

std::optional<int32_t> ToInt32(const TransportParameter& value) {
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  if (const auto* b = std::get_if<bool>(&value)) return *b ? 1 : 0;
  if (const auto* i = std::get_if<int64_t>(&value)) {
    if (*i < kMin || *i > kMax) return std::nullopt;
    return static_cast<int32_t>(*i);
  }
  if (const auto* d = std::get_if<double>(&value)) {
    // NaN would pass both range comparisons below, and casting it to an integer is undefined.
    if (!std::isfinite(*d)) return std::nullopt;
    double rounded = std::nearbyint(*d);
    // The range is tested after rounding: 2147483647.4 becomes 2147483647 and fits, while
    // 2147483647.5 becomes 2147483648 and is refused. In the default rounding mode halves go to
    // the even neighbour, so 2.5 gives 2.
    if (rounded < kMin || rounded > kMax) return std::nullopt;
    return static_cast<int32_t>(rounded);
  }
  if (const auto* s = std::get_if<std::string>(&value)) {
    std::string_view text = *s;
    // The cast matters because isspace is undefined for negative char values.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
      text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
      text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int32_t parsed = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // The whole text must be a number in range: " 42 " gives 42, but "42ms", "4.5" and an empty
    // text give nothing.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
      return std::nullopt;
    return parsed;
  }
  return std::nullopt;
}

const char* TransportTypeName(TransportType type) {
  // Any value other than WebSocket is named "HttpLongPolling".
  return type == TransportType::WebSocket ? "WebSocket" : "HttpLongPolling";
}

const char* TransferModeName(TransferMode mode) {
  return mode == TransferMode::Binary ? "Binary" : "Text";
}

namespace {
// Atomic, so requests built on several threads at once still get different ids.
std::atomic<int32_t> lastConnectionId = 0;
}

ConnectionRequest::ConnectionRequest(
    std::shared_ptr<const IConnectionEndpoint> endpoint, CompressionSettings compressionSettings,
    TransportType preferredTransportType, TransferMode preferredTransferMode,
    std::optional<std::vector<TransportSettings>> transportsSettings, int handshakeFrameTimeoutMs)
    : ConnectionId(std::to_string(++lastConnectionId)),
      Compression(std::move(compressionSettings)),
      PreferredTransportType(preferredTransportType),
      PreferredTransferMode(preferredTransferMode),
      TransportsSettings(std::move(transportsSettings)),
      HandshakeFrameTimeout(handshakeFrameTimeoutMs),
      Endpoint(std::move(endpoint)) {}

}  // namespace net::messaging

namespace net::messaging {

std::string ClientInfo::ToString() const {
  return "Cordane Client SDK. Version " + version + ". [runtime=\"" + runtime + "\", osName=\"" +
         osName + "\", osVersion=\"" + osVersion + "\"]";
}

}  // namespace net::messaging
