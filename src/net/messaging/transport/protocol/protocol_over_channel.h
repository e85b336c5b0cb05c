#pragma once

#include <thread>

#include "net/messaging/common/channel.h"
#include "net/messaging/common/job.h"
#include "net/messaging/transport/protocol/abstract_protocol.h"

namespace net::messaging {

/// The lowest layer: it reads received payloads from the connection's channel pair and feeds them
/// into the receive pipeline one at a time, and turns each send into a job for the transport.
template <class TMessage>
class AbstractProtocolOverChannel : public AbstractProtocol<TMessage, Bytes> {
  using Base = AbstractProtocol<TMessage, Bytes>;

 public:
  ~AbstractProtocolOverChannel() override { StopReceiveLoop(); }

 protected:
  AbstractProtocolOverChannel(ChannelConnection channel, LogContext logContext,
                              std::chrono::milliseconds stopHandshakeTimeout)
      : Base(std::move(logContext), stopHandshakeTimeout), _channel(std::move(channel)) {}

  void BeforeStart() override {
    _receiveLoop = std::thread([this] { ReceiveLoop(); });
    Base::BeforeStart();
  }

  void AfterStop(bool) override {
    Log().Info(this->GetLogContext(), this->Prefix() + ": Protocol stopping");
    Log().Info(this->GetLogContext(), this->Prefix() + ": Completing out channel");
    _channel.Jobs->TryComplete();
    StopReceiveLoop();
    Log().Info(this->GetLogContext(), this->Prefix() + ": Protocol stopped");
  }

  void SendOther(Bytes payload, const CancellationToken& token) override {
    auto job = std::make_shared<Job>(std::move(payload), token);
    // A closed channel has no transport behind it any more: the send fails rather than waiting
    // for a completion that nobody will give.
    if (!WritePayload(*_channel.Jobs, job, token)) {
      throw ProtocolException(this->Prefix() + ": The connection's channel is closed");
    }
    Log().Debug(this->GetLogContext(), this->Prefix() + ": Message was written to channel");
    job->GetCompletion().Wait();
  }

  /// Ends the receive loop and waits for it (unless called from the loop itself).
  void StopReceiveLoop() {
    _receiveCts.Cancel();
    if (_receiveLoop.joinable()) {
      if (_receiveLoop.get_id() == std::this_thread::get_id()) {
        _receiveLoop.detach();
      } else {
        _receiveLoop.join();
      }
    }
  }

 private:
  static const Logger& Log() {
    static const Logger log("AbstractProtocolOverChannel");
    return log;
  }
  static constexpr const char* kReceivingEnded = "Receiving ended before the answer arrived";

  void ReceiveLoop() {
    const LogContext& context = this->GetLogContext();
    Log().Info(context, this->Prefix() + ": Receive loop started");
    try {
      for (;;) {
        if (!_channel.Received->WaitToRead(_receiveCts.Token())) {
          _channel.Received->ReaderCompletion().Wait();
          break;
        }
        Bytes payload;
        if (!_channel.Received->TryRead(payload)) {
          Log().Warn(context, this->Prefix() + ": Could not read message from channel");
          continue;
        }
        this->OnReceivedOther(payload);
      }
      this->EndWaiting(
          std::make_exception_ptr(ProtocolException(this->Prefix() + ": " + kReceivingEnded)));
    } catch (const OperationCanceledException&) {
      Log().Info(context, this->Prefix() + ": Receive loop canceled");
      this->EndWaiting(std::current_exception());
    } catch (...) {
      // The transport ends with this failure instead of as an orderly close, so that the owner
      // hears what happened (and recovers) rather than taking it for the server's goodbye.
      _channel.Jobs->TryComplete(std::make_exception_ptr(
          ProtocolException(this->Prefix() + ": Receiving failed", std::current_exception())));
      Log().Error(context, this->Prefix() + ": Error receiving message", std::current_exception());
      // A pending handshake learns at once why its answer will not come.
      this->EndWaiting(std::make_exception_ptr(
          ProtocolException(this->Prefix() + ": " + kReceivingEnded, std::current_exception())));
    }
    Log().Info(context, this->Prefix() + ": Receive loop stopped");
  }

  ChannelConnection _channel;
  CancellationSource _receiveCts;
  std::thread _receiveLoop;
};

/// A layer on top of another: it relays the lower layer's events, sends through it, and starts,
/// stops and triggers it together with itself.
template <class TMessage, class TOtherMessage>
class AbstractSubProtocol : public AbstractProtocol<TMessage, TOtherMessage> {
  using Base = AbstractProtocol<TMessage, TOtherMessage>;

 public:
  /// The owner stops a stack before it destroys it; this only makes sure nothing below calls up.
  ~AbstractSubProtocol() override { Unsubscribe(); }

 protected:
  AbstractSubProtocol(std::shared_ptr<IProtocol<TOtherMessage>> protocol, LogContext logContext,
                      std::chrono::milliseconds stopHandshakeTimeout)
      : Base(std::move(logContext), stopHandshakeTimeout), _protocol(std::move(protocol)) {}

  void BeforeStart() override {
    Base::BeforeStart();
    _receivedId = _protocol->Received.Subscribe(
        [this](const TOtherMessage& other) { this->OnReceivedOther(other); });
    _deliveredId = _protocol->Delivered.Subscribe(
        [this](const std::string& id) { this->InvokeDelivered(id); });
    _errorId = _protocol->ErrorOccurred.Subscribe(
        [this](const std::string& text) { this->InvokeErrorOccurred(text); });
    _lostId = _protocol->HeartbeatLost.Subscribe([this] { this->InvokeHeartbeatLost(); });
    _restoredId =
        _protocol->HeartbeatRestored.Subscribe([this] { this->InvokeHeartbeatRestored(); });
    _protocol->Start(this->ConnectionId());
  }

  void AfterStop(bool graceful) override {
    Unsubscribe();
    _protocol->Stop(graceful);
    Base::AfterStop(graceful);
  }

  void SendOther(TOtherMessage other, const CancellationToken& token) override {
    _protocol->Send(other, token);
  }

  void OnTriggerReceiveHeartbeat() override {
    _protocol->TriggerReceiveHeartbeat();
    Base::OnTriggerReceiveHeartbeat();
  }

  void Unsubscribe() {
    _protocol->Received.Unsubscribe(_receivedId);
    _protocol->Delivered.Unsubscribe(_deliveredId);
    _protocol->ErrorOccurred.Unsubscribe(_errorId);
    _protocol->HeartbeatLost.Unsubscribe(_lostId);
    _protocol->HeartbeatRestored.Unsubscribe(_restoredId);
  }

  std::shared_ptr<IProtocol<TOtherMessage>> _protocol;

 private:
  typename Event<>::Id _receivedId = 0, _deliveredId = 0, _errorId = 0, _lostId = 0,
                       _restoredId = 0;
};

}  // namespace net::messaging
