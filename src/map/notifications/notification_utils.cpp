/*
 * Computes fire times and picks a stored record that can give way to a new one; the functions keep
 * no state and return new values, so the caller decides how to combine them.
 */
#include "map/notifications/notification_utils.h"

#include <algorithm>
#include <ctime>

namespace map {

engine::DateTime NotificationUtils::CheckForDoNotDisturbTime(engine::DateTime notificationTime) {
  constexpr int kFirstAwakeHour = 7;
  const int hour = notificationTime.Hour();
  if (hour >= kFirstAwakeHour) return notificationTime;
  // Whole hours are added, so minutes and seconds survive and the day cannot change: 00:10 gains
  // seven hours, 06:59 gains one.
  return notificationTime + engine::TimeSpan::FromHours(kFirstAwakeHour - hour);
}

engine::DateTime NotificationUtils::CheckForMinimumFiringTimeRequirementMet(
    engine::DateTime notificationTime, int additionalHours, engine::DateTime now) {
  const engine::DateTime earliest = now + engine::TimeSpan::FromHours(additionalHours);
  return notificationTime < earliest ? earliest : notificationTime;
}

std::optional<NotificationSave> NotificationUtils::GetNotificationWithLowerPriorityIn(
    const NotificationData& currentNotification,
    const std::vector<NotificationSave>& notificationSaves) {
  // The whole date: the cap counts per calendar day, so a record of another month that shares
  // the day number must not give way.
  const engine::DateTime day = currentNotification.FireTime.Date();
  // Equal priorities do not give way, and queue order decides: for a new priority 2 and same-day
  // records of 3 then 5, the 3 is returned.
  for (const NotificationSave& save : notificationSaves) {
    if (save.FireTime.Date() == day && save.Priority > currentNotification.Priority) return save;
  }
  return std::nullopt;
}

engine::DateTime NotificationUtils::ToLocalTime(engine::DateTime utc) {
  const std::time_t seconds = static_cast<std::time_t>(utc.ToUnixSeconds());
  std::tm local{};
  localtime_r(&seconds, &local);
  // time_t holds whole seconds, so the ticks below one second are added back separately.
  const engine::TimeSpan fraction{utc.Ticks % engine::TimeSpan::kTicksPerSecond};
  return engine::DateTime::FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                     local.tm_hour, local.tm_min, std::min(local.tm_sec, 59)) +
         fraction;
}

}  // namespace map
