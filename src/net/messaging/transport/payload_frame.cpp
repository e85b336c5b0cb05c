#include "net/messaging/transport/payload_frame.h"

#include <stdexcept>

namespace net::messaging {

namespace {

constexpr size_t kFrameHeader = 8;

void PutInt32(std::vector<uint8_t>& out, int32_t value) {
  auto bits = static_cast<uint32_t>(value);
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(bits >> shift));
}

int32_t GetInt32(const uint8_t* p) {
  return static_cast<int32_t>((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) |
                              (uint32_t(p[2]) << 8) | uint32_t(p[3]));
}

}  // namespace

std::vector<uint8_t> MessagesToPayload(const std::vector<const std::vector<uint8_t>*>& payloads) {
  size_t total = 0;
  for (const auto* payload : payloads) total += payload->size() + kFrameHeader;
  std::vector<uint8_t> body;
  body.reserve(total);
  for (const auto* payload : payloads) {
    PutInt32(body, static_cast<int32_t>(PayloadFrameType::Binary));
    PutInt32(body, static_cast<int32_t>(payload->size()));
    body.insert(body.end(), payload->begin(), payload->end());
  }
  return body;
}

void ReadPayloadFrames(const std::vector<uint8_t>& body,
                       const std::function<bool(PayloadFrame&&)>& visit) {
  size_t offset = 0;
  while (offset < body.size()) {
    if (body.size() - offset < kFrameHeader) return;
    int32_t type = GetInt32(&body[offset]);
    int32_t length = GetInt32(&body[offset + 4]);
    offset += kFrameHeader;
    if (length < 0) throw std::runtime_error("Invalid frame length " + std::to_string(length));
    if (static_cast<size_t>(length) > body.size() - offset) return;  // truncated: dropped
    const uint8_t* start = body.data() + offset;
    if (type == static_cast<int32_t>(PayloadFrameType::Binary)) {
      PayloadFrame frame{PayloadFrameType::Binary, std::vector<uint8_t>(start, start + length), {}};
      if (!visit(std::move(frame))) return;
    } else if (type == static_cast<int32_t>(PayloadFrameType::Close)) {
      PayloadFrame frame{
          PayloadFrameType::Close, {}, std::string(reinterpret_cast<const char*>(start), length)};
      if (!visit(std::move(frame))) return;
    }
    offset += static_cast<size_t>(length);
  }
}

std::vector<PayloadFrame> PayloadToMessages(const std::vector<uint8_t>& body) {
  std::vector<PayloadFrame> frames;
  ReadPayloadFrames(body, [&](PayloadFrame&& frame) {
    frames.push_back(std::move(frame));
    return true;
  });
  return frames;
}

}  // namespace net::messaging
