// Any bytes as what a server sends after the upgrade: frames are read (through a small buffer,
// with or without per-message deflate) until a close or a failure, and messages are joined and
// inflated as the transport does.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "net/messaging/transport/deflate.h"
#include "net/messaging/transport/websocket/managed_websocket.h"

namespace {

using namespace net::messaging;
using namespace net::messaging::websocket;

class MemoryStream : public ByteStream {
 public:
  MemoryStream(const uint8_t* data, size_t size) : _data(data), _size(size) {}
  size_t Read(uint8_t* out, size_t size) override {
    size_t n = std::min(size, _size - _offset);
    n = std::min<size_t>(n, 7);  // short reads, as a network gives them
    std::memcpy(out, _data + _offset, n);
    _offset += n;
    return n;
  }
  void Write(const uint8_t*, size_t) override {}
  void Abort() override {}

 private:
  const uint8_t* _data;
  size_t _size;
  size_t _offset = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  bool deflate = data[0] & 1;
  std::vector<std::string> extensions;
  if (deflate) extensions = {"permessage-deflate", "client_no_context_takeover"};
  auto socket =
      ManagedWebSocket::CreateFromStream(std::make_unique<MemoryStream>(data + 1, size - 1), false,
                                         std::nullopt, extensions, std::chrono::milliseconds(0));
  SelectiveDeflateMessageAccumulator accumulator(data[0] & 2, 1 << 20);
  uint8_t buffer[64];
  bool compressed = false;
  bool first = true;
  try {
    for (int pieces = 0; pieces < 100000; ++pieces) {
      auto result = socket->ExtReceive(buffer, sizeof buffer, {});
      if (result.MessageType == WebSocketMessageType::Close) break;
      if (first) compressed = result.IsCompressed;
      first = false;
      accumulator.Accumulate(buffer, result.Count, compressed);
      if (result.EndOfMessage) {
        accumulator.GetNextMessage(compressed);
        first = true;
      }
    }
  } catch (const std::exception&) {
  }
  return 0;
}
