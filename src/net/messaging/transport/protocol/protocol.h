#pragma once

#include <memory>
#include <string>

#include "net/messaging/common/cancellation.h"
#include "net/messaging/common/connection_settings.h"
#include "net/messaging/common/event.h"
#include "net/messaging/common/job.h"

namespace net::messaging {

/// One layer of a connection's protocol stack, as its owner sees it. Calls block until done and
/// report failures as exceptions; events are raised on the layer's own threads.
template <class TMessage>
class IProtocol {
 public:
  virtual ~IProtocol() = default;

  /// Every received message that reaches the application; the next waits until all handlers
  /// have returned.
  Event<const TMessage&> Received;
  /// The server confirmed the sent message with this id.
  Event<const std::string&> Delivered;
  /// The server reported a protocol error, with its text.
  Event<const std::string&> ErrorOccurred;
  Event<> HeartbeatLost;
  Event<> HeartbeatRestored;

  /// Once per instance; returns when the start handshake is done.
  virtual void Start(const std::string& connectionId) = 0;
  /// Returns when the layer below has sent the message.
  virtual void Send(const TMessage& message, const CancellationToken& token) = 0;
  virtual void Stop(bool graceful) = 0;
  /// Something arrived from the peer.
  virtual void TriggerReceiveHeartbeat() = 0;
};

/// Builds the top layer of a new stack over a connection's channel pair.
template <class TMessage>
class IProtocolFactory {
 public:
  virtual ~IProtocolFactory() = default;
  virtual std::shared_ptr<IProtocol<TMessage>> Create(ChannelConnection channel,
                                                      const ConnectionRequest& request) = 0;
};

}  // namespace net::messaging
