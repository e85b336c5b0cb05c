// The slot machine at the start of a level: offering its free spin, spinning, paying a win, and
// offering a paid spin once the free ones are spent.
#include "app/stages/ap_stage.h"
#include "core/popups/popup_manager.h"
#include "driver.h"
#include "engine/container.h"
#include "gallery/to_the_map.h"
#include "level/model/level_model.h"
#include "level_ui/slots/slots_controller.h"
#include "level_ui/slots/slots_popup.h"
#include "player_data/save/user_model.h"

namespace playtest {
namespace {

/// A player far into the campaign starts the level again: the machine opens over its HUD.
level_ui::SlotsPopup& OpenMachine(Driver& driver, int lastPassedLevel) {
  ToTheFirstBoard(driver);
  engine::Container& services = driver.GetGame().Services();
  auto& popups = services.Resolve<core::PopupManager>();
  services.Resolve<player_data::UserModel>().SetLastPassedLevel(lastPassedLevel);
  level::LevelModel* level = services.Resolve<app::APStage>().GetLevelModel();
  if (!level) throw StepFailure("no level is running");
  // The first level of the campaign has no machine; this one plays as the level of 2020 would.
  const int levelId = level->LevelId;
  level->LevelId = 2020;
  auto& slots = services.Resolve<level_ui::SlotsController>();
  slots.PreInit(*level);
  slots.Init();
  level->LevelId = levelId;
  auto* popup = popups.GetPopupByType<level_ui::SlotsPopup>(core::PopupType::Slots);
  if (!popup || !popup->IsShowed()) throw StepFailure("the slot machine did not open");
  return *popup;
}

const GalleryRegistrar kMachine{"slots_machine", [](Driver& driver) {
                                  OpenMachine(driver, 1016);
                                  driver.Advance(0.6);
                                }};

const GalleryRegistrar kSpinning{"slots_spinning", [](Driver& driver) {
                                   OpenMachine(driver, 1016);
                                   driver.Advance(0.6);
                                   // The picture is taken a second after the tap, as
                                   // the first reel comes to rest.
                                   driver.Tap("SpinButton");
                                 }};

/// Spins to a result of the developer tools' choosing.
void Play(Driver& driver, level::ReelsContainer result) {
  OpenMachine(driver, 2020);
  driver.Advance(0.6);
  driver.GetGame().Services().Resolve<level_ui::SlotsController>().PlayNumbers(1, result);
}

/// A wild on the middle reel: the last reel may brake slowly, in a shower of sparks.
const GalleryRegistrar kHyper{
    "slots_hyper_spin", [](Driver& driver) {
      Play(driver, {level::ReelElement::Coin, level::ReelElement::Wild, level::ReelElement::Coin});
      driver.Advance(1.5);
    }};

const GalleryRegistrar kWin{
    "slots_win", [](Driver& driver) {
      Play(driver, {level::ReelElement::Coin, level::ReelElement::Coin, level::ReelElement::Coin});
      // The reels rest on the win and its coins fly to the HUD.
      driver.Advance(1.2);
    }};

const GalleryRegistrar kPaid{"slots_paid_spin", [](Driver& driver) {
                               OpenMachine(driver, 2020);
                               driver.Advance(0.6);
                               driver.Tap("SpinButton");
                               // The free spin is played and paid; a paid one is offered.
                               driver.Advance(5);
                             }};

}  // namespace
}  // namespace playtest
