/*
 * Defines how a messaging client reports connection progress, deliveries and failures to the code
 * around it. The interface is purely abstract, and the null class overrides it with empty bodies,
 * so it can stand in where nobody listens or serve as a base for an observer that needs a few of
 * the events. Failures without further detail travel as std::exception_ptr, which keeps the
 * concrete exception type and lets the receiver rethrow it, on another thread too.
 */
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <boost/describe/enum.hpp>

#include "net/api/dto_formatter.h"

namespace net::messaging {

// The declarations below use these two types by reference or through shared_ptr, so naming them is
// enough here. An observer that looks inside them must include the header that defines them.
class IMessagingSubscription;
struct DtoType;

/// What the messaging client is doing, as its observer hears it.
enum class MessagingClientState : int32_t {
  // The numbers are written out, so adding or reordering names does not shift the existing values.
  Created = 0,
  Connecting = 1,
  Connected = 2,
  ConnectionInterrupted = 3,
  Reconnecting = 4,
  Reconnected = 5,
  Disconnecting = 6,
  Disconnected = 7,
  Paused = 8,
};
// Boost.Describe sees the names listed here and no others: a new state must be added to this list
// as well, or code that walks the enumerators will miss it.
BOOST_DESCRIBE_ENUM(MessagingClientState, Created, Connecting, Connected, ConnectionInterrupted,
                    Reconnecting, Reconnected, Disconnecting, Disconnected, Paused)
std::string_view MessagingClientStateName(MessagingClientState state);

/// Hears everything that happens to a messaging client. Calls arrive on the client's worker
/// threads; an observer that touches game state hands the call to the main thread itself.
class IMessagingClientObserver {
 public:
  virtual ~IMessagingClientObserver() = default;
  virtual void ConfirmationHandlerFailed(std::exception_ptr error) = 0;
  // Takes a list because one envelope can break more than one rule: with both headers missing,
  // TransportMessageValidator produces two texts.
  virtual void MessageEnvelopeValidationOnReceiveFailed(const std::string& payload,
                                                        const std::vector<std::string>& errors) = 0;
  virtual void InvalidMessageEnvelopeDataReceived(const std::string& type,
                                                  const std::string& payload) = 0;
  // The arguments are references, so an observer that passes the call on to another thread copies
  // what it needs before returning.
  virtual void DeserializationOnReceiveFailed(const std::string& type, const DtoType& dtoType,
                                              const std::string& payload,
                                              const DtoFormatterException& error) = 0;
  virtual void SubscriptionHandlerFailed(std::exception_ptr error) = 0;
  // Copying the vector also shares ownership of the subscriptions, which keeps them usable after
  // the call.
  virtual void UnsubscribedSubscriptionsOnDispose(
      const std::vector<std::shared_ptr<IMessagingSubscription>>& subscriptions) = 0;
  virtual void ConnectFailed(std::exception_ptr error) = 0;
  virtual void Connected(const std::string& destination) = 0;
  virtual void ConnectionInterrupted() = 0;
  virtual void Reconnecting() = 0;
  virtual void Reconnected() = 0;
  virtual void ReconnectFailed(std::exception_ptr error) = 0;
  virtual void ErrorOccurred(std::exception_ptr error) = 0;
  virtual void GracefullyDisconnected() = 0;
  virtual void HeartbeatLost() = 0;
  virtual void HeartbeatRestored() = 0;
  virtual void Disconnected() = 0;
  virtual void Paused() = 0;
  virtual void ResumeFailed() = 0;
  virtual void Delivered(const std::string& messageId) = 0;
  virtual void StateChanged(MessagingClientState previous, MessagingClientState next) = 0;
};

// A callback added to the interface needs an empty body here too, otherwise this class becomes
// abstract and can no longer be created.
class NullMessagingClientObserver : public IMessagingClientObserver {
 public:
  void ConfirmationHandlerFailed(std::exception_ptr) override {}
  void MessageEnvelopeValidationOnReceiveFailed(const std::string&,
                                                const std::vector<std::string>&) override {}
  void InvalidMessageEnvelopeDataReceived(const std::string&, const std::string&) override {}
  void DeserializationOnReceiveFailed(const std::string&, const DtoType&, const std::string&,
                                      const DtoFormatterException&) override {}
  void SubscriptionHandlerFailed(std::exception_ptr) override {}
  void UnsubscribedSubscriptionsOnDispose(
      const std::vector<std::shared_ptr<IMessagingSubscription>>&) override {}
  void ConnectFailed(std::exception_ptr) override {}
  void Connected(const std::string&) override {}
  void ConnectionInterrupted() override {}
  void Reconnecting() override {}
  void Reconnected() override {}
  void ReconnectFailed(std::exception_ptr) override {}
  void ErrorOccurred(std::exception_ptr) override {}
  void GracefullyDisconnected() override {}
  void HeartbeatLost() override {}
  void HeartbeatRestored() override {}
  void Disconnected() override {}
  void Paused() override {}
  void ResumeFailed() override {}
  void Delivered(const std::string&) override {}
  void StateChanged(MessagingClientState, MessagingClientState) override {}
};

}  // namespace net::messaging
