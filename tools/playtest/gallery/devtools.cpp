// The developer screens, which a developer start reaches.
#include "accounts/game/client_id.h"
#include "accounts/game/client_identity.h"
#include "core/popups/popup_manager.h"
#include "devtools/bonus_wheel_cheat_popup.h"
#include "devtools/dev_composition.h"
#include "devtools/dev_widgets.h"
#include "devtools/frame_rate_overlay.h"
#include "devtools/game_setup.h"
#include "devtools/slot_cheats.h"
#include "driver.h"
#include "engine/app.h"
#include "engine/container.h"
#include "engine/scene.h"
#include "gallery/to_the_map.h"
#include "level_ui/pause_popup.h"
#include "level_ui/slots/slots_popup.h"
#include "player_data/config/api_utils.h"

namespace playtest {
namespace {

/// The environments as a developer start offers them.
class GalleryEnvironments : public devtools::IEnvironmentsProvider {
 public:
  std::vector<devtools::Environment> GetEnvironments() override {
    return player_data::ApiUtils::Environments();
  }
  void SetEnvironment(devtools::Environment) override {}
};

const GalleryRegistrar kSetup{
    "dev_setup", [](Driver& driver) {
      engine::SceneManager& scenes = driver.GetGame().GetApp().Scenes();
      if (!scenes.IsRegistered(devtools::kSetupScene)) {
        scenes.Register(devtools::kSetupScene, devtools::BuildSetupScene);
      }
      scenes.LoadAsync(devtools::kSetupScene);
      driver.Advance(0.2);
      static GalleryEnvironments environments;
      auto* setup = scenes.Find(devtools::kSetupScene)->Root().FindOfType<devtools::GameSetup>();
      setup->SetupEnvironmentWith(&environments);
      engine::Container& services = driver.GetGame().Services();
      setup->SetupUserInfoWith(&services.Resolve<accounts::ABGroupManager>(),
                               services.TryResolve<accounts::IClientIdProvider>());
    }};

core::PopupManager& Popups(Driver& driver) {
  return driver.GetGame().Services().Resolve<core::PopupManager>();
}

/// The slot machine of a player far into the campaign, its developer panel open.
devtools::SlotCheats& OpenSlotCheats(Driver& driver) {
  driver.Show("slots_machine");
  auto* machine = Popups(driver).GetPopupByType<level_ui::SlotsPopup>(core::PopupType::Slots);
  auto* cheats = machine ? machine->FindOfType<devtools::SlotCheats>() : nullptr;
  if (!cheats) throw StepFailure("the slot machine has no cheat panel");
  cheats->Open();
  return *cheats;
}

/// The cheat popups show over the first board, its lesson's words read: the mentor would stand
/// behind them.
core::PopupManager& OverTheFirstBoard(Driver& driver) {
  ToTheFirstBoard(driver);
  return Popups(driver);
}

/// The bonus wheel's developer panel, shown over the first board with its lesson's words read.
devtools::BonusWheelCheatPopup& ShowWheelCheats(Driver& driver) {
  ToTheFirstBoard(driver);
  engine::Scene* scene = driver.GetGame().GetApp().Scenes().Find("Popups");
  auto* panel = scene ? scene->Root().FindOfType<devtools::BonusWheelCheatPopup>() : nullptr;
  if (!panel) throw StepFailure("no bonus wheel panel");
  panel->Show();
  return *panel;
}

const GalleryRegistrar kCheats{"dev_cheats", [](Driver& driver) {
                                 OverTheFirstBoard(driver).ShowPopupByType(core::PopupType::Cheat);
                               }};

const GalleryRegistrar kQuestCheats{
    "dev_quest_cheats",
    [](Driver& driver) { OverTheFirstBoard(driver).ShowPopupByType(core::PopupType::QuestCheat); }};

const GalleryRegistrar kPvpCheats{
    "dev_pvp_cheats",
    [](Driver& driver) { OverTheFirstBoard(driver).ShowPopupByType(core::PopupType::PVPCheat); }};

const GalleryRegistrar kAdsCheats{
    "dev_ads_cheats", [](Driver& driver) {
      OverTheFirstBoard(driver).ShowPopupByType(core::PopupType::EditorAdsCheat);
    }};

/// The slot machine's panel over the machine of a player far into the campaign.
const GalleryRegistrar kSlotCheats{"dev_slot_cheats",
                                   [](Driver& driver) { OpenSlotCheats(driver); }};

/// The same panel with the first reel's symbols listed, each with the machine's picture.
const GalleryRegistrar kSlotCheatSymbols{"dev_slot_cheats_symbols", [](Driver& driver) {
                                           OpenSlotCheats(driver).Column(0).Dropdown().Open();
                                         }};

/// The bonus wheel's panel, with its choices drawn at random.
const GalleryRegistrar kWheelCheats{"dev_wheel_cheats",
                                    [](Driver& driver) { ShowWheelCheats(driver); }};

/// The bonus wheel opened from its panel on the panel's own wheel.
const GalleryRegistrar kWheelFromCheats{"dev_wheel_cheats_wheel", [](Driver& driver) {
                                          devtools::BonusWheelCheatPopup& panel =
                                              ShowWheelCheats(driver);
                                          panel.GoToBonusWheel();
                                          panel.Hide();
                                          driver.WaitFor("BonusWheelPopup/Panel/SpinButton");
                                          driver.Advance(1);
                                        }};

/// The pause menu of a developer start, with its win button, over the first board with its
/// lesson's words read.
const GalleryRegistrar kPauseWin{
    "dev_pause_win", [](Driver& driver) {
      ToTheFirstBoard(driver);
      driver.WaitFor("GameHUDPopup/Panel/Settings", 40);
      auto* pause = Popups(driver).GetPopupByType<level_ui::PausePopup>(core::PopupType::Pause);
      if (!pause) throw StepFailure("no pause menu");
      pause->ShowPressToWinButton(true);
      driver.Tap("GameHUDPopup/Panel/Settings");
    }};

/// The frame rate along the top of the screen, its switch on, over the first board with its
/// lesson's words read.
const GalleryRegistrar kFrameRate{
    "dev_frame_rate", [](Driver& driver) {
      ToTheFirstBoard(driver);
      engine::Scene* scene = driver.GetGame().GetApp().Scenes().Find("Popups");
      if (!scene) throw StepFailure("no popups scene");
      devtools::AddFrameRateOverlay(scene->Root());
      scene->Root().FindOfType<devtools::FrameRateOverlay>()->Show(true);
    }};

}  // namespace
}  // namespace playtest
