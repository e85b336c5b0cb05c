#include "net/messaging/client/library/connection.h"

#include <thread>

#include "net/messaging/common/exceptions.h"
#include "net/messaging/transport/protocol/protocol_exception.h"

namespace net::messaging {

namespace {
const Logger kConnectionLog("Connection");
constexpr const char* kSubProtocol = "v12.stomp";
}  // namespace

Connection::Connection(std::shared_ptr<ITransportFactory> transportFactory,
                       std::shared_ptr<IProtocolFactory<TextMessage>> protocolFactory,
                       LogContext logContext)
    : _transportFactory(std::move(transportFactory)),
      _protocolFactory(std::move(protocolFactory)),
      _logContext(std::move(logContext)) {}

Connection::~Connection() {
  UnsubscribeProtocol();
  UnsubscribeTransport();
}

std::string Connection::ConnectionId() const {
  std::lock_guard lock(_mutex);
  return _connectionId;
}

std::shared_ptr<ITransport> Connection::Transport() const {
  std::lock_guard lock(_mutex);
  return _transport;
}

std::shared_ptr<IProtocol<TextMessage>> Connection::Protocol() const {
  std::lock_guard lock(_mutex);
  return _protocol;
}

void Connection::Start(const ConnectionRequest& request, const CancellationToken& token) {
  {
    std::lock_guard lock(_mutex);
    _connectionId = request.ConnectionId;
  }
  int32_t expected = Initial;
  if (!_state.compare_exchange_strong(expected, Connecting)) {
    throw InvalidOperationException(
        Prefix() + ": Cannot start a connection that is not in the Initial state.");
  }
  std::shared_ptr<ITransport> transport =
      _transportFactory->CreateTransport(request.PreferredTransportType);
  {
    std::lock_guard lock(_mutex);
    _transport = transport;
  }
  TransportRequest transportRequest(request.Endpoint, request.Compression);
  transportRequest.WithSubProtocol(kSubProtocol)
      .WithTransportType(transport->Type())
      .WithTransportsSettings(request.TransportsSettings);
  if (request.Endpoint->HasProxy()) {
    transportRequest.WithProxy(request.Endpoint->ProxyHost(), request.Endpoint->ProxyPort());
  }
  // Nothing watches the two channels' completion on its own: a channel completed with a fault
  // fails its reader, the protocol or the transport, which logs that and stops, and its stop
  // reaches this connection; a watcher would only log the same fault a second time.
  ChannelConnection channel;

  try {
    transport->Start(transportRequest, channel, request.PreferredTransferMode, request.ConnectionId,
                     token);
    SubscribeTransport();
  } catch (const OperationCanceledException&) {
    kConnectionLog.Info(_logContext, Prefix() + ": Transport start cancelled");
    throw;
  } catch (const TransportException&) {
    kConnectionLog.Error(_logContext, Prefix() + ": Failed to start transport",
                         std::current_exception());
    throw;
  }
  expected = Connecting;
  if (!_state.compare_exchange_strong(expected, Connected)) {
    throw InvalidOperationException(Prefix() + ": Connection is in invalid state.");
  }

  std::shared_ptr<IProtocol<TextMessage>> protocol = _protocolFactory->Create(channel, request);
  {
    std::lock_guard lock(_mutex);
    _protocol = protocol;
  }
  try {
    try {
      SubscribeProtocol();
      protocol->Start(request.ConnectionId);
    } catch (const OperationCanceledException&) {
      kConnectionLog.Info(_logContext, Prefix() + ": Protocol start cancelled");
      UnsubscribeTransport();
      UnsubscribeProtocol();
      throw;
    } catch (const ProtocolException&) {
      kConnectionLog.Error(_logContext, Prefix() + ": Failed to start protocol",
                           std::current_exception());
      UnsubscribeTransport();
      UnsubscribeProtocol();
      StopTransportQuietly(true);
      throw;
    }
  } catch (...) {
    StopTransportQuietly(true);
    throw;
  }
}

void Connection::StopTransportQuietly(bool graceful) {
  if (auto transport = Transport()) transport->Stop(graceful);
}

void Connection::Stop(bool graceful) {
  const int32_t previous = _state.exchange(Disconnected);
  kConnectionLog.Info(_logContext,
                      Prefix() + ": Stop(graceful = " + (graceful ? "True" : "False") + ") called");
  if (previous == Initial || previous == Disconnected) {
    kConnectionLog.Info(_logContext, Prefix() + ": State value is " + std::to_string(previous) +
                                         ". No need to clean up");
    return;
  }
  if (Transport()) {
    kConnectionLog.Info(_logContext, Prefix() + ": Unsubscribing from transport events");
    UnsubscribeTransport();
  }
  if (Protocol()) {
    kConnectionLog.Info(_logContext, Prefix() + ": Unsubscribing from protocol events");
    UnsubscribeProtocol();
  }
  if (auto protocol = Protocol()) protocol->Stop(graceful);
  if (auto transport = Transport()) transport->Stop(graceful);
}

void Connection::Send(const TextMessage& message, const CancellationToken& token) {
  const int32_t state = _state.load(std::memory_order_acquire);
  auto protocol = Protocol();
  // Between the transport's start and the protocol's there is nothing to send with yet.
  if (state != Connected || !protocol) {
    throw InvalidOperationException(
        Prefix() +
        ": Cannot send messages when the connection is not in the 'Connected' "
        "state, actual state value " +
        std::to_string(state) + ".");
  }
  kConnectionLog.Info(_logContext, Prefix() + ": Sending " + message.ToString());
  protocol->Send(message, token);
  kConnectionLog.Info(_logContext, Prefix() + ": Sent");
}

void Connection::SubscribeTransport() {
  std::lock_guard lock(_mutex);
  if (!_transport) {
    throw InvalidOperationException("Connection " + _connectionId +
                                    ": Transport not instantiated, can't add listeners");
  }
  _ids.stopped = _transport->Stopped.Subscribe(
      [this](std::exception_ptr error) { OnTransportStopped(error); });
  _ids.receiving = _transport->Receiving.Subscribe([this] {
    // Incoming traffic counts as a heartbeat; before the protocol exists nobody listens.
    if (auto protocol = Protocol()) protocol->TriggerReceiveHeartbeat();
  });
  _transportSubscribed = true;
}

void Connection::SubscribeProtocol() {
  std::lock_guard lock(_mutex);
  if (!_protocol) {
    throw InvalidOperationException("Connection " + _connectionId +
                                    ": Protocol not instantiated, can't add listeners");
  }
  _ids.error = _protocol->ErrorOccurred.Subscribe(
      [this](const std::string& text) { ProtocolErrorOccurred.Raise(*this, text); });
  _ids.delivered = _protocol->Delivered.Subscribe(
      [this](const std::string& id) { MessageDelivered.Raise(*this, id); });
  _ids.received =
      _protocol->Received.Subscribe([this](const TextMessage& message) { OnReceived(message); });
  _ids.lost = _protocol->HeartbeatLost.Subscribe([this] {
    kConnectionLog.Warn(_logContext, Prefix() + ": Protocol heartbeat lost");
    HeartbeatLost.Raise(*this);
  });
  _ids.restored = _protocol->HeartbeatRestored.Subscribe([this] {
    kConnectionLog.Info(_logContext, Prefix() + ": Protocol heartbeat restored");
    HeartbeatRestored.Raise(*this);
  });
  _protocolSubscribed = true;
}

void Connection::UnsubscribeTransport() {
  std::lock_guard lock(_mutex);
  if (!_transport || !_transportSubscribed) return;
  _transport->Stopped.Unsubscribe(_ids.stopped);
  _transport->Receiving.Unsubscribe(_ids.receiving);
  _transportSubscribed = false;
}

void Connection::UnsubscribeProtocol() {
  std::lock_guard lock(_mutex);
  if (!_protocol || !_protocolSubscribed) return;
  _protocol->ErrorOccurred.Unsubscribe(_ids.error);
  _protocol->Delivered.Unsubscribe(_ids.delivered);
  _protocol->Received.Unsubscribe(_ids.received);
  _protocol->HeartbeatLost.Unsubscribe(_ids.lost);
  _protocol->HeartbeatRestored.Unsubscribe(_ids.restored);
  _protocolSubscribed = false;
}

void Connection::OnReceived(const TextMessage& message) {
  if (_state.load(std::memory_order_acquire) != Connected) {
    kConnectionLog.Warn(_logContext, Prefix() +
                                         ": Message received, but connection is not connected. "
                                         "Skipping raising 'MessageReceived' event");
    return;
  }
  kConnectionLog.Info(_logContext, Prefix() + ": Raising 'MessageReceived' event.");
  MessageReceived.Raise(*this, message);
}

void Connection::OnTransportStopped(std::exception_ptr error) {
  // Handled apart from the transport's own thread, which stopping the protocol may wait for.
  _state.exchange(Disconnected);
  auto self = weak_from_this().lock();
  if (!self) return;  // the connection is being destroyed
  std::thread([self, error] { self->HandleTransportStopped(error); }).detach();
}

void Connection::HandleTransportStopped(std::exception_ptr error) {
  kConnectionLog.Error(_logContext, Prefix() + ": Transport stopped", error);
  UnsubscribeTransport();
  UnsubscribeProtocol();
  if (auto protocol = Protocol()) {
    try {
      protocol->Stop(false);
    } catch (...) {
      kConnectionLog.Error(_logContext, Prefix() + ": Stopping protocol exception",
                           std::current_exception());
    }
  }
  try {
    TransportStopped.Raise(*this, error);
  } catch (...) {
    // A subscriber's failure has no caller to reach: the handling runs on its own.
    kConnectionLog.Warn(_logContext, "Task is faulted", std::current_exception());
  }
}

}  // namespace net::messaging
