#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "net/messaging/common/cancellation.h"

namespace net::messaging::websocket {

enum class WebSocketState : int32_t {
  None = 0,
  Connecting = 1,
  Open = 2,
  CloseSent = 3,
  CloseReceived = 4,
  Closed = 5,
  Aborted = 6,
};
enum class WebSocketMessageType : int32_t { Text = 0, Binary = 1, Close = 2 };
enum class WebSocketCompressionMode : int32_t { None = 0, PerMessageDeflate = 1 };

/// A close status; any 16-bit code may occur, these have names.
enum class WebSocketCloseStatus : int32_t {
  NormalClosure = 1000,
  EndpointUnavailable = 1001,
  ProtocolError = 1002,
  InvalidMessageType = 1003,
  Empty = 1005,
  InvalidPayloadData = 1007,
  PolicyViolation = 1008,
  MessageTooBig = 1009,
  MandatoryExtension = 1010,
  InternalServerError = 1011,
};

enum class WebSocketError : int32_t {
  Success = 0,
  InvalidMessageType = 1,
  Faulted = 2,
  NativeError = 3,
  NotAWebSocket = 4,
  UnsupportedVersion = 5,
  UnsupportedProtocol = 6,
  HeaderError = 7,
  ConnectionClosedPrematurely = 8,
  InvalidState = 9,
};

const char* StateName(WebSocketState state);
/// The status's name, or its number when it has none.
std::string CloseStatusName(int status);
const char* MessageTypeName(WebSocketMessageType type);

/// A failure of the WebSocket layer, with its error code.
class WebSocketException : public std::runtime_error {
 public:
  /// With the code's standard text.
  explicit WebSocketException(WebSocketError error, std::exception_ptr inner = nullptr);
  WebSocketException(WebSocketError error, const std::string& message,
                     std::exception_ptr inner = nullptr);
  explicit WebSocketException(const std::string& message, std::exception_ptr inner = nullptr)
      : WebSocketException(WebSocketError::Success, message, std::move(inner)) {}
  WebSocketError Error() const { return _error; }
  const std::exception_ptr& Inner() const { return _inner; }

 private:
  WebSocketError _error;
  std::exception_ptr _inner;
};

/// A failed connect that the connector tells apart from other WebSocket failures.
class WebSocketConnectException : public std::runtime_error {
 public:
  explicit WebSocketConnectException(const std::string& message, std::exception_ptr inner = nullptr)
      : std::runtime_error(message), _inner(std::move(inner)) {}
  const std::exception_ptr& Inner() const { return _inner; }

 private:
  std::exception_ptr _inner;
};
/// The connect ran into its time-out.
class WebSocketConnectTimeoutException : public WebSocketConnectException {
 public:
  using WebSocketConnectException::WebSocketConnectException;
};
/// The server answered the upgrade with a status other than 101 and 401.
class WebSocketNotAvailableException : public WebSocketConnectException {
 public:
  using WebSocketConnectException::WebSocketConnectException;
};

/// An operation on a socket that has been disposed.
class ObjectDisposedException : public std::logic_error {
 public:
  explicit ObjectDisposedException(const std::string& objectName)
      : std::logic_error("Cannot access a disposed object. Object name: '" + objectName + "'.") {}
};

/// An operation that the object's state does not allow.
class InvalidOperationException : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

/// One piece of a received message, with whether its frame was compressed (RSV1).
struct ExtWebSocketReceiveResult {
  size_t Count = 0;
  WebSocketMessageType MessageType = WebSocketMessageType::Binary;
  bool EndOfMessage = false;
  bool IsCompressed = false;
  std::optional<int> CloseStatus;
  std::optional<std::string> CloseStatusDescription;
};

/// A WebSocket as its owner uses it: one receive and one send at a time, each blocking until done.
class WebSocket {
 public:
  virtual ~WebSocket() = default;
  virtual WebSocketState State() const = 0;
  virtual WebSocketCompressionMode CompressionMode() const = 0;
  /// Sends one frame; `isCompressed` sets RSV1 (per-message deflate).
  virtual void Send(const uint8_t* data, size_t size, WebSocketMessageType type, bool endOfMessage,
                    bool isCompressed, const CancellationToken& token) = 0;
  /// Receives the next piece of a message into the buffer.
  virtual ExtWebSocketReceiveResult ExtReceive(uint8_t* buffer, size_t size,
                                               const CancellationToken& token) = 0;
  virtual void CloseOutput(int closeStatus, const std::string& description,
                           const CancellationToken& token) = 0;
  virtual void Abort() = 0;
  virtual void Dispose() = 0;
};

/// True when an extension token names permessage-deflate.
bool IsDeflateOn(const std::vector<std::string>& extensions);

}  // namespace net::messaging::websocket
