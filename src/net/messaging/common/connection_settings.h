#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "net/messaging/common/uri.h"

namespace net::messaging {

class WebProxy;

/// The description of the client that is sent when a session is authorised.
struct ClientInfo {
  std::string version;
  std::string runtime;
  std::string osName;
  std::string osVersion;
  std::optional<std::string> browser;

  /// "Cordane Client SDK. Version V. [runtime="R", osName="N", osVersion="O"]"; no browser.
  std::string ToString() const;
};

/// Extra parameters sent with every authorisation; shared by the endpoints copied from one.
using ExtraParams = std::map<std::string, std::string>;

/// The server endpoint of a messaging connection: where sessions are authorised, where the node
/// is, the credential or session, and the proxy. Endpoints never change: the With operations
/// give a new one (or this one, when nothing changes).
class IConnectionEndpoint : public std::enable_shared_from_this<IConnectionEndpoint> {
 public:
  virtual ~IConnectionEndpoint() = default;
  /// The host name sent in the STOMP CONNECT frame.
  virtual std::string Host() const = 0;
  virtual int Port() const = 0;
  /// True when the node's scheme is "https".
  virtual bool Secure() const = 0;
  /// The destination that the STOMP session subscribes and sends to.
  virtual std::string Destination() const = 0;
  /// The socket session that authorisation returned; sent as "socket_session".
  virtual std::optional<std::string> SessionId() const = 0;
  /// The credential presented to obtain a session; absent once a session is held.
  virtual std::optional<std::string> AccessToken() const = 0;
  /// Where sessions are authorised and prolonged.
  virtual const messaging::Uri& AuthUri() const = 0;
  /// The messaging node: scheme "http" or "https", host, port and path.
  virtual const messaging::Uri& Uri() const = 0;
  virtual std::optional<messaging::ClientInfo> ClientInfo() const = 0;
  virtual std::shared_ptr<const messaging::ExtraParams> ExtraParams() const = 0;
  virtual std::string ProxyHost() const = 0;
  virtual int ProxyPort() const = 0;
  virtual bool HasProxy() const = 0;

  virtual std::shared_ptr<const IConnectionEndpoint> WithSession(
      const std::optional<std::string>& sessionId) const = 0;
  virtual std::shared_ptr<const IConnectionEndpoint> WithAddress(
      const std::string& address, const std::optional<std::string>& sessionId) const = 0;
  virtual std::shared_ptr<const IConnectionEndpoint> WithExtraParams(
      std::shared_ptr<const messaging::ExtraParams> extraParams) const = 0;
  virtual std::shared_ptr<const IConnectionEndpoint> WithClientInfo(
      std::optional<messaging::ClientInfo> clientInfo) const = 0;
  virtual std::shared_ptr<const IConnectionEndpoint> WithProxy(const std::string& host,
                                                               int port) const = 0;
};

/// Whether outgoing messages may be compressed, and which ones.
struct CompressionSettings {
  static constexpr size_t kDefaultCompressionMinSizeBoundary = 1536;
  using Policy = std::function<bool(const std::vector<uint8_t>&)>;

  /// Enabled without a policy compresses the messages longer than 1536 bytes; disabled never
  /// compresses, whatever policy is given.
  explicit CompressionSettings(bool enabled = false, Policy policy = nullptr);
  bool Enabled;
  Policy CompressionPolicy;
};

/// One value of a transport's parameter table, as the server's JSON gave it.
using TransportParameter = std::variant<std::monostate, bool, int64_t, double, std::string>;

/// One sub-protocol offered by the server for a transport.
struct SubProtocolSettings {
  std::string type;
  std::string version;
  std::string qualifiedName;
};

/// One transport offered by the server in the session authorisation.
struct TransportSettings {
  std::string type;  ///< "websocket" or "long-polling"
  std::vector<SubProtocolSettings> subProtocols;
  std::map<std::string, TransportParameter> parameters;
};

/// The value as a 32-bit integer, when it converts to one.
std::optional<int32_t> ToInt32(const TransportParameter& value);

enum class TransportType : int32_t { WebSocket = 0, HttpLongPolling = 1 };
enum class TransferMode : int32_t { Binary = 1, Text = 2 };
const char* TransportTypeName(TransportType type);
const char* TransferModeName(TransferMode mode);

/// How the client confirms deliveries, and so which STOMP acknowledgement mode it subscribes with.
enum class DeliveryStrategyType : int32_t { Auto = 0, Individual = 1, Multiple = 2 };

/// The session client's settings; the protocol stack reads the heart-beat and delivery ones.
struct CordaneClientSettings {
  static inline const std::vector<std::chrono::milliseconds> DefaultNoInternetCheckDelaysMs{
      std::chrono::milliseconds(1000), std::chrono::milliseconds(1000),
      std::chrono::milliseconds(1000)};

  CompressionSettings Compression = CompressionSettings();
  TransportType PreferredTransportType = TransportType::WebSocket;
  /// Retries of one connect-strategy run, shared by both transports.
  int32_t TransportConnectRetryCount = 3;
  /// The wait before a retry after a plain connect failure.
  int32_t ConnectRetryDelayMilliseconds = 500;
  TransportType FallbackTransportType = TransportType::HttpLongPolling;
  TransferMode PreferredTransferMode = TransferMode::Binary;
  /// Waits while no network is reported, before a reconnect; empty: fail at the first check.
  std::vector<std::chrono::milliseconds> NoInternetCheckDelays = DefaultNoInternetCheckDelaysMs;
  /// Read by the messaging client's reconnect strategy, not by the session client.
  bool ReconnectRetryOnlyWhenNoInternet = false;
  DeliveryStrategyType DeliveryStrategy = DeliveryStrategyType::Multiple;
  /// Stop the connection on pause and reconnect on resume.
  bool TransparentPauseResumeHandling = false;
  /// The longest pause after which Resume still resumes.
  std::chrono::milliseconds TransparentPauseResumeHandlingTimeout{30000};
  std::chrono::milliseconds SendHeartbeatInterval{0};
  std::chrono::milliseconds ReceiveHeartbeatInterval{0};
  std::chrono::milliseconds HeartbeatCheckInterval{100};
  float HeartbeatTolerance = 0.75f;
  /// Heart-beat losses tolerated before a reconnect (0 and 1: the first one reconnects).
  int32_t HeartbeatLossToleranceCount = 0;
  /// Absent: the library's default client info.
  std::optional<messaging::ClientInfo> ClientInfo;
};

/// Everything one connection attempt needs.
struct ConnectionRequest {
  /// Takes the next id of the process (the text 1 for the first request).
  ConnectionRequest(std::shared_ptr<const IConnectionEndpoint> endpoint,
                    CompressionSettings compressionSettings, TransportType preferredTransportType,
                    TransferMode preferredTransferMode,
                    std::optional<std::vector<TransportSettings>> transportsSettings,
                    int handshakeFrameTimeoutMs = 5000);

  std::string ConnectionId;
  CompressionSettings Compression = CompressionSettings();
  TransportType PreferredTransportType;
  TransferMode PreferredTransferMode;
  std::optional<std::vector<TransportSettings>> TransportsSettings;
  std::chrono::milliseconds HandshakeFrameTimeout;
  std::shared_ptr<const IConnectionEndpoint> Endpoint;
};

}  // namespace net::messaging
