#include "net/messaging/client/library/delivery.h"

#include <stdexcept>

#include "net/messaging/common/uuid.h"

namespace net::messaging {

namespace {
const Logger kManagerLog("DefaultDeliveryManager");
const Logger kIndividualLog("IndividualDeliveryStrategy");
const Logger kMultipleLog("MultipleDeliveryStrategy");
}  // namespace

const char* DeliveryTaskStatusName(DeliveryTaskStatus status) {
  switch (status) {
    case DeliveryTaskStatus::New:
      return "New";
    case DeliveryTaskStatus::Canceled:
      return "Canceled";
    case DeliveryTaskStatus::Completed:
      return "Completed";
  }
  return "New";
}

DeliveryTask::DeliveryTask(std::shared_ptr<TextMessage> message)
    : _message(std::move(message)), _id(NewUuid()) {
  _message->SetAcknowledgeId(_id);
}

DeliveryTask::~DeliveryTask() { DropRegistration(); }

std::shared_ptr<DeliveryTask> DeliveryTask::Create(std::shared_ptr<TextMessage> message,
                                                   CancellationToken token) {
  auto task = std::make_shared<DeliveryTask>(std::move(message));
  if (token.CanBeCanceled()) {
    std::weak_ptr<DeliveryTask> weak = task;
    auto registration = token.Register([weak] {
      if (auto alive = weak.lock()) alive->Cancel();
    });
    std::lock_guard lock(task->_registrationMutex);
    task->_registration = std::move(registration);
  }
  return task;
}

DeliveryTaskStatus DeliveryTask::Status() const {
  if (_completion.IsCanceled()) return DeliveryTaskStatus::Canceled;
  if (_completion.IsCompleted()) return DeliveryTaskStatus::Completed;
  return DeliveryTaskStatus::New;
}

bool DeliveryTask::Complete() {
  DropRegistration();
  return _completion.TrySetResult(true);
}

bool DeliveryTask::Cancel() {
  DropRegistration();
  return _completion.TrySetCanceled();
}

void DeliveryTask::DropRegistration() {
  CancellationRegistration registration;
  {
    std::lock_guard lock(_registrationMutex);
    registration = std::move(_registration);
  }
  // Ended outside the lock: a callback in flight on another thread takes it through Cancel.
  registration.Dispose();
}

std::string DeliveryTask::ToString() const {
  return "Delivery task(id=" + _id + ", status=" + DeliveryTaskStatusName(Status()) +
         ", message=" + _message->ToString() + ")";
}

void AutoDeliveryStrategy::Confirm(const std::string& taskId,
                                   std::deque<DeliveryTaskPtr>& deliveryQueue) {
  while (!deliveryQueue.empty()) {
    DeliveryTaskPtr head = deliveryQueue.front();
    deliveryQueue.pop_front();
    head->Complete();
    if (head->Id() == taskId) break;
  }
}

void MultipleDeliveryStrategy::Confirm(const std::string& taskId,
                                       std::deque<DeliveryTaskPtr>& deliveryQueue) {
  std::vector<DeliveryTaskPtr> removed;
  bool found = false;
  while (!deliveryQueue.empty()) {
    removed.push_back(deliveryQueue.front());
    deliveryQueue.pop_front();
    if (removed.back()->Id() == taskId) {
      found = true;
      break;
    }
  }
  if (!found) {
    for (auto& task : removed) deliveryQueue.push_back(std::move(task));
    kMultipleLog.Warn(_logContext,
                      "Delivery task with id " + taskId + " not present in delivery queue");
    return;
  }
  for (const auto& task : removed) {
    if (task->Complete()) {
      kMultipleLog.Info(_logContext, "Completed delivery task " + task->ToString());
    } else {
      kMultipleLog.Warn(_logContext, "Can't complete delivery task " + task->ToString());
    }
  }
}

void IndividualDeliveryStrategy::Confirm(const std::string& taskId,
                                         std::deque<DeliveryTaskPtr>& deliveryQueue) {
  const DeliveryTaskPtr head = deliveryQueue.front();
  if (head->Id() != taskId) {
    const std::string text = "Task with " + taskId + " delivered earlier than " + head->Id();
    kIndividualLog.Error(_logContext, text);
    if (_observer) _observer->DeliveryError(DeliveryErrorReason::WrongOrder, text, nullptr);
    _fallback.Confirm(taskId, deliveryQueue);
    return;
  }
  if (head->Complete()) {
    deliveryQueue.pop_front();
    kIndividualLog.Debug(_logContext, "Completed delivery task " + head->ToString());
  } else {
    kIndividualLog.Warn(_logContext, "Cannot compete delivery task " + head->ToString());
  }
}

DefaultDeliveryManager::DefaultDeliveryManager(std::unique_ptr<IDeliveryStrategy> deliveryStrategy,
                                               LogContext logContext)
    : _strategy(std::move(deliveryStrategy)), _logContext(std::move(logContext)) {
  if (!_strategy) throw std::invalid_argument("Delivery strategy can't be null");
}

DeliveryTaskPtr DefaultDeliveryManager::CreateTask(std::shared_ptr<TextMessage> message,
                                                   CancellationToken token) {
  DeliveryTaskPtr task = DeliveryTask::Create(std::move(message), std::move(token));
  std::lock_guard lock(_lock);
  _deliveryQueue.push_back(task);
  return task;
}

void DefaultDeliveryManager::ConfirmDelivery(const std::optional<std::string>& taskId) {
  if (!taskId) {
    kManagerLog.Debug(_logContext, "Cannot confirm taskId, value is null");
    return;
  }
  {
    std::lock_guard lock(_lock);
    if (_deliveryQueue.empty()) {
      kManagerLog.Debug(_logContext, "Cannot confirm taskId " + *taskId +
                                         ", delivery queue is empty for strategy " +
                                         _strategy->GetPresentationName());
      return;
    }
    _strategy->Confirm(*taskId, _deliveryQueue);
  }
  kManagerLog.Debug(_logContext, "Delivery task (id=" + *taskId + ") confirmed by " +
                                     _strategy->GetPresentationName() + " strategy");
}

void DefaultDeliveryManager::CancelAll() {
  std::lock_guard lock(_lock);
  for (const auto& task : _deliveryQueue) task->Cancel();
  _deliveryQueue.clear();
}

DeliveryTaskPtr DefaultDeliveryManager::LastTask() const {
  std::lock_guard lock(_lock);
  return _deliveryQueue.empty() ? nullptr : _deliveryQueue.back();
}

std::vector<DeliveryTaskPtr> DefaultDeliveryManager::GetUndelivered() const {
  std::lock_guard lock(_lock);
  return {_deliveryQueue.begin(), _deliveryQueue.end()};
}

std::unique_ptr<IDeliveryManager> DefaultDeliveryManagerFactory::Create(
    DeliveryStrategyType strategyType, std::shared_ptr<IDeliveryObserver> observer,
    LogContext logContext) {
  std::unique_ptr<IDeliveryStrategy> strategy;
  switch (strategyType) {
    case DeliveryStrategyType::Auto:
      strategy = std::make_unique<AutoDeliveryStrategy>(observer);
      break;
    case DeliveryStrategyType::Individual:
      strategy = std::make_unique<IndividualDeliveryStrategy>(observer, logContext);
      break;
    case DeliveryStrategyType::Multiple:
      strategy = std::make_unique<MultipleDeliveryStrategy>(observer, logContext);
      break;
    default:
      throw std::out_of_range(
          "Specified argument was out of the range of valid values. "
          "(Parameter 'strategyType')\nActual value was " +
          std::to_string(static_cast<int32_t>(strategyType)) + ".");
  }
  return std::make_unique<DefaultDeliveryManager>(std::move(strategy), std::move(logContext));
}

}  // namespace net::messaging
