#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/dates.h"
#include "engine/signal.h"
#include "platform/local_notifications.h"

namespace map {

/// A reminder handed to the wrapper: the kind (also the platform id), its texts, when it fires
/// (device local time) and how important it is (the smaller, the more important).
struct NotificationData {
  int ID = 0;
  std::string Title;
  std::string Text;
  engine::DateTime FireTime;
  int Priority = 0;
  bool ShouldAutoCancel = false;
  std::optional<std::string> IntentData;
};

/// The wrapper's own record of a notification it scheduled.
struct NotificationSave {
  int ID = 0;
  /// The kind again; cancelling matches on it.
  int InternalID = 0;
  bool Delivered = false;
  engine::DateTime FireTime;
  int Priority = 0;
  /// Never set by the game; records with it set are left out of the tap check.
  bool IsClicked = false;
  /// Local time at which delivery was last confirmed; zero until then.
  engine::DateTime DeliveryTime;
};

/// The stored queue's text form: a JSON array of records with the keys "ID", "InternalID",
/// "Delivered", "FireTime", "Priority", "IsClicked", "DeliveryTime" (dates as ISO 8601).
std::string WriteNotificationSaves(const std::vector<NotificationSave>& saves);
/// Throws engine::json::JsonError for text that is no such array.
std::vector<NotificationSave> ReadNotificationSaves(const std::string& text);

/// The only door to the phone's local notifications: schedules and cancels by id, keeps a record of
/// every notification it scheduled, and finds out which were delivered or opened.
class INotificationWrapper {
 public:
  virtual ~INotificationWrapper() = default;
  virtual void SendNotification(const NotificationData& data) = 0;
  virtual void Init() = 0;
  /// The record of the latest scheduled notification, refreshed; one with ID -1 when none.
  virtual std::optional<NotificationSave> GetLastStatus() = 0;
  virtual bool CheckClick(int ID, bool hasClick) = 0;
  virtual void CheckStatusAll() = 0;
  virtual std::vector<NotificationSave>& NotificationSaves() = 0;
  virtual void NotificationSaves(std::vector<NotificationSave> saves) = 0;
  /// Raised with the stored record when a notification arrives while the game runs.
  engine::Signal<NotificationSave> ReceivedCallback;
  /// Cancels the kind; returns the cancelled record that had not fired yet, if any.
  virtual std::optional<NotificationSave> CancelNotification(int ID) = 0;
  /// True when the game was opened from a notification.
  virtual bool HasClickOnMassage() = 0;
};

/// What does not depend on the platform: the stored queue in the preferences
/// ("NotificationSavesDatas"), the callback and the telemetry of deliveries and taps.
class BaseMobileNotificationWrapper : public INotificationWrapper {
 public:
  static constexpr const char* NotificationSavesKey = "NotificationSavesDatas";

  /// The queue, read from the preferences on first use. A stored value that cannot be read is
  /// logged and kept aside under "NotificationSavesDatas.unreadable"; the queue starts empty.
  std::vector<NotificationSave>& NotificationSaves() override;
  void NotificationSaves(std::vector<NotificationSave> saves) override;
  void CheckStatusAll() override;

 protected:
  void RewriteData();
  /// Removes the records at these places of the queue; rewrites it when any went.
  void RemoveAt(std::vector<std::size_t> indices);
  /// For each id, removes the first record with that ID.
  void RemoveFromData(const std::vector<int>& IDs);
  void Callback(const std::optional<NotificationSave>& notification);
  static void SendClickedAnalitic(int ID);
  static void SendDeliveredAnalitic(int ID);

  virtual std::optional<NotificationSave> GetStatus(int ID) = 0;

 private:
  std::optional<std::vector<NotificationSave>> _notificationSaves;
};

/// The platform calls, through the phone's local notification service on one channel.
class AndroidNotificationWrapper : public BaseMobileNotificationWrapper {
 public:
  static constexpr const char* ChannelId = "tarnwick";
  static constexpr const char* ChannelName = "Tarnwick Channel";
  static constexpr const char* ChannelDescription = "Tarnwick notifications";
  static constexpr const char* IconNameSmall = "notify_icon_small";
  static constexpr const char* IconNameLarge = "notify_icon_large";
  static constexpr const char* NotificationID = "NotificationID";

  /// `localNow` gives the device's local time.
  AndroidNotificationWrapper(platform::ILocalNotificationService& platform,
                             std::function<engine::DateTime()> localNow);
  ~AndroidNotificationWrapper() override;

  void Init() override;
  void SendNotification(const NotificationData& data) override;
  std::optional<NotificationSave> CancelNotification(int ID) override;
  bool HasClickOnMassage() override;
  std::optional<NotificationSave> GetLastStatus() override;
  bool CheckClick(int ID, bool hasClick) override;

 protected:
  std::optional<NotificationSave> GetStatus(int ID) override;

 private:
  void OnNotificationReceived(const platform::NotificationIntent& intent);
  int LastNotificationID() const;

  platform::ILocalNotificationService& _platform;
  std::function<engine::DateTime()> _localNow;
  std::optional<platform::NotificationIntent> _intent;
};

}  // namespace map
