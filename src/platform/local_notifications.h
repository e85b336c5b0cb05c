#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/container.h"
#include "engine/dates.h"

namespace platform {

/// What the phone knows of a scheduled notification.
enum class NotificationStatus : int32_t {
  Unavailable = -1,
  Unknown = 0,
  Scheduled = 1,
  Delivered = 2,
};

/// A channel that the app's notifications are posted on.
struct NotificationChannel {
  std::string Id;
  std::string Name;
  std::string Description;
  /// 4 is high.
  int Importance = 0;
  bool CanBypassDnd = false;
  bool CanShowBadge = false;
  bool EnableLights = false;
  bool EnableVibration = false;
  std::vector<std::int64_t> VibrationPattern;
  /// 0 is private.
  int LockScreenVisibility = 0;
};

/// One notification to show at `FireTime` (the device's local time).
struct LocalNotification {
  std::string Title;
  std::string Text;
  std::string SmallIcon;
  std::string LargeIcon;
  engine::DateTime FireTime;
  bool BigTextStyle = false;
  int Number = 0;
  bool ShouldAutoCancel = false;
  std::string IntentData;
};

/// The notification that opened the app, or one that arrived while it ran.
struct NotificationIntent {
  int Id = 0;
  std::string Channel;
  LocalNotification Notification;
};

/// The phone's local notification service: channels, notifications scheduled by id, their status
/// and the notification that opened the app. Main thread only.
class ILocalNotificationService {
 public:
  virtual ~ILocalNotificationService() = default;

  /// The channel of that id; one with an empty id when there is none.
  virtual NotificationChannel GetNotificationChannel(const std::string& id) const = 0;
  /// Creates or updates the channel.
  virtual void RegisterNotificationChannel(const NotificationChannel& channel) = 0;
  /// Replaces whatever was scheduled or shown under `id`.
  virtual void SendNotificationWithExplicitID(const LocalNotification& notification,
                                              const std::string& channelId, int id) = 0;
  /// Removes the scheduled or shown notification.
  virtual void CancelNotification(int id) = 0;
  /// Removes a notification that has not been shown yet.
  virtual void CancelScheduledNotification(int id) = 0;
  virtual NotificationStatus CheckScheduledNotificationStatus(int id) = 0;
  /// The notification the player opened the app from, if any.
  virtual std::optional<NotificationIntent> GetLastNotificationIntent() = 0;
  /// Called when a notification of the app arrives while it runs (replaces the previous listener).
  virtual void SetNotificationReceivedListener(
      std::function<void(const NotificationIntent&)> listener) = 0;
};

/// The desktop has no notification centre: this stand-in keeps the schedule in a file of the data
/// folder, as a phone keeps it across runs, counts a notification delivered once its fire time has
/// passed, writes it to the log when it comes due while the game runs, and lets tests and the
/// developer tools open the app "from" a delivered notification.
class DesktopLocalNotifications : public ILocalNotificationService, public engine::ITickable {
 public:
  /// `file` empty: in memory only. `localNow` gives the device's local time (tests move it).
  DesktopLocalNotifications(std::filesystem::path file, std::function<engine::DateTime()> localNow);

  NotificationChannel GetNotificationChannel(const std::string& id) const override;
  void RegisterNotificationChannel(const NotificationChannel& channel) override;
  void SendNotificationWithExplicitID(const LocalNotification& notification,
                                      const std::string& channelId, int id) override;
  void CancelNotification(int id) override;
  void CancelScheduledNotification(int id) override;
  NotificationStatus CheckScheduledNotificationStatus(int id) override;
  std::optional<NotificationIntent> GetLastNotificationIntent() override;
  void SetNotificationReceivedListener(
      std::function<void(const NotificationIntent&)> listener) override;

  /// Shows (logs) every notification that has come due since the last call and tells the
  /// listener.
  void DeliverDue();
  /// Each frame: delivers what came due, about once a second.
  void Tick() override;
  /// The player taps notification `id` in the notification centre: it becomes the last intent.
  /// False when no delivered notification has that id.
  bool Open(int id);
  /// What is scheduled or shown, by id.
  const std::map<int, NotificationIntent>& Notifications() const { return _notifications; }
  int ChannelRegistrations() const { return _channelRegistrations; }

 private:
  void Load();
  void Save() const;

  std::filesystem::path _file;
  std::function<engine::DateTime()> _localNow;
  std::map<std::string, NotificationChannel> _channels;
  std::map<int, NotificationIntent> _notifications;
  /// Ids whose fire time passed and that were already shown.
  std::map<int, bool> _shown;
  std::optional<NotificationIntent> _lastIntent;
  std::function<void(const NotificationIntent&)> _listener;
  int _channelRegistrations = 0;
  int _ticks = 0;
};

}  // namespace platform
