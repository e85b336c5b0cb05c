/*
 * Keeps one session client connected and hands its received messages to subscribers by payload
 * type. A connect loop fetches matching parameters, asks the matching service for an address, then
 * creates, wires and connects a session client; failures are retried after a delay, and a lost
 * session leads back to the same loop through Restart. Connecting, restarting and confirming run
 * on detached threads that share ownership of this object. The current client, handler ids, proxy
 * and connect source share one lock; subscriptions have their own. The duplicate guard at the end
 * tracks messages awaiting confirmation.
 */
#include "net/messaging/client/messaging_client.h"

#include <algorithm>
#include <mutex>
#include <thread>

#include "engine/enum_names.h"
#include "net/api/dto_formatter_io.h"

#include "net/messaging/client/library/connection_endpoint.h"

namespace net::messaging {
namespace {

const Logger kMessagingClientLog("MessagingClient");

constexpr const char* kObjectName = "MessagingClient";
constexpr const char* kAuthPath = "/auth";

/// Scratch lists for the subscribers of one received message, shared by every client of the
/// process: a list is taken, filled under the subscription lock and given back after the
/// dispatch, so that a received message allocates no list of its own once the pool is warm.
class SubscriberListPool {
 public:
  using List = std::vector<std::shared_ptr<IMessagingSubscription>>;

  /// Gives the list back when the dispatch ends, also through an error.
  class Lease {
   public:
    // The list is moved out of the pool and back, so its buffer travels with it and two leases
    // never share one. Copying is deleted because a copy would give back a second list.
    Lease() : _list(Take()) {}
    ~Lease() { Give(std::move(_list)); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    List& operator*() { return _list; }
    List* operator->() { return &_list; }

   private:
    List _list;
  };

 private:
  /// More lists than receiving threads are never needed at once.
  static constexpr std::size_t kKept = 8;

  struct Shelf {
    std::mutex Mutex;
    std::vector<List> Free;
  };
  /// Made once and never destroyed: a receiving thread may still give a list back while the
  /// process ends.
  static Shelf& Lists() {
    static Shelf* const shelf = new Shelf;
    return *shelf;
  }

  static List Take() {
    Shelf& shelf = Lists();
    std::lock_guard lock(shelf.Mutex);
    if (shelf.Free.empty()) return {};
    List list = std::move(shelf.Free.back());
    shelf.Free.pop_back();
    return list;
  }

  static void Give(List list) {
    // The entries go, the room stays: a list back in the pool keeps no subscription, and so no
    // handler's captures, alive after it was unsubscribed.
    list.clear();
    Shelf& shelf = Lists();
    std::lock_guard lock(shelf.Mutex);
    if (shelf.Free.size() < kKept) shelf.Free.push_back(std::move(list));
  }
};

bool IsCancellation(const std::exception_ptr& error) {
  // An exception_ptr can only be examined by throwing it again; the catch also matches types
  // derived from OperationCanceledException. The pointer must not be null, as rethrowing a null
  // one is undefined.
  try {
    std::rethrow_exception(error);
  } catch (const OperationCanceledException&) {
    return true;
  } catch (...) {
    return false;
  }
}

/// The errors that a reconnect must not retry: a cancellation or a refused session.
bool EndsReconnect(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const OperationCanceledException&) {
    return true;
  } catch (const UnauthorizedAccessException&) {
    return true;
  } catch (const AuthorizationRetriesFailedException&) {
    return true;
  } catch (const AuthorizationUnsuccessStatusCodeException&) {
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

std::string_view MessagingClientStateName(MessagingClientState state) {
  return engine::EnumName(state);
}

// The token holds the client weakly, so it may outlive the client and then does nothing. A second
// call finds nothing to remove, unless the same subscription was registered again in between.
void MessagingSubscriptionToken::Unsubscribe() {
  if (!_subscription) return;
  if (auto client = _client.lock()) client->Unsubscribe(_subscription);
}

MessagingClient::MessagingClient(
    std::shared_ptr<const IDtoFormatter> dtoFormatter,
    std::shared_ptr<IMessagingMatchingApi> matchingApi, std::string matchingUrl,
    MatchingParametersSource getMatchingParameters,
    CordaneClient::ConnectionFactory connectionFactory, MessagingClientSettings settings,
    std::shared_ptr<IAuthorizationService> authorizationService,
    std::shared_ptr<IMessagingClientObserver> messagingClientObserver,
    std::shared_ptr<IConnectionObserver> connectionObserver,
    std::shared_ptr<IDeliveryObserver> deliveryObserver,
    std::shared_ptr<IMessagingConfirmationObserver> confirmationObserver, LogContext logContext)
    : _dtoFormatter(std::move(dtoFormatter)),
      _matchingApi(std::move(matchingApi)),
      _matchingUrl(std::move(matchingUrl)),
      _getMatchingParameters(std::move(getMatchingParameters)),
      _connectionFactory(std::move(connectionFactory)),
      _settings(std::move(settings)),
      _authorizationService(std::move(authorizationService)),
      _messagingClientObserver(std::move(messagingClientObserver)),
      _connectionObserver(std::move(connectionObserver)),
      _deliveryObserver(std::move(deliveryObserver)),
      _confirmationObserver(std::move(confirmationObserver)),
      _logContext(std::move(logContext)) {
  UnsubscribedDtoReceived.Subscribe([](const std::string&, const std::string&) {});
}

MessagingClient::~MessagingClient() = default;

bool MessagingClient::IsConnected() const {
  auto client = CurrentClient();
  return client && client->IsConnected();
}

std::shared_ptr<CordaneClient> MessagingClient::CurrentClient() const {
  std::lock_guard lock(_mutex);
  return _client;
}

// Reads and clears the pointer in one step under the lock, so of several threads that want to tear
// the client down just one receives it; the others get null.
std::shared_ptr<CordaneClient> MessagingClient::TakeClient() {
  std::lock_guard lock(_mutex);
  return std::exchange(_client, nullptr);
}

void MessagingClient::SetState(MessagingClientState state) {
  // The exchange limits reports to real changes. A failed connect sets Disconnected in
  // GetConnectedClient and again in TryConnectUntilSuccess, yet the second call finds the state
  // unchanged and reports nothing.
  const MessagingClientState previous = _state.exchange(state);
  if (previous != state) _messagingClientObserver->StateChanged(previous, state);
}

CancellationToken MessagingClient::RenewConnectingCancellationToken() {
  std::lock_guard lock(_mutex);
  // The old source is cancelled before it is replaced, so a connect loop still running on the
  // earlier token stops and does not compete with the one about to start.
  if (_connectingCancellationTokenSource) _connectingCancellationTokenSource->Cancel();
  _connectingCancellationTokenSource.emplace();
  return _connectingCancellationTokenSource->Token();
}

// Runs `work` on its own thread with shared ownership of this object, so the object must already
// be owned by a shared_ptr: otherwise shared_from_this throws std::bad_weak_ptr, as it would in
// the constructor.
void MessagingClient::Detach(std::function<void(MessagingClient&)> work) {
  auto self = shared_from_this();
  {
    std::lock_guard lock(_loopsMutex);
    // Counted before the thread exists, so WaitUntilIdle cannot see zero between this call and the
    // thread's first instruction.
    ++_loops;
  }
  std::thread([self, work = std::move(work)] {
    try {
      work(*self);
    } catch (const OperationCanceledException&) {
      kMessagingClientLog.Debug(self->_logContext, "Task is canceled", std::current_exception());
    } catch (...) {
      // Nobody waits for these: a failure that escapes is logged and the other loops go on.
      kMessagingClientLog.Error(self->_logContext, "Task is faulted", std::current_exception());
    }
    // The lock is a local of the thread function and is released before the captured `self`, so
    // the mutex still exists when it is unlocked, even if this thread is the last owner.
    std::lock_guard lock(self->_loopsMutex);
    --self->_loops;
    self->_loopsIdle.notify_all();
  }).detach();
}

bool MessagingClient::WaitUntilIdle(std::chrono::milliseconds limit) {
  std::unique_lock lock(_loopsMutex);
  // True once no detached work is left, false if the limit passes first. Called from detached work
  // it cannot succeed, as that work is counted itself.
  return _loopsIdle.wait_for(lock, limit, [this] { return _loops == 0; });
}

void MessagingClient::Start() {
  if (_disposed) throw ObjectDisposedException(kObjectName);
  if (_running.exchange(true)) return;
  const CancellationToken token = RenewConnectingCancellationToken();
  Detach([token](MessagingClient& client) { client.TryConnectUntilSuccess(token); });
}

void MessagingClient::TryConnectUntilSuccess(const CancellationToken& token) {
  const CancellationToken disposed = _disposeCts.Token();
  // Stop clears `_running`, Pause sets `_isPaused` and Dispose cancels `disposed`. The other token
  // is cancelled by Stop, by a newer attempt, or by a Pause that finds no client.
  while (_running && !_isPaused && !disposed.IsCancellationRequested() &&
         !token.IsCancellationRequested()) {
    kMessagingClientLog.Info(_logContext, "Connecting...");
    SetState(MessagingClientState::Connecting);
    std::exception_ptr failure;
    try {
      std::shared_ptr<CordaneClient> client;
      {
        CancellationSource linked = CancellationSource::Linked({token, disposed});
        client = GetConnectedClient(linked.Token());
      }
      // Checked and stored under the lock that Stop cancels under and Dispose takes the client
      // under: a stop or disposal that comes as the connect completes either finds the client
      // stored, or is seen here, and no session client outlives it unnoticed.
      bool cancelled = false;
      {
        std::lock_guard lock(_mutex);
        cancelled = token.IsCancellationRequested() || disposed.IsCancellationRequested();
        if (!cancelled) _client = client;
      }
      if (cancelled) {
        // Nobody else knows this client, since it was not stored, so it has to be torn down here.
        // The throw lands in the catch below and takes the cancellation path.
        TeardownClient(client);
        throw OperationCanceledException();
      }
      kMessagingClientLog.Info(_logContext, "Connected");
      SetState(MessagingClientState::Connected);
      return;
    } catch (...) {
      failure = std::current_exception();
    }
    // A cancellation is final, while other errors are retried for as long as the loop condition
    // holds. Unlike in ReconnectStrategy, a refused session is retried here too.
    if (IsCancellation(failure)) {
      kMessagingClientLog.Debug(_logContext, "Connection canceled", failure);
      SetState(MessagingClientState::Disconnected);
      _messagingClientObserver->ConnectFailed(failure);
      return;
    }
    kMessagingClientLog.Warn(_logContext, "Failed to connect. Retrying...", failure);
    SetState(MessagingClientState::Disconnected);
    _messagingClientObserver->ConnectFailed(failure);
    kMessagingClientLog.Info(
        _logContext,
        "Retrying connect in " + std::to_string(_settings.ReconnectRetryDelay.count()) + "ms.");
    // Disposal cuts the delay short; a cancelled `token` is noticed when the delay is over and the
    // loop condition is read again. The exception ends in Detach, which logs it as a cancelled
    // task.
    if (disposed.WaitFor(_settings.ReconnectRetryDelay)) throw OperationCanceledException();
  }
}

std::shared_ptr<CordaneClient> MessagingClient::GetConnectedClient(const CancellationToken& token) {
  Parameters parameters;
  try {
    parameters = _getMatchingParameters(token);
  } catch (...) {
    throw MessagingMatchingException("Failed to obtain matching parameters", "", std::nullopt,
                                     std::current_exception());
  }
  const MessagingMatchResponse answer = _matchingApi->Match(_matchingUrl, parameters, token);
  auto extra = std::make_shared<ExtraParams>(
      ExtraParams{{MessagingProtocolConstants::ProtocolVersionParameterName,
                   MessagingProtocolConstants::ProtocolVersion2ParameterValue}});
  // Address, token and destination all come from the match answer, so each connect attempt asks
  // for a new one and reuses none.
  const auto endpoint =
      DefaultConnectionEndpoint::Create(answer.address, answer.token, std::nullopt,
                                        answer.destination, kAuthPath)
          ->WithClientInfo(_settings.ClientInfo)
          ->WithExtraParams(extra);
  std::shared_ptr<CordaneClient> client = CreateCordaneClient();
  try {
    client->Connect(endpoint, token);
  } catch (...) {
    // The handlers are attached already, so a client that failed to connect must be torn down
    // here: the caller never gets it, and its entry in `_handlers` would stay behind.
    TeardownClient(client);
    SetState(MessagingClientState::Disconnected);
    throw;
  }
  return client;
}

std::shared_ptr<CordaneClient> MessagingClient::CreateCordaneClient() {
  auto client =
      std::make_shared<CordaneClient>(_connectionFactory, _settings, _authorizationService,
                                      _connectionObserver, _deliveryObserver, _logContext);
  std::weak_ptr<MessagingClient> weak = weak_from_this();
  client->SetReconnectStrategy(
      [weak](const CordaneClient::Routine& routine, const CancellationToken& token) {
        auto self = weak.lock();
        // With the owner gone there is nobody to decide about retries, so the routine runs once
        // and its result or error stands.
        if (!self) return routine(token);
        return self->ReconnectStrategy(routine, token);
      });
  // Network state and proxy set before this client existed are passed on now. SetNetworkAvailable
  // and SetProxy store the value first and then tell the current client, which this one is not
  // yet.
  client->SetNetworkAvailable(_isNetworkAvailable);
  {
    std::lock_guard lock(_mutex);
    if (!_proxyHost.empty()) client->SetProxy(_proxyHost, _proxyPort);
  }

  // Each handler holds the client weakly: a session client never keeps its owner alive.
  auto with = [weak](auto body) {
    return [weak, body](auto&&... args) {
      if (auto self = weak.lock()) body(*self, args...);
    };
  };
  using S = MessagingClientState;
  Handlers ids;
  ids.connected = client->Connected.Subscribe(with(
      [](MessagingClient& c, const std::string& d) { c._messagingClientObserver->Connected(d); }));
  ids.interrupted = client->ConnectionInterrupted.Subscribe(with([](MessagingClient& c) {
    c.SetState(S::ConnectionInterrupted);
    c._messagingClientObserver->ConnectionInterrupted();
  }));
  ids.reconnecting = client->Reconnecting.Subscribe(with([](MessagingClient& c) {
    c.SetState(S::Reconnecting);
    c._messagingClientObserver->Reconnecting();
  }));
  ids.reconnected = client->Reconnected.Subscribe(with([](MessagingClient& c) {
    c.SetState(S::Reconnected);
    c._messagingClientObserver->Reconnected();
  }));
  // Four events start a new session through Restart: a failed reconnect, an error, a graceful
  // disconnect and a failed resume. The other handlers do not replace the session client.
  ids.reconnectFailed =
      client->ReconnectFailed.Subscribe(with([](MessagingClient& c, std::exception_ptr error) {
        c.SetState(S::Disconnected);
        c._messagingClientObserver->ReconnectFailed(error);
        c.Restart();
      }));
  ids.errorOccurred =
      client->ErrorOccurred.Subscribe(with([](MessagingClient& c, std::exception_ptr error) {
        c.SetState(S::Disconnected);
        c._messagingClientObserver->ErrorOccurred(error);
        c.Restart();
      }));
  ids.graceful = client->GracefullyDisconnected.Subscribe(with([](MessagingClient& c) {
    c.SetState(S::Disconnected);
    c._messagingClientObserver->GracefullyDisconnected();
    c.Restart();
  }));
  ids.heartbeatLost = client->HeartbeatLost.Subscribe(
      with([](MessagingClient& c) { c._messagingClientObserver->HeartbeatLost(); }));
  ids.heartbeatRestored = client->HeartbeatRestored.Subscribe(
      with([](MessagingClient& c) { c._messagingClientObserver->HeartbeatRestored(); }));
  ids.disconnected = client->Disconnected.Subscribe(
      with([](MessagingClient& c) { c._messagingClientObserver->Disconnected(); }));
  ids.delivered = client->Delivered.Subscribe(with([](MessagingClient& c, const std::string& id) {
    c._messagingClientObserver->Delivered(id);
  }));
  ids.received = client->Received.Subscribe(
      with([](MessagingClient& c, const TextMessage& message) { c.OnReceived(message); }));
  ids.paused = client->Paused.Subscribe(with([](MessagingClient& c) {
    c.SetState(S::Paused);
    c._messagingClientObserver->Paused();
  }));
  ids.resumeFailed = client->ResumeFailed.Subscribe(with([](MessagingClient& c) {
    c._messagingClientObserver->ResumeFailed();
    c.Restart();
  }));
  std::lock_guard lock(_mutex);
  _handlers[client.get()] = ids;
  return client;
}

void MessagingClient::TeardownClient(const std::shared_ptr<CordaneClient>& client) {
  if (!client) return;
  Handlers ids;
  {
    std::lock_guard lock(_mutex);
    auto found = _handlers.find(client.get());
    if (found != _handlers.end()) {
      ids = found->second;
      _handlers.erase(found);
    }
  }
  // Detached first, so that the teardown itself reports nothing and restarts nothing.
  client->Connected.Unsubscribe(ids.connected);
  client->ConnectionInterrupted.Unsubscribe(ids.interrupted);
  client->Reconnecting.Unsubscribe(ids.reconnecting);
  client->Reconnected.Unsubscribe(ids.reconnected);
  client->ReconnectFailed.Unsubscribe(ids.reconnectFailed);
  client->ErrorOccurred.Unsubscribe(ids.errorOccurred);
  client->GracefullyDisconnected.Unsubscribe(ids.graceful);
  client->HeartbeatLost.Unsubscribe(ids.heartbeatLost);
  client->HeartbeatRestored.Unsubscribe(ids.heartbeatRestored);
  client->Disconnected.Unsubscribe(ids.disconnected);
  client->Delivered.Unsubscribe(ids.delivered);
  client->Received.Unsubscribe(ids.received);
  client->Paused.Unsubscribe(ids.paused);
  client->ResumeFailed.Unsubscribe(ids.resumeFailed);
  // An error while disconnecting is dropped, because the client is being given up anyway and the
  // flush below still has to run.
  try {
    client->Disconnect();
  } catch (...) {
  }
  // Ids left from the old session are forgotten, so a message the server delivers again in the
  // next one is not reported as a duplicate.
  _confirmationObserver->Flush(false);
}

std::shared_ptr<IConnection> MessagingClient::ReconnectStrategy(
    const CordaneClient::Routine& reconnectRoutine, const CancellationToken& token) {
  while (true) {
    std::exception_ptr failure;
    try {
      return reconnectRoutine(token);
    } catch (...) {
      failure = std::current_exception();
    }
    if (EndsReconnect(failure)) std::rethrow_exception(failure);
    kMessagingClientLog.Error(_logContext, "Reconnect failed", failure);
    // With ReconnectRetryOnlyWhenNoInternet set, a failure while the network is available is
    // final, and one while it is unavailable is retried after the delay. With it unset, both are
    // retried.
    if (_isNetworkAvailable && _settings.ReconnectRetryOnlyWhenNoInternet) {
      kMessagingClientLog.Info(_logContext, "No retry reconnect condition met.");
      std::rethrow_exception(failure);
    }
    kMessagingClientLog.Info(_logContext,
                             "Retrying reconnect after " +
                                 std::to_string(_settings.ReconnectRetryDelay.count()) + "ms.");
    if (token.WaitFor(_settings.ReconnectRetryDelay)) throw OperationCanceledException();
  }
}

void MessagingClient::Restart() {
  if (_isPaused) {
    kMessagingClientLog.Warn(_logContext, "Restart skipped because of paused state");
    return;
  }
  // The session client that raised the event is torn down from another thread: its own event
  // thread must never wait for itself.
  Detach([](MessagingClient& client) {
    // The old client is torn down before a new connect begins; null means that another thread has
    // taken it or none was stored. If Stop came meanwhile, `_running` is false and the connect
    // loop's body is not entered.
    if (auto old = client.TakeClient()) client.TeardownClient(old);
    client.TryConnectUntilSuccess(client.RenewConnectingCancellationToken());
  });
}

void MessagingClient::Stop() {
  if (_disposed) throw ObjectDisposedException(kObjectName);
  _isPaused = false;
  _running = false;
  {
    std::lock_guard lock(_mutex);
    // Cancelled before the client is taken: a connect that completed earlier has stored its client
    // for TakeClient, and one that completes later sees the cancelled token and tears its client
    // down itself.
    if (_connectingCancellationTokenSource) _connectingCancellationTokenSource->Cancel();
  }
  auto client = TakeClient();
  if (!client) return;
  SetState(MessagingClientState::Disconnecting);
  TeardownClient(client);
  SetState(MessagingClientState::Disconnected);
}

void MessagingClient::Pause() {
  // Set before anything else, as Restart and the connect loop read it: from here on a failing
  // session client is not replaced.
  _isPaused = true;
  auto client = CurrentClient();
  if (!client) {
    std::lock_guard lock(_mutex);
    if (_connectingCancellationTokenSource) _connectingCancellationTokenSource->Cancel();
    return;
  }
  client->Pause();
}

void MessagingClient::Resume() {
  // Has to be cleared first, because Restart returns at once while the flag is set. With no client
  // left, Restart also replaces the token that Pause cancelled.
  _isPaused = false;
  auto client = CurrentClient();
  if (!client) {
    Restart();
    return;
  }
  client->Resume();
}

void MessagingClient::SetNetworkAvailable(bool isNetworkAvailable) {
  _isNetworkAvailable = isNetworkAvailable;
  if (auto client = CurrentClient()) client->SetNetworkAvailable(isNetworkAvailable);
}

void MessagingClient::SetProxy(const std::string& host, int port) {
  {
    std::lock_guard lock(_mutex);
    _proxyHost = host;
    _proxyPort = port;
  }
  if (auto client = CurrentClient()) client->SetProxy(host, port);
}

void MessagingClient::Dispose() {
  if (_disposed.exchange(true)) return;
  _disposeCts.Cancel();
  std::vector<std::shared_ptr<IMessagingSubscription>> left;
  {
    std::lock_guard lock(_subscriptionsSync);
    for (const auto& [type, set] : _subscriptions) left.insert(left.end(), set.begin(), set.end());
  }
  if (!left.empty()) _messagingClientObserver->UnsubscribedSubscriptionsOnDispose(left);
  if (auto client = TakeClient()) {
    // Disconnect may take a while, so the teardown runs detached and Dispose returns without
    // waiting for it; WaitUntilIdle tells when it is done.
    Detach([client](MessagingClient& self) { self.TeardownClient(client); });
  }
}

// --- subscriptions and receiving ---------------------------------------------------------------

MessagingSubscriptionToken MessagingClient::Subscribe(
    std::shared_ptr<IMessagingSubscription> subscription) {
  {
    std::lock_guard lock(_subscriptionsSync);
    // The set holds each subscription once: registering it again changes nothing.
    auto& set = _subscriptions[subscription->Type()];
    if (std::find(set.begin(), set.end(), subscription) == set.end()) set.push_back(subscription);
  }
  return MessagingSubscriptionToken(weak_from_this(), std::move(subscription));
}

void MessagingClient::Unsubscribe(const std::shared_ptr<IMessagingSubscription>& subscription) {
  if (!subscription) return;
  std::lock_guard lock(_subscriptionsSync);
  auto found = _subscriptions.find(subscription->Type());
  if (found == _subscriptions.end()) return;
  // Compares pointers, so a different subscription with equal contents stays. An emptied list
  // remains under its type, and Dispatch treats it like a missing one.
  std::erase(found->second, subscription);
}

void MessagingClient::UnsubscribeAll() {
  std::lock_guard lock(_subscriptionsSync);
  _subscriptions.clear();
}

void MessagingClient::OnReceived(const TextMessage& message) {
  std::vector<std::string> errors;
  if (!TransportMessageValidator::Validate(message, errors)) {
    _messagingClientObserver->MessageEnvelopeValidationOnReceiveFailed(message.Payload(), errors);
    return;
  }
  auto data = std::make_shared<MessageData>(MessageData::FromMessage(message));
  // The envelope was checked as a whole above; this looks at the type and payload taken from it. A
  // message that fails either check is reported to the observer and gets no confirmation.
  if (data->PayloadType.empty() || data->Payload.empty()) {
    _messagingClientObserver->InvalidMessageEnvelopeDataReceived(data->PayloadType, data->Payload);
    return;
  }
  Dispatch(data);
}

void MessagingClient::Dispatch(const std::shared_ptr<MessageData>& data) {
  // The subscribers are copied into a list of the pool (handlers may subscribe and unsubscribe
  // meanwhile); it goes back to the pool when the dispatch ends.
  SubscriberListPool::Lease subscriptions;
  {
    std::lock_guard lock(_subscriptionsSync);
    auto found = _subscriptions.find(data->PayloadType);
    if (found != _subscriptions.end()) {
      subscriptions->assign(found->second.begin(), found->second.end());
    }
  }
  if (subscriptions->empty()) {
    UnsubscribedDtoReceived.Raise(data->PayloadType, data->Payload);
    return;
  }

  // A message without an id cannot be told from another: it is confirmed, but not guarded.
  const bool guarded = data->RequireConfirmation && !data->Id.empty();
  // Tracked before any handler runs, because a handler may confirm immediately and
  // MessageConfirmed must find the id to remove.
  if (guarded) _confirmationObserver->MessageReceived(data->Id);
  ConfirmAction confirm;
  if (data->RequireConfirmation) {
    // The flag is shared by every copy of the action, so three subscribers that each call it cause
    // one confirmation. The action holds the client weakly, so a handler may keep it for later
    // without keeping the client alive.
    auto guard = std::make_shared<std::once_flag>();
    std::weak_ptr<MessagingClient> weak = weak_from_this();
    confirm = [weak, data, guard] {
      std::call_once(*guard, [&] {
        data->ConfirmationActivated = true;
        if (auto self = weak.lock()) {
          // Detached because ConfirmMessage waits for a receipt, which would otherwise block the
          // handler that called the action.
          self->Detach([data](MessagingClient& client) { client.ConfirmMessage(data); });
        }
      });
    };
  }
  for (const auto& subscription : *subscriptions) {
    std::any dto;
    try {
      // Each subscription names its own DTO type, so the payload is read anew for each. One that
      // cannot be read is reported and skipped, and the rest still get theirs.
      dto = Deserialize(*_dtoFormatter, subscription->GetDtoType(), data->Payload);
    } catch (const DtoFormatterException& error) {
      _messagingClientObserver->DeserializationOnReceiveFailed(
          subscription->Type(), subscription->GetDtoType(), data->Payload, error);
      continue;
    }
    try {
      // An exception from one handler goes to the observer and does not keep the message from the
      // next.
      subscription->Handle(dto, confirm);
    } catch (...) {
      _messagingClientObserver->SubscriptionHandlerFailed(std::current_exception());
    }
  }
}

void MessagingClient::ConfirmMessage(const std::shared_ptr<MessageData>& data) {
  try {
    const std::string payload =
        _dtoFormatter->Serialize(ConfirmationDto(data->Id, data->PayloadType));
    auto message = std::make_shared<TextMessage>(payload);
    message->Headers().Set(MessagingKnownHeaders::MessageType,
                           MessagingKnownHeadersValues::ExplicitConfirmation);
    auto client = CurrentClient();
    if (!client) throw InvalidOperationException("No connected messaging client");
    const CancellationToken token = _disposeCts.Token();
    // Blocks until the confirmation itself is acknowledged; disposal ends the wait. The id leaves
    // the guard only after this succeeded, so a failed confirmation keeps it tracked.
    if (!client->Send(message, token).Wait(token)) {
      throw CommunicationException("The confirmation was not delivered");
    }
    if (!data->Id.empty()) _confirmationObserver->MessageConfirmed(data->Id);
  } catch (...) {
    _messagingClientObserver->ConfirmationHandlerFailed(std::current_exception());
  }
}

// --- the duplicate guard -----------------------------------------------------------------------

namespace {
const Logger kConfirmationLog("MessagingConfirmationObserver");
}

// Keep `leaveMessageCount` below `messagesLimit`: otherwise the flush at the limit removes nothing
// and the list grows past it.
MessagingConfirmationObserver::MessagingConfirmationObserver(LogContext logContext,
                                                             int32_t messagesLimit,
                                                             int32_t leaveMessageCount)
    : _messagesLimit(messagesLimit),
      _leaveMessageCount(leaveMessageCount),
      _logContext(std::move(logContext)) {}

size_t MessagingConfirmationObserver::Count() const {
  std::lock_guard lock(_lockMessagesObject);
  return _waitForConfirmationMessages.size();
}

void MessagingConfirmationObserver::MessageReceived(const std::string& messageId) {
  std::string flushWarning;
  bool duplicate = false;
  {
    std::lock_guard lock(_lockMessagesObject);
    if (_waitForConfirmationMessages.size() >= static_cast<size_t>(_messagesLimit)) {
      // With a limit of 3 and 1 to leave, take entries a, b, c numbered 1, 2, 3 and a new id d:
      // the flush keeps c, and d is then added as number 4. The flush runs before the duplicate
      // check, so an id it removed counts as new.
      flushWarning = FlushLocked(true);
    }
    for (const auto& entry : _waitForConfirmationMessages) {
      if (entry.first == messageId) duplicate = true;
    }
    if (!duplicate) _waitForConfirmationMessages.emplace_back(messageId, ++Counter);
  }
  // Logged after the lock is released, so slow log output does not hold up other threads that use
  // the guard.
  if (!flushWarning.empty()) kConfirmationLog.Warn(_logContext, flushWarning);
  if (duplicate) {
    kConfirmationLog.Warn(_logContext,
                          "Message with ID \"" + messageId + "\" has been already received");
  }
}

void MessagingConfirmationObserver::MessageConfirmed(const std::string& messageId) {
  std::lock_guard lock(_lockMessagesObject);
  std::erase_if(_waitForConfirmationMessages,
                [&](const auto& entry) { return entry.first == messageId; });
}

void MessagingConfirmationObserver::Flush(bool leaveLatest) {
  std::string warning;
  {
    std::lock_guard lock(_lockMessagesObject);
    warning = FlushLocked(leaveLatest);
  }
  if (!warning.empty()) kConfirmationLog.Warn(_logContext, warning);
}

// Must be called with `_lockMessagesObject` held. Returns the warning for the caller to log after
// unlocking; an empty string means there was nothing to flush.
std::string MessagingConfirmationObserver::FlushLocked(bool leaveLatest) {
  if (_waitForConfirmationMessages.empty()) return "";
  std::vector<std::string> removed;
  std::string heading;
  if (leaveLatest) {
    auto sorted = _waitForConfirmationMessages;
    // Sorted on a copy, newest first, so the entries from index `keep` on are the oldest, while
    // the list itself stays in order of arrival. Entries 1, 2, 3 with 1 to keep become 3, 2, 1,
    // and 2 and 1 are removed.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    // The minimum covers a list shorter than the count to keep: the loop below then removes
    // nothing.
    const size_t keep = std::min(sorted.size(), static_cast<size_t>(_leaveMessageCount));
    for (size_t i = keep; i < sorted.size(); ++i) removed.push_back(sorted[i].first);
    std::erase_if(_waitForConfirmationMessages, [&](const auto& entry) {
      return std::find(removed.begin(), removed.end(), entry.first) != removed.end();
    });
    heading = "Unconfirmed messages limit reached. Flush all except " +
              std::to_string(_leaveMessageCount) + " latest";
  } else {
    for (const auto& entry : _waitForConfirmationMessages) removed.push_back(entry.first);
    _waitForConfirmationMessages.clear();
    heading = "Flush all unconfirmed messages";
  }
  std::string list;
  // The comma goes before each entry but the first, so b and a are listed as [b,a].
  for (size_t i = 0; i < removed.size(); ++i) list += (i ? "," : "") + removed[i];
  return heading + ". Unconfirmed messages list [" + list + "]";
}

}  // namespace net::messaging
