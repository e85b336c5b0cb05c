#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "net/messaging/client/library/connection.h"
#include "net/messaging/client/library/delivery.h"
#include "net/messaging/common/auto_reset_event.h"

namespace net::messaging {

/// The outgoing side of the session client: a queue of delivery tasks that one loop thread sends,
/// one at a time, over the client's current connection. A lost connection ends the loop; the next
/// Start takes back every task not yet confirmed, oldest first. Suspended, it queues but does not
/// send; pass-through messages go straight to a given connection, outside the queue.
class MessageSender {
 public:
  /// The client's current connection; waits until it has one, or throws when `token` fires.
  using GetConnection = std::function<std::shared_ptr<IConnection>(const CancellationToken&)>;

  MessageSender(std::shared_ptr<IDeliveryManager> deliveryManager, GetConnection getConnection,
                std::shared_ptr<IDeliveryObserver> deliveryObserver, LogContext logContext);
  ~MessageSender();
  MessageSender(const MessageSender&) = delete;
  MessageSender& operator=(const MessageSender&) = delete;

  /// The send loop failed (not a failed send, which only ends the loop), with its error.
  Event<std::exception_ptr> Terminated;

  /// Starts the loop over every unconfirmed task, oldest first.
  void Start();
  void Suspend();
  /// Rejected messages go first, then the loop is woken.
  void Resume();
  /// Ends the loop and cancels every open task; returns when the loop has ended.
  void Stop();
  /// Queues the message (its id already set); the completion is true once it is confirmed, and
  /// cancelled by Stop or by `token` (which does not withdraw the message).
  Completion<bool> Send(std::shared_ptr<TextMessage> message, CancellationToken token = {});
  /// Sends at once on `connection`, outside the queue and also while suspended; returns when the
  /// receipt came. `token` bounds the whole wait.
  bool SendPassThrough(const std::shared_ptr<IConnection>& connection,
                       std::shared_ptr<TextMessage> message, const CancellationToken& token);
  /// The connection was dropped: the loop ends (without waiting for it here).
  void HandleConnectionChange();
  /// The server rejected the message: it is sent again, first, after the next Resume.
  void HandleReject(std::shared_ptr<TextMessage> message);
  /// A receipt of the connection.
  void ConfirmDelivery(const std::string& messageId);

  std::vector<std::string> PassThroughIds() const;
  /// The ids of the queued messages, in sending order.
  std::vector<std::string> QueuedIds() const;

 private:
  void SendLoop(CancellationToken token);
  bool DrainQueue(const CancellationToken& token);
  bool Transmit(const DeliveryTaskPtr& task, const CancellationToken& token);
  void JoinLoop();

  std::shared_ptr<IDeliveryObserver> _observer;
  GetConnection _getConnection;
  std::shared_ptr<IDeliveryManager> _deliveryManager;
  LogContext _logContext;
  AutoResetEvent _waitHandle{false};

  mutable std::mutex _syncRoot;  // the two queues
  std::deque<DeliveryTaskPtr> _deliveryQueue;
  std::deque<DeliveryTaskPtr> _rejectedQueue;

  mutable std::mutex _passThroughMutex;
  std::vector<std::string> _passThroughIds;
  int32_t _passThroughSerial = 0;

  std::mutex _loopMutex;  // the sources and the loop thread
  std::optional<CancellationSource> _stopCts;
  CancellationSource _connectionChangedCts;
  std::thread _sendLoop;
  bool _started = false;

  std::atomic<bool> _suspended = false;
};

}  // namespace net::messaging
