/*
 * Keeps notification channels and scheduled notifications in maps that are loaded once at
 * construction and written back whole after each change. Whether a notification counts as
 * delivered is decided by comparing its fire time with the injected clock, while a separate set of
 * shown ids makes sure it is logged and reported once. Tick leads to DeliverDue, which marks, logs
 * and saves what is due before it tells the listener. Open stands for the player's tap and sets
 * the last intent, which is held in memory only.
 */
#include "platform/local_notifications.h"

#include <spdlog/spdlog.h>

#include "engine/files.h"
#include "engine/json.h"

namespace platform {
namespace {

using engine::json::Value;

Value DateText(engine::DateTime date) { return date.ToIso8601(); }

// A value that is not a string or does not parse becomes a default DateTime, so one bad date does
// not make the whole schedule unreadable.
engine::DateTime ReadDate(const Value& json) {
  if (!json.is_string()) return {};
  return engine::DateTime::ParseIso8601(json.get<std::string>()).value_or(engine::DateTime{});
}

Value WriteNotification(int id, const NotificationIntent& intent) {
  const LocalNotification& n = intent.Notification;
  return Value{{"Id", id},
               {"Channel", intent.Channel},
               {"Title", n.Title},
               {"Text", n.Text},
               {"SmallIcon", n.SmallIcon},
               {"LargeIcon", n.LargeIcon},
               {"FireTime", DateText(n.FireTime)},
               {"BigTextStyle", n.BigTextStyle},
               {"Number", n.Number},
               {"ShouldAutoCancel", n.ShouldAutoCancel},
               {"IntentData", n.IntentData}};
}

// An absent key takes the default given here. "Shown" is not part of the intent; Load reads it
// from the same entry.
NotificationIntent ReadNotification(const Value& json) {
  NotificationIntent intent;
  intent.Id = json.value("Id", 0);
  intent.Channel = json.value("Channel", "");
  LocalNotification& n = intent.Notification;
  n.Title = json.value("Title", "");
  n.Text = json.value("Text", "");
  n.SmallIcon = json.value("SmallIcon", "");
  n.LargeIcon = json.value("LargeIcon", "");
  if (auto found = json.find("FireTime"); found != json.end()) n.FireTime = ReadDate(*found);
  n.BigTextStyle = json.value("BigTextStyle", false);
  n.Number = json.value("Number", 0);
  n.ShouldAutoCancel = json.value("ShouldAutoCancel", false);
  n.IntentData = json.value("IntentData", "");
  return intent;
}

}  // namespace

DesktopLocalNotifications::DesktopLocalNotifications(std::filesystem::path file,
                                                     std::function<engine::DateTime()> localNow)
    : _file(std::move(file)), _localNow(std::move(localNow)) {
  Load();
}

NotificationChannel DesktopLocalNotifications::GetNotificationChannel(const std::string& id) const {
  const auto found = _channels.find(id);
  return found == _channels.end() ? NotificationChannel{} : found->second;
}

void DesktopLocalNotifications::RegisterNotificationChannel(const NotificationChannel& channel) {
  _channels[channel.Id] = channel;
  // Counts calls, not channels: registering the same id twice adds two.
  ++_channelRegistrations;
  Save();
}

void DesktopLocalNotifications::SendNotificationWithExplicitID(
    const LocalNotification& notification, const std::string& channelId, int id) {
  _notifications[id] =
      NotificationIntent{.Id = id, .Channel = channelId, .Notification = notification};
  // Forgetting that the id was shown lets the replacement be delivered at its own fire time;
  // otherwise DeliverDue would skip it.
  _shown.erase(id);
  Save();
}

void DesktopLocalNotifications::CancelNotification(int id) {
  _notifications.erase(id);
  _shown.erase(id);
  Save();
}

void DesktopLocalNotifications::CancelScheduledNotification(int id) {
  const auto found = _notifications.find(id);
  // A fire time equal to the present counts as delivered, and then the entry stays until
  // CancelNotification or an auto-cancelling Open removes it.
  if (found == _notifications.end() || found->second.Notification.FireTime <= _localNow()) return;
  _notifications.erase(found);
  Save();
}

NotificationStatus DesktopLocalNotifications::CheckScheduledNotificationStatus(int id) {
  const auto found = _notifications.find(id);
  if (found == _notifications.end()) return NotificationStatus::Unknown;
  // The clock decides, not the shown ids: a notification due at 10:00:00 is Delivered from that
  // moment, even if the next DeliverDue has yet to log it.
  return found->second.Notification.FireTime <= _localNow() ? NotificationStatus::Delivered
                                                            : NotificationStatus::Scheduled;
}

std::optional<NotificationIntent> DesktopLocalNotifications::GetLastNotificationIntent() {
  return _lastIntent;
}

void DesktopLocalNotifications::SetNotificationReceivedListener(
    std::function<void(const NotificationIntent&)> listener) {
  _listener = std::move(listener);
}

void DesktopLocalNotifications::DeliverDue() {
  const engine::DateTime now = _localNow();
  // Due entries are copied out first, because a listener may send or cancel notifications and so
  // change the map while it is being told.
  std::vector<NotificationIntent> due;
  for (const auto& [id, intent] : _notifications) {
    if (intent.Notification.FireTime <= now && !_shown.contains(id)) due.push_back(intent);
  }
  if (due.empty()) return;
  for (const NotificationIntent& intent : due) {
    // Marking and saving come before the listener runs, so a nested DeliverDue call, or a later
    // run that reads the saved file, does not report these again.
    _shown[intent.Id] = true;
    spdlog::info("[Notification] {}: {}", intent.Notification.Title, intent.Notification.Text);
  }
  Save();
  // The listener may cancel what it is told about; it works on copies.
  auto listener = _listener;
  // Without a listener the entries still count as shown; one that is set later is not told about
  // them.
  if (!listener) return;
  for (const NotificationIntent& intent : due) listener(intent);
}

void DesktopLocalNotifications::Tick() {
  constexpr int kTicksBetweenChecks = 60;
  // The first 59 calls only count and the 60th checks, which is once a second at 60 frames per
  // second and every two seconds at 30.
  if (++_ticks < kTicksBetweenChecks) return;
  _ticks = 0;
  DeliverDue();
}

bool DesktopLocalNotifications::Open(int id) {
  const auto found = _notifications.find(id);
  if (found == _notifications.end() || found->second.Notification.FireTime > _localNow()) {
    return false;
  }
  // The intent is copied before the erase below, which invalidates `found`. Without auto-cancel
  // the entry stays and can be opened again.
  _lastIntent = found->second;
  if (found->second.Notification.ShouldAutoCancel) {
    _notifications.erase(found);
    _shown.erase(id);
    Save();
  }
  return true;
}

void DesktopLocalNotifications::Load() {
  if (_file.empty()) return;
  // No readable text simply means an empty schedule, without a warning.
  const auto text = engine::files::Read(_file);
  if (!text) return;
  try {
    const Value json = engine::json::Parse(*text);
    for (const Value& channel : json.value("Channels", Value::array())) {
      NotificationChannel c;
      c.Id = channel.value("Id", "");
      c.Name = channel.value("Name", "");
      c.Description = channel.value("Description", "");
      c.Importance = channel.value("Importance", 0);
      c.CanBypassDnd = channel.value("CanBypassDnd", false);
      c.CanShowBadge = channel.value("CanShowBadge", false);
      c.EnableLights = channel.value("EnableLights", false);
      c.EnableVibration = channel.value("EnableVibration", false);
      c.VibrationPattern =
          channel.value("VibrationPattern", Value::array()).get<std::vector<std::int64_t>>();
      c.LockScreenVisibility = channel.value("LockScreenVisibility", 0);
      _channels[c.Id] = c;
    }
    for (const Value& entry : json.value("Notifications", Value::array())) {
      NotificationIntent intent = ReadNotification(entry);
      // Keeps a notification logged in an earlier run from being delivered again. One that came
      // due while the game was not running has false here, so the first DeliverDue reports it.
      if (entry.value("Shown", false)) _shown[intent.Id] = true;
      _notifications[intent.Id] = std::move(intent);
    }
  } catch (const std::exception& error) {
    spdlog::warn("[Notification] the schedule could not be read ({}); it starts empty",
                 error.what());
    // Entries go straight into the maps while reading, so a failure halfway leaves some behind;
    // all three maps are cleared to avoid a partial schedule.
    _channels.clear();
    _notifications.clear();
    _shown.clear();
    engine::files::SetAside(_file);
  }
}

void DesktopLocalNotifications::Save() const {
  if (_file.empty()) return;
  Value channels = Value::array();
  for (const auto& [id, c] : _channels) {
    channels.push_back(Value{{"Id", c.Id},
                             {"Name", c.Name},
                             {"Description", c.Description},
                             {"Importance", c.Importance},
                             {"CanBypassDnd", c.CanBypassDnd},
                             {"CanShowBadge", c.CanShowBadge},
                             {"EnableLights", c.EnableLights},
                             {"EnableVibration", c.EnableVibration},
                             {"VibrationPattern", c.VibrationPattern},
                             {"LockScreenVisibility", c.LockScreenVisibility}});
  }
  Value notifications = Value::array();
  for (const auto& [id, intent] : _notifications) {
    Value entry = WriteNotification(id, intent);
    // The shown mark is written into the notification's own entry, so an id without a notification
    // leaves no trace in the file.
    entry["Shown"] = _shown.contains(id);
    notifications.push_back(std::move(entry));
  }
  try {
    engine::files::WriteAtomically(
        _file, Value{{"Channels", channels}, {"Notifications", notifications}}.dump());
  } catch (const std::exception& error) {
    // A failed write is only logged. The maps stay as they are, and since each save writes
    // everything, the next one that succeeds catches up.
    spdlog::warn("[Notification] the schedule could not be written: {}", error.what());
  }
}

}  // namespace platform
