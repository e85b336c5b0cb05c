#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "net/messaging/common/cancellation.h"
#include "net/messaging/common/completion.h"
#include "net/messaging/common/connection_settings.h"
#include "net/messaging/common/log.h"
#include "net/messaging/common/message.h"

namespace net::messaging {

/// The header names the library knows.
struct CordaneKnownHeaders {
  static constexpr const char* MessageId = "message-id";
  static constexpr const char* Timestamp = "timestamp";
  static constexpr const char* ContentType = "content-type";
  static constexpr const char* AcknowledgeId = "acknowledge-id";
};

enum class DeliveryTaskStatus : int32_t { New = 0, Canceled = 1, Completed = 2 };
const char* DeliveryTaskStatusName(DeliveryTaskStatus status);

/// One outgoing message awaiting its receipt. The message's acknowledge id becomes the task's id,
/// so the receipt names the task. Cancelling the caller's token ends only the caller's wait.
class DeliveryTask : public std::enable_shared_from_this<DeliveryTask> {
 public:
  static std::shared_ptr<DeliveryTask> Create(std::shared_ptr<TextMessage> message,
                                              CancellationToken token);
  ~DeliveryTask();

  const std::shared_ptr<TextMessage>& Message() const { return _message; }
  const std::string& Id() const { return _id; }
  /// True once confirmed; cancelled by the caller's token or by cancelling every task.
  Completion<bool> Awaitable() const { return _completion; }
  DeliveryTaskStatus Status() const;

  /// False when the task had already finished.
  bool Complete();
  bool Cancel();

  /// "Delivery task(id=..., status=..., message=...)"
  std::string ToString() const;

  explicit DeliveryTask(std::shared_ptr<TextMessage> message);

 private:
  void DropRegistration();

  std::shared_ptr<TextMessage> _message;
  std::string _id;
  Completion<bool> _completion;
  std::mutex _registrationMutex;
  CancellationRegistration _registration;
};

using DeliveryTaskPtr = std::shared_ptr<DeliveryTask>;

enum class DeliveryErrorReason : int32_t { WrongOrder = 0, RejectFailed = 1 };

/// Hears about delivery problems.
class IDeliveryObserver {
 public:
  virtual ~IDeliveryObserver() = default;
  virtual void DeliveryError(DeliveryErrorReason reason, const std::string& message,
                             std::exception_ptr error) = 0;
  virtual void Terminated(const std::string& message, std::exception_ptr error) = 0;
};

class NullDeliveryObserver final : public IDeliveryObserver {
 public:
  void DeliveryError(DeliveryErrorReason, const std::string&, std::exception_ptr) override {}
  void Terminated(const std::string&, std::exception_ptr) override {}
};

/// How one receipt settles the queue of open tasks. Called with the manager's lock held and a
/// non-empty queue.
class IDeliveryStrategy {
 public:
  virtual ~IDeliveryStrategy() = default;
  virtual void Confirm(const std::string& taskId, std::deque<DeliveryTaskPtr>& deliveryQueue) = 0;
  /// False: no receipt is awaited, the sender confirms a task once its frame is written.
  virtual bool IsGuaranteed() const = 0;
  virtual std::string GetPresentationName() const = 0;
};

/// Completes every task up to the one named (all of them when none matches).
class AutoDeliveryStrategy final : public IDeliveryStrategy {
 public:
  explicit AutoDeliveryStrategy(std::shared_ptr<IDeliveryObserver> observer)
      : _observer(std::move(observer)) {}
  void Confirm(const std::string& taskId, std::deque<DeliveryTaskPtr>& deliveryQueue) override;
  bool IsGuaranteed() const override { return false; }
  std::string GetPresentationName() const override { return "client-auto"; }

 private:
  std::shared_ptr<IDeliveryObserver> _observer;
};

/// Cumulative receipts: a receipt settles its task and every older one still open.
class MultipleDeliveryStrategy final : public IDeliveryStrategy {
 public:
  MultipleDeliveryStrategy(std::shared_ptr<IDeliveryObserver> observer, LogContext logContext)
      : _observer(std::move(observer)), _logContext(std::move(logContext)) {}
  void Confirm(const std::string& taskId, std::deque<DeliveryTaskPtr>& deliveryQueue) override;
  bool IsGuaranteed() const override { return true; }
  std::string GetPresentationName() const override { return "client-multiple"; }

 private:
  std::shared_ptr<IDeliveryObserver> _observer;
  LogContext _logContext;
};

/// One receipt per task, in order; a receipt out of order is reported and settled cumulatively.
class IndividualDeliveryStrategy final : public IDeliveryStrategy {
 public:
  IndividualDeliveryStrategy(std::shared_ptr<IDeliveryObserver> observer, LogContext logContext)
      : _observer(observer), _logContext(logContext), _fallback(observer, logContext) {}
  void Confirm(const std::string& taskId, std::deque<DeliveryTaskPtr>& deliveryQueue) override;
  bool IsGuaranteed() const override { return true; }
  std::string GetPresentationName() const override { return "client-individual"; }

 private:
  std::shared_ptr<IDeliveryObserver> _observer;
  LogContext _logContext;
  MultipleDeliveryStrategy _fallback;
};

/// Holds every task from its creation until a confirmation settles it or CancelAll drops it.
class IDeliveryManager {
 public:
  virtual ~IDeliveryManager() = default;
  virtual IDeliveryStrategy& DeliveryStrategy() const = 0;
  virtual DeliveryTaskPtr CreateTask(std::shared_ptr<TextMessage> message,
                                     CancellationToken token) = 0;
  virtual void ConfirmDelivery(const std::optional<std::string>& taskId) = 0;
  virtual void CancelAll() = 0;
  /// The newest open task; none when every task is settled.
  virtual DeliveryTaskPtr LastTask() const = 0;
  /// The open tasks, oldest first; a copy.
  virtual std::vector<DeliveryTaskPtr> GetUndelivered() const = 0;
};

class DefaultDeliveryManager final : public IDeliveryManager {
 public:
  /// Throws std::invalid_argument for a null strategy.
  DefaultDeliveryManager(std::unique_ptr<IDeliveryStrategy> deliveryStrategy,
                         LogContext logContext);

  IDeliveryStrategy& DeliveryStrategy() const override { return *_strategy; }
  DeliveryTaskPtr CreateTask(std::shared_ptr<TextMessage> message,
                             CancellationToken token) override;
  void ConfirmDelivery(const std::optional<std::string>& taskId) override;
  void CancelAll() override;
  DeliveryTaskPtr LastTask() const override;
  std::vector<DeliveryTaskPtr> GetUndelivered() const override;

 private:
  std::unique_ptr<IDeliveryStrategy> _strategy;
  LogContext _logContext;
  mutable std::mutex _lock;
  std::deque<DeliveryTaskPtr> _deliveryQueue;
};

struct DefaultDeliveryManagerFactory {
  /// Throws std::out_of_range for an unknown strategy type.
  static std::unique_ptr<IDeliveryManager> Create(DeliveryStrategyType strategyType,
                                                  std::shared_ptr<IDeliveryObserver> observer,
                                                  LogContext logContext);
};

}  // namespace net::messaging
