/*
 * One loop thread takes tasks from the front of the delivery queue and writes them to the current
 * connection, while callers on other threads add tasks and wake it through the wait handle. The
 * delivery manager keeps the tasks still unconfirmed, so the queue holds just the work of the
 * current loop and is rebuilt from the manager at each start. A failed or cancelled transmission
 * ends the loop, and Start must be called to go on. Ending it takes a fixed order: cancel the
 * sources, set the wait handle, then join without holding the loop lock.
 */
#include "net/messaging/client/library/message_sender.h"

#include <algorithm>

#include "net/messaging/common/exceptions.h"

namespace net::messaging {

namespace {
const Logger kMessageSenderLog("MessageSender");
constexpr const char* kTerminated = "Message sender terminated by abnormal behavior";
}  // namespace

MessageSender::MessageSender(std::shared_ptr<IDeliveryManager> deliveryManager,
                             GetConnection getConnection,
                             std::shared_ptr<IDeliveryObserver> deliveryObserver,
                             LogContext logContext)
    : _observer(std::move(deliveryObserver)),
      _getConnection(std::move(getConnection)),
      _deliveryManager(std::move(deliveryManager)),
      _logContext(std::move(logContext)) {
  Terminated.Subscribe([](std::exception_ptr) {});
}

MessageSender::~MessageSender() {
  {
    // The loop thread uses this object, so it has to end before the members go. Cancelling
    // precedes waking: a loop woken first could find nothing cancelled and wait again.
    std::lock_guard lock(_loopMutex);
    if (_stopCts) _stopCts->Cancel();
    _connectionChangedCts.Cancel();
  }
  _waitHandle.Set();
  JoinLoop();
}

void MessageSender::JoinLoop() {
  std::thread loop;
  {
    std::lock_guard lock(_loopMutex);
    // The thread is moved out under the lock but joined without it, because Transmit takes the
    // same lock while it handles a cancellation and the join would never return. A second caller
    // finds an empty thread and returns.
    loop = std::move(_sendLoop);
  }
  if (!loop.joinable()) return;
  // The loop's own end handling may lead here (a Terminated handler that restarts the sender).
  if (loop.get_id() == std::this_thread::get_id()) {
    loop.detach();
  } else {
    loop.join();
  }
}

void MessageSender::Start() {
  CancellationToken stopToken;
  CancellationToken changedToken;
  {
    std::lock_guard lock(_loopMutex);
    // One loop at a time: a loop still running is ended before the new one starts, as two loops
    // over one queue would send messages out of order, or one message twice.
    if (_stopCts) _stopCts->Cancel();
    _connectionChangedCts.Cancel();
  }
  _waitHandle.Set();
  JoinLoop();
  {
    std::lock_guard lock(_loopMutex);
    _stopCts.emplace();
    _connectionChangedCts = CancellationSource();
    stopToken = _stopCts->Token();
    changedToken = _connectionChangedCts.Token();
  }
  {
    std::lock_guard lock(_syncRoot);
    // The manager's list also contains the tasks still queued, hence the clear. With 1 sent but
    // unconfirmed, 2 failed and 3 still queued, the new queue is 1, 2, 3; without the clear it
    // would be 3, 1, 2, 3.
    _deliveryQueue.clear();
    for (auto& task : _deliveryManager->GetUndelivered()) _deliveryQueue.push_back(task);
  }
  std::lock_guard lock(_loopMutex);
  _started = true;
  _sendLoop = std::thread([this, stopToken, changedToken] {
    CancellationSource linked = CancellationSource::Linked({stopToken, changedToken});
    try {
      SendLoop(linked.Token());
    } catch (...) {
      // Failed sends do not come here, as Transmit turns them into false. The inner try matters
      // because an exception leaving a thread function ends the process.
      std::exception_ptr error = std::current_exception();
      _observer->Terminated(kTerminated, error);
      try {
        Terminated.Raise(error);
      } catch (...) {
        kMessageSenderLog.Warn(_logContext, "Task is faulted", std::current_exception());
      }
    }
  });
}

void MessageSender::SendLoop(CancellationToken token) {
  kMessageSenderLog.Info(_logContext, "Send loop started");
  while (!token.IsCancellationRequested()) {
    if (_suspended) {
      _waitHandle.Wait();
      continue;
    }
    if (!DrainQueue(token) || token.IsCancellationRequested()) break;
    // A Set made since the drain found the queue empty must still end this wait, so the event has
    // to stay set until a wait consumes it.
    _waitHandle.Wait();
  }
  kMessageSenderLog.Info(_logContext, "Send loop stopped");
}

bool MessageSender::DrainQueue(const CancellationToken& token) {
  for (;;) {
    DeliveryTaskPtr task;
    {
      std::lock_guard lock(_syncRoot);
      if (_deliveryQueue.empty()) return true;
      task = _deliveryQueue.front();
      // Popped before sending and not put back on failure: the manager still holds the task, and
      // the next Start queues it again. The lock covers the pop alone, so Send can queue during a
      // slow transmission.
      _deliveryQueue.pop_front();
    }
    if (!Transmit(task, token)) return false;
  }
}

bool MessageSender::Transmit(const DeliveryTaskPtr& task, const CancellationToken& token) {
  const std::shared_ptr<TextMessage>& message = task->Message();
  const std::string prefix = "Message [id='" + message->Id().value_or("");
  // Tells a cancellation that hit the wait for a connection from one that hit the send itself.
  bool waitingForConnection = true;
  try {
    std::shared_ptr<IConnection> connection = _getConnection(token);
    waitingForConnection = false;
    if (!connection) throw InvalidOperationException("No connection");
    connection->Send(*message, token);
    // Without guaranteed delivery no receipt is awaited, so a completed Send counts as the
    // confirmation.
    if (!_deliveryManager->DeliveryStrategy().IsGuaranteed()) {
      _deliveryManager->ConfirmDelivery(task->Id());
    }
    return true;
  } catch (const InvalidOperationException&) {
    kMessageSenderLog.Warn(_logContext, prefix + "] send failed. Connection not established",
                           std::current_exception());
  } catch (const OperationCanceledException&) {
    bool stopped = false;
    bool changed = false;
    {
      std::lock_guard lock(_loopMutex);
      stopped = _stopCts && _stopCts->IsCancellationRequested();
      changed = _connectionChangedCts.IsCancellationRequested();
    }
    // Stop is tested first because Start and the destructor cancel both sources. The `changed`
    // flag may already describe a replacement source, so the loop's own token is checked as well.
    if (stopped) {
      kMessageSenderLog.Info(_logContext, prefix + "'] send cancelled by stop invocation");
    } else if (changed || token.IsCancellationRequested() || waitingForConnection) {
      // The client cancels the wait for its connection just before it tells the sender that the
      // connection changed, so that cancellation is the same loss seen a moment earlier.
      kMessageSenderLog.Info(_logContext,
                             prefix + "] send cancelled because of network connection loss");
    } else {
      kMessageSenderLog.Info(_logContext, prefix + "'] send cancelled. Unhandled behavior",
                             std::current_exception());
    }
  } catch (const CommunicationException&) {
    kMessageSenderLog.Warn(_logContext, prefix + "] send failed because of communication failure",
                           std::current_exception());
  } catch (...) {
    kMessageSenderLog.Warn(_logContext, prefix + "] send failed. Unhandled behavior",
                           std::current_exception());
  }
  return false;
}

void MessageSender::Suspend() {
  if (_suspended.exchange(true)) return;
  kMessageSenderLog.Info(
      _logContext, "Sending of messages was suspended, only 'pass-through' messages could be sent");
}

void MessageSender::Resume() {
  if (!_suspended) return;
  kMessageSenderLog.Info(_logContext, "Sending of messages was resumed");
  {
    std::lock_guard lock(_syncRoot);
    if (!_rejectedQueue.empty()) {
      kMessageSenderLog.Info(_logContext,
                             "Rejected messages will be resent before the main delivery queue. "
                             "Count: " +
                                 std::to_string(_rejectedQueue.size()));
      // With 4 and 5 rejected and 6 and 7 queued, the new order is 4, 5, 6, 7.
      std::deque<DeliveryTaskPtr> rebuilt = std::move(_rejectedQueue);
      for (auto& task : _deliveryQueue) rebuilt.push_back(std::move(task));
      _deliveryQueue = std::move(rebuilt);
      _rejectedQueue.clear();
    }
  }
  // Cleared only after the queues are merged, or the loop could send a queued message ahead of the
  // rejected ones.
  _suspended = false;
  _waitHandle.Set();
}

void MessageSender::Stop() {
  bool started;
  {
    std::lock_guard lock(_loopMutex);
    if (_stopCts) _stopCts->Cancel();
    started = _started;
  }
  if (started) {
    _waitHandle.Set();
    JoinLoop();
  }
  _deliveryManager->CancelAll();
  std::lock_guard lock(_syncRoot);
  _deliveryQueue.clear();
}

Completion<bool> MessageSender::Send(std::shared_ptr<TextMessage> message,
                                     CancellationToken token) {
  // Registered with the manager before it is queued, so even an instant receipt finds its task.
  DeliveryTaskPtr task = _deliveryManager->CreateTask(std::move(message), std::move(token));
  {
    std::lock_guard lock(_syncRoot);
    _deliveryQueue.push_back(task);
  }
  _waitHandle.Set();
  return task->Awaitable();
}

bool MessageSender::SendPassThrough(const std::shared_ptr<IConnection>& connection,
                                    std::shared_ptr<TextMessage> message,
                                    const CancellationToken& token) {
  Completion<bool> delivered;
  std::string id;
  {
    std::lock_guard lock(_passThroughMutex);
    id = "passThrough" + std::to_string(_passThroughSerial++);
    // Recorded before sending, so that ConfirmDelivery recognises the receipt and keeps it from
    // the manager, which has no task for ids such as passThrough0.
    _passThroughIds.push_back(id);
  }
  message->SetId(id);
  LogContext context = _logContext;
  // Subscribed before the send, or a quick receipt would be missed. The handler works on copies
  // and not on this object.
  auto subscription = connection->MessageDelivered.Subscribe(
      [delivered, id, context](IConnection& from, const std::string& deliveredId) mutable {
        kMessageSenderLog.Debug(
            context, "Connection " + from.ConnectionId() + ", messageId: " + deliveredId);
        if (deliveredId == id) delivered.TrySetResult(true);
      });
  struct Unsubscribe {
    IConnection& connection;
    uint64_t id;
    ~Unsubscribe() { connection.MessageDelivered.Unsubscribe(id); }
  } unsubscribe{*connection, subscription};
  connection->Send(*message, token);
  return delivered.Wait(token);
}

void MessageSender::HandleConnectionChange() {
  {
    std::lock_guard lock(_loopMutex);
    if (!_started) return;
    kMessageSenderLog.Info(_logContext,
                           "Connection changed cancelling sending of current messages");
    _connectionChangedCts.Cancel();
    // The running loop stays linked to the cancelled source and ends. The new source has no loop
    // attached, and Start makes another one for the next loop.
    _connectionChangedCts = CancellationSource();
  }
  _waitHandle.Set();
}

void MessageSender::HandleReject(std::shared_ptr<TextMessage> message) {
  {
    std::lock_guard lock(_syncRoot);
    const auto id = message->Id();
    for (const auto& task : _deliveryQueue) {
      // A message still queued will be sent anyway, so a second task would send it twice.
      if (task->Message()->Id() == id) return;
    }
  }
  kMessageSenderLog.Info(_logContext,
                         "Message [id='" + message->Id().value_or("") +
                             "'] -> rejected, added to send queue as rejected message, will be "
                             "resent");
  DeliveryTaskPtr task = _deliveryManager->CreateTask(std::move(message), {});
  std::lock_guard lock(_syncRoot);
  _rejectedQueue.push_back(task);
}

void MessageSender::ConfirmDelivery(const std::string& messageId) {
  {
    std::lock_guard lock(_passThroughMutex);
    auto found = std::find(_passThroughIds.begin(), _passThroughIds.end(), messageId);
    if (found != _passThroughIds.end()) {
      _passThroughIds.erase(found);
      return;
    }
  }
  _deliveryManager->ConfirmDelivery(messageId);
}

std::vector<std::string> MessageSender::PassThroughIds() const {
  std::lock_guard lock(_passThroughMutex);
  return _passThroughIds;
}

std::vector<std::string> MessageSender::QueuedIds() const {
  std::lock_guard lock(_syncRoot);
  std::vector<std::string> ids;
  for (const auto& task : _deliveryQueue) ids.push_back(task->Message()->Id().value_or(""));
  return ids;
}

}  // namespace net::messaging
