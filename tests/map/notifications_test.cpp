// Local reminders: the stored queue and the platform wrapper, the daily cap, and when each kind
// fires.

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "core/event_aggregator.h"
#include "engine/missing_assets.h"
#include "engine/scheduler.h"
#include "map/map_fixture.h"
#include "map/notifications/notification_center_handler.h"
#include "map/notifications/notification_manager.h"
#include "map/notifications/notification_utils.h"
#include "map/notifications/notification_wrapper.h"
#include "platform/local_notifications.h"

namespace map {
namespace {

using engine::DateTime;
using engine::TimeSpan;
using Id = NotificationManager::NotificationId;

// Reminders are run against a clock the tests set by hand and a desktop version of the phone's
// notification service. The manager works out when a kind should ring and hands it to the handler,
// which keeps the daily cap and passes it on to the wrapper; the wrapper keeps the queue of
// records, which is also stored in the preferences. Checks therefore look both at the queue and at
// what the phone has scheduled. Handler and manager are built on first use, so a test can prepare
// the clock, the user and the stored text beforehand.
DateTime At(int month, int day, int hour, int minute = 0) {
  return DateTime::FromParts(2026, month, day, hour, minute);
}

// Holds one phone, one user and one clock for a test. Dropping the handler and asking for it again
// plays the part of a new launch, because the phone and the preferences live on.
class NotificationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Local time is UTC here, so that UTC inputs convert to the same wall-clock time.
    setenv("TZ", "UTC", 1);
    // The C library takes up the changed TZ value only through this call.
    tzset();
    // The log level belongs to the whole process, so TearDown raises it again for the tests that
    // follow.
    spdlog::set_level(spdlog::level::off);
    testing::LoadGameTexts(texts);
    user.Load();
  }
  void TearDown() override { spdlog::set_level(spdlog::level::info); }

  std::unique_ptr<AndroidNotificationWrapper> MakeWrapper() {
    // The clock is read through the fixture on every call, so changing now later also moves time
    // for a wrapper that already exists.
    return std::make_unique<AndroidNotificationWrapper>(phone, [this] { return now; });
  }
  NotificationCenterHandler& Center() {
    if (!center) center = std::make_unique<NotificationCenterHandler>(user, MakeWrapper());
    return *center;
  }
  NotificationManager& Manager() {
    if (!manager) {
      // The manager is built on the handler that exists at this moment and is not rebuilt when the
      // handler is reset. The last callback gives 0 each time, so whatever the manager picks with
      // it stays the same from run to run.
      manager = std::make_unique<NotificationManager>(
          user, bus, Center(), [this] { return now; }, [](int) { return 0; });
    }
    return *manager;
  }
  std::vector<NotificationSave>& Queue() { return Center().Wrapper().NotificationSaves(); }
  /// The fire time of the kind's scheduled notification, or the zero date.
  DateTime FireTimeOf(Id id) {
    const auto& all = phone.Notifications();
    const auto found = all.find(static_cast<int>(id));
    // The zero date stands for nothing scheduled, which lets the table of cases expect silence
    // with the same comparison as a time.
    return found == all.end() ? DateTime{} : found->second.Notification.FireTime;
  }
  // Goes straight to the handler and past the manager's time rules, so a test may choose any id
  // and priority, even a fire time in the past.
  void Send(int id, DateTime fire, int priority) {
    Center().SendNotification(NotificationData{
        .ID = id, .Title = "t", .Text = "x", .FireTime = fire, .Priority = priority});
  }

  engine::Scheduler scheduler;
  testing::SaveFolder folder;
  engine::Preferences preferences{""};
  engine::Localization texts;
  core::EventAggregator bus;
  player_data::UserModel user;
  DateTime now = At(12, 28, 10);
  // The phone shares the fixture's clock and is declared before the handler and the manager, so it
  // outlives both.
  platform::DesktopLocalNotifications phone{"", [this] { return now; }};
  std::unique_ptr<NotificationCenterHandler> center;
  std::unique_ptr<NotificationManager> manager;
};

TEST_F(NotificationsTest, TheChannelIsRegisteredOnceAndAgainUnchangedOnLaterLaunches) {
  Center();
  const auto channel = phone.GetNotificationChannel("tarnwick");
  EXPECT_EQ(channel.Name, "Tarnwick Channel");
  EXPECT_EQ(channel.Description, "Tarnwick notifications");
  EXPECT_EQ(channel.Importance, 4);
  // The second handler meets the same phone, so the count reaches 2 while the channel keeps its
  // name.
  center.reset();
  Center();
  EXPECT_EQ(phone.ChannelRegistrations(), 2);
  EXPECT_EQ(phone.GetNotificationChannel("tarnwick").Name, "Tarnwick Channel");
}

TEST_F(NotificationsTest, CancelTakesPendingAndConfirmedRecordsAndKeepsUnconfirmedOnes) {
  Send(2, now + TimeSpan::FromHours(3), 6);
  ASSERT_EQ(Queue().size(), 1u);
  const auto cancelled = Center().Wrapper().CancelNotification(2);
  ASSERT_TRUE(cancelled.has_value());
  // The cancelled record is handed back to the caller, and it is gone from both the queue and the
  // phone.
  EXPECT_EQ(cancelled->FireTime, now + TimeSpan::FromHours(3));
  EXPECT_TRUE(Queue().empty());
  EXPECT_TRUE(phone.Notifications().empty());

  // Fired an hour ago and never confirmed: nothing to cancel, the record stays.
  Send(3, now - TimeSpan::FromHours(1), 6);
  EXPECT_FALSE(Center().Wrapper().CancelNotification(3).has_value());
  EXPECT_EQ(Queue().size(), 1u);

  // A second record of the same kind, still pending, behind the unconfirmed one: the one marked
  // for removal goes, not the first of its id.
  Center().Wrapper().NotificationSaves().push_back(
      NotificationSave{.ID = 3, .InternalID = 3, .FireTime = now + TimeSpan::FromHours(5)});
  const auto pending = Center().Wrapper().CancelNotification(3);
  ASSERT_TRUE(pending.has_value());
  ASSERT_EQ(Queue().size(), 1u);
  // The queue held two records of id 3, one from an hour ago and one five hours ahead. The old one
  // is left, which removal by the first matching id would have got wrong.
  EXPECT_EQ(Queue()[0].FireTime, now - TimeSpan::FromHours(1));
}

TEST_F(NotificationsTest, TheStoredQueueReadsBackAndABrokenOneStartsEmpty) {
  Send(4, At(12, 28, 18, 30), 3);
  const std::string stored = preferences.GetString("NotificationSavesDatas");
  const auto read = ReadNotificationSaves(stored);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].ID, 4);
  EXPECT_EQ(read[0].FireTime, At(12, 28, 18, 30));
  EXPECT_EQ(read[0].Priority, 3);
  // Reading and writing back has to give the identical text, including the order of the keys
  // checked next.
  EXPECT_EQ(WriteNotificationSaves(read), stored);
  EXPECT_LT(stored.find("\"ID\""), stored.find("\"DeliveryTime\""));
  // The id of the last notification sent is stored under a key of its own, apart from the queue.
  EXPECT_EQ(preferences.GetInt("NotificationID", -1), 4);

  // The broken texts fail in different ways: one is well-formed JSON with a date that cannot be
  // parsed, the other is not JSON at all.
  for (const char* text : {"", "[{\"ID\": 1, \"FireTime\": \"not a date\"}]", "{oops"}) {
    // The old handler is dropped before the text is replaced, so that the next Queue call builds
    // one that reads the new text.
    center.reset();
    preferences.SetString("NotificationSavesDatas", text);
    preferences.DeleteKey("NotificationID");
    EXPECT_TRUE(Queue().empty()) << text;
    // With no stored id the last status is still a value, with -1 as its id, and not an empty
    // optional.
    const auto last = Center().GetLastStatus();
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->ID, -1);
    // Unreadable text is not thrown away but copied to a second key; an empty text has nothing to
    // keep.
    if (*text) EXPECT_EQ(preferences.GetString("NotificationSavesDatas.unreadable"), text);
  }
}

TEST_F(NotificationsTest, OpeningTheGameFromANotificationCountsItsTapAndDropsIt) {
  Send(2, now + TimeSpan::FromMinutes(30), 6);
  Send(5, now + TimeSpan::FromHours(5), 7);
  // One hour on, the reminder set for 30 minutes has fired and the one set for five hours is still
  // pending, so only the first can be opened.
  now = now + TimeSpan::FromHours(1);
  ASSERT_TRUE(phone.Open(2));
  Center().CheckStatusAll();
  ASSERT_EQ(Queue().size(), 1u);
  EXPECT_EQ(Queue()[0].ID, 5);
}

TEST_F(NotificationsTest, ADeliveryWhileTheGameHasFocusCancelsItsKind) {
  Send(0, now + TimeSpan::FromMinutes(10), 4);
  // The clock passes the fire time by a minute, and DeliverDue then makes the phone deliver. The
  // handler made by Send is still there to receive it, which is what having focus means here.
  now = now + TimeSpan::FromMinutes(11);
  phone.DeliverDue();
  EXPECT_TRUE(Queue().empty());
  EXPECT_TRUE(phone.Notifications().empty());
}

TEST_F(NotificationsTest, TheSixthOfADayReplacesALessImportantOneOfThatDateOrIsDropped) {
  const DateTime day = At(12, 30, 12);
  // The same day number of another month is another date and must not give way, though it
  // comes first in the queue.
  Send(17, At(11, 30, 12), 9);
  // Ids 10 to 14 fall between 12:00 and 12:04 of the same day. Only id 12 has priority 6, the
  // others have 2, and a higher number means less important.
  for (int i = 0; i < 5; ++i) Send(10 + i, day + TimeSpan::FromMinutes(i), i == 2 ? 6 : 2);
  EXPECT_TRUE(Center().HasReachedDailyNotificationCapOn(day));
  // Five records of this date plus the one from November: the queue holds six, but only five count
  // towards the day's cap.
  ASSERT_EQ(Queue().size(), 6u);

  // Priority 3 beats the 6 of id 12, which is removed to make room, so the queue stays at six and
  // the day's count at five.
  Send(4, day + TimeSpan::FromHours(2), 3);
  EXPECT_EQ(Queue().size(), 6u);
  EXPECT_FALSE(phone.Notifications().contains(12)) << "the priority-6 one gave way";
  EXPECT_TRUE(phone.Notifications().contains(4));
  EXPECT_TRUE(phone.Notifications().contains(17));
  EXPECT_EQ(user.GetNumberOfPushNotificationsSentOn(day), 5);

  // The day now holds priorities 2, 2, 2, 2 and 3. All are more important than 7, so the newcomer
  // is dropped and nothing is replaced.
  Send(5, day + TimeSpan::FromHours(3), 7);
  EXPECT_FALSE(phone.Notifications().contains(5)) << "nothing less important is left";
  EXPECT_EQ(user.GetNumberOfPushNotificationsSentOn(day), 5);
}

TEST_F(NotificationsTest, EachKindFiresAtItsTime) {
  struct Case {
    const char* name;
    DateTime now;
    std::function<void(NotificationManager&)> schedule;
    Id id;
    DateTime expected;  // zero: nothing scheduled
  };
  // Units differ between the calls: energy and the daily chest take milliseconds from now, an
  // offer takes its start and a length in seconds. Moved times keep their minutes: the chest ready
  // at 8:30 + 1 h = 9:30 rings at 18:30, and the one ready at 20:15 rings at 18:15 the next day.
  const Case cases[] = {
      {"energy full in 20 min waits an hour", At(12, 28, 10),
       [](auto& m) { m.SetFullEnergyNotification(20 * 60 * 1000); }, Id::FullEnergy,
       At(12, 28, 11)},
      {"energy full at 03:10 waits for 07:10", At(12, 28, 0, 10),
       [](auto& m) { m.SetFullEnergyNotification(3LL * 3600 * 1000); }, Id::FullEnergy,
       At(12, 28, 7, 10)},
      {"daily chest at 09:30 rings at 18:30", At(12, 28, 8, 30),
       [](auto& m) { m.SetDailyRewardNotification(3600 * 1000, 3); }, Id::DailyReward,
       At(12, 28, 18, 30)},
      {"daily chest at 18:00 rings the next evening", At(12, 28, 17),
       [](auto& m) { m.SetDailyRewardNotification(3600 * 1000, 1); }, Id::DailyReward,
       At(12, 29, 18)},
      {"daily chest at 20:15 rings at 18:15 the next day", At(12, 28, 19, 15),
       [](auto& m) { m.SetDailyRewardNotification(3600 * 1000, 0); }, Id::DailyReward,
       At(12, 29, 18, 15)},
      {"hourly chest in 30 min waits two hours", At(12, 28, 10),
       [](auto& m) { m.SetHourlyRewardNotification(At(12, 28, 10, 30)); }, Id::HourlyReward,
       At(12, 28, 12)},
      {"an offer with 9 minutes left rings nothing", At(12, 28, 10),
       [](auto& m) { m.SetSaleNotification({At(12, 28, 9, 9), 3600, "reg_off_nonp_1_not_title"}); },
       Id::Sale, DateTime{}},
      {"an offer with 2 hours left rings 10 minutes before", At(12, 28, 10),
       [](auto& m) {
         // The offer ends at 9:00 + 3 h = 12:00, and ten minutes earlier is 11:50. In the case
         // above it ends at 10:09, so its reminder would be due at 9:59, already past at 10:00.
         m.SetSaleNotification({At(12, 28, 9), 3 * 3600, "reg_off_nonp_1_not_title"});
       },
       Id::Sale, At(12, 28, 11, 50)},
      {"first play at 23:30 waits for 07:30", At(12, 28, 23, 30),
       [](auto& m) { m.SetFtueNotification(); }, Id::Ftue, At(12, 29, 7, 30)},
      {"a new player at 10:20 is reminded two days on at 15:20", At(12, 28, 10, 20),
       [](auto& m) { m.SetDailyGenericNotification(); }, Id::DailyGenericFirstTime,
       At(12, 30, 15, 20)},
      {"a new player at 17:05 is reminded three days on at 15:05", At(12, 28, 17, 5),
       [](auto& m) { m.SetDailyGenericNotification(); }, Id::DailyGenericFirstTime,
       At(12, 31, 15, 5)},
      {"come-back after two days, moved out of the night", At(12, 28, 2),
       [](auto& m) { m.SetComeBackNotifications(); }, Id::ThirdDay, At(12, 30, 7)},
      {"come-back after 29 days", At(12, 1, 12), [](auto& m) { m.SetComeBackNotifications(); },
       Id::ThirtiethDay, At(12, 30, 12)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The clock is set before scheduling, since the fire times are worked out from it.
    now = c.now;
    // An offer reminder from before is cancelled even when the new one rings nothing.
    if (c.id == Id::Sale) Send(static_cast<int>(Id::Sale), now + TimeSpan::FromHours(8), 1);
    c.schedule(Manager());
    EXPECT_EQ(FireTimeOf(c.id), c.expected);
    // The cases share one handler, so the checked reminder is removed to keep it from counting in
    // a later case.
    Center().Wrapper().CancelNotification(static_cast<int>(c.id));
  }
  // Checked after the loop, so it covers the texts of all the kinds scheduled above.
  for (const auto& missing : engine::MissingAssets()) {
    EXPECT_EQ(missing.find("text key"), std::string::npos) << missing;
  }
}

TEST_F(NotificationsTest, AReturningPlayerGetsAWeekOfDailyRemindersAtTheSameTime) {
  user.GetTutorialProgressData().CurrentTutorialStage = 3;
  now = At(12, 28, 16, 40);
  // 50 hours since the install is past the 48-hour limit, and the tutorial stage set above marks a
  // player who has already got going.
  user.SetInstallDateTime(now - TimeSpan::FromHours(50));
  Manager().SetDailyGenericNotification();
  for (int id = 11; id <= 17; ++id) {
    // Id 11 rings the next day at 15:40, keeping the minutes of 16:40, and every further id is a
    // day later, up to id 17 on 4 January.
    EXPECT_EQ(FireTimeOf(static_cast<Id>(id)), At(12, 29, 15, 40) + TimeSpan::FromDays(id - 11))
        << id;
  }
  // Within 48 hours of the install nothing more is scheduled.
  for (int id = 11; id <= 17; ++id) Center().Wrapper().CancelNotification(id);
  // The first week was cancelled above, so an empty phone now proves that the call at 40 hours
  // added nothing.
  user.SetInstallDateTime(now - TimeSpan::FromHours(40));
  Manager().SetDailyGenericNotification();
  EXPECT_TRUE(phone.Notifications().empty());
}

TEST(NotificationTimeRules, NightMovesToSevenAndTheMinimumWaitHolds) {
  // Only the hour is changed and the minutes stay: 3:45 becomes 7:45 and midnight 7:00, while 7:05
  // is already outside the night.
  EXPECT_EQ(NotificationUtils::CheckForDoNotDisturbTime(At(12, 28, 3, 45)), At(12, 28, 7, 45));
  EXPECT_EQ(NotificationUtils::CheckForDoNotDisturbTime(At(12, 28, 7, 5)), At(12, 28, 7, 5));
  EXPECT_EQ(NotificationUtils::CheckForDoNotDisturbTime(At(12, 28, 0)), At(12, 28, 7));
  const DateTime now = At(12, 28, 10);
  // The two hours count from now, not from the wanted time: 10:30 is earlier than 10:00 + 2 h and
  // becomes 12:00, while 13:00 is late enough and stays.
  EXPECT_EQ(NotificationUtils::CheckForMinimumFiringTimeRequirementMet(At(12, 28, 10, 30), 2, now),
            At(12, 28, 12));
  EXPECT_EQ(NotificationUtils::CheckForMinimumFiringTimeRequirementMet(At(12, 28, 13), 2, now),
            At(12, 28, 13));
}

}  // namespace
}  // namespace map
