// The boosters aimed on a level's board: each shows the targets it would strike.
#include "core/event_aggregator.h"
#include "core/popups/popup_manager.h"
#include "driver.h"
#include "engine/container.h"
#include "engine/scheduler.h"
#include "gallery/to_the_map.h"
#include "level/boosters/booster_item.h"
#include "level_ui/boosters/boosters_controller.h"
#include "player_data/save/user_model.h"

namespace playtest {
namespace {

/// Into a level, with a couple of the booster, then aimed from the bar as a tap would.
level::BoosterItemPtr Aim(Driver& driver, level::BoosterType type) {
  ToTheFirstBoard(driver);
  engine::Container& services = driver.GetGame().Services();
  // Two are granted so that the user has the booster to aim whatever the save holds. The grant
  // comes before the controller is called.
  services.Resolve<player_data::UserModel>().AddBooster(type, 2);
  auto& boosters = services.Resolve<level_ui::BoostersController>();
  boosters.OnAdsFailUpdateBooster();
  level::BoosterItemPtr item = level::BoosterFactory::Create(type);
  // The prompted item is the one returned, because Fire must confirm this very object and not a
  // second one made for the same type.
  boosters.PromptBoosterUse(item);
  // Half a second of game time lets the aim settle before the picture, or before Fire goes on to
  // confirm it.
  driver.Advance(0.5);
  return item;
}

/// Aimed, confirmed as the HUD's button would, and seen `seconds` into its effect: game time
/// then stands still for the picture.
void Fire(Driver& driver, level::BoosterType type, double seconds) {
  level::BoosterItemPtr item = Aim(driver, type);
  driver.GetGame().Services().Resolve<level_ui::BoostersController>().ConfirmBoosterUse(item);
  // The seconds count from the confirmation, not from the aim: with 0.2 the picture shows the
  // board 0.7 s after the prompt.
  driver.Advance(seconds);
  // Stopped only once the effect has been advanced to its moment. The gallery waits about a second
  // before its picture, so without the stop an effect caught at 0.2 s would have run on well past
  // it. The scale is still 0 on return.
  engine::Scheduler::Current().SetTimeScale(0);
}

// The aimed entries drop the item that Aim returns: nothing is confirmed, so the board stays at
// the prompt.
const GalleryRegistrar kGang{"booster_leader_gang_aimed",
                             [](Driver& driver) { Aim(driver, level::BoosterType::LeaderGang); }};
const GalleryRegistrar kArrows{"booster_arrows_rain_aimed",
                               [](Driver& driver) { Aim(driver, level::BoosterType::ArrowsRain); }};
const GalleryRegistrar kLightning{"booster_chain_lightning_aimed", [](Driver& driver) {
                                    Aim(driver, level::BoosterType::ChainLightning);
                                  }};
const GalleryRegistrar kBarrels{"booster_barrel_barrage_aimed", [](Driver& driver) {
                                  Aim(driver, level::BoosterType::BarrelBarrage);
                                }};
const GalleryRegistrar kSkirmish{"booster_surprise_skirmish_aimed", [](Driver& driver) {
                                   Aim(driver, level::BoosterType::SurpriseSkirmish);
                                 }};
const GalleryRegistrar kRolling{"booster_rolling_reinforcements_aimed", [](Driver& driver) {
                                  Aim(driver, level::BoosterType::RollingReinforcements);
                                }};

// The fired entries differ only in booster and moment, from 0.15 s for the lightning to 0.9 s for
// the skirmish. Retime an entry here if its effect's timing changes.
const GalleryRegistrar kArrowsFlying{"booster_arrows_rain_flying", [](Driver& driver) {
                                       Fire(driver, level::BoosterType::ArrowsRain, 0.2);
                                     }};
const GalleryRegistrar kLightningStrike{"booster_chain_lightning_strike", [](Driver& driver) {
                                          Fire(driver, level::BoosterType::ChainLightning, 0.15);
                                        }};
const GalleryRegistrar kBarrelsSet{"booster_barrel_barrage_barrels", [](Driver& driver) {
                                     Fire(driver, level::BoosterType::BarrelBarrage, 0.2);
                                   }};
const GalleryRegistrar kSkirmishGlow{"booster_surprise_skirmish_glow", [](Driver& driver) {
                                       Fire(driver, level::BoosterType::SurpriseSkirmish, 0.9);
                                     }};
const GalleryRegistrar kRollingTrail{
    "booster_rolling_reinforcements_trail",
    [](Driver& driver) { Fire(driver, level::BoosterType::RollingReinforcements, 0.25); }};
// This booster has a fired entry but no aimed one, while LeaderGang has only the aimed one.
const GalleryRegistrar kPoisonSwords{"booster_poison_swords_armed", [](Driver& driver) {
                                       Fire(driver, level::BoosterType::PoisonSwords, 0.3);
                                     }};

// The first lesson's swap as its new units march in from behind the bottom of the board.
const GalleryRegistrar kRefill{"board_refill", [](Driver& driver) {
                                 ToTheFirstSwap(driver, 1.1);
                                 // Held still as in Fire, or the units would finish their march
                                 // before the picture.
                                 engine::Scheduler::Current().SetTimeScale(0);
                               }};

}  // namespace
}  // namespace playtest
