#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "net/messaging/common/auto_reset_event.h"
#include "net/messaging/common/message.h"
#include "net/messaging/transport/protocol/protocol_over_channel.h"
#include "net/messaging/transport/stomp/stomp_frame.h"
#include "net/messaging/transport/stomp/stomp_frame_converter.h"

namespace net::messaging::stomp {

inline constexpr float DefaultHeartbeatTolerance = 0.75f;

/// One connection's STOMP settings, made by the factory.
struct StompProtocolSettings {
  std::string Host;
  std::string Destination;
  bool ServerAckEnabled = true;  ///< SEND frames ask for a receipt
  StompAcknowledgeMode ClientAckMode = StompAcknowledgeMode::Client;
  std::chrono::milliseconds SendHeartbeatInterval{10000};
  std::chrono::milliseconds ReceiveHeartbeatInterval{10000};
  std::chrono::milliseconds HeartbeatCheckInterval{100};
  float HeartbeatTolerance = DefaultHeartbeatTolerance;
  std::chrono::milliseconds StopHandshakeTimeout{5000};
  std::chrono::milliseconds HandshakeFrameTimeout{5000};
};

/// The ack ids of the last messages accepted, across the connections of one client, so that a
/// message the server sends again after a reconnect is acknowledged but not raised twice.
class StompMessageHistory {
 public:
  explicit StompMessageHistory(size_t capacity) : _capacity(capacity) {}
  void Add(const std::string& ackId);
  bool Contains(const std::string& ackId) const;

 private:
  size_t _capacity;
  mutable std::mutex _mutex;  // two connections of one client may overlap while one stops
  std::deque<std::string> _queue;
};

using StompProtocol = AbstractProtocol<StompFramePtr, Bytes>;

/// Sends the ACK frames of one subscription from a loop of its own, so that receiving never waits
/// for them; in the cumulative mode a burst of messages costs one ACK.
class StompAcknowledgeSender {
 public:
  StompAcknowledgeSender(StompProtocol& protocol, LogContext logContext, std::string subscriptionId,
                         std::string connectionId, StompAcknowledgeMode mode);
  ~StompAcknowledgeSender();

  void Start();
  void AcknowledgeMessage(const std::string& ackMessageId);
  /// Ends the loop and waits for it; ids still queued are dropped.
  void Stop();

 private:
  void SendLoop();
  void SendAcknowledge();

  StompProtocol& _protocol;
  LogContext _logContext;
  std::string _subscriptionId;
  std::string _connectionId;
  StompAcknowledgeMode _acknowledgeMode;
  std::mutex _queueLock;
  std::deque<std::string> _queue;
  std::unique_ptr<CancellationSource> _stopCts;
  std::unique_ptr<AutoResetEvent> _waitHandle;
  std::thread _sendLoop;
};

/// STOMP frames over the byte payloads of the connection's channel pair: the CONNECT and
/// SUBSCRIBE handshake, DISCONNECT on a graceful stop, receipts, errors, acknowledgements with
/// duplicate suppression, and keep-alive frames.
class StompToBinaryProtocol : public AbstractProtocolOverChannel<StompFramePtr> {
 public:
  StompToBinaryProtocol(ChannelConnection channel, LogContext logContext,
                        StompProtocolSettings settings,
                        std::shared_ptr<StompMessageHistory> messageHistory);
  ~StompToBinaryProtocol() override;

  using Match = AbstractProtocol::Match;
  static Match MatchCommands(std::initializer_list<StompCommand> commands);

 protected:
  void BeforeStart() override;
  void StartHandshake(const CancellationToken& token) override;
  void StopHandshake(const CancellationToken& token) override;
  void AfterStop(bool graceful) override;
  Bytes Encode(const StompFramePtr& frame) override;
  StompFramePtr Decode(const Bytes& bytes) override;
  void Receiving(const StompFramePtr& frame) override;
  bool Validate(const StompFramePtr& frame) override;
  void OnReceived(const StompFramePtr& frame) override;
  void HandleSendHeartbeatLost() override;

 private:
  StompFramePtr SendAndWaitForWithTimeout(const StompFramePtr& frame, Match match,
                                          const CancellationToken& token,
                                          std::chrono::milliseconds timeout);

  StompFrameConverter _frameConverter;
  StompProtocolSettings _settings;
  std::shared_ptr<StompMessageHistory> _messageHistory;
  std::string _subscriptionReceiptId;
  std::string _disconnectReceiptId;
  std::string _subscriptionId;
  std::atomic<bool> _protocolErrorOccurred = false;
  std::unique_ptr<StompAcknowledgeSender> _ackSender;
};

/// Application messages over STOMP frames: each message goes out as a SEND frame, and each
/// received SEND or MESSAGE frame comes up as a message.
class MessageToStompSubProtocol : public AbstractSubProtocol<TextMessage, StompFramePtr> {
 public:
  MessageToStompSubProtocol(std::shared_ptr<IProtocol<StompFramePtr>> protocol,
                            LogContext logContext, StompProtocolSettings settings);
  ~MessageToStompSubProtocol() override;

 protected:
  StompFramePtr Encode(const TextMessage& message) override;
  TextMessage Decode(const StompFramePtr& frame) override;

 private:
  StompProtocolSettings _settings;
};

/// Builds a connection's stack: MessageToStompSubProtocol over StompToBinaryProtocol over the
/// channel pair. One message history serves every connection of the client.
class StompProtocolFactory : public IProtocolFactory<TextMessage> {
 public:
  StompProtocolFactory(CordaneClientSettings clientSettings,
                       std::shared_ptr<StompMessageHistory> messageHistory, LogContext logContext);

  std::shared_ptr<IProtocol<TextMessage>> Create(ChannelConnection channel,
                                                 const ConnectionRequest& request) override;
  /// Throws std::out_of_range "Delivery strategy type not supported" for an unknown strategy.
  static StompAcknowledgeMode GetAcknowledgeMode(DeliveryStrategyType strategy);

 private:
  CordaneClientSettings _clientSettings;
  std::shared_ptr<StompMessageHistory> _messageHistory;
  LogContext _logContext;
};

}  // namespace net::messaging::stomp
