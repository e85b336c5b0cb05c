// The boosters aimed on a level's board: each shows the targets it would strike.
#include "core/event_aggregator.h"
#include "core/popups/popup_manager.h"
#include "driver.h"
#include "engine/container.h"
#include "level/boosters/booster_item.h"
#include "level_ui/boosters/boosters_controller.h"
#include "player_data/save/user_model.h"

namespace playtest {
namespace {

/// Into a level, with a couple of the booster, then aimed from the bar as a tap would.
void Aim(Driver& driver, level::BoosterType type) {
  constexpr double kReachTheBoardSeconds = 8;
  constexpr double kLongestStartSeconds = 30;
  driver.Advance(kReachTheBoardSeconds);
  engine::Container& services = driver.GetGame().Services();
  auto& popups = services.Resolve<core::PopupManager>();
  for (double waited = kReachTheBoardSeconds;
       (!popups.IsPopupShowed(core::PopupType::GameHUD) ||
        popups.IsPopupShowed(core::PopupType::Loading)) &&
       waited < kLongestStartSeconds;
       waited += 0.5) {
    driver.Advance(0.5);
  }
  services.Resolve<player_data::UserModel>().AddBooster(type, 2);
  auto& boosters = services.Resolve<level_ui::BoostersController>();
  boosters.OnAdsFailUpdateBooster();
  boosters.PromptBoosterUse(level::BoosterFactory::Create(type));
  driver.Advance(0.5);
}

const GalleryRegistrar kGang{"booster_leader_gang_aimed",
                             [](Driver& driver) { Aim(driver, level::BoosterType::LeaderGang); }};
const GalleryRegistrar kArrows{"booster_arrows_rain_aimed",
                               [](Driver& driver) { Aim(driver, level::BoosterType::ArrowsRain); }};
const GalleryRegistrar kLightning{
    "booster_chain_lightning_aimed",
    [](Driver& driver) { Aim(driver, level::BoosterType::ChainLightning); }};
const GalleryRegistrar kBarrels{
    "booster_barrel_barrage_aimed",
    [](Driver& driver) { Aim(driver, level::BoosterType::BarrelBarrage); }};
const GalleryRegistrar kSkirmish{
    "booster_surprise_skirmish_aimed",
    [](Driver& driver) { Aim(driver, level::BoosterType::SurpriseSkirmish); }};
const GalleryRegistrar kRolling{
    "booster_rolling_reinforcements_aimed",
    [](Driver& driver) { Aim(driver, level::BoosterType::RollingReinforcements); }};

}  // namespace
}  // namespace playtest
