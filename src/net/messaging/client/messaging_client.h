#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "net/api/dto_formatter.h"
#include "net/messaging/client/library/cordane_client.h"
#include "net/messaging/client/messaging_client_observer.h"
#include "net/messaging/client/messaging_client_settings.h"
#include "net/messaging/client/messaging_envelope.h"
#include "net/messaging/client/messaging_matching_api.h"
#include "net/messaging/client/messaging_subscription.h"
#include "net/messaging/common/cancellation.h"
#include "net/messaging/common/event.h"

namespace net::messaging {

/// Keeps one application-level messaging session alive: asks the matching service for a node,
/// connects a fresh session client to it, retries every `ReconnectRetryDelay` until it succeeds,
/// and starts anew after a fatal session error. Received messages go to the subscriptions of
/// their "message-type", which may confirm them.
///
/// Its loops and the session client's events run on worker threads that hold the client alive,
/// so it is always made with std::make_shared. Start, Restart and Dispose return at once; Stop,
/// Pause and Resume block until done and must not be called on the main thread.
class MessagingClient : public std::enable_shared_from_this<MessagingClient> {
 public:
  using Parameters = IMessagingMatchingApi::Parameters;
  /// Supplies the matching parameters before each attempt; may block, honouring the token.
  using MatchingParametersSource = std::function<Parameters(const CancellationToken&)>;

  MessagingClient(std::shared_ptr<const IDtoFormatter> dtoFormatter,
                  std::shared_ptr<IMessagingMatchingApi> matchingApi, std::string matchingUrl,
                  MatchingParametersSource getMatchingParameters,
                  CordaneClient::ConnectionFactory connectionFactory,
                  MessagingClientSettings settings,
                  std::shared_ptr<IAuthorizationService> authorizationService,
                  std::shared_ptr<IMessagingClientObserver> messagingClientObserver,
                  std::shared_ptr<IConnectionObserver> connectionObserver,
                  std::shared_ptr<IDeliveryObserver> deliveryObserver,
                  std::shared_ptr<IMessagingConfirmationObserver> confirmationObserver,
                  LogContext logContext);
  virtual ~MessagingClient();

  bool IsConnected() const;
  MessagingClientState State() const { return _state.load(); }

  /// Begins the connect loop on a thread of its own; nothing when already running.
  /// Throws ObjectDisposedException after Dispose.
  void Start();
  /// Ends the session and the connect loop. Throws ObjectDisposedException after Dispose.
  void Stop();
  void Pause();
  void Resume();
  void SetNetworkAvailable(bool isNetworkAvailable);
  void SetProxy(const std::string& host, int port);
  /// Final: cancels the loops, reports the subscriptions left and tears the session down on a
  /// thread of its own.
  void Dispose();
  /// Blocks until no loop or teardown of this client runs any more, or `limit` has passed.
  bool WaitUntilIdle(std::chrono::milliseconds limit);

  /// Every message of `type` goes to `subscription`; typed forms: messaging_subscription_io.h.
  MessagingSubscriptionToken Subscribe(std::shared_ptr<IMessagingSubscription> subscription);
  template <class TDto>
  MessagingSubscriptionToken Subscribe(const std::string& type,
                                       typename MessagingSubscription<TDto>::Handler handler);
  void Unsubscribe(const std::shared_ptr<IMessagingSubscription>& subscription);
  /// Drops every subscription of every type; their messages then arrive as unsubscribed.
  void UnsubscribeAll();

  /// A message whose type no subscription takes: (type, payload).
  Event<const std::string&, const std::string&> UnsubscribedDtoReceived;

 protected:
  /// Matches, builds the endpoint and connects a new session client.
  virtual std::shared_ptr<CordaneClient> GetConnectedClient(const CancellationToken& token);
  virtual std::shared_ptr<CordaneClient> CreateCordaneClient();

 private:
  struct Handlers {
    Event<>::Id connected = 0, interrupted = 0, reconnecting = 0, reconnected = 0,
                reconnectFailed = 0, errorOccurred = 0, graceful = 0, heartbeatLost = 0,
                heartbeatRestored = 0, disconnected = 0, delivered = 0, received = 0, paused = 0,
                resumeFailed = 0;
  };

  void Restart();
  void TryConnectUntilSuccess(const CancellationToken& token);
  void TeardownClient(const std::shared_ptr<CordaneClient>& client);
  std::shared_ptr<IConnection> ReconnectStrategy(const CordaneClient::Routine& reconnectRoutine,
                                                 const CancellationToken& token);
  void SetState(MessagingClientState state);
  CancellationToken RenewConnectingCancellationToken();
  std::shared_ptr<CordaneClient> TakeClient();
  std::shared_ptr<CordaneClient> CurrentClient() const;
  /// Runs `work` on a thread of its own that holds the client alive and is counted as a loop.
  void Detach(std::function<void(MessagingClient&)> work);

  void OnReceived(const TextMessage& message);
  void Dispatch(const std::shared_ptr<MessageData>& data);
  void ConfirmMessage(const std::shared_ptr<MessageData>& data);

  std::shared_ptr<const IDtoFormatter> _dtoFormatter;
  std::shared_ptr<IMessagingMatchingApi> _matchingApi;
  std::string _matchingUrl;
  MatchingParametersSource _getMatchingParameters;
  CordaneClient::ConnectionFactory _connectionFactory;
  MessagingClientSettings _settings;
  std::shared_ptr<IAuthorizationService> _authorizationService;
  std::shared_ptr<IMessagingClientObserver> _messagingClientObserver;
  std::shared_ptr<IConnectionObserver> _connectionObserver;
  std::shared_ptr<IDeliveryObserver> _deliveryObserver;
  std::shared_ptr<IMessagingConfirmationObserver> _confirmationObserver;
  LogContext _logContext;
  CancellationSource _disposeCts;

  std::atomic<bool> _running = false;
  std::atomic<bool> _disposed = false;
  std::atomic<bool> _isNetworkAvailable = true;
  std::atomic<bool> _isPaused = false;
  std::atomic<MessagingClientState> _state = MessagingClientState::Created;

  mutable std::mutex _mutex;  // the fields below
  std::optional<CancellationSource> _connectingCancellationTokenSource;
  std::shared_ptr<CordaneClient> _client;
  std::map<CordaneClient*, Handlers> _handlers;
  std::string _proxyHost;
  int _proxyPort = 0;

  std::mutex _subscriptionsSync;
  std::map<std::string, std::vector<std::shared_ptr<IMessagingSubscription>>> _subscriptions;

  std::mutex _loopsMutex;
  std::condition_variable _loopsIdle;
  int _loops = 0;
};

/// A call on a messaging client after its Dispose.
class ObjectDisposedException : public std::logic_error {
 public:
  explicit ObjectDisposedException(const std::string& objectName)
      : std::logic_error("Cannot access a disposed object.\nObject name: '" + objectName + "'.") {}
};

}  // namespace net::messaging
