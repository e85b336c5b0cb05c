#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "net/messaging/transport/websocket/byte_stream.h"
#include "net/messaging/transport/websocket/websocket.h"

namespace net::messaging::websocket {

/// Checks a sub-protocol name as an HTTP token; throws std::invalid_argument naming the fault.
void ValidateSubProtocol(const std::optional<std::string>& subProtocol);

/// The WebSocket framing of RFC 6455 over a connected stream whose upgrade is done, with the
/// per-message compressed bit (RSV1) of RFC 7692. Payloads pass unchanged: deflating them is the
/// caller's business. At most one receive and one send run at a time.
class ManagedWebSocket : public WebSocket {
 public:
  /// Checks the arguments, then wraps the stream. A keep-alive interval above zero sends an empty
  /// Ping at that period; zero (or -1 ms, infinite) sends none.
  static std::shared_ptr<ManagedWebSocket> CreateFromStream(
      std::unique_ptr<ByteStream> stream, bool isServer, std::optional<std::string> subProtocol,
      std::vector<std::string> extensions, std::chrono::milliseconds keepAliveInterval);
  ~ManagedWebSocket() override;

  WebSocketState State() const override;
  WebSocketCompressionMode CompressionMode() const override {
    return _isDeflateOn ? WebSocketCompressionMode::PerMessageDeflate
                        : WebSocketCompressionMode::None;
  }
  const std::optional<std::string>& SubProtocol() const { return _subprotocol; }

  /// Whether a whole text message is valid UTF-8, by the same rules as the frames this layer
  /// checks; for the compressed text messages it cannot check, once they are inflated.
  static bool IsValidUtf8(const uint8_t* data, size_t size) {
    Utf8MessageState state;
    return TryValidateUtf8(data, size, true, state);
  }

  void Send(const uint8_t* data, size_t size, WebSocketMessageType type, bool endOfMessage,
            bool isCompressed, const CancellationToken& token) override;
  ExtWebSocketReceiveResult ExtReceive(uint8_t* buffer, size_t size,
                                       const CancellationToken& token) override;
  void CloseOutput(int closeStatus, const std::string& description,
                   const CancellationToken& token) override;
  void Abort() override;
  void Dispose() override;

  /// Frame opcodes on the wire.
  enum MessageOpcode : uint8_t {
    kContinuation = 0,
    kText = 1,
    kBinary = 2,
    kClose = 8,
    kPing = 9,
    kPong = 10,
  };

 private:
  struct MessageHeader {
    uint8_t Opcode = kText;
    bool Fin = true;
    bool Rsv1 = false;
    int64_t PayloadLength = 0;
  };
  struct Utf8MessageState {
    bool SequenceInProgress = false;
    int AdditionalBytesExpected = 0;
    int ExpectedValueMin = 0;
    int CurrentDecodeBits = 0;
  };
  static constexpr size_t kMaxControlPayload = 125;
  // Frames are read ahead into this buffer, so that a message arriving in one piece costs one
  // read however small the caller's buffer; a caller's buffer at least this large is read into
  // directly.
  static constexpr size_t kReceiveBufferSize = 16 * 1024;
  // A frame is masked into this buffer and written in pieces of its size, the header with the
  // first.
  static constexpr size_t kSendBufferSize = 16 * 1024;

  ManagedWebSocket(std::unique_ptr<ByteStream> stream, bool isServer,
                   std::optional<std::string> subProtocol, std::vector<std::string> extensions,
                   std::chrono::milliseconds keepAliveInterval);

  void SendFrame(uint8_t opcode, bool endOfMessage, bool compressed, const uint8_t* payload,
                 size_t size, const CancellationToken& token);
  void WriteFrameLocked(uint8_t opcode, bool endOfMessage, bool compressed, const uint8_t* payload,
                        size_t size);
  void NextMask(uint8_t mask[4]);
  ExtWebSocketReceiveResult ReceiveCore(uint8_t* buffer, size_t size,
                                        const CancellationToken& token);
  void EnsureBufferContains(size_t count);
  void ConsumeFromBuffer(size_t count);
  /// False for a header that breaks the framing rules, with `violation` saying which rule.
  bool TryParseMessageHeader(MessageHeader& header, size_t& headerSize, std::string& violation);
  void HandleReceivedPingPong(const MessageHeader& header, const CancellationToken& token);
  void HandleReceivedClose(const MessageHeader& header, const CancellationToken& token);
  /// Sends the close frame for a violation of the framing rules and throws an error that names
  /// the violation and the close status sent.
  [[noreturn]] void CloseWithReceiveErrorAndThrow(int closeStatus, WebSocketError error,
                                                  const std::string& violation,
                                                  const CancellationToken& token,
                                                  std::exception_ptr inner = nullptr);
  static bool TryValidateUtf8(const uint8_t* data, size_t size, bool endOfMessage,
                              Utf8MessageState& state);
  void ThrowIfInvalidState(std::initializer_list<WebSocketState> valid) const;
  void KeepAliveLoop();
  void OnAborted();

  std::unique_ptr<ByteStream> _stream;
  bool _isServer;
  std::optional<std::string> _subprotocol;
  std::vector<std::string> _extensions;
  bool _isDeflateOn;
  std::chrono::milliseconds _keepAliveInterval;

  mutable std::mutex _stateMutex;
  WebSocketState _state = WebSocketState::Open;
  bool _disposed = false;
  bool _sentCloseFrame = false;
  bool _receivedCloseFrame = false;
  std::optional<int> _closeStatus;
  std::optional<std::string> _closeStatusDescription;
  CancellationSource _abortSource;
  CancellationRegistration _abortRegistration;

  // Receiving: one at a time; these are touched only by the receive in progress.
  std::mutex _receiveMutex;
  bool _receiveInProgress = false;
  uint8_t _receiveBuffer[kReceiveBufferSize];
  size_t _receiveBufferOffset = 0;
  size_t _receiveBufferCount = 0;
  MessageHeader _lastReceiveHeader;
  bool _receivingCompressedMessage = false;
  Utf8MessageState _utf8TextState;

  // Sending: one frame write at a time; the buffers below belong to the frame being written.
  std::mutex _sendMutex;
  std::condition_variable _sendFree;
  bool _sending = false;
  bool _lastSendWasFragment = false;
  uint8_t _sendBuffer[kSendBufferSize];
  uint8_t _maskPool[256];  // random bytes drawn in one go, four for each masked frame
  size_t _maskPoolUsed = sizeof _maskPool;

  std::mutex _keepAliveMutex;
  std::condition_variable _keepAliveStop;
  bool _stopKeepAlive = false;
  std::thread _keepAliveThread;
};

}  // namespace net::messaging::websocket
