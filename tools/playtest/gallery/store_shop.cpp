// The shop: the map HUD's shop tab with its free chest, the shop as a popup, and the energy shop
// with its video item.
#include "core/popups/popup_manager.h"
#include "driver.h"
#include "engine/container.h"
#include "gallery/to_the_map.h"
#include "map/world/map_hud.h"
#include "player_data/save/user_model.h"
#include "player_data/time_utils.h"
#include "store/shop/energy_shop_args.h"
#include "store/shop/shop_controller.h"
#include "wallet/currencies_controller.h"

namespace playtest {
namespace {

using Feature = wallet::CurrenciesController::FeatureType;

core::PopupManager& Prepare(Driver& driver, int coins, int energy, double chestInSeconds) {
  // On the map, past the level from which the shop offers its free chest.
  ToTheQuietMap(driver, 6);
  auto& services = driver.GetGame().Services();
  auto& user = services.Resolve<player_data::UserModel>();
  player_data::UserHourlyChestData chest;
  chest.NextCollectTime =
      player_data::TimeUtils::CurrentTime() + engine::TimeSpan::FromSeconds(chestInSeconds);
  user.SetLastHourlyBonusData(chest);
  auto& wallet = services.Resolve<wallet::CurrenciesController>();
  // The counters on screen follow.
  wallet.SetCurrency(Feature::Default, level::RewardDataEntityTypes::Coin, coins, true);
  wallet.SetCurrency(Feature::Default, level::RewardDataEntityTypes::Energy, energy, true);
  // The screens are filled again for the player as now prepared.
  services.Resolve<store::ShopController>().Fetch(true);
  driver.Advance(0.5);
  return services.Resolve<core::PopupManager>();
}

void ShowShopTab(Driver& driver, double chestInSeconds) {
  auto& popups = Prepare(driver, 1500, 20, chestInSeconds);
  popups.ShowPopupByType(core::PopupType::MapHUD);
  if (auto* hud = popups.GetPopupByType<map::MapHUDPopup>(core::PopupType::MapHUD)) {
    hud->SetScreen(map::MapHudState::Shop);
  }
  // The tab's screen, as the map stage's HUD controller shows it.
  popups.ShowPopupByType(core::PopupType::ShopScreen);
  driver.Advance(1.5);
}

const GalleryRegistrar kShop{"shop", [](Driver& driver) { ShowShopTab(driver, 3 * 3600 + 125); }};

const GalleryRegistrar kShopChestReady{"shop_chest_ready",
                                       [](Driver& driver) { ShowShopTab(driver, -5); }};

const GalleryRegistrar kShopPopup{"shop_popup", [](Driver& driver) {
                                    auto& popups = Prepare(driver, 40, 20, 600);
                                    popups.ShowPopupByType(core::PopupType::MapHUD);
                                    popups.ShowPopupByType(core::PopupType::ShopPopup);
                                    driver.Advance(1.5);
                                  }};

const GalleryRegistrar kEnergyShop{"energy_shop", [](Driver& driver) {
                                     auto& popups = Prepare(driver, 300, 0, 600);
                                     popups.ShowPopupByType(core::PopupType::MapHUD);
                                     popups.ShowPopupByType(core::PopupType::EnergyShop);
                                     driver.Advance(1.5);
                                   }};

/// As a level's Play opens it when the energy is short: the shop says why first.
const GalleryRegistrar kEnergyShopLacking{"energy_shop_lacking", [](Driver& driver) {
                                            auto& popups = Prepare(driver, 300, 0, 600);
                                            popups.ShowPopupByType(core::PopupType::MapHUD);
                                            popups.ShowPopupByTypeAndArgs(
                                                core::PopupType::EnergyShop,
                                                store::EnergyShopArgs{.EnergyNeeded = 5});
                                            driver.Advance(1.5);
                                          }};

}  // namespace
}  // namespace playtest
