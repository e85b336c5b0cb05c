#pragma once

#include <memory>
#include <string>

#include <boost/describe/class.hpp>

#include "core/event_data.h"
#include "net/messaging/client/messaging_client_observer.h"
#include "net/messaging/client/messaging_matching_api.h"

namespace core {
class EventAggregator;
}

namespace net::messaging {

/// The messaging client's state changed; sent on the main thread.
class PVPMessagingServiceStatusChanged : public core::EventData {
 public:
  MessagingClientState Status = MessagingClientState::Created;
};
BOOST_DESCRIBE_STRUCT(PVPMessagingServiceStatusChanged, (core::EventData), (Status))

/// The game's observer of its messaging client: every report is handed to the main thread in
/// order, written to the log under "MSG" (credentials masked), and each state change is sent on
/// the bus as PVPMessagingServiceStatusChanged.
class TarnwickMessagingClientObserver final : public IMessagingClientObserver {
 public:
  static constexpr const char* Tag = "MSG";

  explicit TarnwickMessagingClientObserver(core::EventAggregator& eventAggregator);
  /// Reports still queued for the main thread then reach neither the log nor the bus.
  ~TarnwickMessagingClientObserver() override;

  void ConfirmationHandlerFailed(std::exception_ptr error) override;
  void MessageEnvelopeValidationOnReceiveFailed(const std::string& payload,
                                                const std::vector<std::string>& errors) override;
  void InvalidMessageEnvelopeDataReceived(const std::string& type,
                                          const std::string& payload) override;
  void DeserializationOnReceiveFailed(const std::string& type, const DtoType& dtoType,
                                      const std::string& payload,
                                      const DtoFormatterException& error) override;
  void SubscriptionHandlerFailed(std::exception_ptr error) override;
  void UnsubscribedSubscriptionsOnDispose(
      const std::vector<std::shared_ptr<IMessagingSubscription>>& subscriptions) override;
  void ConnectFailed(std::exception_ptr error) override;
  void Connected(const std::string& destination) override;
  void ConnectionInterrupted() override;
  void Reconnecting() override;
  void Reconnected() override;
  void ReconnectFailed(std::exception_ptr error) override;
  void ErrorOccurred(std::exception_ptr error) override;
  void GracefullyDisconnected() override;
  void HeartbeatLost() override;
  void HeartbeatRestored() override;
  void Disconnected() override;
  void Paused() override;
  void ResumeFailed() override;
  void Delivered(const std::string& messageId) override;
  void StateChanged(MessagingClientState previous, MessagingClientState next) override;

 private:
  struct Target {
    core::EventAggregator* bus;
  };
  void Info(std::string line);
  void Error(std::string line);

  std::shared_ptr<Target> _target;
};

/// Writes each failure of the matching request to the log under "MSG API", on the calling thread.
class TarnwickMessagingMatchingApiObserver final : public IMessagingMatchingApiObserver {
 public:
  static constexpr const char* Tag = "MSG API";
  void Error(MessagingMatchingApiError error, const std::string& message,
             std::exception_ptr e) override;
};

/// The text of a failure for a log line: the message with every credential masked. The service's
/// and the observers' lines pass payloads and error texts through these, as both can carry the
/// session's or a match's token, and a log is no place for a key to the player's session.
std::string MaskedMessage(const std::exception_ptr& error);
/// `text` with credential arguments and "token" members masked.
std::string MaskedText(const std::string& text);

}  // namespace net::messaging
