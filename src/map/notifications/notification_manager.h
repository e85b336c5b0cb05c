#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/dates.h"
#include "map/time/energy_counter.h"

namespace core {
class EventAggregator;
}
namespace player_data {
class UserModel;
}

namespace map {

class NotificationCenterHandler;
struct NotificationData;

/// What the offer-end reminder needs of a personal offer.
struct SaleNotificationOffer {
  /// When the offer started, UTC.
  engine::DateTime LaunchTimeUtc;
  std::int64_t DurationSeconds = 0;
  /// The text key of the offer's end reminder.
  std::string EndNotificationKey;
};

/// Decides which reminders a player who is away gets, when, with which texts and how important
/// each is: energy full, daily and hourly chests, an affordable upgrade, an offer about to end,
/// come-back reminders, the first-play reminder and a week of daily reminders. One scheduled
/// notification per kind; scheduling a kind replaces it. Fire times are the device's local time.
class NotificationManager : public IFullEnergyReminder {
 public:
  /// The kind of a reminder, also its id.
  enum class NotificationId : int32_t {
    FullEnergy = 0,
    DailyReward = 1,
    ThirdDay = 2,
    SeventhDay = 3,
    HourlyReward = 4,
    Upgrade = 5,
    Sale = 6,
    FourteenthDay = 7,
    ThirtiethDay = 8,
    Ftue = 9,
    DailyGenericFirstTime = 10,
    DailyGenericDay1 = 11,
    DailyGenericDay2 = 12,
    DailyGenericDay3 = 13,
    DailyGenericDay4 = 14,
    DailyGenericDay5 = 15,
    DailyGenericDay6 = 16,
    DailyGenericDay7 = 17,
  };

  static constexpr int NotificationDailyBonusSentHours = 18;
  static constexpr int NotificationGenericSentHours = 15;
  static constexpr int NotificationGenericSent24Hours = 24;
  static constexpr int NotificationGenericSentFrequencyHours = 48;
  static constexpr int NotificationGenericSentNumberOfConsecutiveDays = 7;

  /// `localNow` gives the device's local time; `pickText` chooses one of `count` text keys (a
  /// uniform draw unless a test fixes it).
  NotificationManager(player_data::UserModel& userModel, core::EventAggregator& bus,
                      NotificationCenterHandler& center,
                      std::function<engine::DateTime()> localNow = nullptr,
                      std::function<int(int count)> pickText = nullptr);

  /// At every map set-up: drops old day counters, then the first-play and daily reminders.
  void Init();
  /// Replaces the come-back reminders (2, 6, 13 and 29 days on).
  void SetComeBackNotifications();
  /// The center starts checking deliveries at every change of focus.
  void Subscribe();

  void SetFullEnergyNotification(std::int64_t delayMs) override;
  void RemoveFullEnergyNotification() override;
  void SetDailyRewardNotification(std::int64_t timeToNextClaimMs, int numberOfChestRemaining);
  void SetHourlyRewardNotification(engine::DateTime nextRewardTimeUTC);
  void SetUpgradeNotification();
  void RemoveUpgradeNotification();
  void SetSaleNotification(const SaleNotificationOffer& offer);
  void RemoveSaleNotification();

  void SetFtueNotification();
  void SetDailyGenericNotification();

 private:
  void Cancel(NotificationId id);
  /// Cancels the kind, then sends it with its title, a text drawn from `textKeys` and its
  /// priority.
  void Schedule(NotificationId id, engine::DateTime fireTime,
                std::initializer_list<std::string_view> textKeys);
  void Schedule(NotificationId id, engine::DateTime fireTime, std::string_view textKey);
  engine::DateTime Now() const { return _localNow(); }

  player_data::UserModel& _userModel;
  core::EventAggregator& _bus;
  NotificationCenterHandler& _center;
  std::function<engine::DateTime()> _localNow;
  std::function<int(int)> _pickText;
};

}  // namespace map
