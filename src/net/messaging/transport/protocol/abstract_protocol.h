#pragma once

#include <atomic>
#include <cmath>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "net/messaging/common/completion.h"
#include "net/messaging/common/log.h"
#include "net/messaging/transport/protocol/heartbeat.h"
#include "net/messaging/transport/protocol/protocol.h"
#include "net/messaging/transport/protocol/protocol_exception.h"

namespace net::messaging {

/// The base of every layer: one start and stop sequence, the send and receive pipelines,
/// request/answer pairing (send and wait for the answer), and heartbeats. A layer supplies the
/// conversion between its two message kinds, the way down, and its handshakes.
template <class TMessage, class TOtherMessage>
class AbstractProtocol : public IProtocol<TMessage> {
 public:
  using Match = std::function<bool(const TMessage&)>;

  ~AbstractProtocol() override { ShutdownMonitors(); }

  void Start(const std::string& connectionId) final {
    _connectionId = connectionId;
    BeforeStart();
    StartHandshake(_startHandshakeCts.Token());
  }

  void Send(const TMessage& message, const CancellationToken& token) final {
    TOtherMessage other = Encode(message);
    Log().Info(_logContext, Prefix() + ": Sending message");
    SendOther(std::move(other), token);
    Log().Info(_logContext, Prefix() + ": Message sent");
    if (auto monitor = SendMonitor()) monitor->Beat();
    OnSent(message);
  }

  void Stop(bool graceful) final {
    Log().Info(_logContext, "ConnectionId " + _connectionId +
                                ": Stop(graceful = " + (graceful ? "True" : "False") + ") called");
    _stopCalled = true;
    _startHandshakeCts.Cancel();
    StopHeartbeats();
    BeforeStop(graceful);
    if (graceful) {
      _stopHandshakeCts.CancelAfter(_stopHandshakeTimeout);
      try {
        StopHandshake(_stopHandshakeCts.Token());
      } catch (const OperationCanceledException&) {
        Log().Warn(_logContext, Prefix() + ": Stop handshake canceled", std::current_exception());
      } catch (...) {
        Log().Error(_logContext, Prefix() + ": Stop handshake failed", std::current_exception());
      }
    }
    AfterStop(graceful);
  }

  void TriggerReceiveHeartbeat() final {
    if (auto monitor = ReceiveMonitor()) monitor->Beat();
    OnTriggerReceiveHeartbeat();
  }

  const std::string& ConnectionId() const { return _connectionId; }
  bool StopCalled() const { return _stopCalled.load(); }
  const LogContext& GetLogContext() const { return _logContext; }

 protected:
  AbstractProtocol(LogContext logContext, std::chrono::milliseconds stopHandshakeTimeout)
      : _stopHandshakeTimeout(stopHandshakeTimeout), _logContext(std::move(logContext)) {}

  virtual void BeforeStart() {}
  virtual void StartHandshake(const CancellationToken&) {}
  virtual void BeforeStop(bool) {}
  virtual void StopHandshake(const CancellationToken&) {}
  virtual void AfterStop(bool) {}
  virtual void OnTriggerReceiveHeartbeat() {}
  virtual TOtherMessage Encode(const TMessage& message) = 0;
  virtual TMessage Decode(const TOtherMessage& other) = 0;
  /// Hands a lower-level message to the layer below; returns when it was sent.
  virtual void SendOther(TOtherMessage other, const CancellationToken& token) = 0;
  virtual void OnSent(const TMessage&) {}
  virtual void ReceivingOther(const TOtherMessage&) {}
  virtual void Receiving(const TMessage&) {}
  virtual bool Validate(const TMessage&) { return true; }
  virtual void OnReceived(const TMessage& message) { InvokeReceived(message); }
  virtual void HandleSendHeartbeatLost() {}

  /// The receive pipeline for one message of the layer below; the layer below calls it for each
  /// message, one at a time, and waits for it.
  void OnReceivedOther(const TOtherMessage& other) {
    Log().Debug(_logContext, Prefix() + ": OnReceived routine started.");
    if (auto monitor = ReceiveMonitor()) monitor->Beat();
    ReceivingOther(other);
    TMessage message = Decode(other);
    Receiving(message);
    if (!Validate(message)) {
      Log().Info(_logContext,
                 Prefix() + ": Validate returned 'false'. Skip raising 'Received' event.");
      return;
    }
    if (OfferToWaiters(message)) {
      Log().Info(_logContext, Prefix() +
                                  ": Message handled via 'InternalReceived' event. Skip "
                                  "raising 'Received' event.");
      return;
    }
    OnReceived(message);
  }

  void InvokeReceived(const TMessage& message) {
    Log().Info(_logContext, Prefix() + ": Raising 'Received' event.");
    this->Received.Raise(message);
  }
  void InvokeDelivered(const std::string& id) { this->Delivered.Raise(id); }
  void InvokeErrorOccurred(const std::string& text) { this->ErrorOccurred.Raise(text); }
  void InvokeHeartbeatLost() { this->HeartbeatLost.Raise(); }
  void InvokeHeartbeatRestored() { this->HeartbeatRestored.Raise(); }

  /// The first received message that `match` accepts; it is not raised as Received.
  TMessage WaitFor(Match match, const CancellationToken& token) {
    auto waiter = AddWaiter(std::move(match));
    struct Remove {
      AbstractProtocol* self;
      std::shared_ptr<Waiter> waiter;
      ~Remove() { self->RemoveWaiter(waiter); }
    } remove{this, waiter};
    return waiter->answer.Wait(token);
  }

  /// Sends the message and gives the answer that `match` accepts. The waiter is in place before
  /// the send, so an answer that beats the send's completion is not missed.
  TMessage SendAndWaitFor(const TMessage& message, Match match, const CancellationToken& token) {
    auto waiter = AddWaiter(std::move(match));
    struct Remove {
      AbstractProtocol* self;
      std::shared_ptr<Waiter> waiter;
      ~Remove() { self->RemoveWaiter(waiter); }
    } remove{this, waiter};
    // Nothing more will be received, so no answer can come: the message is not sent either.
    if (waiter->answer.IsCompleted()) return waiter->answer.Wait();
    Send(message, token);
    return waiter->answer.Wait(token);
  }

  /// The layer below passes no more messages (`reason` says why): every waiter ends now with it,
  /// and so does every later one, instead of waiting out its token for an answer that cannot come.
  void EndWaiting(std::exception_ptr reason) {
    std::list<std::shared_ptr<Waiter>> snapshot;
    {
      std::lock_guard lock(_waitersMutex);
      if (!_waitingEnded) _waitingEnded = reason;
      snapshot = _waiters;
    }
    for (const auto& waiter : snapshot) waiter->answer.TrySetException(reason);
  }

  /// Creates and starts the two monitors once the handshake has agreed the intervals.
  void SetupHeartbeat(int32_t receiveIntervalMs, int32_t sendIntervalMs, float tolerance,
                      std::chrono::milliseconds checkInterval) {
    if (receiveIntervalMs < 1) {
      Log().Info(_logContext, Prefix() + ": No receive heartbeat is set up");
    } else {
      Log().Info(_logContext, "ConnectionId " + _connectionId +
                                  ": Setting up receive heartbeat with threshold " +
                                  std::to_string(receiveIntervalMs) + "ms");
      auto monitor = std::make_shared<Heartbeat>(std::chrono::milliseconds(receiveIntervalMs),
                                                 checkInterval, "RECEIVE", _logContext);
      _receiveLostId = monitor->Lost.Subscribe([this] { OnReceiveHeartbeatLost(); });
      _receiveRestoredId = monitor->Restored.Subscribe([this] { OnReceiveHeartbeatRestored(); });
      {
        std::lock_guard lock(_monitorMutex);
        _receiveHeartbeat = monitor;
      }
      monitor->Start();
    }
    if (sendIntervalMs < 1) {
      Log().Info(_logContext, Prefix() + ": No send heartbeat is set up");
    } else {
      Log().Info(_logContext, "ConnectionId " + _connectionId +
                                  ": Setting up send heartbeat with threshold " +
                                  std::to_string(sendIntervalMs) + "ms");
      double threshold = static_cast<double>(static_cast<float>(sendIntervalMs) * tolerance);
      auto monitor = std::make_shared<Heartbeat>(
          std::chrono::milliseconds(static_cast<int64_t>(std::llround(threshold))), checkInterval,
          "SEND", _logContext);
      _sendLostId = monitor->Lost.Subscribe([this] { OnSendHeartbeatLost(); });
      {
        std::lock_guard lock(_monitorMutex);
        _sendHeartbeat = monitor;
      }
      monitor->Start();
    }
  }

  std::string Prefix() const { return "ConnectionId " + _connectionId; }

  /// Stops the monitors and waits for their threads; the most derived layer calls it first in its
  /// destructor, since a monitor's reaction may call into it.
  void ShutdownMonitors() {
    std::shared_ptr<Heartbeat> receive;
    std::shared_ptr<Heartbeat> send;
    {
      std::lock_guard lock(_monitorMutex);
      receive = std::move(_receiveHeartbeat);
      send = std::move(_sendHeartbeat);
    }
    if (receive) {
      receive->Lost.Unsubscribe(_receiveLostId);
      receive->Restored.Unsubscribe(_receiveRestoredId);
      receive->Stop();
    }
    if (send) {
      send->Lost.Unsubscribe(_sendLostId);
      send->Stop();
    }
  }

 private:
  static const Logger& Log() {
    static const Logger log("AbstractProtocol");
    return log;
  }

  struct Waiter {
    Match match;
    Completion<TMessage> answer;
  };

  std::shared_ptr<Waiter> AddWaiter(Match match) {
    auto waiter = std::make_shared<Waiter>(Waiter{std::move(match), {}});
    std::lock_guard lock(_waitersMutex);
    if (_waitingEnded) waiter->answer.TrySetException(_waitingEnded);
    _waiters.push_back(waiter);
    return waiter;
  }
  void RemoveWaiter(const std::shared_ptr<Waiter>& waiter) {
    std::lock_guard lock(_waitersMutex);
    _waiters.remove(waiter);
  }
  /// Every waiter whose predicate accepts the message completes with it.
  bool OfferToWaiters(const TMessage& message) {
    std::list<std::shared_ptr<Waiter>> snapshot;
    {
      std::lock_guard lock(_waitersMutex);
      snapshot = _waiters;
    }
    bool handled = false;
    for (const auto& waiter : snapshot) {
      if (waiter->match(message)) {
        handled = true;
        waiter->answer.TrySetResult(message);
      }
    }
    return handled;
  }

  std::shared_ptr<Heartbeat> ReceiveMonitor() {
    std::lock_guard lock(_monitorMutex);
    return _receiveHeartbeat;
  }
  std::shared_ptr<Heartbeat> SendMonitor() {
    std::lock_guard lock(_monitorMutex);
    return _sendHeartbeat;
  }

  void OnReceiveHeartbeatLost() {
    Log().Info(_logContext, Prefix() + ": Receive heartbeat lost");
    if (auto monitor = ReceiveMonitor()) monitor->Start();
    InvokeHeartbeatLost();
  }
  void OnReceiveHeartbeatRestored() {
    Log().Info(_logContext, Prefix() + ": Receive heartbeat restored");
    InvokeHeartbeatRestored();
  }
  void OnSendHeartbeatLost() {
    Log().Info(_logContext, Prefix() + ": Send heartbeat lost");
    try {
      HandleSendHeartbeatLost();
      if (auto monitor = SendMonitor()) monitor->Start();
      Log().Info(_logContext, Prefix() + ": Send heartbeat restarted");
    } catch (...) {
      Log().Error(_logContext, Prefix() + ": Send heartbeat failed", std::current_exception());
    }
  }

  void StopHeartbeats() {
    if (auto monitor = ReceiveMonitor()) {
      Log().Info(_logContext, Prefix() + ": Stopping receive heartbeat");
      monitor->Lost.Unsubscribe(_receiveLostId);
      monitor->Restored.Unsubscribe(_receiveRestoredId);
      monitor->Stop();
    }
    if (auto monitor = SendMonitor()) {
      Log().Info(_logContext, Prefix() + ": Stopping send heartbeat");
      monitor->Lost.Unsubscribe(_sendLostId);
      monitor->Stop();
    }
  }

  std::chrono::milliseconds _stopHandshakeTimeout;
  CancellationSource _startHandshakeCts;
  CancellationSource _stopHandshakeCts;
  LogContext _logContext;
  std::mutex _monitorMutex;
  std::shared_ptr<Heartbeat> _receiveHeartbeat;
  std::shared_ptr<Heartbeat> _sendHeartbeat;
  typename Event<>::Id _receiveLostId = 0;
  typename Event<>::Id _receiveRestoredId = 0;
  typename Event<>::Id _sendLostId = 0;
  std::mutex _waitersMutex;
  std::list<std::shared_ptr<Waiter>> _waiters;
  std::exception_ptr _waitingEnded;
  std::string _connectionId;
  std::atomic<bool> _stopCalled = false;
};

}  // namespace net::messaging
