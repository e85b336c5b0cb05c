#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "net/messaging/common/uri.h"
#include "net/messaging/transport/web_proxy.h"
#include "net/messaging/transport/websocket/websocket.h"

namespace net::messaging::websocket {

/// Cookies to send with the upgrade request.
class CookieContainer {
 public:
  void Add(const std::string& name, const std::string& value) { _cookies[name] = value; }
  /// The "Cookie" header value for the URI ("" when there is none).
  std::string GetCookieHeader(const Uri& uri) const;

 private:
  std::map<std::string, std::string> _cookies;
};

/// The options of a client WebSocket; they become read-only once connecting starts. There is no
/// collection of client certificates: no server of the game asks for one, and the connection
/// would send none, so a collection that could be filled would only promise what never goes out.
class ClientWebSocketOptions {
 public:
  static constexpr std::chrono::milliseconds kDefaultKeepAlive{30000};

  std::shared_ptr<CookieContainer> Cookies() const { return _cookies; }
  void SetCookies(std::shared_ptr<CookieContainer> cookies);
  std::chrono::milliseconds KeepAliveInterval() const { return _keepAliveInterval; }
  /// Zero or more, or -1 ms (infinite); zero and infinite switch keep-alive frames off.
  void SetKeepAliveInterval(std::chrono::milliseconds interval);
  const std::optional<WebProxy>& Proxy() const { return _proxy; }
  void SetProxy(std::optional<WebProxy> proxy);
  /// Validates the name as an HTTP token and refuses a duplicate (ignoring case).
  void AddSubProtocol(const std::string& subProtocol);
  /// Appends as it is: a name and each of its parameters are added as separate strings.
  void AddExtension(const std::string& extension);
  void AddNegotiatedExtension(const std::string& extension);
  const std::vector<std::string>& RequestedSubProtocols() const { return _requestedSubProtocols; }
  const std::vector<std::string>& RequestedExtensions() const { return _requestedExtensions; }
  std::vector<std::string> NegotiatedExtensions() const;
  /// Extra request headers; nothing in the game adds any.
  const std::vector<std::pair<std::string, std::string>>& RequestHeaders() const {
    return _requestHeaders;
  }
  void SetToReadOnly() { _isReadOnly = true; }

 private:
  void ThrowIfReadOnly() const;
  std::atomic<bool> _isReadOnly = false;
  std::chrono::milliseconds _keepAliveInterval = kDefaultKeepAlive;
  std::optional<WebProxy> _proxy;
  std::shared_ptr<CookieContainer> _cookies;
  std::vector<std::pair<std::string, std::string>> _requestHeaders;
  std::vector<std::string> _requestedSubProtocols;
  std::vector<std::string> _requestedExtensions;
  mutable std::mutex _negotiatedMutex;
  std::vector<std::string> _negotiatedExtensions;
};

/// What a connector gives: the connected socket and the extension tokens that the server accepted.
struct WebSocketConnectResult {
  std::shared_ptr<WebSocket> Socket;
  std::vector<std::string> Extensions;
};

/// Turns a ws:// or wss:// URI into an open WebSocket.
class IWebSocketConnector {
 public:
  virtual ~IWebSocketConnector() = default;
  virtual WebSocketConnectResult Connect(const Uri& uri, const ClientWebSocketOptions& options,
                                         const CancellationToken& token) = 0;
};

/// The client WebSocket that a transport holds: created unconnected with a connector, filled with
/// options, connected once, then a pass-through to the connected socket.
class CustomClientWebSocket : public WebSocket {
 public:
  explicit CustomClientWebSocket(std::shared_ptr<IWebSocketConnector> connector);
  ~CustomClientWebSocket() override;

  ClientWebSocketOptions& Options() { return _options; }
  /// Throws std::invalid_argument for a URI that is not ws:// or wss://, and
  /// InvalidOperationException "The WebSocket has already been started." on a second call.
  void Connect(const std::string& uri, const CancellationToken& token);

  WebSocketState State() const override;
  WebSocketCompressionMode CompressionMode() const override { return _compressionMode.load(); }
  void Send(const uint8_t* data, size_t size, WebSocketMessageType type, bool endOfMessage,
            bool isCompressed, const CancellationToken& token) override;
  ExtWebSocketReceiveResult ExtReceive(uint8_t* buffer, size_t size,
                                       const CancellationToken& token) override;
  void CloseOutput(int closeStatus, const std::string& description,
                   const CancellationToken& token) override;
  void Abort() override;
  void Dispose() override;

 private:
  enum InternalState : int { kCreated = 0, kConnecting = 1, kConnected = 2, kDisposed = 3 };
  std::shared_ptr<WebSocket> ConnectedInner() const;

  std::shared_ptr<IWebSocketConnector> _connector;
  ClientWebSocketOptions _options;
  mutable std::mutex _innerMutex;
  std::shared_ptr<WebSocket> _innerWebSocket;
  std::atomic<int> _state = kCreated;
  std::atomic<WebSocketCompressionMode> _compressionMode = WebSocketCompressionMode::None;
};

}  // namespace net::messaging::websocket
