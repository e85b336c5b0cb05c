/*
 * Keeps a stored queue of scheduled notifications in step with the phone's notification service.
 * Sending hands a notification to the platform and appends a record; later status checks mark the
 * record delivered, and a cancel or a tap removes it. The queue is loaded from the preferences
 * once and then lives in memory, so a change to it must be followed by RewriteData to reach the
 * stored text. Init registers the channel and the listener through which arrivals during play come
 * in.
 */
#include "map/notifications/notification_wrapper.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "core/save_utils.h"
#include "engine/json.h"
#include "telemetry/analytics/analytics_manager.h"

namespace map {
namespace {

using engine::json::Value;

// A missing or null date reads as the zero date. Any other value that is not an ISO 8601 text
// throws, which rejects the whole queue and not just this record.
engine::DateTime ReadDate(const Value& record, const char* key) {
  const auto found = record.find(key);
  if (found == record.end() || found->is_null()) return {};
  if (!found->is_string()) engine::json::detail::ThrowExpected("a date text", *found);
  const auto date = engine::DateTime::ParseIso8601(found->get<std::string>());
  if (!date) engine::json::detail::ThrowExpected("an ISO 8601 date", *found);
  return *date;
}

// T follows from the fallback, so passing 0 reads an int and passing false reads a bool.
template <class T>
T ReadField(const Value& record, const char* key, T fallback) {
  const auto found = record.find(key);
  if (found == record.end()) return fallback;
  T value = fallback;
  engine::json::Read(*found, value);
  return value;
}

/// Calls the telemetry service now, or once it has started.
void WithAnalytics(std::function<void(telemetry::AnalyticsManager&)> call) {
  auto* analytics = telemetry::AnalyticsManager::Instance();
  // Without an instance the event is dropped, not queued.
  if (!analytics) return;
  if (analytics->IsInitialized()) {
    call(*analytics);
  } else {
    // The queued action owns a copy of the call and looks the instance up again when it runs, so
    // it does not depend on the pointer found now.
    analytics->AnalyticCashActions().push_back([call] {
      if (auto* later = telemetry::AnalyticsManager::Instance()) call(*later);
    });
  }
}

}  // namespace

std::string WriteNotificationSaves(const std::vector<NotificationSave>& saves) {
  Value list = Value::array();
  for (const NotificationSave& save : saves) {
    // The keys must match those in ReadNotificationSaves; a key renamed on one side only would
    // silently read as its fallback.
    list.push_back(Value{{"ID", save.ID},
                         {"InternalID", save.InternalID},
                         {"Delivered", save.Delivered},
                         {"FireTime", save.FireTime.ToIso8601()},
                         {"Priority", save.Priority},
                         {"IsClicked", save.IsClicked},
                         {"DeliveryTime", save.DeliveryTime.ToIso8601()}});
  }
  return list.dump();
}

std::vector<NotificationSave> ReadNotificationSaves(const std::string& text) {
  const Value list = engine::json::Parse(text);
  if (!list.is_array()) engine::json::detail::ThrowExpected("an array", list);
  std::vector<NotificationSave> saves;
  for (const Value& record : list) {
    if (!record.is_object()) engine::json::detail::ThrowExpected("an object", record);
    NotificationSave save;
    save.ID = ReadField(record, "ID", 0);
    // Falls back to the ID read just before, so the ID has to be read first.
    save.InternalID = ReadField(record, "InternalID", save.ID);
    save.Delivered = ReadField(record, "Delivered", false);
    save.FireTime = ReadDate(record, "FireTime");
    save.Priority = ReadField(record, "Priority", 0);
    save.IsClicked = ReadField(record, "IsClicked", false);
    save.DeliveryTime = ReadDate(record, "DeliveryTime");
    saves.push_back(save);
  }
  return saves;
}

// --- the stored queue ----------------------------------------------------------------------------

std::vector<NotificationSave>& BaseMobileNotificationWrapper::NotificationSaves() {
  if (_notificationSaves) return *_notificationSaves;
  using Prefs = core::SaveUtils::PlayerPrefs;
  const std::string text = Prefs::GetString(NotificationSavesKey);
  // The queue exists before parsing starts and is assigned only once the whole text has been read.
  // A failure therefore leaves it empty, not half filled, and later calls do not try again.
  _notificationSaves.emplace();
  if (text.empty()) return *_notificationSaves;
  try {
    *_notificationSaves = ReadNotificationSaves(text);
  } catch (const std::exception& error) {
    // A queue that cannot be read must not stop the game; the old text is kept for a look.
    spdlog::error("[Notification] the stored queue could not be read: {}", error.what());
    Prefs::SetString(std::string(NotificationSavesKey) + ".unreadable", text);
    // With the key gone, the next load finds no text and does not fail on the same value again.
    Prefs::DeleteKey(NotificationSavesKey);
  }
  return *_notificationSaves;
}

// Setting the queue before its first use skips the load, and the stored text is then overwritten
// unread.
void BaseMobileNotificationWrapper::NotificationSaves(std::vector<NotificationSave> saves) {
  _notificationSaves = std::move(saves);
  RewriteData();
}

void BaseMobileNotificationWrapper::RewriteData() {
  using Prefs = core::SaveUtils::PlayerPrefs;
  Prefs::SetString(NotificationSavesKey, WriteNotificationSaves(NotificationSaves()));
  try {
    Prefs::Save();
  } catch (const std::exception& error) {
    spdlog::warn("[Notification] the stored queue could not be written: {}", error.what());
  }
}

void BaseMobileNotificationWrapper::RemoveAt(std::vector<std::size_t> indices) {
  if (indices.empty()) return;
  auto& saves = NotificationSaves();
  // Erasing from the back keeps the smaller indices valid, and a repeated index would take a
  // neighbour with it. With four records, {1, 3, 1} erases 3 and then 1, leaving the records 0 and
  // 2.
  std::sort(indices.begin(), indices.end());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  for (auto it = indices.rbegin(); it != indices.rend(); ++it) {
    if (*it < saves.size()) saves.erase(saves.begin() + static_cast<std::ptrdiff_t>(*it));
  }
  RewriteData();
}

void BaseMobileNotificationWrapper::RemoveFromData(const std::vector<int>& IDs) {
  auto& saves = NotificationSaves();
  bool removed = false;
  for (int id : IDs) {
    const auto found = std::find_if(saves.begin(), saves.end(),
                                    [id](const NotificationSave& save) { return save.ID == id; });
    if (found == saves.end()) continue;
    saves.erase(found);
    removed = true;
  }
  if (removed) RewriteData();
}

void BaseMobileNotificationWrapper::CheckStatusAll() {
  // Asked once for the whole walk: the call also stores the intent that CheckClick compares with
  // when it is passed true.
  const bool openedFromNotification = HasClickOnMassage();
  // GetStatus and CheckClick change the queue: walk it by index and re-check the bound.
  for (std::size_t i = 0; i < NotificationSaves().size(); ++i) {
    // A copy, because CheckClick may erase the record while its fields are still in use.
    const NotificationSave save = NotificationSaves()[i];
    GetStatus(save.ID);
    // After a removal the next record has moved into this place, so the index steps back. At 0 the
    // unsigned index wraps round and the loop's ++i brings it back to 0.
    if (openedFromNotification && !save.IsClicked && CheckClick(save.ID, true)) --i;
  }
}

void BaseMobileNotificationWrapper::Callback(const std::optional<NotificationSave>& notification) {
  if (notification) ReceivedCallback.Invoke(*notification);
}

void BaseMobileNotificationWrapper::SendClickedAnalitic(int ID) {
  WithAnalytics([ID](telemetry::AnalyticsManager& analytics) {
    analytics.AddNotificationClicked(std::to_string(ID));
  });
}

void BaseMobileNotificationWrapper::SendDeliveredAnalitic(int ID) {
  WithAnalytics([ID](telemetry::AnalyticsManager& analytics) {
    analytics.AddNotificationReceived(std::to_string(ID));
  });
}

// --- the platform calls --------------------------------------------------------------------------

AndroidNotificationWrapper::AndroidNotificationWrapper(
    platform::ILocalNotificationService& platform, std::function<engine::DateTime()> localNow)
    : _platform(platform), _localNow(std::move(localNow)) {}

AndroidNotificationWrapper::~AndroidNotificationWrapper() {
  // The listener captures this object, so it must be gone before the object is.
  _platform.SetNotificationReceivedListener(nullptr);
}

void AndroidNotificationWrapper::Init() {
  const platform::NotificationChannel channel = _platform.GetNotificationChannel(ChannelId);
  spdlog::info("[Notification] channel \"{}\"", channel.Id);
  // A channel that already has our id is registered again just as the platform returned it; our
  // own settings apply only when the id differs.
  if (channel.Id != ChannelId) {
    _platform.RegisterNotificationChannel(platform::NotificationChannel{
        .Id = ChannelId,
        .Name = ChannelName,
        .Description = ChannelDescription,
        .Importance = 4,
        .CanBypassDnd = false,
        .CanShowBadge = false,
        .EnableLights = false,
        .EnableVibration = false,
        .VibrationPattern = {},
        .LockScreenVisibility = 0,
    });
  } else {
    _platform.RegisterNotificationChannel(channel);
  }
  _platform.SetNotificationReceivedListener(
      [this](const platform::NotificationIntent& intent) { OnNotificationReceived(intent); });
}

int AndroidNotificationWrapper::LastNotificationID() const {
  return core::SaveUtils::PlayerPrefs::GetInt(NotificationID, -1);
}

void AndroidNotificationWrapper::SendNotification(const NotificationData& data) {
  // GetLastStatus finds the latest notification through this id, also after a restart.
  core::SaveUtils::PlayerPrefs::SetInt(NotificationID, data.ID);
  platform::LocalNotification notification{
      .Title = data.Title,
      .Text = data.Text,
      .SmallIcon = IconNameSmall,
      .LargeIcon = IconNameLarge,
      .FireTime = data.FireTime,
      .BigTextStyle = true,
      .Number = 0,
      .ShouldAutoCancel = true,
      .IntentData = std::to_string(data.ID),
  };
  _platform.SendNotificationWithExplicitID(notification, ChannelId, data.ID);
  // Nothing here looks for an earlier record of the same id, so a caller that wants one per kind
  // has to cancel first. ID and InternalID start out equal.
  NotificationSaves().push_back(NotificationSave{
      .ID = data.ID, .InternalID = data.ID, .FireTime = data.FireTime, .Priority = data.Priority});
  RewriteData();
}

// Sorts the kind's records into three cases. At 12:00, one due at 15:00 is cancelled and returned;
// one due at 09:00 and confirmed at 10:00 is cancelled but not returned; one due at 09:00 without
// a confirmation stays, so a later status check can still find its delivery. If several are
// pending, the last in the queue is returned.
std::optional<NotificationSave> AndroidNotificationWrapper::CancelNotification(int ID) {
  std::optional<NotificationSave> result;
  std::vector<std::size_t> marked;
  const engine::DateTime now = _localNow();
  const auto& saves = NotificationSaves();
  for (std::size_t i = 0; i < saves.size(); ++i) {
    const NotificationSave& save = saves[i];
    if (save.InternalID != ID) continue;
    const bool pending = save.FireTime > now;
    // An unconfirmed record has the zero date here, which lies before its fire time.
    const bool deliveryConfirmed = save.DeliveryTime >= save.FireTime;
    if (!pending && !deliveryConfirmed) continue;
    _platform.CancelNotification(save.ID);
    spdlog::info("{} removed from queue", save.ID);
    // Only the index is noted, since erasing now would shift the records still to be visited.
    marked.push_back(i);
    if (pending) result = save;
  }
  // The records marked here go, not merely the first of their id.
  RemoveAt(std::move(marked));
  return result;
}

bool AndroidNotificationWrapper::HasClickOnMassage() {
  _intent = _platform.GetLastNotificationIntent();
  return _intent.has_value();
}

std::optional<NotificationSave> AndroidNotificationWrapper::GetLastStatus() {
  const int last = LastNotificationID();
  // Gives no value when the latest notification's record has already left the queue, unlike the
  // record with ID -1 for nothing ever sent.
  if (last != -1) return GetStatus(last);
  NotificationSave none;
  none.ID = -1;
  return none;
}

std::optional<NotificationSave> AndroidNotificationWrapper::GetStatus(int ID) {
  auto& saves = NotificationSaves();
  const auto found = std::find_if(saves.begin(), saves.end(),
                                  [ID](const NotificationSave& save) { return save.ID == ID; });
  if (found == saves.end()) return std::nullopt;
  // Delivered never goes back to false here: once it is set, the platform is not asked again and
  // each check only moves DeliveryTime on to the present.
  if (found->Delivered) {
    found->DeliveryTime = _localNow();
  } else {
    found->Delivered =
        _platform.CheckScheduledNotificationStatus(ID) == platform::NotificationStatus::Delivered;
    if (found->Delivered) found->DeliveryTime = _localNow();
  }
  const NotificationSave result = *found;
  RewriteData();
  return result;
}

bool AndroidNotificationWrapper::CheckClick(int ID, bool hasClick) {
  // Passing true promises that HasClickOnMassage has just run and the stored intent is current;
  // with false it is fetched here.
  if (!hasClick && !HasClickOnMassage()) return false;
  if (!_intent || _intent->Id != ID) return false;
  _platform.CancelScheduledNotification(ID);
  SendClickedAnalitic(ID);
  // CheckStatusAll relies on this removal when it steps its index back after a true result.
  RemoveFromData({ID});
  return true;
}

void AndroidNotificationWrapper::OnNotificationReceived(
    const platform::NotificationIntent& intent) {
  const int id = intent.Id;
  // The status comes first because it may set Delivered, which the tap check below requires. The
  // telemetry event goes out even when the id has no record.
  const std::optional<NotificationSave> status = GetStatus(id);
  SendDeliveredAnalitic(id);
  if (status && status->Delivered) CheckClick(id, false);
  const auto& saves = NotificationSaves();
  // Searched afresh, since a tap may just have removed the record; in that case the callback
  // receives nothing and the signal is not raised.
  const auto found = std::find_if(saves.begin(), saves.end(),
                                  [id](const NotificationSave& save) { return save.ID == id; });
  Callback(found == saves.end() ? std::nullopt : std::optional<NotificationSave>(*found));
}

}  // namespace map
