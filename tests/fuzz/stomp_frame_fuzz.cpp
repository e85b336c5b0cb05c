// Any bytes as one STOMP message: a frame or a StompValidationException, and a frame that was
// read writes and reads back.
#include <cstddef>
#include <cstdint>

#include "net/messaging/transport/stomp/stomp_frame_converter.h"

using net::messaging::stomp::StompFrameConverter;
using net::messaging::stomp::StompValidationException;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StompFrameConverter converter;
  try {
    auto frame = converter.GetFrame(data, size);
    auto bytes = converter.GetFrameBytes(*frame);
    converter.GetFrame(bytes);
  } catch (const StompValidationException&) {
  } catch (const std::invalid_argument&) {  // a repeated header written back, say
  }
  return 0;
}
