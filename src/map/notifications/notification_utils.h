#pragma once

#include <optional>
#include <vector>

#include "engine/dates.h"
#include "map/notifications/notification_wrapper.h"

namespace map {

/// The time rules of the reminders. Times are the device's local time.
class NotificationUtils {
 public:
  /// A time from 00:00 to 06:59 moves on to 07:mm:ss of the same day (03:45 becomes 07:45).
  static engine::DateTime CheckForDoNotDisturbTime(engine::DateTime notificationTime);
  /// A time fewer than `additionalHours` after `now` becomes `now` plus that many hours.
  static engine::DateTime CheckForMinimumFiringTimeRequirementMet(engine::DateTime notificationTime,
                                                                  int additionalHours,
                                                                  engine::DateTime now);
  /// The first stored record on the same date as the new notification's fire time whose priority
  /// is a greater number (less important); none when there is no such record.
  static std::optional<NotificationSave> GetNotificationWithLowerPriorityIn(
      const NotificationData& currentNotification,
      const std::vector<NotificationSave>& notificationSaves);
  /// A UTC moment as the device's local time.
  static engine::DateTime ToLocalTime(engine::DateTime utc);
};

}  // namespace map
