#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "net/messaging/common/log.h"
#include "net/messaging/transport/websocket/byte_stream.h"
#include "net/messaging/transport/websocket/client_websocket.h"

namespace net::messaging::websocket {

enum class WebSocketConnectError : int32_t {
  SocketConnectFailed = 0,
  EstablishTunnelFailed = 1,
  UpgradeToSslFailed = 2,
  HandshakeFailed = 3,
};
enum class HttpTunnelError : int32_t { EmptyStatusLine = 0, WrongStatusLine = 1 };
enum class HttpHandshakeError : int32_t {
  EmptyStatusLine = 0,
  WrongStatusLine = 1,
  MalformedHeader = 2,
  UnsupportedProtocol = 3,
  MissingHeader = 4,
  InvalidHeader = 5,
  InvalidState = 6,
};

/// Hears about the connector's failures; the default hears nothing.
class IWebSocketConnectorObserver {
 public:
  virtual ~IWebSocketConnectorObserver() = default;
  virtual void Error(WebSocketConnectError, const std::string&, std::exception_ptr) {}
};
/// Hears about refused tunnel and upgrade answers; the default hears nothing.
class IHttpCommunicatorObserver {
 public:
  virtual ~IHttpCommunicatorObserver() = default;
  virtual void TunnelError(HttpTunnelError, const std::optional<std::string>&, std::exception_ptr) {
  }
  virtual void HandshakeError(HttpHandshakeError, const std::optional<std::string>&,
                              std::exception_ptr) {}
};

class NullWebSocketConnectorObserver : public IWebSocketConnectorObserver {};
class NullHttpCommunicatorObserver : public IHttpCommunicatorObserver {};

/// What the server's upgrade answer accepted.
struct HandshakeResponse {
  std::optional<std::string> Subprotocol;
  std::vector<std::string> Extensions;
};

/// Writes the proxy tunnel and upgrade requests over the raw stream and reads and checks the
/// answers, one byte per read, so that nothing behind the upgrade answer is taken from the stream.
class HttpCommunicator {
 public:
  HttpCommunicator(std::shared_ptr<IHttpCommunicatorObserver> observer, LogContext logContext);

  /// Succeeds when the proxy opened a tunnel to the URI's host and port.
  void EstablishTunnel(const Uri& uri, ByteStream& stream, const CancellationToken& token);
  HandshakeResponse Handshake(const Uri& uri, ByteStream& stream,
                              const ClientWebSocketOptions& options,
                              const CancellationToken& token);

  static std::string BuildTunnelRequest(const Uri& uri);
  static std::string BuildHandshakeRequest(const Uri& uri, const ClientWebSocketOptions& options,
                                           const std::string& secKey);
  /// A random key and the Sec-WebSocket-Accept value that RFC 6455 derives from it.
  static std::pair<std::string, std::string> CreateSecKeyAndSecWebSocketAccept();
  /// One line, read a byte at a time; ends at CR LF or at the end of the stream.
  static std::string ReadLine(ByteStream& stream);

 private:
  HandshakeResponse ParseAndValidateHandshakeResponse(ByteStream& stream,
                                                      const ClientWebSocketOptions& options,
                                                      const std::string& expectedAccept);
  void ValidateAndTrackHeader(const std::string& targetName, const std::string& targetValue,
                              const std::string& foundName, const std::string& foundValue,
                              bool& foundHeader);
  /// Fails the upgrade unless every extension that the answer accepts was offered, each once,
  /// with parameters that it defines and that the offer allows. `accepted` gathers the names
  /// accepted so far, over all extension header lines.
  void ValidateExtensions(const std::string& value, const std::vector<std::string>& requested,
                          std::vector<std::string>& accepted);

  std::shared_ptr<IHttpCommunicatorObserver> _observer;
  LogContext _logContext;
};

/// Connects ws:// and wss:// URIs: TCP (straight or to a proxy), the proxy tunnel, TLS with the
/// chain and host name verified, and the upgrade. All of it is bounded by the handshake time-out.
class DefaultWebSocketConnector : public IWebSocketConnector {
 public:
  DefaultWebSocketConnector(std::shared_ptr<HttpCommunicator> httpCommunicator,
                            std::shared_ptr<IWebSocketConnectorObserver> observer,
                            int handshakeTimeoutMs, TlsSettings tls = {});

  WebSocketConnectResult Connect(const Uri& uri, const ClientWebSocketOptions& options,
                                 const CancellationToken& token) override;

  /// Connects to the first address of `host` that accepts.
  std::unique_ptr<TcpStream> ConnectInternal(const std::string& host, int port,
                                             const CancellationToken& token);

 private:
  std::shared_ptr<HttpCommunicator> _httpCommunicator;
  std::shared_ptr<IWebSocketConnectorObserver> _observer;
  std::chrono::milliseconds _handshakeTimeout;
  TlsSettings _tls;
};

}  // namespace net::messaging::websocket
