// The desktop's stand-in for the phone's notification centre.

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <filesystem>

#include "engine/files.h"
#include "platform/local_notifications.h"

namespace platform {
namespace {

using engine::DateTime;
using engine::TimeSpan;

TEST(DesktopLocalNotifications, TheScheduleOutlivesARestartAndFiresOnceDue) {
  spdlog::set_level(spdlog::level::off);
  const auto folder =
      std::filesystem::temp_directory_path() / ("tarnwick-notify-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto file = folder / "LocalNotifications.json";
  DateTime now = DateTime::FromParts(2026, 12, 28, 10, 0, 0);
  {
    DesktopLocalNotifications phone(file, [&] { return now; });
    phone.RegisterNotificationChannel({.Id = "tarnwick", .Name = "Tarnwick Channel"});
    phone.SendNotificationWithExplicitID(
        {.Title = "Full", .Text = "Energy", .FireTime = now + TimeSpan::FromHours(1)}, "tarnwick",
        0);
    EXPECT_EQ(phone.CheckScheduledNotificationStatus(0), NotificationStatus::Scheduled);
    EXPECT_FALSE(phone.Open(0)) << "not shown yet";
  }
  DesktopLocalNotifications phone(file, [&] { return now; });
  EXPECT_EQ(phone.GetNotificationChannel("tarnwick").Name, "Tarnwick Channel");
  EXPECT_EQ(phone.GetNotificationChannel("other").Id, "");
  std::vector<int> received;
  phone.SetNotificationReceivedListener(
      [&](const NotificationIntent& intent) { received.push_back(intent.Id); });
  now = now + TimeSpan::FromHours(2);
  EXPECT_EQ(phone.CheckScheduledNotificationStatus(0), NotificationStatus::Delivered);
  phone.DeliverDue();
  phone.DeliverDue();
  EXPECT_EQ(received, std::vector<int>{0}) << "shown once";
  ASSERT_TRUE(phone.Open(0));
  EXPECT_EQ(phone.GetLastNotificationIntent()->Notification.Title, "Full");

  // A schedule that cannot be read is kept aside and the centre starts empty.
  engine::files::WriteAtomically(file, "{not json");
  DesktopLocalNotifications fresh(file, [&] { return now; });
  EXPECT_TRUE(fresh.Notifications().empty());
  EXPECT_FALSE(std::filesystem::exists(file));
  std::filesystem::remove_all(folder);
  spdlog::set_level(spdlog::level::info);
}

// What the centre keeps comes back whole after a restart, every member set to no default.
TEST(DesktopLocalNotifications, EveryFieldOfAChannelAndANotificationOutlivesARestart) {
  const auto folder = std::filesystem::temp_directory_path() /
                      ("tarnwick-notify-fields-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto file = folder / "LocalNotifications.json";
  const DateTime now = DateTime::FromParts(2026, 12, 28, 10, 0, 0);
  const NotificationChannel channel{.Id = "tarnwick",
                                    .Name = "Tarnwick Channel",
                                    .Description = "Energy and gifts",
                                    .Importance = 4,
                                    .CanBypassDnd = true,
                                    .CanShowBadge = true,
                                    .EnableLights = true,
                                    .EnableVibration = true,
                                    .VibrationPattern = {0, 250, 5000000000},
                                    .LockScreenVisibility = -1};
  const LocalNotification sent{.Title = "Full",
                               .Text = "Energy",
                               .SmallIcon = "icon_small",
                               .LargeIcon = "icon_large",
                               .FireTime = now + TimeSpan::FromHours(1),
                               .BigTextStyle = true,
                               .Number = 7,
                               .ShouldAutoCancel = true,
                               .IntentData = "energy"};
  {
    DesktopLocalNotifications phone(file, [&] { return now; });
    phone.RegisterNotificationChannel(channel);
    phone.SendNotificationWithExplicitID(sent, "tarnwick", 12);
  }
  DesktopLocalNotifications phone(file, [&] { return now + TimeSpan::FromHours(2); });
  const NotificationChannel read = phone.GetNotificationChannel("tarnwick");
  EXPECT_EQ(read.Name, channel.Name);
  EXPECT_EQ(read.Description, channel.Description);
  EXPECT_EQ(read.Importance, channel.Importance);
  EXPECT_EQ(read.CanBypassDnd, channel.CanBypassDnd);
  EXPECT_EQ(read.CanShowBadge, channel.CanShowBadge);
  EXPECT_EQ(read.EnableLights, channel.EnableLights);
  EXPECT_EQ(read.EnableVibration, channel.EnableVibration);
  EXPECT_EQ(read.VibrationPattern, channel.VibrationPattern);
  EXPECT_EQ(read.LockScreenVisibility, channel.LockScreenVisibility);
  ASSERT_TRUE(phone.Open(12));
  const NotificationIntent intent = *phone.GetLastNotificationIntent();
  EXPECT_EQ(intent.Id, 12);
  EXPECT_EQ(intent.Channel, "tarnwick");
  const LocalNotification& got = intent.Notification;
  EXPECT_EQ(got.Title, sent.Title);
  EXPECT_EQ(got.Text, sent.Text);
  EXPECT_EQ(got.SmallIcon, sent.SmallIcon);
  EXPECT_EQ(got.LargeIcon, sent.LargeIcon);
  EXPECT_EQ(got.FireTime, sent.FireTime);
  EXPECT_EQ(got.BigTextStyle, sent.BigTextStyle);
  EXPECT_EQ(got.Number, sent.Number);
  EXPECT_EQ(got.ShouldAutoCancel, sent.ShouldAutoCancel);
  EXPECT_EQ(got.IntentData, sent.IntentData);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace platform
