#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "net/messaging/client/library/authorization_service.h"
#include "net/messaging/client/library/connection.h"
#include "net/messaging/client/library/delivery.h"
#include "net/messaging/client/library/message_sender.h"
#include "net/messaging/common/exceptions.h"

namespace net::messaging {

/// The state of a session client; a plain integer, as its first change is one compare-exchange.
struct ClientState {
  static constexpr int32_t Initial = 0;
  static constexpr int32_t Connecting = 1;
  static constexpr int32_t Connected = 2;
  static constexpr int32_t ConnectAttemptFailed = 3;
  static constexpr int32_t Disconnecting = 4;
  static constexpr int32_t Disconnected = 5;
};

enum class ReconnectReason : int32_t {
  HeartbeatLost = 0,
  TransportStopped = 1,
  NetworkLost = 2,
  PauseResume = 3,
  Migration = 4,
};
const char* ReconnectReasonName(ReconnectReason reason);

enum class ReconnectErrorReason : int32_t {
  Unknown = 0,
  SessionError = 1,
  NoNetworkConnection = 2,
  NotResumed = 3,
  Canceled = 4,
  Disposed = 5,
};

enum class ErrorReason : int32_t {
  SenderTerminated = 0,
  ProtocolErrorOccurred = 1,
  TransportNotAvailable = 2,
};

/// The network stayed unavailable through every configured check.
class NoNetworkConnectionException : public CommunicationException {
 public:
  using CommunicationException::CommunicationException;
};

/// Hears about reconnects and errors besides the client's events.
class IConnectionObserver {
 public:
  virtual ~IConnectionObserver() = default;
  virtual void Reconnect(ReconnectReason reason, const std::string& message,
                         std::exception_ptr failure) = 0;
  virtual void ReconnectFailed(ReconnectReason reason, ReconnectErrorReason error,
                               const std::string& message, std::exception_ptr failure) = 0;
  virtual void ErrorOccurred(ErrorReason reason, const std::string& message,
                             std::exception_ptr failure) = 0;
};

class NullConnectionObserver final : public IConnectionObserver {
 public:
  void Reconnect(ReconnectReason, const std::string&, std::exception_ptr) override {}
  void ReconnectFailed(ReconnectReason, ReconnectErrorReason, const std::string&,
                       std::exception_ptr) override {}
  void ErrorOccurred(ErrorReason, const std::string&, std::exception_ptr) override {}
};

/// One logical real-time session over changing connections. Calls block until their work is
/// done; events are raised on the library's threads and must be quick and thread-safe.
class ICordaneClient {
 public:
  virtual ~ICordaneClient() = default;

  Event<const std::string&> Connected;  ///< the destination
  Event<> ConnectionInterrupted;
  Event<> Reconnecting;
  Event<> Reconnected;
  Event<> GracefullyDisconnected;
  Event<std::exception_ptr> ReconnectFailed;
  Event<std::exception_ptr> ErrorOccurred;
  Event<> HeartbeatLost;
  Event<> HeartbeatRestored;
  Event<> Disconnected;
  Event<const std::string&> Delivered;  ///< the id a receipt named
  /// Messages the message handler did not take; each handler returns before the next runs.
  Event<const TextMessage&> Received;
  Event<> Paused;
  Event<> ResumeFailed;

  /// Connected, or connecting (a reconnect counts as connected).
  virtual bool IsConnected() const = 0;
  virtual std::optional<std::string> SessionId() const = 0;
  /// Authorises and connects once; answers the destination. Throws what the last try threw.
  virtual std::string Connect(std::shared_ptr<const IConnectionEndpoint> endpoint,
                              const CancellationToken& token) = 0;
  virtual void Disconnect() = 0;
  /// Numbers the message and queues it; the completion is true once the server confirmed it.
  virtual Completion<bool> Send(std::shared_ptr<TextMessage> message,
                                CancellationToken token = {}) = 0;
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  /// Returns at once; the reaction runs on a thread of its own.
  virtual void SetNetworkAvailable(bool available) = 0;
  /// Applies at the next Connect.
  virtual void SetProxy(const std::string& host, int port) = 0;
};

/// The session client: WebSocket first and long polling as the fallback, reconnects after a
/// lost heartbeat, a stopped transport, a lost network or a pause, and keeps outgoing messages
/// across reconnects. Its reactions to connection events run on threads of their own, which hold
/// the client alive: it is always made with std::make_shared.
class CordaneClient final : public ICordaneClient,
                            public std::enable_shared_from_this<CordaneClient> {
 public:
  using ConnectionFactory = std::function<std::shared_ptr<IConnection>()>;
  using Routine = std::function<std::shared_ptr<IConnection>(const CancellationToken&)>;
  using Strategy =
      std::function<std::shared_ptr<IConnection>(const Routine&, const CancellationToken&)>;
  /// True when the message was consumed and is not raised as Received.
  using Handler = std::function<bool(IConnection&, const TextMessage&)>;

  CordaneClient(ConnectionFactory connectionFactory, CordaneClientSettings settings,
                std::shared_ptr<IAuthorizationService> authorizationService,
                std::shared_ptr<IConnectionObserver> connectionObserver,
                std::shared_ptr<IDeliveryObserver> deliveryObserver, LogContext logContext);
  ~CordaneClient() override;

  bool IsConnected() const override;
  std::optional<std::string> SessionId() const override;
  std::string Connect(std::shared_ptr<const IConnectionEndpoint> endpoint,
                      const CancellationToken& token) override;
  void Disconnect() override;
  Completion<bool> Send(std::shared_ptr<TextMessage> message,
                        CancellationToken token = {}) override;
  void Pause() override;
  void Resume() override;
  void SetNetworkAvailable(bool available) override;
  void SetProxy(const std::string& host, int port) override;

  int32_t State() const { return _state.load(); }
  bool IsNetworkAvailable() const { return _isNetworkAvailable.load(); }
  /// Sees every received message before Received; none is set by default.
  void SetMessageHandler(Handler handler);
  /// Calls the reconnect routine once or more; the default calls it once.
  void SetReconnectStrategy(Strategy strategy);
  /// Sends at once on `connection`, also while sending is suspended.
  bool SendPassThrough(const std::shared_ptr<IConnection>& connection,
                       std::shared_ptr<TextMessage> message, const CancellationToken& token);
  /// Holds the queue: only pass-through messages go out until the next reconnect resumes it.
  void SuspendSend() { _sender->Suspend(); }
  /// Queues a message the server refused, to be sent again before the queue once resumed.
  void HandleSendRejected(std::shared_ptr<TextMessage> message);
  /// The same endpoint at another address, keeping the session; used from the next reconnect.
  void UpdateEndpoint(const std::string& address);
  void ResetConnection() { RecreateConnectionSlot(); }
  void Unsubscribe(IConnection& connection);
  /// One reconnect; a failure is reported to the observer and as ReconnectFailed.
  void Reconnect(ReconnectReason reason, Strategy strategy = nullptr);
  /// Returns once the network is reported available; throws NoNetworkConnectionException when it
  /// stays unavailable through every delay.
  void WaitForNetworkConnection(const std::vector<std::chrono::milliseconds>& delays,
                                const CancellationToken& token);

  /// The default reconnect strategy: the routine, once.
  static std::shared_ptr<IConnection> PassThroughStrategy(const Routine& routine,
                                                          const CancellationToken& token);

 private:
  using Slot = Completion<std::shared_ptr<IConnection>>;
  struct Subscription {
    std::shared_ptr<IConnection> connection;
    uint64_t delivered, received, lost, restored, error, stopped;
  };

  std::shared_ptr<const IConnectionEndpoint> CurrentEndpoint() const;
  void SetEndpoint(std::shared_ptr<const IConnectionEndpoint> endpoint);
  Slot CurrentSlot() const;
  void RecreateConnectionSlot();
  std::shared_ptr<IConnection> GetConnection(const CancellationToken& token);
  std::shared_ptr<IConnection> RunRoutine(const Routine& routine, const CancellationToken& token);
  std::shared_ptr<IConnection> ConnectRoutine(const CancellationToken& token);
  std::shared_ptr<IConnection> ReconnectRoutine(const CancellationToken& token);
  std::shared_ptr<IConnection> CreateAndStartConnectionStrategy(const CancellationToken& token);
  std::shared_ptr<IConnection> CreateAndStartConnection(TransportType type,
                                                        const CancellationToken& token);
  void Subscribe(const std::shared_ptr<IConnection>& connection);
  void TeardownConnection(bool graceful = true);
  CancellationToken NewConnectionToken();
  void SetState(int32_t state) { _state.store(state); }
  /// Runs `work` on a thread of its own that keeps the client alive.
  void Detach(std::function<void(CordaneClient&)> work);

  void OnMessageReceived(IConnection& connection, const TextMessage& message);
  void OnHeartbeatLost(const std::shared_ptr<IConnection>& connection);
  void OnHeartbeatRestored();
  void OnTransportStopped(const std::shared_ptr<IConnection>& connection, std::exception_ptr error);
  void OnProtocolError(const std::shared_ptr<IConnection>& connection, const std::string& text);
  void OnSenderTerminated(std::exception_ptr error);
  /// The transparent steps: interrupt and stop the published connection; false when there is
  /// none to get.
  bool GiveUpConnection(const std::string& prefix, const std::string& cause);
  void StopOnNetworkLost();
  void StopOnPause();

  ConnectionFactory _connectionFactory;
  std::shared_ptr<IAuthorizationService> _authService;
  CordaneClientSettings _settings;
  LogContext _logContext;
  std::shared_ptr<IConnectionObserver> _observer;
  std::shared_ptr<IDeliveryManager> _deliveryManager;
  std::unique_ptr<MessageSender> _sender;

  std::atomic<int32_t> _state = ClientState::Initial;
  std::atomic<bool> _isNetworkAvailable = true;
  std::atomic<bool> _paused = false;
  std::atomic<int32_t> _heartbeatLossCount = 0;
  std::atomic<bool> _useFallbackAsPreferredTransportType = false;
  /// Set by Disconnect before it cancels the running connect: no reconnect may start after it.
  std::atomic<bool> _disconnectRequested = false;

  mutable std::mutex _mutex;  // everything below
  Slot _connectionSlot;
  std::optional<CancellationSource> _connectionCts;
  std::shared_ptr<const IConnectionEndpoint> _endpoint;
  std::chrono::steady_clock::time_point _pauseTime;
  std::string _pauseText;  // the pause's local time, for the log
  std::optional<std::string> _proxyHost;
  int _proxyPort = 0;
  Handler _messageHandler;
  Strategy _reconnectStrategy;
  std::map<IConnection*, Subscription> _subscriptions;
  std::optional<uint64_t> _terminatedSubscription;
};

}  // namespace net::messaging
