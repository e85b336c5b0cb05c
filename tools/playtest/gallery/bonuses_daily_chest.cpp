// The daily chest: the day's five chests waiting for a pick, and the extra-pick offer after a
// regular pick. A new player's first day offers no chest, so the screens are shown with the
// state the server gives on a later day.
#include "bonuses/daily_chest/chest_controller.h"
#include "bonuses/daily_chest/chest_popup.h"
#include "core/popups/popup_manager.h"
#include "driver.h"
#include "engine/container.h"
#include "gallery/to_the_map.h"
#include "level/economy/reward_entities.h"

namespace playtest {
namespace {

/// On the map, opens the daily chest as a later day's launch does.
bonuses::ChestDailyBonusPopup& ShowChest(Driver& driver, std::vector<std::int32_t> closed,
                                         float multiplier) {
  ToTheQuietMap(driver, 6);
  auto& services = driver.GetGame().Services();
  auto& presenter = services.Resolve<bonuses::ChestDailyBonusPresenter>();
  auto& state = services.Resolve<bonuses::ChestDailyBonusController>().GetState();
  state.IsClaimable = true;
  state.SelectableIndexes = std::move(closed);
  state.AppliedMultiplier = multiplier;
  if (state.JackpotRewards.empty()) {
    state.JackpotRewards = {std::make_shared<level::CoinsRewardEntity>(1000),
                            std::make_shared<level::EnergyRewardEntity>(20),
                            std::make_shared<level::StarsRewardEntity>(10)};
  }
  presenter.TryShowChestDailyBonus();
  driver.WaitFor("ChestDailyBonusPopup");
  driver.Advance(2.5);
  return *services.Resolve<core::PopupManager>().GetPopupByType<bonuses::ChestDailyBonusPopup>(
      core::PopupType::ChestDailyBonus);
}

const GalleryRegistrar kPick{"bonuses_daily_chest",
                             [](Driver& driver) { ShowChest(driver, {0, 1, 2, 3, 4}, 1); }};

const GalleryRegistrar kOffer{
    "bonuses_daily_chest_offer", [](Driver& driver) {
      auto& popup = ShowChest(driver, {0, 2, 3, 4}, 1);
      auto& state =
          driver.GetGame().Services().Resolve<bonuses::ChestDailyBonusController>().GetState();
      state.OfferMultiplier = 2;
      state.ExtraPickPriceUSD = 0.99;
      state.ExtraPickMobileProductName = "tarnwick.chest.extrapick";
      popup.EnterStateProcess();  // as after a chest has opened
      popup.EnterStateOffer();
      driver.Advance(1.5);
    }};

}  // namespace
}  // namespace playtest
