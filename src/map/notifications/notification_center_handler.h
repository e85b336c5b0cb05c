#pragma once

#include <memory>
#include <optional>

#include "engine/owner.h"
#include "engine/task.h"
#include "map/notifications/notification_wrapper.h"

namespace core {
class ApplicationFocusEvent;
class ApplicationMinimizeEvent;
class EventAggregator;
}  // namespace core
namespace player_data {
class UserModel;
}

namespace map {

/// Keeps the game to at most five reminders per calendar day: a sixth for the same date replaces a
/// less important one or is dropped. Keeps the per-day counters in the player record and hands the
/// survivors to the platform wrapper. One per container.
class NotificationCenterHandler : public engine::Owner {
 public:
  static constexpr int NumberOfNotificationsPerDay = 5;

  /// Takes the platform wrapper, initialises it and checks what was delivered or opened.
  NotificationCenterHandler(player_data::UserModel& userModel,
                            std::unique_ptr<INotificationWrapper> wrapper);
  ~NotificationCenterHandler() override;

  /// Applies the daily cap; a refused notification disappears without a word.
  void SendNotification(const NotificationData& data);
  /// True when a notification that had not fired yet was cancelled (its day counts one less).
  bool CancelNotification(int ID);
  bool HasReachedDailyNotificationCapOn(engine::DateTime dateTime) const;
  void CheckStatusAll();
  std::optional<NotificationSave> GetLastStatus();

  /// From now on every change of focus checks, half a second later, what was delivered or opened.
  void Subscribe(core::EventAggregator& eventAggregator);

  INotificationWrapper& Wrapper() { return *_wrapper; }

 private:
  void OnNotificationReceived(NotificationSave notification);
  void OnFocus(core::ApplicationFocusEvent& event);
  void OnMinimize(core::ApplicationMinimizeEvent& event);
  engine::Task<> CheckStatusSoon();

  player_data::UserModel& _userModel;
  std::unique_ptr<INotificationWrapper> _wrapper;
  core::EventAggregator* _bus = nullptr;
  bool _hasFocus = true;
};

}  // namespace map
