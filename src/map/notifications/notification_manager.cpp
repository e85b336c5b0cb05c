/*
 * Decides when each kind of reminder fires and with which text, then hands it to
 * NotificationCenterHandler, which may still refuse it under the daily cap. The Set methods work
 * out a local fire time, and the final Schedule overload cancels the earlier reminder of the same
 * id before it sends the new one, so setting a kind again replaces it. Init cleans the day counts
 * before it schedules, because the cap reads them, and sets the reminders that depend on tutorial
 * progress. Subscribe is a separate step that starts the status checks on focus changes.
 */
#include "map/notifications/notification_manager.h"

#include <spdlog/spdlog.h>

#include <vector>

#include "engine/localization.h"
#include "engine/looks_random.h"
#include "map/notifications/notification_center_handler.h"
#include "map/notifications/notification_utils.h"
#include "player_data/save/user_model.h"
#include "store/offers/personal_offer.h"

namespace map {
namespace {

using Id = NotificationManager::NotificationId;
using engine::DateTime;
using engine::TimeSpan;

struct Kind {
  std::string_view title;
  int priority;
};

/// The title and priority of each kind (the smaller number is the more important).
Kind KindOf(Id id) {
  // The numbers matter when a day is full: a sale at 1 can push out an upgrade hint at 7, but not
  // the reverse. The daily generic ids have no case of their own and take the default, 5.
  switch (id) {
    case Id::FullEnergy:
      return {"localnotificationFullEnergyTextTitle", 4};
    case Id::DailyReward:
      return {"localnotificationDailyBonus_Title", 3};
    case Id::ThirdDay:
      return {"localnotificationSecondDayOutTitle", 6};
    case Id::SeventhDay:
      return {"localnotificationSeventhDayOutTitle", 6};
    case Id::HourlyReward:
      return {"localnotificationHourlyBonusTextTitle", 3};
    case Id::Upgrade:
      return {"localnotificationUpgradeCatTitle", 7};
    case Id::Sale:
      return {"reg_off_nonp_1_not_title", 1};
    case Id::FourteenthDay:
      return {"localnotificationFourteenthDayOut_Title", 6};
    case Id::ThirtiethDay:
      return {"localnotificationThirtiethDayOut_Title", 6};
    case Id::Ftue:
      return {"localnotificationFtuePush_1", 0};
    default:
      return {"localnotificationDailyGeneric_Title", 5};
  }
}

constexpr std::initializer_list<std::string_view> kFullEnergyTexts = {
    "localnotificationFullEnergyText_1", "localnotificationFullEnergyText_2",
    "localnotificationFullEnergyText_3", "localnotificationFullEnergyText_4"};
constexpr std::initializer_list<std::string_view> kHourlyTexts = {
    "localnotificationHourlyBonusText_1", "localnotificationHourlyBonusText_2",
    "localnotificationHourlyBonusText_3", "localnotificationHourlyBonusText_4"};
constexpr std::initializer_list<std::string_view> kUpgradeTexts = {"localnotificationUpgradeCat",
                                                                   "localnotificationUpgradeCat1"};
constexpr std::initializer_list<std::string_view> kDailyGenericTexts = {
    "localnotificationDailyGeneric_1",  "localnotificationDailyGeneric_2",
    "localnotificationDailyGeneric_3",  "localnotificationDailyGeneric_4",
    "localnotificationDailyGeneric_5",  "localnotificationDailyGeneric_6",
    "localnotificationDailyGeneric_7",  "localnotificationDailyGeneric_8",
    "localnotificationDailyGeneric_9",  "localnotificationDailyGeneric_10",
    "localnotificationDailyGeneric_11", "localnotificationDailyGeneric_12"};

/// Moves a time to hh:mm of its day, or of the next day when it is already past `hour`.
DateTime AtHour(DateTime time, int hour) {
  // At 10:20 with hour 18 it adds 8 hours and gives 18:20; at 18:20 it adds 24 and at 20:20 it
  // adds 22, both landing at 18:20 on the next day. The minutes are kept.
  const int current = time.Hour();
  return time + TimeSpan::FromHours(current < hour ? hour - current : hour + 24 - current);
}

}  // namespace

NotificationManager::NotificationManager(player_data::UserModel& userModel,
                                         core::EventAggregator& bus,
                                         NotificationCenterHandler& center,
                                         std::function<engine::DateTime()> localNow,
                                         std::function<int(int)> pickText)
    : _userModel(userModel),
      _bus(bus),
      _center(center),
      _localNow(localNow ? std::move(localNow) : &player_data::LocalNow),
      _pickText(pickText ? std::move(pickText) : [](int count) {
        return engine::LooksRandom::Shared().Int(0, count - 1);
      }) {}

void NotificationManager::Init() {
  _userModel.CleanPushNotificationCountInADay();
  SetFtueNotification();
  SetDailyGenericNotification();
}

void NotificationManager::Subscribe() { _center.Subscribe(_bus); }

void NotificationManager::Cancel(Id id) { _center.CancelNotification(static_cast<int>(id)); }

void NotificationManager::Schedule(Id id, DateTime fireTime,
                                   std::initializer_list<std::string_view> textKeys) {
  const std::vector<std::string_view> keys(textKeys);
  // The picker must return an index from 0 to count - 1, since at() throws on any other; a single
  // text is taken without asking it.
  const int pick = keys.size() > 1 ? _pickText(static_cast<int>(keys.size())) : 0;
  Schedule(id, fireTime, keys.at(static_cast<std::size_t>(pick)));
}

void NotificationManager::Schedule(Id id, DateTime fireTime, std::string_view textKey) {
  // Cancelling first gives the earlier reminder's place in its day back before the cap is tested,
  // so rescheduling within a full day does not compete with itself. The earlier one stays
  // cancelled even when the new one is refused.
  Cancel(id);
  const Kind kind = KindOf(id);
  const auto& texts = engine::Localization::Current();
  NotificationData data;
  data.ID = static_cast<int>(id);
  data.Title = texts.Get(kind.title);
  data.Text = texts.Get(textKey);
  data.FireTime = fireTime;
  data.Priority = kind.priority;
  _center.SendNotification(data);
}

void NotificationManager::SetFullEnergyNotification(std::int64_t delayMs) {
  const DateTime now = Now();
  DateTime fire = now + TimeSpan::FromMilliseconds(static_cast<double>(delayMs));
  fire = NotificationUtils::CheckForMinimumFiringTimeRequirementMet(fire, 1, now);
  Schedule(Id::FullEnergy, NotificationUtils::CheckForDoNotDisturbTime(fire), kFullEnergyTexts);
}

void NotificationManager::RemoveFullEnergyNotification() { Cancel(Id::FullEnergy); }

void NotificationManager::SetDailyRewardNotification(std::int64_t timeToNextClaimMs,
                                                     int numberOfChestRemaining) {
  const DateTime now = Now();
  // A wait of zero or less gives no future moment, so the base is a day from now; AtHour then
  // moves either base on to the bonus hour, which can fall on the day after.
  const DateTime base =
      timeToNextClaimMs < 1
          ? now + TimeSpan::FromDays(1)
          : now + TimeSpan::FromMilliseconds(static_cast<double>(timeToNextClaimMs));
  const DateTime fire =
      NotificationUtils::CheckForDoNotDisturbTime(AtHour(base, NotificationDailyBonusSentHours));
  std::string_view text = "localnotificationDailyBonus_2";
  // One chest left picks text 4, two to four pick text 3, and any other number, zero included,
  // keeps text 2.
  if (numberOfChestRemaining == 1) {
    text = "localnotificationDailyBonus_4";
  } else if (numberOfChestRemaining >= 2 && numberOfChestRemaining <= 4) {
    text = "localnotificationDailyBonus_3";
  }
  Schedule(Id::DailyReward, fire, text);
}

void NotificationManager::SetHourlyRewardNotification(engine::DateTime nextRewardTimeUTC) {
  const DateTime now = Now();
  // The reward time comes in UTC while Now() is local, so it is converted before the two are
  // compared.
  DateTime fire = NotificationUtils::ToLocalTime(nextRewardTimeUTC);
  fire = NotificationUtils::CheckForMinimumFiringTimeRequirementMet(fire, 2, now);
  Schedule(Id::HourlyReward, NotificationUtils::CheckForDoNotDisturbTime(fire), kHourlyTexts);
}

void NotificationManager::SetUpgradeNotification() {
  const DateTime fire = Now() + TimeSpan::FromMinutes(30);
  Schedule(Id::Upgrade, NotificationUtils::CheckForDoNotDisturbTime(fire), kUpgradeTexts);
}

void NotificationManager::RemoveUpgradeNotification() { Cancel(Id::Upgrade); }

void NotificationManager::SetSaleNotification(const SaleNotificationOffer& offer) {
  constexpr std::int64_t kWarningSeconds = store::PersonalOfferConfig::EndSaleSecTime;
  // Cancelled here as well as in Schedule, because the early returns below must not leave a
  // reminder of an earlier offer waiting.
  Cancel(Id::Sale);
  const DateTime now = Now();
  const DateTime launch = NotificationUtils::ToLocalTime(offer.LaunchTimeUtc);
  const auto elapsed = static_cast<std::int64_t>((now - launch).TotalSeconds());
  // If the warning were 3600 s, an offer of 10000 s would fire 6400 s after launch, and from 6400
  // s elapsed onwards nothing would be scheduled.
  if (offer.DurationSeconds - elapsed <= kWarningSeconds) return;
  const DateTime fire =
      launch + TimeSpan::FromSeconds(static_cast<double>(offer.DurationSeconds - kWarningSeconds));
  if (fire < now) return;
  Schedule(Id::Sale, fire, offer.EndNotificationKey);
}

void NotificationManager::RemoveSaleNotification() { Cancel(Id::Sale); }

void NotificationManager::SetComeBackNotifications() {
  for (Id id : {Id::ThirdDay, Id::SeventhDay, Id::FourteenthDay, Id::ThirtiethDay}) Cancel(id);
  const DateTime now = Now();
  const auto inDays = [&](int days) {
    return NotificationUtils::CheckForDoNotDisturbTime(now + TimeSpan::FromDays(days));
  };
  // Today counts as day one, so the third day is 2 days ahead and the thirtieth 29: set on the
  // 1st, they fall on the 3rd, 7th, 14th and 30th before the do-not-disturb rule.
  Schedule(Id::ThirdDay, inDays(2), "localnotificationSecondDayOut_1");
  Schedule(Id::SeventhDay, inDays(6), "localnotificationSeventhDayOut_1");
  Schedule(Id::FourteenthDay, inDays(13), "localnotificationFourteenthDayOut_1");
  Schedule(Id::ThirtiethDay, inDays(29), "localnotificationThirtiethDayOut_1");
}

void NotificationManager::SetFtueNotification() {
  if (_userModel.GetTutorialProgressData().CurrentTutorialStage != 0) return;
  const DateTime fire = Now() + TimeSpan::FromHours(6);
  Schedule(Id::Ftue, NotificationUtils::CheckForDoNotDisturbTime(fire),
           "localnotificationFtuePush_1");
}

void NotificationManager::SetDailyGenericNotification() {
  const DateTime now = Now();
  const int hour = now.Hour();
  const auto& progress = _userModel.GetUser().TutorialProgressData;
  // Missing progress data is treated like stage 0, as for a new player.
  if (progress && progress->CurrentTutorialStage != 0) {
    const TimeSpan sinceInstall = now - _userModel.GetInstallDateTime();
    if (sinceInstall < TimeSpan::FromHours(NotificationGenericSentFrequencyHours)) return;
    DateTime first;
    if (hour <= NotificationGenericSentHours) {
      spdlog::info("DATEHOUR: {}", hour);
      first = now + TimeSpan::FromHours(NotificationGenericSentHours - hour);
    } else {
      first = now + TimeSpan::FromHours(NotificationGenericSentHours +
                                        NotificationGenericSent24Hours - hour);
    }
    // The ids must be consecutive: the distance from DailyGenericDay1 is the number of days added
    // to the first time. Each id picks its text on its own, so two days may share one.
    for (int id = static_cast<int>(Id::DailyGenericDay1);
         id <= static_cast<int>(Id::DailyGenericDay7); ++id) {
      Schedule(static_cast<Id>(id),
               first + TimeSpan::FromDays(id - static_cast<int>(Id::DailyGenericDay1)),
               kDailyGenericTexts);
    }
    return;
  }
  // A new player: the first daily reminder comes two or three days on, at 15:mm.
  _userModel.SetInstallDateTime(now);
  // At 10:mm, 63 - 10 = 53 hours reach 15:mm two days on; at 20:mm, 87 - 20 = 67 hours reach 15:mm
  // three days on.
  const int hours = hour <= NotificationGenericSentHours ? 63 - hour : 87 - hour;
  Schedule(Id::DailyGenericFirstTime, now + TimeSpan::FromHours(hours), kDailyGenericTexts);
}

}  // namespace map
