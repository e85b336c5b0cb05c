#pragma once

#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "net/api/dto_formatter.h"
#include "net/messaging/common/log.h"

namespace net::messaging {

class MessagingClient;

/// A payload record type known only at run time: its name and how a formatter reads it.
/// DtoTypeOf<T>() (messaging_subscription_io.h) gives the one of a type.
struct DtoType {
  std::string Name;
  const std::type_info* Id = nullptr;
  /// Reads a payload text into a record of the type, held by the std::any. Throws
  /// DtoFormatterException.
  std::any (*Read)(const IDtoFormatter& formatter, std::string_view text) = nullptr;
};

/// The payload formatter's runtime-type read: a record of `type`, or DtoFormatterException.
inline std::any Deserialize(const IDtoFormatter& formatter, const DtoType& type,
                            std::string_view text) {
  return type.Read(formatter, text);
}

/// Marks a payload formatter whose text members take any JSON value when a subscription reads
/// its payload: an object or an array as its compact JSON text, a number or a boolean as
/// written, null as no value.
class ITextFromAnyJsonValue {
 public:
  virtual ~ITextFromAnyJsonValue() = default;
};

/// Starts the confirmation of a received message; empty when its sender asked for none.
using ConfirmAction = std::function<void()>;

/// One handler of one payload type text.
class IMessagingSubscription {
 public:
  virtual ~IMessagingSubscription() = default;
  virtual const std::string& Type() const = 0;
  virtual const DtoType& GetDtoType() const = 0;
  /// Calls the handler with the record; a record of another type is a std::bad_any_cast.
  virtual void Handle(const std::any& dto, const ConfirmAction& confirm) = 0;
};

template <class TDto>
class MessagingSubscription final : public IMessagingSubscription {
 public:
  using Handler = std::function<void(const TDto&, const ConfirmAction&)>;
  MessagingSubscription(std::string type, DtoType dtoType, Handler handler)
      : _type(std::move(type)), _dtoType(std::move(dtoType)), _handler(std::move(handler)) {}

  const std::string& Type() const override { return _type; }
  const DtoType& GetDtoType() const override { return _dtoType; }
  void Handle(const std::any& dto, const ConfirmAction& confirm) override {
    if (!dto.has_value()) {
      _handler(TDto{}, confirm);
      return;
    }
    _handler(std::any_cast<const TDto&>(dto), confirm);
  }

 private:
  std::string _type;
  DtoType _dtoType;
  Handler _handler;
};

/// Ends one subscription; a token that was never given one does nothing.
class MessagingSubscriptionToken {
 public:
  MessagingSubscriptionToken() = default;
  MessagingSubscriptionToken(std::weak_ptr<MessagingClient> client,
                             std::shared_ptr<IMessagingSubscription> subscription)
      : _client(std::move(client)), _subscription(std::move(subscription)) {}
  void Unsubscribe();
  const std::shared_ptr<IMessagingSubscription>& Subscription() const { return _subscription; }

 private:
  std::weak_ptr<MessagingClient> _client;
  std::shared_ptr<IMessagingSubscription> _subscription;
};

/// Remembers the received messages that still wait for their confirmation.
class IMessagingConfirmationObserver {
 public:
  virtual ~IMessagingConfirmationObserver() = default;
  virtual void MessageReceived(const std::string& messageId) = 0;
  virtual void MessageConfirmed(const std::string& messageId) = 0;
  virtual void Flush(bool leaveLatest) = 0;
};

/// The duplicate guard: warns when a message arrives again before it was confirmed, and keeps
/// at most `messagesLimit` ids (a full table is cut to the `leaveMessageCount` newest). Usable
/// from any thread.
class MessagingConfirmationObserver final : public IMessagingConfirmationObserver {
 public:
  MessagingConfirmationObserver(LogContext logContext, int32_t messagesLimit = 256,
                                int32_t leaveMessageCount = 10);
  ~MessagingConfirmationObserver() override { Flush(false); }

  void MessageReceived(const std::string& messageId) override;
  void MessageConfirmed(const std::string& messageId) override;
  void Flush(bool leaveLatest) override;
  size_t Count() const;

 private:
  /// The warning to log, or empty.
  std::string FlushLocked(bool leaveLatest);

  int32_t _messagesLimit;
  int32_t _leaveMessageCount;
  LogContext _logContext;
  mutable std::mutex _lockMessagesObject;
  std::vector<std::pair<std::string, int64_t>> _waitForConfirmationMessages;  // in arrival order
  static inline std::atomic<int32_t> Counter = 0;
};

}  // namespace net::messaging
