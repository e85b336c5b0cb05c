// The gifts: the login streak with its next gift, and while it pays; the friend invite; the two
// in-app messages of the first login with their downloaded pictures; a coupon's result.
#include "bonuses/coupons/coupons.h"
#include "bonuses/gifts/bundles.h"
#include "bonuses/inapp/inapps.h"
#include "bonuses/streak/cumulative_bonus_controller.h"
#include "bonuses/streak/cumulative_bonus_popup.h"
#include "core/awaiter.h"
#include "core/events/account_events.h"
#include "core/popups/popup_manager.h"
#include "driver.h"
#include "engine/container.h"
#include "gallery/to_the_map.h"

namespace playtest {

namespace {

constexpr const char* kStreakContinue = "CumulativeBonusPopup/Panel/Continue";
constexpr const char* kInAppClose = "GenericInAppPopup/Panel/Content/Close";
constexpr const char* kGiftClaim = "BonusRewardsPopup/Panel/Claim";

}  // namespace

namespace {

core::PopupManager& Popups(Driver& driver) {
  return driver.GetGame().Services().Resolve<core::PopupManager>();
}

bonuses::CumulativeBonusGift Gift(int threshold, bool claimed,
                                  std::vector<std::pair<int, int>> rewards) {
  bonuses::CumulativeBonusGift gift{.Rewards = {}, .Threshold = threshold, .Claimed = claimed};
  for (const auto& [sku, amount] : rewards) {
    level::SkuData record;
    record.skuId = sku;
    record.additionalData = level::SkuAdditionalData{.amount = static_cast<double>(amount)};
    gift.Rewards.push_back(record);
  }
  return gift;
}

/// The streak on day `sequence` with the ladder of the local backend, gifts below it claimed.
void ShowStreak(Driver& driver, int sequence) {
  ToTheQuietMap(driver, 6);
  auto& services = driver.GetGame().Services();
  auto& state = services.Resolve<bonuses::CumulativeBonusController>().GetState();
  state.PurgeCaches();
  state.Gifts = {Gift(2, sequence > 2, {{4500001, 150}}),
                 Gift(4, sequence > 4, {{4500001, 250}, {4500002, 5}}),
                 Gift(7, false, {{4500001, 400}, {4500007, 3}}),
                 Gift(10, false, {{4500001, 600}, {4500002, 10}}),
                 Gift(14, false, {{4500001, 1000}, {4500002, 15}, {4500007, 5}})};
  state.CurrentSequence = sequence;
  state.PreviousSequence = sequence - 1;
  state.Flow = bonuses::CumulativeBonusFlow::Progress;
  services.Resolve<bonuses::CumulativeBonusPresenter>().TryShowCumulativeBonus();
  driver.WaitFor(kStreakContinue, 10);
  driver.Advance(0.5);
}

const GalleryRegistrar kStreak{"gifts_streak", [](Driver& driver) { ShowStreak(driver, 5); }};

/// The friend invite with the invite bundle's rewards.
const GalleryRegistrar kInvite{"gifts_friends_invite", [](Driver& driver) {
                                 ToTheQuietMap(driver, 6);
                                 auto& services = driver.GetGame().Services();
                                 auto& bundles = services.Resolve<bonuses::IBundlesController>();
                                 bool updated = false;
                                 bundles.UpdateRewardsFor(
                                     bonuses::GameBundles::All(), [&updated] { updated = true; },
                                     nullptr);
                                 for (int i = 0; i < 20 && !updated; ++i) driver.Advance(0.25);
                                 Popups(driver).ShowPopupByType(core::PopupType::FriendsInvite);
                                 driver.WaitFor("FriendsInvitePopup/Panel/Invite");
                                 driver.Advance(1);
                               }};

/// Past the streak and the sign-in gift to the first message of the first map.
void UntilAMessage(Driver& driver) {
  for (double waited = 0; waited < 20 && !driver.CanTap(kInAppClose); waited += 0.5) {
    if (driver.CanTap(kStreakContinue)) driver.Tap(kStreakContinue);
    if (driver.CanTap(kGiftClaim)) driver.Tap(kGiftClaim);
    driver.Advance(0.5);
  }
}

/// The first login's two messages, the energy message first (priority 0): their pictures come
/// from the local backend.
const GalleryRegistrar kInApps{"gifts_inapp_energy", [](Driver& driver) {
                                 // A new player's first map shows the streak, then the messages.
                                 ToTheMapWithout(driver, 6);
                                 UntilAMessage(driver);
                                 driver.WaitFor(kInAppClose, 10);
                                 driver.Advance(0.5);
                               }};

const GalleryRegistrar kInAppCoupon{"gifts_inapp_coupon", [](Driver& driver) {
                                      ToTheMapWithout(driver, 6);
                                      UntilAMessage(driver);
                                      driver.Tap(kInAppClose);
                                      driver.Advance(1);
                                      driver.WaitFor(kInAppClose, 10);
                                      driver.Advance(0.5);
                                    }};

/// A coupon link's reward, and a second one's "already redeemed".
void ShowCoupon(Driver& driver, bool twice) {
  ToTheQuietMap(driver, 6);
  auto& services = driver.GetGame().Services();
  auto& coupons = services.Resolve<bonuses::CouponsController>();
  auto& presenter = services.Resolve<bonuses::ICouponsPresenter>();
  for (int round = 0; round < (twice ? 2 : 1); ++round) {
    bool collected = false;
    coupons.CollectCoupon("WELCOME-2027", "gallery", [&](std::shared_ptr<bonuses::Coupon> coupon) {
      collected = true;
      presenter.ShowCouponResult(coupon);
    });
    for (int i = 0; i < 40 && !collected; ++i) driver.Advance(0.25);
    driver.Advance(1);
    if (round == 0 && twice) {
      driver.Tap("BonusRewardsPopup/Panel/Claim");
      driver.Advance(3);
    }
  }
}

const GalleryRegistrar kCoupon{"gifts_coupon", [](Driver& driver) { ShowCoupon(driver, false); }};
const GalleryRegistrar kCouponTwice{"gifts_coupon_redeemed",
                                    [](Driver& driver) { ShowCoupon(driver, true); }};

}  // namespace
}  // namespace playtest
