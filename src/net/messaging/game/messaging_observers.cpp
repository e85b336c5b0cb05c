/*
 * Turns the messaging client's callbacks into log lines and passes its state changes on to the
 * game's event bus. The client observer builds each line on the calling thread and posts the
 * writing to the main thread, where the bus is used too. Error texts and payloads go through the
 * masking helpers before they are posted or logged. The queued actions hold no pointer to the
 * observer, so they may run after it is gone.
 */
#include "net/messaging/game/messaging_observers.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "core/event_aggregator.h"
#include "engine/main_thread_dispatcher.h"
#include "net/api/api_errors.h"
#include "net/messaging/common/log.h"

namespace net::messaging {
namespace {

// The switch has no default, so compilers can warn about an enumerator without a case. The final
// return serves values outside the enum.
const char* MatchingErrorName(MessagingMatchingApiError error) {
  switch (error) {
    case MessagingMatchingApiError::RequestFailed:
      return "RequestFailed";
    case MessagingMatchingApiError::NonSuccessStatusCode:
      return "NonSuccessStatusCode";
    case MessagingMatchingApiError::ReadResponseFailed:
      return "ReadResponseFailed";
    case MessagingMatchingApiError::DeserializeFailed:
      return "DeserializeFailed";
    case MessagingMatchingApiError::NonSuccessResponse:
      return "NonSuccessResponse";
    case MessagingMatchingApiError::InvalidResponse:
      return "InvalidResponse";
  }
  return "Unknown";
}

}  // namespace

// Applies both maskings, one on the result of the other. Any new line here that carries a payload
// or an exception's text should go through this function or MaskedMessage.
std::string MaskedText(const std::string& text) { return MaskMatchToken(MaskCredentials(text)); }

// A null error is allowed: DescribeError gives an empty text for it, and the log line then ends
// after its label.
std::string MaskedMessage(const std::exception_ptr& error) {
  return MaskedText(DescribeError(error));
}

// The bus pointer sits in a shared Target so that queued actions can own it jointly with the
// observer. The bus itself is not owned and has to outlive the observer.
TarnwickMessagingClientObserver::TarnwickMessagingClientObserver(
    core::EventAggregator& eventAggregator)
    : _target(std::make_shared<Target>(Target{&eventAggregator})) {}

TarnwickMessagingClientObserver::~TarnwickMessagingClientObserver() {
  // Runs on the main thread, like the queued actions: none of them can be under way.
  _target->bus = nullptr;
}

// The line is moved into the action, so nothing refers to the caller's strings when it runs. It is
// passed as an argument to "{}" and not as the format itself, because braces in a JSON payload
// would otherwise be read as placeholders.
void TarnwickMessagingClientObserver::Info(std::string line) {
  engine::EngineMainThreadDispatcher::Post([line = std::move(line)] { spdlog::info("{}", line); });
}

void TarnwickMessagingClientObserver::Error(std::string line) {
  engine::EngineMainThreadDispatcher::Post([line = std::move(line)] { spdlog::error("{}", line); });
}

void TarnwickMessagingClientObserver::ConfirmationHandlerFailed(std::exception_ptr error) {
  Info("[MSG] ConfirmationHandlerFailed : " + MaskedMessage(error));
}

void TarnwickMessagingClientObserver::MessageEnvelopeValidationOnReceiveFailed(
    const std::string& payload, const std::vector<std::string>& errors) {
  // Only the number of validation errors is logged, not their texts: with two errors the line ends
  // in "2".
  Info("[MSG] MessageEnvelopeValidationOnReceiveFailed :  " + MaskedText(payload) + "  " +
       std::to_string(errors.size()));
}

void TarnwickMessagingClientObserver::InvalidMessageEnvelopeDataReceived(
    const std::string& type, const std::string& payload) {
  Error("[MSG] InvalidMessageEnvelopeDataReceived : " + type + " " + MaskedText(payload));
}

void TarnwickMessagingClientObserver::DeserializationOnReceiveFailed(
    const std::string& type, const DtoType&, const std::string& payload,
    const DtoFormatterException& error) {
  // The exception's text is masked like the payload, since a parser's message may quote the data
  // it failed on.
  Error("[MSG] DeserializationOnReceiveFailed : " + type + "  " + MaskedText(payload) + "  " +
        MaskedText(error.what()));
}

void TarnwickMessagingClientObserver::SubscriptionHandlerFailed(std::exception_ptr error) {
  Error("[MSG] SubscriptionHandlerFailed : " + MaskedMessage(error));
}

void TarnwickMessagingClientObserver::UnsubscribedSubscriptionsOnDispose(
    const std::vector<std::shared_ptr<IMessagingSubscription>>&) {
  Info("[MSG] UnsubscribedSubscriptionsOnDispose");
}

void TarnwickMessagingClientObserver::ConnectFailed(std::exception_ptr error) {
  Error("[MSG] ConnectFailed : " + MaskedMessage(error));
}

void TarnwickMessagingClientObserver::Connected(const std::string& destination) {
  Info("[MSG] Connected : " + destination);
}

void TarnwickMessagingClientObserver::ConnectionInterrupted() {
  Info("[MSG] ConnectionInterrupted");
}

void TarnwickMessagingClientObserver::Reconnecting() { Info("[MSG] Reconnecting"); }

void TarnwickMessagingClientObserver::Reconnected() { Info("[MSG] Reconnected"); }

void TarnwickMessagingClientObserver::ReconnectFailed(std::exception_ptr error) {
  Error("[MSG] ReconnectFailed : " + MaskedMessage(error));
}

void TarnwickMessagingClientObserver::ErrorOccurred(std::exception_ptr error) {
  Error("[MSG] ErrorOccurred : " + MaskedMessage(error));
}

void TarnwickMessagingClientObserver::GracefullyDisconnected() {
  Info("[MSG] GracefullyDisconnected");
}

void TarnwickMessagingClientObserver::HeartbeatLost() { Info("[MSG] HeartbeatLost"); }

void TarnwickMessagingClientObserver::HeartbeatRestored() { Info("[MSG] HeartbeatRestored"); }

void TarnwickMessagingClientObserver::Disconnected() { Info("[MSG] Disconnected"); }

void TarnwickMessagingClientObserver::Paused() { Info("[MSG] Paused"); }

void TarnwickMessagingClientObserver::ResumeFailed() { Info("[MSG] ResumeFailed"); }

void TarnwickMessagingClientObserver::Delivered(const std::string& messageId) {
  Info("[MSG] Delivered : " + messageId);
}

void TarnwickMessagingClientObserver::StateChanged(MessagingClientState previous,
                                                   MessagingClientState next) {
  // Captures the shared target and both states by value, never the observer. Logging and sending
  // share one action, so the log line comes before whatever the event's receivers log.
  engine::EngineMainThreadDispatcher::Post([target = _target, previous, next] {
    spdlog::info("[{}] State changes from : {} to {}", Tag, MessagingClientStateName(previous),
                 MessagingClientStateName(next));
    // Null once the observer has been destroyed: a change still queued then is logged but no
    // longer sent. Both the reset and this test run on the main thread, so the pointer needs no
    // lock.
    if (!target->bus) return;
    PVPMessagingServiceStatusChanged event;
    event.Status = next;
    target->bus->SendEvent(event);
  });
}

void TarnwickMessagingMatchingApiObserver::Error(MessagingMatchingApiError error,
                                                 const std::string& message, std::exception_ptr e) {
  // Written directly on the calling thread, without the dispatcher that the client observer uses.
  // The exception is optional, and a null one leaves the last field empty.
  spdlog::info("[{}] MessagingMatchingApiObserverOnErrorReceived : {}  {} {}", Tag,
               MatchingErrorName(error), MaskedText(message),
               e ? MaskedText(DescribeError(e)) : std::string());
}

}  // namespace net::messaging
