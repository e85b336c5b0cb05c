// The camp: the heroes' cards, the boosters' cards and an upgrade's show.
#include "camp/camp_screen.h"
#include "core/popups/popup_manager.h"
#include "driver.h"
#include "engine/container.h"
#include "gallery/to_the_map.h"
#include "map/world/map_hud.h"
#include "player_data/save/user_model.h"
#include "tutorial/stages/map_stages.h"
#include "wallet/currencies_controller.h"

namespace playtest {
namespace {

camp::CampScreen* OpenCamp(Driver& driver, int frontier, int coins, int stars) {
  auto& services = driver.GetGame().Services();
  auto& user = services.Resolve<player_data::UserModel>();
  // From the map, the camp's own lessons done: the picture is of the camp, not of a lesson.
  user.AddPassedTutorialStage(tutorial::CampTutorialStage::kId, 0);
  user.AddPassedTutorialStage(tutorial::CampBoosterTutorialStage::kId, 0);
  ToTheQuietMap(driver, 8);
  user.SetLastPassedLevel(frontier);
  auto& wallet = services.Resolve<wallet::CurrenciesController>();
  using Feature = wallet::CurrenciesController::FeatureType;
  wallet.SetCurrency(Feature::Default, level::RewardDataEntityTypes::Coin, coins, true);
  wallet.SetCurrency(Feature::Default, level::RewardDataEntityTypes::Star, stars, true);
  driver.Advance(0.1);
  auto& popups = services.Resolve<core::PopupManager>();
  // Through the HUD's tab, as a player opens it: the map's own buttons make way.
  driver.Tap("MapHUDPopup/Panel/Tabs/CampTab");
  driver.Advance(1);
  return popups.GetPopupByType<camp::CampScreen>(core::PopupType::CampScreen);
}

const GalleryRegistrar kCamp{"camp", [](Driver& driver) { OpenCamp(driver, 1002, 1500, 12); }};

const GalleryRegistrar kCampBoosters{"camp_boosters", [](Driver& driver) {
                                       if (auto* camp = OpenCamp(driver, 1010, 3000, 40))
                                         camp->SetState(camp::CampScreenState::Boosters);
                                     }};

const GalleryRegistrar kCampUpgrade{"camp_upgrade", [](Driver& driver) {
                                      auto* camp = OpenCamp(driver, 1010, 5000, 50);
                                      if (!camp) return;
                                      camp->UnitCards().front()->UpgradeButton().Click();
                                      driver.Advance(1.5);
                                    }};

}  // namespace
}  // namespace playtest
