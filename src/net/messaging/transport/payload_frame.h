#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace net::messaging {

enum class PayloadFrameType : int32_t { Close = 0, Binary = 1 };

/// One frame of a long-polling body: a message, or the server's close with its reason.
struct PayloadFrame {
  PayloadFrameType FrameType = PayloadFrameType::Binary;
  std::vector<uint8_t> Payload;  ///< Binary only
  std::string Reason;            ///< Close only
};

/// The body of a POST: each payload as a Binary frame (type and length as 32-bit big-endian).
std::vector<uint8_t> MessagesToPayload(const std::vector<const std::vector<uint8_t>*>& payloads);

/// Reads the frames of a body in order until `visit` returns false. Frames of unknown type are
/// skipped, a truncated last frame is dropped; a negative length throws std::runtime_error.
void ReadPayloadFrames(const std::vector<uint8_t>& body,
                       const std::function<bool(PayloadFrame&&)>& visit);
std::vector<PayloadFrame> PayloadToMessages(const std::vector<uint8_t>& body);

}  // namespace net::messaging
