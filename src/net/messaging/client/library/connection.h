#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "net/messaging/common/cancellation.h"
#include "net/messaging/common/connection_settings.h"
#include "net/messaging/common/event.h"
#include "net/messaging/common/log.h"
#include "net/messaging/common/message.h"
#include "net/messaging/transport/protocol/protocol.h"
#include "net/messaging/transport/transport.h"

namespace net::messaging {

/// One transport and one protocol stack for the life of one connection attempt. Started at most
/// once; after a stop or a failed start it is dropped and a new one made.
class IConnection {
 public:
  virtual ~IConnection() = default;

  /// The server confirmed the sent message with this id.
  Event<IConnection&, const std::string&> MessageDelivered;
  /// A message arrived while connected; each handler returns before the next runs, and a failing
  /// handler stops the rest.
  Event<IConnection&, const TextMessage&> MessageReceived;
  Event<IConnection&> HeartbeatLost;
  Event<IConnection&> HeartbeatRestored;
  /// The server reported a protocol error, with its text.
  Event<IConnection&, const std::string&> ProtocolErrorOccurred;
  /// The transport stopped by itself, with the error that ended it (none for a clean end).
  Event<IConnection&, std::exception_ptr> TransportStopped;

  virtual bool IsConnected() const = 0;
  virtual std::string ConnectionId() const = 0;
  /// Returns when transport and protocol run. Throws what they threw.
  virtual void Start(const ConnectionRequest& request, const CancellationToken& token) = 0;
  virtual void Stop(bool graceful) = 0;
  /// Returns when the transport has written the frame. Throws InvalidOperationException when
  /// not connected.
  virtual void Send(const TextMessage& message, const CancellationToken& token) = 0;
};

class Connection final : public IConnection, public std::enable_shared_from_this<Connection> {
 public:
  enum State : int32_t { Initial = 0, Connecting = 1, Connected = 2, Disconnected = 3 };

  Connection(std::shared_ptr<ITransportFactory> transportFactory,
             std::shared_ptr<IProtocolFactory<TextMessage>> protocolFactory, LogContext logContext);
  ~Connection() override;

  bool IsConnected() const override { return _state.load(std::memory_order_acquire) == Connected; }
  std::string ConnectionId() const override;
  void Start(const ConnectionRequest& request, const CancellationToken& token) override;
  void Stop(bool graceful) override;
  void Send(const TextMessage& message, const CancellationToken& token) override;

 private:
  std::string Prefix() const { return "ConnectionId " + ConnectionId(); }
  std::shared_ptr<ITransport> Transport() const;
  std::shared_ptr<IProtocol<TextMessage>> Protocol() const;
  void SubscribeTransport();
  void SubscribeProtocol();
  void UnsubscribeTransport();
  void UnsubscribeProtocol();
  void StopTransportQuietly(bool graceful);
  void OnReceived(const TextMessage& message);
  void OnTransportStopped(std::exception_ptr error);
  void HandleTransportStopped(std::exception_ptr error);

  std::shared_ptr<ITransportFactory> _transportFactory;
  std::shared_ptr<IProtocolFactory<TextMessage>> _protocolFactory;
  LogContext _logContext;
  std::atomic<int32_t> _state = Initial;
  mutable std::mutex _mutex;  // guards the id, the two objects and the subscription ids
  std::string _connectionId;
  struct Subscriptions {
    uint64_t stopped = 0, receiving = 0;
    uint64_t error = 0, delivered = 0, received = 0, lost = 0, restored = 0;
  } _ids;
  bool _transportSubscribed = false;
  bool _protocolSubscribed = false;
  // Last, so that they are stopped and destroyed while everything their threads reach lives.
  std::shared_ptr<ITransport> _transport;
  std::shared_ptr<IProtocol<TextMessage>> _protocol;
};

}  // namespace net::messaging
