/*
 * Rations reminders by the date they fire on and passes the accepted ones to the platform wrapper.
 * Each send counts one up for its fire date and each successful cancel counts one down, so both
 * have to go through this class for the cap to hold. Once Subscribe has been called, focus events
 * also trigger a delayed status check.
 */
#include "map/notifications/notification_center_handler.h"

#include "core/app_events.h"
#include "core/event_aggregator.h"
#include "map/notifications/notification_utils.h"
#include "player_data/save/user_model.h"

namespace map {

NotificationCenterHandler::NotificationCenterHandler(player_data::UserModel& userModel,
                                                     std::unique_ptr<INotificationWrapper> wrapper)
    : _userModel(userModel), _wrapper(std::move(wrapper)) {
  _wrapper->Init();
  // Attached before the first status check, so a notification reported during that check already
  // reaches OnNotificationReceived.
  _wrapper->ReceivedCallback.Add(*this, &NotificationCenterHandler::OnNotificationReceived);
  _wrapper->CheckStatusAll();
}

NotificationCenterHandler::~NotificationCenterHandler() {
  if (_bus) {
    _bus->Remove(*this, &NotificationCenterHandler::OnFocus);
    _bus->Remove(*this, &NotificationCenterHandler::OnMinimize);
  }
}

void NotificationCenterHandler::SendNotification(const NotificationData& data) {
  // With five counted for the date, a sixth gets in only if a less important one can be cancelled:
  // the count goes 5, 4, 5. When none is found or the cancel fails, the new one is dropped.
  if (HasReachedDailyNotificationCapOn(data.FireTime)) {
    const auto lower =
        NotificationUtils::GetNotificationWithLowerPriorityIn(data, _wrapper->NotificationSaves());
    if (!lower) return;
    if (!CancelNotification(lower->InternalID)) return;
  }
  _userModel.IncrementNumberOfPushNotificationsSentOn(data.FireTime);
  _wrapper->SendNotification(data);
}

bool NotificationCenterHandler::CancelNotification(int ID) {
  const auto cancelled = _wrapper->CancelNotification(ID);
  if (!cancelled) return false;
  _userModel.DecrementNumberOfPushNotificationsSentOn(cancelled->FireTime);
  return true;
}

bool NotificationCenterHandler::HasReachedDailyNotificationCapOn(engine::DateTime dateTime) const {
  return _userModel.GetNumberOfPushNotificationsSentOn(dateTime) > NumberOfNotificationsPerDay - 1;
}

void NotificationCenterHandler::CheckStatusAll() { _wrapper->CheckStatusAll(); }

std::optional<NotificationSave> NotificationCenterHandler::GetLastStatus() {
  return _wrapper->GetLastStatus();
}

void NotificationCenterHandler::Subscribe(core::EventAggregator& eventAggregator) {
  if (_bus) return;
  _bus = &eventAggregator;
  _bus->Add(*this, &NotificationCenterHandler::OnFocus);
  _bus->Add(*this, &NotificationCenterHandler::OnMinimize);
}

void NotificationCenterHandler::OnFocus(core::ApplicationFocusEvent&) {
  // Set before the delay, so a notification received during the half second is already judged by
  // the new focus.
  _hasFocus = true;
  CheckStatusSoon();
}

void NotificationCenterHandler::OnMinimize(core::ApplicationMinimizeEvent&) {
  _hasFocus = false;
  CheckStatusSoon();
}

engine::Task<> NotificationCenterHandler::CheckStatusSoon() {
  constexpr double kSettleSeconds = 0.5;
  co_await engine::Delay(kSettleSeconds, engine::TimeKind::Unscaled);
  CheckStatusAll();
  GetLastStatus();
}

void NotificationCenterHandler::OnNotificationReceived(NotificationSave notification) {
  // A reminder that arrives while the player is in the game has done its work.
  if (_hasFocus) CancelNotification(notification.InternalID);
}

}  // namespace map
