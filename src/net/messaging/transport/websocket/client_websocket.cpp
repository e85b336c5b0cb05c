/*
 * Holds the options of a client WebSocket, runs its single connection attempt through a connector,
 * and then forwards calls to the socket obtained. An atomic state moves from created through
 * connecting to connected, and to disposed from any of them; a mutex guards the inner socket
 * pointer. Options are filled in before Connect, which freezes them and later records the
 * extensions that the server accepted. Abort and Dispose may run during Connect, so it checks for
 * disposal before and after the connector's work.
 */
#include "net/messaging/transport/websocket/client_websocket.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "net/messaging/transport/websocket/managed_websocket.h"

namespace net::messaging::websocket {

namespace {

bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
  // The sizes are compared first because std::equal reads as many characters from b as a has. The
  // casts are needed because tolower is undefined for negative char values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

constexpr const char* kClassName = "Cordane.WebSockets.CustomClientWebSocket";

// A duration as the error texts write one: [-][d.]hh:mm:ss, and seven fraction digits when the
// duration has a fraction ("-00:00:00.0010000" for the infinite interval).
std::string DurationText(std::chrono::milliseconds duration) {
  int64_t ms = duration.count();
  const bool negative = ms < 0;
  // Negating in unsigned arithmetic also works for the smallest int64_t, whose positive
  // counterpart does not fit the signed type.
  uint64_t rest = negative ? 0 - static_cast<uint64_t>(ms) : static_cast<uint64_t>(ms);
  const uint64_t fraction = rest % 1000;
  rest /= 1000;
  // For example, 93784005 ms leaves 93784 seconds and a fraction of 5, which is 1 day, 2 hours, 3
  // minutes and 4 seconds: "1.02:03:04.0050000".
  const uint64_t seconds = rest % 60, minutes = rest / 60 % 60, hours = rest / 3600 % 24;
  const uint64_t days = rest / 86400;
  char text[64];
  // Each snprintf returns the length without the terminator, so the next one continues over it.
  // The longest result has 30 characters, well within the buffer.
  int length = std::snprintf(text, sizeof text, "%s", negative ? "-" : "");
  if (days > 0) {
    length += std::snprintf(text + length, sizeof text - length, "%llu.",
                            static_cast<unsigned long long>(days));
  }
  length += std::snprintf(text + length, sizeof text - length, "%02llu:%02llu:%02llu",
                          static_cast<unsigned long long>(hours),
                          static_cast<unsigned long long>(minutes),
                          static_cast<unsigned long long>(seconds));
  if (fraction > 0) {
    std::snprintf(text + length, sizeof text - length, ".%03llu0000",
                  static_cast<unsigned long long>(fraction));
  }
  return text;
}

}  // namespace

// Ignores the URI: every stored cookie is included, in order of name. With b=2 and a=1 stored, the
// result is "a=1; b=2".
std::string CookieContainer::GetCookieHeader(const Uri&) const {
  std::string header;
  for (const auto& [name, value] : _cookies) {
    if (!header.empty()) header += "; ";
    header += name + "=" + value;
  }
  return header;
}

void ClientWebSocketOptions::ThrowIfReadOnly() const {
  if (_isReadOnly) throw InvalidOperationException("The WebSocket has already been started.");
}

void ClientWebSocketOptions::SetCookies(std::shared_ptr<CookieContainer> cookies) {
  ThrowIfReadOnly();
  _cookies = std::move(cookies);
}

void ClientWebSocketOptions::SetKeepAliveInterval(std::chrono::milliseconds interval) {
  ThrowIfReadOnly();
  // Lets -1 ms through as the infinite interval; -2 ms is refused, and the message shows it as
  // -00:00:00.0020000.
  if (interval != std::chrono::milliseconds(-1) && interval.count() < 0) {
    throw std::out_of_range(
        "The argument must be a value greater than -00:00:00.0010000. "
        "(Parameter 'value')\nActual value was " +
        DurationText(interval) + ".");
  }
  _keepAliveInterval = interval;
}

void ClientWebSocketOptions::SetProxy(std::optional<WebProxy> proxy) {
  ThrowIfReadOnly();
  _proxy = std::move(proxy);
}

void ClientWebSocketOptions::AddSubProtocol(const std::string& subProtocol) {
  ThrowIfReadOnly();
  // Validation and the duplicate search both come before the append, so a refused name leaves the
  // list unchanged. After "chat", "CHAT" is refused.
  ValidateSubProtocol(subProtocol);
  for (const auto& existing : _requestedSubProtocols) {
    if (EqualsIgnoreCase(existing, subProtocol)) {
      throw std::invalid_argument("Duplicate protocols are not allowed: '" + subProtocol +
                                  "'. (Parameter 'subProtocol')");
    }
  }
  _requestedSubProtocols.push_back(subProtocol);
}

void ClientWebSocketOptions::AddExtension(const std::string& extension) {
  ThrowIfReadOnly();
  _requestedExtensions.push_back(extension);
}

// Skips the read-only check on purpose of order: Connect calls this after it has frozen the
// options. The mutex covers readers on other threads.
void ClientWebSocketOptions::AddNegotiatedExtension(const std::string& extension) {
  std::lock_guard lock(_negotiatedMutex);
  _negotiatedExtensions.push_back(extension);
}

std::vector<std::string> ClientWebSocketOptions::NegotiatedExtensions() const {
  std::lock_guard lock(_negotiatedMutex);
  // Returns a copy, so the caller keeps no reference to the guarded list.
  return _negotiatedExtensions;
}

CustomClientWebSocket::CustomClientWebSocket(std::shared_ptr<IWebSocketConnector> connector)
    : _connector(std::move(connector)) {}

CustomClientWebSocket::~CustomClientWebSocket() { Dispose(); }

// One attempt per object: a failure does not lead back to kCreated, so trying again takes a new
// CustomClientWebSocket.
void CustomClientWebSocket::Connect(const std::string& uriText, const CancellationToken& token) {
  Uri uri;
  try {
    // The URI is checked before the state changes, so a refused one leaves the object unused and
    // Connect can still be called with another.
    uri = Uri::Parse(uriText);
  } catch (const std::invalid_argument&) {
    throw std::invalid_argument(
        "This operation is not supported for a relative URI. (Parameter 'uri')");
  }
  if (uri.Scheme != "ws" && uri.Scheme != "wss") {
    throw std::invalid_argument(
        "Only Uris starting with 'ws://' or 'wss://' are supported. (Parameter 'uri')");
  }
  int expected = kCreated;
  // Only one caller can win this exchange. On failure it writes the state found into expected,
  // which then selects the error.
  if (!_state.compare_exchange_strong(expected, kConnecting)) {
    if (expected == kDisposed) throw ObjectDisposedException(kClassName);
    throw InvalidOperationException("The WebSocket has already been started.");
  }
  _options.SetToReadOnly();

  expected = kConnecting;
  // Fails if Dispose ran since the first exchange. This throw is outside the try block, so it
  // reaches the caller unwrapped.
  if (!_state.compare_exchange_strong(expected, kConnected)) {
    throw ObjectDisposedException(kClassName);
  }
  // Cancelling while the connector works disposes this object; the check after the connector
  // returns then aborts the new socket.
  auto abortOnCancel = token.Register([this] { Abort(); });
  try {
    WebSocketConnectResult result = _connector->Connect(uri, _options, token);
    for (const auto& extension : result.Extensions) _options.AddNegotiatedExtension(extension);
    {
      std::lock_guard lock(_innerMutex);
      _innerWebSocket = result.Socket;
    }
    // Follows what the server accepted, not what the options requested.
    _compressionMode = IsDeflateOn(result.Extensions) ? WebSocketCompressionMode::PerMessageDeflate
                                                      : WebSocketCompressionMode::None;
    // A Dispose during connecting may have found no inner socket to release. The socket is stored
    // before this check, and Dispose sets the state before it looks for the socket, so at least
    // one side sees the other.
    if (_state.load() == kDisposed) result.Socket->Abort();
  } catch (const WebSocketException&) {
    throw;
  } catch (const WebSocketConnectException&) {
    throw;
  } catch (...) {
    // Other failures get one common type, with the original exception kept as the cause.
    throw WebSocketException("Unable to connect to the remote server", std::current_exception());
  }
}

WebSocketState CustomClientWebSocket::State() const {
  {
    std::lock_guard lock(_innerMutex);
    // Once there is an inner socket its state is the answer, even after Dispose, which does not
    // clear the pointer.
    if (_innerWebSocket) return _innerWebSocket->State();
  }
  switch (_state.load()) {
    case kCreated:
      return WebSocketState::None;
    case kConnecting:
      return WebSocketState::Connecting;
    // Covers kDisposed and also kConnected while no inner socket is stored.
    default:
      return WebSocketState::Closed;
  }
}

// Returns a shared pointer, so the socket object outlives the forwarded call even if this one is
// disposed meanwhile. The lock ends here, which lets a send and a receive run side by side.
std::shared_ptr<WebSocket> CustomClientWebSocket::ConnectedInner() const {
  int state = _state.load();
  if (state == kDisposed) throw ObjectDisposedException(kClassName);
  std::lock_guard lock(_innerMutex);
  // kConnected is set before the connector runs, so the state alone does not prove that there is a
  // socket.
  if (state != kConnected || !_innerWebSocket) {
    throw InvalidOperationException("The WebSocket is not connected.");
  }
  return _innerWebSocket;
}

void CustomClientWebSocket::Send(const uint8_t* data, size_t size, WebSocketMessageType type,
                                 bool endOfMessage, bool isCompressed,
                                 const CancellationToken& token) {
  ConnectedInner()->Send(data, size, type, endOfMessage, isCompressed, token);
}

ExtWebSocketReceiveResult CustomClientWebSocket::ExtReceive(uint8_t* buffer, size_t size,
                                                            const CancellationToken& token) {
  return ConnectedInner()->ExtReceive(buffer, size, token);
}

void CustomClientWebSocket::CloseOutput(int closeStatus, const std::string& description,
                                        const CancellationToken& token) {
  ConnectedInner()->CloseOutput(closeStatus, description, token);
}

void CustomClientWebSocket::Abort() {
  if (_state.load() == kDisposed) return;
  std::shared_ptr<WebSocket> inner;
  {
    std::lock_guard lock(_innerMutex);
    // Copied under the lock but called outside it, so a slow abort does not hold up State or other
    // users of the mutex.
    inner = _innerWebSocket;
  }
  if (inner) inner->Abort();
  Dispose();
}

void CustomClientWebSocket::Dispose() {
  // The exchange lets exactly one caller go on, so repeated or concurrent calls, the destructor's
  // included, release the inner socket once.
  if (_state.exchange(kDisposed) == kDisposed) return;
  std::shared_ptr<WebSocket> inner;
  {
    std::lock_guard lock(_innerMutex);
    inner = _innerWebSocket;
  }
  if (inner) inner->Dispose();
}

}  // namespace net::messaging::websocket
