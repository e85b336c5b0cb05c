/*
 * Runs a messaging connection over STOMP in two layers that the factory stacks. The upper layer
 * turns messages into SEND frames and received frames into messages; the lower one turns frames
 * into bytes, performs the start and stop handshakes and filters incoming messages. Each message
 * with an ack id is looked up in a history shared between connections, and its id is handed to a
 * sender thread that writes the ACK frames. That thread holds a reference to the lower layer, so
 * it has to be stopped before that layer is destroyed.
 */
#include "net/messaging/transport/stomp/stomp_protocol.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "net/messaging/common/uuid.h"
#include "net/messaging/transport/stomp/stomp_heartbeat_settings.h"

namespace net::messaging::stomp {

namespace {

const Logger kStompToBinaryProtocolLog("StompToBinaryProtocol");
const Logger kFactoryLog("StompProtocolFactory");

/// The id a RECEIPT answer carries; none for any other frame.
std::optional<std::string> ReceiptIdOf(const StompFrameBase& answer) {
  // The cast gives null for any other frame type, so callers get no id instead of an exception.
  const auto* receipt = dynamic_cast<const StompReceiptFrame*>(&answer);
  return receipt ? receipt->ReceiptId() : std::nullopt;
}

}  // namespace

void StompMessageHistory::Add(const std::string& ackId) {
  std::lock_guard lock(_mutex);
  // The oldest id makes room for the new one: with a capacity of 2, adding a, b and c leaves b and
  // c. The second test keeps pop_front off an empty deque when the capacity is 0.
  if (_queue.size() >= _capacity && !_queue.empty()) _queue.pop_front();
  _queue.push_back(ackId);
}

bool StompMessageHistory::Contains(const std::string& ackId) const {
  std::lock_guard lock(_mutex);
  return std::find(_queue.begin(), _queue.end(), ackId) != _queue.end();
}

StompAcknowledgeSender::StompAcknowledgeSender(StompProtocol& protocol, LogContext logContext,
                                               std::string subscriptionId, std::string connectionId,
                                               StompAcknowledgeMode mode)
    : _protocol(protocol),
      _logContext(std::move(logContext)),
      _subscriptionId(std::move(subscriptionId)),
      _connectionId(std::move(connectionId)),
      _acknowledgeMode(mode) {}

StompAcknowledgeSender::~StompAcknowledgeSender() { Stop(); }

// The cancellation source and the event must exist before the thread starts, because SendLoop uses
// both without a null check.
void StompAcknowledgeSender::Start() {
  _stopCts = std::make_unique<CancellationSource>();
  _waitHandle = std::make_unique<AutoResetEvent>(false);
  _sendLoop = std::thread([this] { SendLoop(); });
}

void StompAcknowledgeSender::AcknowledgeMessage(const std::string& ackMessageId) {
  std::lock_guard lock(_queueLock);
  // In the cumulative mode the newest id acknowledges every earlier one too.
  if (_acknowledgeMode == StompAcknowledgeMode::Client) _queue.clear();
  _queue.push_back(ackMessageId);
  // Before Start there is no event to set. The id then just waits in the queue, which SendLoop
  // looks at before its first wait.
  if (_waitHandle) _waitHandle->Set();
}

// Can be called repeatedly: AfterStop and the destructors all do so, and once the thread is
// joined, or if it never started, the call returns at once.
void StompAcknowledgeSender::Stop() {
  if (!_sendLoop.joinable()) return;
  // Cancel comes before Set, so that the woken loop sees the request and ends; the other way round
  // it could find nothing to do and wait again, and join would hang. The queue lock is taken only
  // after the join, since the loop needs that lock to finish its pass.
  _stopCts->Cancel();
  _waitHandle->Set();
  _sendLoop.join();
  std::lock_guard lock(_queueLock);
  _queue.clear();
}

// The inner loop empties the queue, the outer one sleeps until there is more. An id queued between
// the empty check and Wait leaves the event set, so that Wait returns at once and the id is not
// left behind.
void StompAcknowledgeSender::SendLoop() {
  while (!_stopCts->IsCancellationRequested()) {
    while (!_stopCts->IsCancellationRequested()) {
      {
        std::lock_guard lock(_queueLock);
        // The lock ends with this block, because SendAcknowledge locks the same non-recursive
        // mutex itself.
        if (_queue.empty()) break;
      }
      SendAcknowledge();
    }
    _waitHandle->Wait();
  }
}

void StompAcknowledgeSender::SendAcknowledge() {
  std::string id;
  {
    std::lock_guard lock(_queueLock);
    // In the cumulative mode AcknowledgeMessage may have replaced the queue's content since the
    // loop's check, so the front is read afresh under the lock.
    if (_queue.empty()) return;
    id = _queue.front();
    _queue.pop_front();
  }
  // The frame is built and sent outside the lock, so AcknowledgeMessage is not held up by a slow
  // send.
  auto frame = std::make_shared<StompAckFrame>();
  frame->SetId(id);
  frame->SetSubscriptionId(_subscriptionId);
  std::string text = "ConnectionId " + _connectionId + ": Acknowledging message with ack = " + id;
  kStompToBinaryProtocolLog.Debug(_logContext, text);
  // No exception may leave this method: it runs on the sender's own thread, where an escaping one
  // would terminate the process. The id is already off the queue, so a failed or canceled ACK is
  // logged and not tried again.
  try {
    _protocol.Send(frame, _stopCts->Token());
    kStompToBinaryProtocolLog.Debug(_logContext, text + " successful");
  } catch (const OperationCanceledException&) {
    kStompToBinaryProtocolLog.Debug(_logContext, text + " canceled");
  } catch (...) {
    kStompToBinaryProtocolLog.Error(_logContext, text + " failed", std::current_exception());
  }
}

// The base is initialized first and reads the stop timeout before `settings` is moved into its
// member. The receipt and subscription ids are new for each instance, so an answer meant for
// another connection can't match.
StompToBinaryProtocol::StompToBinaryProtocol(ChannelConnection channel, LogContext logContext,
                                             StompProtocolSettings settings,
                                             std::shared_ptr<StompMessageHistory> messageHistory)
    : AbstractProtocolOverChannel(std::move(channel), std::move(logContext),
                                  settings.StopHandshakeTimeout),
      _settings(std::move(settings)),
      _messageHistory(std::move(messageHistory)),
      _subscriptionReceiptId(NewUuid()),
      _disconnectReceiptId(NewUuid()),
      _subscriptionId(NewUuid()) {}

// The derived part is destroyed before the base destructor runs, so background work that may call
// the overrides here is ended while they and their members still exist. The receive loop goes
// before the ack sender, to which Validate hands ids.
StompToBinaryProtocol::~StompToBinaryProtocol() {
  ShutdownMonitors();
  StopReceiveLoop();
  if (_ackSender) _ackSender->Stop();
}

StompToBinaryProtocol::Match StompToBinaryProtocol::MatchCommands(
    std::initializer_list<StompCommand> commands) {
  // The commands are copied because an initializer_list doesn't own its elements, and the returned
  // function outlives the call.
  std::vector<StompCommand> accepted(commands);
  return [accepted](const StompFramePtr& frame) {
    return std::find(accepted.begin(), accepted.end(), frame->Command()) != accepted.end();
  };
}

void StompToBinaryProtocol::BeforeStart() {
  // In the Auto mode no sender is made and _ackSender stays null, which is why its other uses test
  // it.
  if (_settings.ClientAckMode != StompAcknowledgeMode::Auto) {
    _ackSender = std::make_unique<StompAcknowledgeSender>(*this, GetLogContext(), _subscriptionId,
                                                          ConnectionId(), _settings.ClientAckMode);
    _ackSender->Start();
  }
  AbstractProtocolOverChannel::BeforeStart();
}

StompFramePtr StompToBinaryProtocol::SendAndWaitForWithTimeout(const StompFramePtr& frame,
                                                               Match match,
                                                               const CancellationToken& token,
                                                               std::chrono::milliseconds timeout) {
  // The wait ends when the caller cancels or the timeout passes, whichever comes first. The linked
  // source is a local, so it lives until the answer is in or the wait has failed.
  CancellationSource limited = CancellationSource::Linked({token});
  limited.CancelAfter(timeout);
  return SendAndWaitFor(frame, std::move(match), limited.Token());
}

// Sends CONNECT, then SUBSCRIBE, each only after the previous answer was accepted. Any unexpected
// answer throws ProtocolException, and heartbeats are set up only when both steps have succeeded.
void StompToBinaryProtocol::StartHandshake(const CancellationToken& token) {
  const StompHeartbeatSettings own(
      static_cast<int32_t>(_settings.SendHeartbeatInterval.count()),
      static_cast<int32_t>(_settings.ReceiveHeartbeatInterval.count()));
  auto connect = std::make_shared<StompConnectFrame>(StompCommand::Connect);
  connect->SetAcceptVersion(StompVersion::Version_1_2);
  connect->SetHost(_settings.Host);
  connect->SetHeartbeat(&own);
  StompFramePtr answer;
  try {
    answer = SendAndWaitForWithTimeout(
        connect, MatchCommands({StompCommand::Connected, StompCommand::Error}), token,
        _settings.HandshakeFrameTimeout);
  } catch (...) {
    throw ProtocolException(Prefix() + ": Start handshake failed during connect",
                            std::current_exception());
  }
  if (answer->Command() != StompCommand::Connected) {
    throw ProtocolException(
        fmt::format("ConnectionId {0}: Start handshake failed. Expected {1} frame, got {2} frame",
                    ConnectionId(), "Connected", CommandName(answer->Command())));
  }
  if (!answer->Headers.ContainsKey("session")) {
    throw ProtocolException(fmt::format(
        "ConnectionId {0}: Start handshake failed. No 'session' header present in {1} frame",
        ConnectionId(), "Connected"));
  }
  // The static cast relies on the command check above, which has let only a CONNECTED frame
  // through.
  const auto& connected = static_cast<const StompConnectedFrame&>(*answer);
  StompHeartbeatSettings negotiated = own.NegotiateWith(connected.Heartbeat());
  kStompToBinaryProtocolLog.Info(GetLogContext(), "ConnectionId " + ConnectionId() +
                                                      ": Negotiated heartbeat settings " +
                                                      negotiated.ToString());

  auto subscribe = std::make_shared<StompSubscribeFrame>();
  subscribe->SetAcknowledgeMode(_settings.ClientAckMode);
  subscribe->SetDestination(_settings.Destination);
  subscribe->SetSubscriptionId(_subscriptionId);
  // The receipt header makes the server confirm the subscription, which gives this step an answer
  // to wait for.
  subscribe->SetReceipt(_subscriptionReceiptId);
  try {
    answer = SendAndWaitForWithTimeout(subscribe,
                                       MatchCommands({StompCommand::Receipt, StompCommand::Error}),
                                       token, _settings.HandshakeFrameTimeout);
  } catch (...) {
    throw ProtocolException(Prefix() + ": Start handshake failed during subscribe",
                            std::current_exception());
  }
  if (answer->Command() != StompCommand::Receipt) {
    throw ProtocolException(
        fmt::format("ConnectionId {0}: Start handshake failed. Expected {1} frame, got {2} frame",
                    ConnectionId(), "Receipt", CommandName(answer->Command())));
  }
  auto receiptId = ReceiptIdOf(*answer);
  // An answer without a receipt id compares unequal to any string, so it fails here too and is
  // shown as empty in the message.
  if (receiptId != _subscriptionReceiptId) {
    throw ProtocolException(Prefix() + ": Start handshake failed. Invalid receiptId. Expected " +
                            _subscriptionReceiptId + ", got " + receiptId.value_or(""));
  }
  // The receive interval goes first here, unlike in StompHeartbeatSettings, where send comes
  // first.
  SetupHeartbeat(negotiated.ReceiveIntervalMs(), negotiated.SendIntervalMs(),
                 _settings.HeartbeatTolerance, _settings.HeartbeatCheckInterval);
}

// Unlike the start handshake, this adds no timeout of its own and wraps no exception: the token
// alone limits the wait, and a failed wait reaches the caller as it is.
void StompToBinaryProtocol::StopHandshake(const CancellationToken& token) {
  // A server that has reported an error gets no DISCONNECT.
  if (_protocolErrorOccurred) return;
  auto disconnect = std::make_shared<StompDisconnectFrame>();
  disconnect->SetReceipt(_disconnectReceiptId);
  StompFramePtr answer = SendAndWaitFor(
      disconnect, MatchCommands({StompCommand::Receipt, StompCommand::Error}), token);
  if (answer->Command() != StompCommand::Receipt) {
    throw ProtocolException(
        fmt::format("ConnectionId {0}: Stop handshake failed. Expected {1} frame, got {2} frame",
                    ConnectionId(), "Receipt", CommandName(answer->Command())));
  }
  auto receiptId = ReceiptIdOf(*answer);
  if (receiptId != _disconnectReceiptId) {
    throw ProtocolException(Prefix() + ": Stop handshake failed. Invalid receiptId. Expected " +
                            _disconnectReceiptId + ", got " + receiptId.value_or(""));
  }
}

// The sender stops before the base does its own cleanup; ids still queued by then are never sent.
void StompToBinaryProtocol::AfterStop(bool graceful) {
  if (_ackSender) _ackSender->Stop();
  AbstractProtocolOverChannel::AfterStop(graceful);
}

Bytes StompToBinaryProtocol::Encode(const StompFramePtr& frame) {
  if (!frame) throw std::invalid_argument("Value cannot be null. (Parameter 'frame')");
  return _frameConverter.GetFrameBytes(*frame);
}

StompFramePtr StompToBinaryProtocol::Decode(const Bytes& bytes) {
  kStompToBinaryProtocolLog.Debug(
      GetLogContext(),
      fmt::format("ConnectionId {0}: Decoding message, size: {1}", ConnectionId(), bytes.size()));
  return _frameConverter.GetFrame(bytes);
}

void StompToBinaryProtocol::Receiving(const StompFramePtr& frame) {
  kStompToBinaryProtocolLog.Debug(
      GetLogContext(), fmt::format("ConnectionId {0}: Frame '{1}' received", ConnectionId(),
                                   CommandName(frame->Command())));
}

// Decides whether a frame is passed on, and queues its acknowledgement. The first MESSAGE with ack
// 7 is recorded, acknowledged and accepted; if the server sends it again, perhaps on a later
// connection, it is acknowledged once more but refused.
bool StompToBinaryProtocol::Validate(const StompFramePtr& frame) {
  if (_settings.ClientAckMode == StompAcknowledgeMode::Auto ||
      frame->Command() != StompCommand::Message) {
    return true;
  }
  auto ackId = frame->Headers.Get("ack");
  if (!ackId) {
    kStompToBinaryProtocolLog.Warn(
        GetLogContext(), Prefix() +
                             ": Acknowledge per message is enabled, but message frame does not "
                             "contain 'ack' header. Skipping acknowledge.");
    // Without an id there is nothing to acknowledge or look up, so the message is accepted with no
    // duplicate check.
    return true;
  }
  // This comes before the history is touched: a message refused because of a stop is neither
  // recorded nor acknowledged, so a later delivery of it still counts as new.
  if (StopCalled()) {
    kStompToBinaryProtocolLog.Warn(GetLogContext(),
                                   Prefix() +
                                       ": Protocol stop called. Cancelling processing of message "
                                       "with ack = " +
                                       *ackId + ".");
    return false;
  }
  if (_messageHistory->Contains(*ackId)) {
    kStompToBinaryProtocolLog.Warn(GetLogContext(),
                                   Prefix() + ": Message with ack = " + *ackId +
                                       " was already acknowledged before or it was timed "
                                       "out/cancelled before.");
    // A repeated delivery suggests that the server did not register the first ACK, so the id is
    // sent again.
    if (_ackSender) _ackSender->AcknowledgeMessage(*ackId);
    return false;
  }
  _messageHistory->Add(*ackId);
  if (_ackSender) _ackSender->AcknowledgeMessage(*ackId);
  return true;
}

// Hands a frame on by its command; those without a case here, such as CONNECTED and heartbeats,
// raise nothing.
void StompToBinaryProtocol::OnReceived(const StompFramePtr& frame) {
  switch (frame->Command()) {
    case StompCommand::Send:
    case StompCommand::Message:
      InvokeReceived(frame);
      break;
    case StompCommand::Receipt: {
      auto id = ReceiptIdOf(*frame);
      // The id is the one a SEND frame asked a receipt for, so it tells which message was
      // delivered. An empty one names no message and is ignored.
      if (id && !id->empty()) InvokeDelivered(*id);
      break;
    }
    case StompCommand::Error: {
      std::string body = frame->Body.value_or("");
      kStompToBinaryProtocolLog.Error(GetLogContext(), body);
      // Set before the event is raised, so a handler that reacts by stopping the connection
      // already makes StopHandshake skip DISCONNECT.
      _protocolErrorOccurred = true;
      InvokeErrorOccurred(body);
      break;
    }
    default:
      break;
  }
}

void StompToBinaryProtocol::HandleSendHeartbeatLost() {
  // The converter writes this frame as a single LF, the smallest thing that shows the peer we are
  // alive.
  Send(std::make_shared<StompHeartbeatFrame>(), {});
}

MessageToStompSubProtocol::MessageToStompSubProtocol(
    std::shared_ptr<IProtocol<StompFramePtr>> protocol, LogContext logContext,
    StompProtocolSettings settings)
    : AbstractSubProtocol(std::move(protocol), std::move(logContext),
                          settings.StopHandshakeTimeout),
      _settings(std::move(settings)) {}

// Both calls are made while this class's overrides still exist, as the base destructor would run
// too late for that.
MessageToStompSubProtocol::~MessageToStompSubProtocol() {
  ShutdownMonitors();
  Unsubscribe();
}

StompFramePtr MessageToStompSubProtocol::Encode(const TextMessage& message) {
  auto frame = std::make_shared<StompSendFrame>();
  frame->SetDestination(_settings.Destination);
  frame->Body = message.Payload();
  // The length counts the bytes after UTF-8 repair, because GetFrameBytes repairs the text before
  // it goes out. A payload of "a" and a stray 0xFF is 2 bytes here but 4 on the wire, as U+FFFD
  // takes three.
  frame->SetContentLength(static_cast<int64_t>(SanitizeUtf8(message.Payload()).size()));
  for (const auto& [name, value] : message.Headers()) frame->Headers.Add(name, value);
  // The receipt id is the message's own acknowledge id, so the RECEIPT that comes back can be
  // matched to the message.
  if (_settings.ServerAckEnabled) frame->SetReceipt(message.AcknowledgeId().value_or(""));
  return frame;
}

TextMessage MessageToStompSubProtocol::Decode(const StompFramePtr& frame) {
  auto headers = std::make_shared<MessageHeaders>();
  // All frame headers are copied to the message, protocol ones such as "ack" included. A frame
  // without a body becomes a message with an empty payload.
  for (const auto& [name, value] : frame->Headers) headers->Set(name, value);
  return TextMessage(frame->Body.value_or(""), std::move(headers));
}

StompProtocolFactory::StompProtocolFactory(CordaneClientSettings clientSettings,
                                           std::shared_ptr<StompMessageHistory> messageHistory,
                                           LogContext logContext)
    : _clientSettings(std::move(clientSettings)),
      _messageHistory(std::move(messageHistory)),
      _logContext(std::move(logContext)) {}

// The switch covers the named strategies; a value outside them, for example from an integer cast,
// falls through to the throw.
StompAcknowledgeMode StompProtocolFactory::GetAcknowledgeMode(DeliveryStrategyType strategy) {
  switch (strategy) {
    case DeliveryStrategyType::Auto:
      return StompAcknowledgeMode::Auto;
    case DeliveryStrategyType::Individual:
      return StompAcknowledgeMode::ClientIndividual;
    case DeliveryStrategyType::Multiple:
      return StompAcknowledgeMode::Client;
  }
  throw std::out_of_range(
      "Delivery strategy type not supported (Parameter "
      "'clientAcknowledgeStrategyType')\nActual value was " +
      std::to_string(static_cast<int>(strategy)) + ".");
}

std::shared_ptr<IProtocol<TextMessage>> StompProtocolFactory::Create(
    ChannelConnection channel, const ConnectionRequest& request) {
  float tolerance = _clientSettings.HeartbeatTolerance;
  // Both bounds are excluded. The test is written as a negated range so that NaN, for which every
  // comparison is false, also gets the default of 0.75.
  if (!(tolerance > 0 && tolerance < 1)) {
    kFactoryLog.Warn(_logContext,
                     fmt::format("Invalid heartbeat tolerance value {0}. Value should be in (0, 1) "
                                 "range. Defaulting value to {1}",
                                 tolerance, DefaultHeartbeatTolerance));
    tolerance = DefaultHeartbeatTolerance;
  }
  StompProtocolSettings settings;
  settings.Host = request.Endpoint->Host();
  settings.Destination = request.Endpoint->Destination();
  settings.ClientAckMode = GetAcknowledgeMode(_clientSettings.DeliveryStrategy);
  // One strategy governs both directions: Auto turns off our ACK frames and the receipts asked of
  // the server, the other two turn on both.
  settings.ServerAckEnabled = settings.ClientAckMode != StompAcknowledgeMode::Auto;
  settings.SendHeartbeatInterval = _clientSettings.SendHeartbeatInterval;
  settings.ReceiveHeartbeatInterval = _clientSettings.ReceiveHeartbeatInterval;
  settings.HeartbeatCheckInterval = _clientSettings.HeartbeatCheckInterval;
  settings.HeartbeatTolerance = tolerance;
  settings.HandshakeFrameTimeout = request.HandshakeFrameTimeout;
  // `settings` is copied into the lower layer, not moved, because the upper layer is built from it
  // next. The history is shared by pointer, so a message accepted on an earlier connection is
  // recognized on this one.
  auto lower = std::make_shared<StompToBinaryProtocol>(std::move(channel), _logContext, settings,
                                                       _messageHistory);
  return std::make_shared<MessageToStompSubProtocol>(lower, _logContext, settings);
}

}  // namespace net::messaging::stomp
