#include "net/messaging/client/library/cordane_client.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <thread>

#include "net/messaging/client/library/connection_endpoint.h"
#include "net/messaging/transport/protocol/protocol_exception.h"
#include "net/messaging/transport/websocket/websocket.h"

namespace net::messaging {

namespace {

const Logger kCordaneClientLog("CordaneClient");
std::atomic<int32_t> messageSerial = 0;

constexpr std::chrono::milliseconds kHandshakeFrameTimeout{5000};
constexpr const char* kCanceledFromOutside = "Connection completion source canceled from outside";

/// Always throws a cancellation: the slot was finished before the connection could be published.
[[noreturn]] void HandleAlreadyCompletedTask(const Completion<std::shared_ptr<IConnection>>& slot) {
  try {
    slot.Wait();
  } catch (const OperationCanceledException&) {
    throw OperationCanceledException(kCanceledFromOutside, std::current_exception());
  } catch (...) {
    throw OperationCanceledException(std::string(kCanceledFromOutside) + ". Unexpected case!",
                                     std::current_exception());
  }
  throw OperationCanceledException(kCanceledFromOutside);
}

std::string Now() {
  return fmt::format("{:%Y-%m-%d %H:%M:%S}", fmt::localtime(std::time(nullptr)));
}

std::string Milliseconds(std::chrono::steady_clock::duration duration) {
  return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(duration).count()) +
         " ms";
}

}  // namespace

const char* ReconnectReasonName(ReconnectReason reason) {
  switch (reason) {
    case ReconnectReason::HeartbeatLost:
      return "HeartbeatLost";
    case ReconnectReason::TransportStopped:
      return "TransportStopped";
    case ReconnectReason::NetworkLost:
      return "NetworkLost";
    case ReconnectReason::PauseResume:
      return "PauseResume";
    case ReconnectReason::Migration:
      return "Migration";
  }
  return "Unknown";
}

CordaneClient::CordaneClient(ConnectionFactory connectionFactory, CordaneClientSettings settings,
                             std::shared_ptr<IAuthorizationService> authorizationService,
                             std::shared_ptr<IConnectionObserver> connectionObserver,
                             std::shared_ptr<IDeliveryObserver> deliveryObserver,
                             LogContext logContext)
    : _connectionFactory(std::move(connectionFactory)),
      _authService(std::move(authorizationService)),
      _settings(std::move(settings)),
      _logContext(std::move(logContext)),
      _observer(std::move(connectionObserver)) {
  _deliveryManager = DefaultDeliveryManagerFactory::Create(_settings.DeliveryStrategy,
                                                           deliveryObserver, _logContext);
  _sender = std::make_unique<MessageSender>(
      _deliveryManager, [this](const CancellationToken& token) { return GetConnection(token); },
      deliveryObserver, _logContext);
  kCordaneClientLog.Info(
      _logContext, _settings.ClientInfo.value_or(DefaultClientInfoFactory::Create()).ToString());
  kCordaneClientLog.Info(_logContext, "Created new connection task completion source");
}

CordaneClient::~CordaneClient() {
  // The send loop waits on the connection slot and the lock: it ends before they go.
  _sender.reset();
}

bool CordaneClient::IsConnected() const {
  const int32_t state = State();
  return state == ClientState::Connected || state == ClientState::Connecting;
}

std::optional<std::string> CordaneClient::SessionId() const {
  auto endpoint = CurrentEndpoint();
  return endpoint ? endpoint->SessionId() : std::nullopt;
}

void CordaneClient::SetProxy(const std::string& host, int port) {
  std::lock_guard lock(_mutex);
  _proxyHost = host;
  _proxyPort = port;
}

void CordaneClient::SetMessageHandler(Handler handler) {
  std::lock_guard lock(_mutex);
  _messageHandler = std::move(handler);
}

void CordaneClient::SetReconnectStrategy(Strategy strategy) {
  std::lock_guard lock(_mutex);
  _reconnectStrategy = std::move(strategy);
}

std::shared_ptr<const IConnectionEndpoint> CordaneClient::CurrentEndpoint() const {
  std::lock_guard lock(_mutex);
  return _endpoint;
}

void CordaneClient::SetEndpoint(std::shared_ptr<const IConnectionEndpoint> endpoint) {
  std::lock_guard lock(_mutex);
  _endpoint = std::move(endpoint);
}

void CordaneClient::UpdateEndpoint(const std::string& address) {
  std::lock_guard lock(_mutex);
  if (_endpoint) _endpoint = _endpoint->WithAddress(address, _endpoint->SessionId());
}

CordaneClient::Slot CordaneClient::CurrentSlot() const {
  std::lock_guard lock(_mutex);
  return _connectionSlot;
}

void CordaneClient::RecreateConnectionSlot() {
  Slot fresh;
  Slot old;
  {
    std::lock_guard lock(_mutex);
    old = _connectionSlot;
    _connectionSlot = fresh;
  }
  kCordaneClientLog.Info(_logContext, "Created new connection task completion source");
  old.TrySetCanceled();
  _sender->HandleConnectionChange();
}

std::shared_ptr<IConnection> CordaneClient::GetConnection(const CancellationToken& token) {
  kCordaneClientLog.Info(_logContext, "Getting connection...");
  return CurrentSlot().Wait(token);
}

CancellationToken CordaneClient::NewConnectionToken() {
  CancellationSource source;
  {
    std::lock_guard lock(_mutex);
    _connectionCts = source;
  }
  // A Disconnect that read the previous source before this one was stored could not cancel it:
  // the run it starts must not bring the session back.
  if (_disconnectRequested) source.Cancel();
  return source.Token();
}

void CordaneClient::Detach(std::function<void(CordaneClient&)> work) {
  auto self = weak_from_this().lock();
  if (!self) return;
  std::thread([self, work = std::move(work)] {
    try {
      work(*self);
    } catch (...) {
      kCordaneClientLog.Warn(self->_logContext, "Task is faulted", std::current_exception());
    }
  }).detach();
}

std::string CordaneClient::Connect(std::shared_ptr<const IConnectionEndpoint> endpoint,
                                   const CancellationToken& token) {
  int32_t expected = ClientState::Initial;
  if (!_state.compare_exchange_strong(expected, ClientState::Connecting)) {
    throw InvalidOperationException("Cannot start a connection that is not in the Initial state.");
  }
  {
    std::lock_guard lock(_mutex);
    _endpoint = endpoint->WithProxy(_proxyHost.value_or(""), _proxyPort);
  }
  const CancellationToken own = NewConnectionToken();
  {
    CancellationSource linked = CancellationSource::Linked({own, token});
    RunRoutine([this](const CancellationToken& t) { return ConnectRoutine(t); }, linked.Token());
  }
  const std::string destination = endpoint->Destination();
  Connected.Raise(destination);
  {
    auto id = _sender->Terminated.Subscribe([weak = weak_from_this()](std::exception_ptr error) {
      if (auto self = weak.lock()) self->OnSenderTerminated(error);
    });
    std::lock_guard lock(_mutex);
    _terminatedSubscription = id;
  }
  _sender->Start();
  return destination;
}

std::shared_ptr<IConnection> CordaneClient::RunRoutine(const Routine& routine,
                                                       const CancellationToken& token) {
  try {
    token.ThrowIfCancellationRequested();
    std::shared_ptr<IConnection> connection = routine(token);
    Slot slot = CurrentSlot();
    if (slot.TrySetResult(connection)) {
      SetState(ClientState::Connected);
      return connection;
    }
    const bool canceled = slot.IsCanceled();
    kCordaneClientLog.Warn(
        _logContext, std::string("Connection task completion source already set, task "
                                 "status is ") +
                         (canceled ? "Canceled" : "RanToCompletion") + ", stopping connection");
    if (canceled) SetState(ClientState::Disconnected);
    Unsubscribe(*connection);
    connection->Stop(true);
    HandleAlreadyCompletedTask(slot);
  } catch (const OperationCanceledException&) {
    if (token.IsCancellationRequested()) {
      kCordaneClientLog.Info(_logContext, "Connection canceled");
      SetState(ClientState::Disconnected);
      CurrentSlot().TrySetCanceled();
    }
    throw;
  }
}

std::shared_ptr<IConnection> CordaneClient::ConnectRoutine(const CancellationToken& token) {
  SetEndpoint(_authService->Authorize(CurrentEndpoint(), token));
  return CreateAndStartConnectionStrategy(token);
}

std::shared_ptr<IConnection> CordaneClient::CreateAndStartConnectionStrategy(
    const CancellationToken& token) {
  TransportType transport = _useFallbackAsPreferredTransportType ? _settings.FallbackTransportType
                                                                 : _settings.PreferredTransportType;
  int retries = _settings.TransportConnectRetryCount;
  bool firstPass = true;
  for (;;) {
    if (!firstPass) {
      kCordaneClientLog.Info(_logContext, "Prolonging session");
      SetEndpoint(_authService->ProlongSession(CurrentEndpoint(), token));
    }
    firstPass = false;
    const bool isFallback = transport == _settings.FallbackTransportType;
    const std::string name = TransportTypeName(transport);
    auto retriesLeft = [&] {
      kCordaneClientLog.Info(_logContext, std::to_string(retries) + " retries left. Retrying...");
      --retries;
    };
    try {
      return CreateAndStartConnection(transport, token);
    } catch (const TransportConnectTimeoutException&) {
      kCordaneClientLog.Warn(_logContext, "Connection to " + name + " transport timed out",
                             std::current_exception());
      if (retries > 0) {
        retriesLeft();
        continue;
      }
      if (isFallback) throw;
    } catch (const TransportNotAvailableException&) {
      kCordaneClientLog.Warn(_logContext,
                             "Connection with " + name + " transport failed as it is not available",
                             std::current_exception());
      if (isFallback) throw;
    } catch (const TransportConnectException&) {
      kCordaneClientLog.Warn(_logContext, "Connection with " + name + " transport failed",
                             std::current_exception());
      if (retries > 0) {
        if (token.WaitFor(std::chrono::milliseconds(_settings.ConnectRetryDelayMilliseconds))) {
          throw OperationCanceledException();
        }
        retriesLeft();
        continue;
      }
      if (isFallback) throw;
    }
    transport = _settings.FallbackTransportType;
    kCordaneClientLog.Info(_logContext, std::string("Retrying connection with ") +
                                            TransportTypeName(transport) + " transport...");
  }
}

std::shared_ptr<IConnection> CordaneClient::CreateAndStartConnection(
    TransportType type, const CancellationToken& token) {
  std::shared_ptr<IConnection> connection = _connectionFactory();
  Subscribe(connection);
  ConnectionRequest request(CurrentEndpoint(), _settings.Compression, type,
                            _settings.PreferredTransferMode, _authService->TransportsSettings(),
                            static_cast<int>(kHandshakeFrameTimeout.count()));
  try {
    connection->Start(request, token);
  } catch (...) {
    Unsubscribe(*connection);
    throw;
  }
  return connection;
}

void CordaneClient::Subscribe(const std::shared_ptr<IConnection>& connection) {
  kCordaneClientLog.Info(_logContext, "Subscribing to events");
  std::weak_ptr<CordaneClient> weak = weak_from_this();
  std::weak_ptr<IConnection> weakConnection = connection;
  Subscription subscription{connection, 0, 0, 0, 0, 0, 0};
  subscription.delivered =
      connection->MessageDelivered.Subscribe([weak](IConnection&, const std::string& id) {
        if (auto self = weak.lock()) {
          self->_sender->ConfirmDelivery(id);
          self->Delivered.Raise(id);
        }
      });
  subscription.received =
      connection->MessageReceived.Subscribe([weak](IConnection& from, const TextMessage& message) {
        if (auto self = weak.lock()) self->OnMessageReceived(from, message);
      });
  subscription.lost = connection->HeartbeatLost.Subscribe([weak, weakConnection](IConnection&) {
    auto self = weak.lock();
    auto from = weakConnection.lock();
    if (self && from) self->Detach([from](CordaneClient& c) { c.OnHeartbeatLost(from); });
  });
  subscription.restored = connection->HeartbeatRestored.Subscribe([weak](IConnection&) {
    if (auto self = weak.lock()) self->OnHeartbeatRestored();
  });
  subscription.error = connection->ProtocolErrorOccurred.Subscribe(
      [weak, weakConnection](IConnection&, const std::string& text) {
        auto self = weak.lock();
        auto from = weakConnection.lock();
        if (self && from) {
          self->Detach([from, text](CordaneClient& c) { c.OnProtocolError(from, text); });
        }
      });
  subscription.stopped = connection->TransportStopped.Subscribe(
      [weak, weakConnection](IConnection&, std::exception_ptr error) {
        auto self = weak.lock();
        auto from = weakConnection.lock();
        if (self && from) {
          self->Detach([from, error](CordaneClient& c) { c.OnTransportStopped(from, error); });
        }
      });
  std::lock_guard lock(_mutex);
  _subscriptions[connection.get()] = std::move(subscription);
}

void CordaneClient::Unsubscribe(IConnection& connection) {
  kCordaneClientLog.Info(_logContext, "Unsubscribing from events");
  std::optional<Subscription> subscription;
  {
    std::lock_guard lock(_mutex);
    auto found = _subscriptions.find(&connection);
    if (found == _subscriptions.end()) return;
    subscription = std::move(found->second);
    _subscriptions.erase(found);
  }
  connection.MessageDelivered.Unsubscribe(subscription->delivered);
  connection.MessageReceived.Unsubscribe(subscription->received);
  connection.HeartbeatLost.Unsubscribe(subscription->lost);
  connection.HeartbeatRestored.Unsubscribe(subscription->restored);
  connection.ProtocolErrorOccurred.Unsubscribe(subscription->error);
  connection.TransportStopped.Unsubscribe(subscription->stopped);
}

Completion<bool> CordaneClient::Send(std::shared_ptr<TextMessage> message,
                                     CancellationToken token) {
  message->SetId(std::to_string(++messageSerial));
  return _sender->Send(std::move(message), std::move(token));
}

bool CordaneClient::SendPassThrough(const std::shared_ptr<IConnection>& connection,
                                    std::shared_ptr<TextMessage> message,
                                    const CancellationToken& token) {
  return _sender->SendPassThrough(connection, std::move(message), token);
}

void CordaneClient::HandleSendRejected(std::shared_ptr<TextMessage> message) {
  _sender->HandleReject(std::move(message));
}

void CordaneClient::OnMessageReceived(IConnection& connection, const TextMessage& message) {
  Handler handler;
  {
    std::lock_guard lock(_mutex);
    handler = _messageHandler;
  }
  if (handler && handler(connection, message)) return;
  try {
    Received.Raise(message);
  } catch (...) {
    kCordaneClientLog.Error(_logContext, "Exception thrown from 'Received' event handler",
                            std::current_exception());
  }
}

void CordaneClient::Disconnect() {
  const int32_t state = State();
  if (state == ClientState::ConnectAttemptFailed || state == ClientState::Disconnecting ||
      state == ClientState::Disconnected) {
    kCordaneClientLog.Info(
        _logContext, "State is " + std::to_string(state) + ", seems like no need to disconnect");
  }
  kCordaneClientLog.Info(_logContext, "Disconnecting");
  SetState(ClientState::Disconnecting);
  _disconnectRequested = true;
  std::optional<CancellationSource> running;
  std::optional<uint64_t> terminated;
  {
    std::lock_guard lock(_mutex);
    running = _connectionCts;
    terminated = _terminatedSubscription;
    _terminatedSubscription.reset();
  }
  if (running) running->Cancel();
  if (terminated) _sender->Terminated.Unsubscribe(*terminated);
  _sender->Stop();
  TeardownConnection(true);
  SetState(ClientState::Disconnected);
  Disconnected.Raise();
}

void CordaneClient::TeardownConnection(bool graceful) {
  Slot slot = CurrentSlot();
  if (!slot.IsCompleted()) {
    slot.TrySetCanceled();
    return;
  }
  std::shared_ptr<IConnection> connection;
  try {
    connection = slot.Wait();
  } catch (...) {
    return;
  }
  Unsubscribe(*connection);
  connection->Stop(graceful);
}

std::shared_ptr<IConnection> CordaneClient::PassThroughStrategy(const Routine& routine,
                                                                const CancellationToken& token) {
  return routine(token);
}

void CordaneClient::Reconnect(ReconnectReason reason, Strategy strategy) {
  if (_paused) {
    kCordaneClientLog.Debug(_logContext,
                            "Trying to reconnect on paused state. Skipping of reconnect");
    _observer->ReconnectFailed(reason, ReconnectErrorReason::Canceled, "", nullptr);
    return;
  }
  // A recovery that began before Disconnect ended would otherwise connect a torn-down client
  // again, with its sender running and nobody left to stop it.
  if (_disconnectRequested) {
    kCordaneClientLog.Debug(_logContext,
                            "Trying to reconnect after disconnect. Skipping of reconnect");
    _observer->ReconnectFailed(reason, ReconnectErrorReason::Canceled, "", nullptr);
    return;
  }
  _observer->Reconnect(reason, "", nullptr);
  SuspendSend();
  _heartbeatLossCount = 0;
  SetState(ClientState::Connecting);
  Reconnecting.Raise();
  const CancellationToken token = NewConnectionToken();
  const std::string name = ReconnectReasonName(reason);
  kCordaneClientLog.Info(_logContext, "Reconnecting. Reason: " + name);
  if (!strategy) {
    std::lock_guard lock(_mutex);
    strategy = _reconnectStrategy;
  }
  if (!strategy) strategy = &CordaneClient::PassThroughStrategy;
  try {
    RunRoutine(
        [this, &strategy](const CancellationToken& t) {
          return strategy([this](const CancellationToken& r) { return ReconnectRoutine(r); }, t);
        },
        token);
  } catch (...) {
    std::exception_ptr failure = std::current_exception();
    ReconnectErrorReason error = ReconnectErrorReason::Unknown;
    std::string message;
    try {
      throw;
    } catch (const OperationCanceledException&) {
      error = ReconnectErrorReason::Canceled;
    } catch (const websocket::ObjectDisposedException&) {
      error = ReconnectErrorReason::Disposed;
    } catch (const NoNetworkConnectionException&) {
      error = ReconnectErrorReason::NoNetworkConnection;
    } catch (const UnauthorizedAccessException& e) {
      error = ReconnectErrorReason::SessionError;
      message = e.what();
    } catch (...) {
    }
    _observer->ReconnectFailed(reason, error, message, failure);
    ReconnectFailed.Raise(failure);
    return;
  }
  _sender->Resume();
  _sender->Start();
  Reconnected.Raise();
  kCordaneClientLog.Info(_logContext, "Reconnect complete. Reason: " + name + " ");
}

std::shared_ptr<IConnection> CordaneClient::ReconnectRoutine(const CancellationToken& token) {
  if (_paused) throw OperationCanceledException("ReconnectRoutine canceled because of pause");
  kCordaneClientLog.Info(_logContext, "Checking if network connection is available.");
  WaitForNetworkConnection(_settings.NoInternetCheckDelays, token);
  kCordaneClientLog.Info(_logContext, "Prolonging session");
  SetEndpoint(_authService->ProlongSession(CurrentEndpoint(), token));
  kCordaneClientLog.Info(_logContext, "Reconnecting");
  return CreateAndStartConnectionStrategy(token);
}

void CordaneClient::WaitForNetworkConnection(const std::vector<std::chrono::milliseconds>& delays,
                                             const CancellationToken& token) {
  size_t checksLeft = delays.size();
  for (;;) {
    if (_isNetworkAvailable) return;
    kCordaneClientLog.Info(_logContext, "No network connection available.");
    if (checksLeft == 0) throw NoNetworkConnectionException("No network connection available");
    const auto delay = delays[delays.size() - checksLeft];
    kCordaneClientLog.Info(_logContext,
                           std::to_string(checksLeft) +
                               " retries left. Retrying to check network connection after " +
                               std::to_string(delay.count()) + "ms.");
    --checksLeft;
    if (token.WaitFor(delay)) throw OperationCanceledException();
  }
}

void CordaneClient::OnHeartbeatLost(const std::shared_ptr<IConnection>& connection) {
  const int32_t before = _heartbeatLossCount.fetch_add(1);
  if (before == 0) HeartbeatLost.Raise();
  if (before + 1 < _settings.HeartbeatLossToleranceCount) return;
  ConnectionInterrupted.Raise();
  RecreateConnectionSlot();
  Unsubscribe(*connection);
  _observer->Reconnect(ReconnectReason::HeartbeatLost, "", nullptr);
  kCordaneClientLog.Info(_logContext, "Stopping previous connection on heartbeat lost");
  connection->Stop(false);
  Reconnect(ReconnectReason::HeartbeatLost);
}

void CordaneClient::OnHeartbeatRestored() {
  if (_heartbeatLossCount.exchange(0) != 0) HeartbeatRestored.Raise();
}

void CordaneClient::OnTransportStopped(const std::shared_ptr<IConnection>& connection,
                                       std::exception_ptr error) {
  Unsubscribe(*connection);
  if (!error) {
    GracefullyDisconnected.Raise();
    return;
  }
  std::optional<TransportType> unavailable;
  try {
    std::rethrow_exception(error);
  } catch (const TransportNotAvailableException& e) {
    unavailable = e.Type();
  } catch (...) {
  }
  if (unavailable && *unavailable == _settings.FallbackTransportType) {
    _observer->ErrorOccurred(
        ErrorReason::TransportNotAvailable,
        std::string("Fallback transport ") + TransportTypeName(*unavailable) + " is not available",
        error);
    ErrorOccurred.Raise(error);
    return;
  }
  ConnectionInterrupted.Raise();
  RecreateConnectionSlot();
  if (unavailable) {
    _observer->ErrorOccurred(
        ErrorReason::TransportNotAvailable,
        std::string("Preferred transport ") + TransportTypeName(*unavailable) + " is not available",
        error);
    _useFallbackAsPreferredTransportType = true;
  }
  Reconnect(ReconnectReason::TransportStopped);
}

void CordaneClient::OnProtocolError(const std::shared_ptr<IConnection>& connection,
                                    const std::string& text) {
  Unsubscribe(*connection);
  connection->Stop(false);
  _observer->ErrorOccurred(ErrorReason::ProtocolErrorOccurred, text, nullptr);
  // The session is over, yet the state still reads connected: the owner must hear of it to start
  // anew, or nothing would ever arrive again.
  ErrorOccurred.Raise(std::make_exception_ptr(ProtocolException(text)));
}

void CordaneClient::OnSenderTerminated(std::exception_ptr error) {
  std::optional<uint64_t> terminated;
  {
    std::lock_guard lock(_mutex);
    terminated = _terminatedSubscription;
    _terminatedSubscription.reset();
  }
  if (terminated) _sender->Terminated.Unsubscribe(*terminated);
  Detach([error](CordaneClient& client) {
    client.TeardownConnection(true);
    client._observer->ErrorOccurred(ErrorReason::SenderTerminated, "", error);
    client.ErrorOccurred.Raise(error);
  });
}

void CordaneClient::SetNetworkAvailable(bool available) {
  const bool before = _isNetworkAvailable.exchange(available);
  if (before == available) return;
  if (!available) {
    kCordaneClientLog.Info(_logContext, "Network lost.");
    if (State() == ClientState::Connected) {
      kCordaneClientLog.Info(_logContext, "TNLH: Network lost.");
      Detach([](CordaneClient& client) { client.StopOnNetworkLost(); });
    }
    return;
  }
  kCordaneClientLog.Info(_logContext, "Network restored.");
  kCordaneClientLog.Info(_logContext, "TNLH: Network restored.");
}

bool CordaneClient::GiveUpConnection(const std::string& prefix, const std::string& cause) {
  kCordaneClientLog.Info(_logContext, prefix + ": Stopping connection on " + cause + ".");
  std::shared_ptr<IConnection> connection;
  try {
    connection = GetConnection({});
  } catch (...) {
    kCordaneClientLog.Warn(_logContext, prefix + ": Get connection failed",
                           std::current_exception());
    return false;
  }
  ConnectionInterrupted.Raise();
  RecreateConnectionSlot();
  Unsubscribe(*connection);
  kCordaneClientLog.Info(_logContext, prefix + ": Stopping previous connection on " + cause + ".");
  connection->Stop(false);
  return true;
}

void CordaneClient::StopOnNetworkLost() {
  if (GiveUpConnection("TNLH", "network lost")) Reconnect(ReconnectReason::NetworkLost);
}

void CordaneClient::Pause() {
  kCordaneClientLog.Info(_logContext, "Pause called");
  {
    std::lock_guard lock(_mutex);
    if (_paused) {
      kCordaneClientLog.Info(_logContext, "Pause was already called before, at " + _pauseText);
      return;
    }
    _paused = true;
    _pauseTime = std::chrono::steady_clock::now();
    _pauseText = Now();
  }
  kCordaneClientLog.Info(_logContext, "Pausing at " + _pauseText);
  if (IsConnected() && _settings.TransparentPauseResumeHandling) {
    kCordaneClientLog.Info(_logContext, "TPRH: Paused");
    StopOnPause();
  }
}

void CordaneClient::StopOnPause() {
  if (!GiveUpConnection("TPRH", "pause")) return;
  kCordaneClientLog.Info(_logContext, "TPRH: Waiting for resume.");
  Paused.Raise();
}

void CordaneClient::Resume() {
  kCordaneClientLog.Info(_logContext, "Resume called");
  std::chrono::steady_clock::duration elapsed;
  {
    std::lock_guard lock(_mutex);
    if (!_paused) {
      kCordaneClientLog.Info(_logContext, "CordaneClient hasn't been paused.");
      return;
    }
    elapsed = std::chrono::steady_clock::now() - _pauseTime;
  }
  if (elapsed > _settings.TransparentPauseResumeHandlingTimeout) {
    _observer->ReconnectFailed(ReconnectReason::PauseResume, ReconnectErrorReason::NotResumed,
                               "Waiting for resume is canceled. Expected time limit " +
                                   Milliseconds(_settings.TransparentPauseResumeHandlingTimeout) +
                                   ", existing " + Milliseconds(elapsed),
                               nullptr);
    ResumeFailed.Raise();
    return;
  }
  _paused = false;
  kCordaneClientLog.Info(_logContext, "Resumed after sleep time " + Milliseconds(elapsed));
  if (_settings.TransparentPauseResumeHandling) {
    kCordaneClientLog.Info(_logContext, "TPRH: Resumed. Starting reconnect");
    Reconnect(ReconnectReason::PauseResume);
  }
}

}  // namespace net::messaging
