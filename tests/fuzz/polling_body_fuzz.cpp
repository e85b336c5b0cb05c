// Any bytes as a long-polling answer body.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "net/messaging/transport/payload_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> body(data, data + size);
  try {
    size_t total = 0;
    net::messaging::ReadPayloadFrames(body, [&](net::messaging::PayloadFrame&& frame) {
      total += frame.Payload.size() + frame.Reason.size();
      return true;
    });
    if (total > size) __builtin_trap();  // frames never hold more than the body
  } catch (const std::runtime_error&) {  // a negative length
  }
  return 0;
}
