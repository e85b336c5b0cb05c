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

}  // namespace
}  // namespace platform
