/*
 * Attaches the developer popups, their entry points and the frame-rate display to a scene that is
 * already built. Services come from the container; a popup or tool whose required service or
 * screen is absent is left out, while optional services are passed on as null. The popups have to
 * be added first: enabling the tools looks for the slot cheat panel in the tree, and the
 * frame-rate overlay looks there for the cheat popup whose switch it follows.
 */
#include "devtools/dev_composition.h"

#include <memory>

#include "accounts/game/account_facade.h"
#include "bonuses/wheel/bonus_wheel_controller.h"
#include "core/event_aggregator.h"
#include "core/features/feature_utils.h"
#include "core/popups/popup_manager.h"
#include "core/save_utils.h"
#include "devtools/bonus_wheel_cheat_popup.h"
#include "devtools/cheat_panels.h"
#include "devtools/cheat_popup.h"
#include "devtools/frame_rate_overlay.h"
#include "devtools/level_validator_bot.h"
#include "devtools/slot_cheats.h"
#include "engine/container.h"
#include "engine/ui/toggle.h"
#include "level/economy/economy_source.h"
#include "level_ui/pause_popup.h"
#include "level_ui/slots/slots_controller.h"
#include "level_ui/slots/slots_popup.h"
#include "map/time/energy_counter.h"
#include "map/world/map_controller.h"
#include "map/world/map_hud.h"
#include "player_data/content/chapter_update_manager.h"
#include "player_data/level_progress.h"
#include "player_data/save/user_model.h"
#include "pvp/ftue/pvp_ftue_manager.h"
#include "quests/quest_controller.h"
#include "rewards/authentication_manager.h"
#include "rewards/reward_handlers.h"
#include "store/piggy/piggy_controller.h"
#include "telemetry/ads/ads_manager.h"
#include "wallet/currencies_controller.h"

namespace devtools {
namespace {

/// Hosts the level validator bot and its timed steps for the life of the popups.
class LevelValidatorBotHost : public engine::Node {
 public:
  explicit LevelValidatorBotHost(LevelValidatorBotServices services)
      : engine::Node("LevelValidatorBot"), _bot(std::make_unique<LevelValidatorBot>(services)) {}
  LevelValidatorBot& Bot() { return *_bot; }

 private:
  // Held on the heap and never replaced, so a pointer taken from Bot() stays valid as long as the
  // host node lives.
  std::unique_ptr<LevelValidatorBot> _bot;
};

}  // namespace

// The popups register as they wake, after the scene is built: they are found in the tree.

void AddDeveloperPopups(engine::Node& root, engine::Container& services) {
  auto& popups = services.Resolve<core::PopupManager>();
  auto* progress = services.TryResolve<player_data::LevelsProgressController>();
  auto* wallet = services.TryResolve<wallet::CurrenciesController>();
  auto* features = services.TryResolve<core::FeatureUtils>();
  // These three are passed on as references and so must exist. Without any one of them neither the
  // cheat popup nor the wheel popup is added.
  if (progress && wallet && features) {
    // Added before the cheat popup because that popup's OpenWheelCheats callback captures this
    // node by reference. Both hang under the same root, and the wheel node must exist for as long
    // as the callback can be called.
    auto& wheel = root.AddChild<BonusWheelCheatPopup>(
        &popups, services.TryResolve<bonuses::BonusWheelController>());
    root.AddChild<CheatPopup>(
        popups, CheatPopupServices{
                    .Bus = services.Resolve<core::EventAggregator>(),
                    .User = services.Resolve<player_data::UserModel>(),
                    .Progress = *progress,
                    .Wallet = *wallet,
                    .Features = *features,
                    .Authentication = services.TryResolve<rewards::AuthenticationManager>(),
                    .Account = services.TryResolve<accounts::KIVAccountFacade>(),
                    .Energy = services.TryResolve<map::EnergyCounter>(),
                    .Map = services.TryResolve<map::MapController>(),
                    .Quests = services.TryResolve<quests::QuestController>(),
                    .ChapterUpdates = services.TryResolve<player_data::ChapterUpdateManager>(),
                    .Ads = services.TryResolve<telemetry::IAdsManager>(),
                    .Piggy = services.TryResolve<store::PiggyController>(),
                    .PvpFtue = services.TryResolve<pvp::PVPFtueManager>(),
                    .OpenWheelCheats = [&wheel] { wheel.Show(); },
                });
  }
  // Independent of the block above: the quest panel needs just the quest controller, and the
  // reward handler may be null.
  if (auto* quests = services.TryResolve<quests::QuestController>()) {
    root.AddChild<QuestCheatPopup>(popups, *quests,
                                   services.TryResolve<rewards::QuestRewardHandler>());
  }
  root.AddChild<PVPCheatPopup>(popups);
  root.AddChild<AdsEditorCheatPopup>(popups);
  auto* slots = services.TryResolve<level_ui::SlotsController>();
  auto* economy = services.TryResolve<level::IEconomySource>();
  auto* machine = root.FindOfType<level_ui::SlotsPopup>();
  // The slot screen must already be in the tree with its panel built. The cheats are attached
  // inside that panel, which is why EnableDeveloperTools can find them by searching below the
  // slots popup.
  if (slots && economy && machine && machine->Panel()) {
    machine->Panel()->AddChild<SlotCheats>(*machine, *slots, *economy);
  }
}

void EnableDeveloperTools(engine::Node& root, engine::Container& services) {
  auto& popups = services.Resolve<core::PopupManager>();
  if (auto* pause = root.FindOfType<level_ui::PausePopup>()) {
    pause->ShowPressToWinButton(true);
  }
  // Finds nothing, and changes nothing, when AddDeveloperPopups has not run yet or skipped the
  // slot cheats.
  if (auto* machine = root.FindOfType<level_ui::SlotsPopup>()) {
    if (auto* cheats = machine->FindOfType<SlotCheats>()) cheats->AllowOpening(true);
  }
  auto* hud = root.FindOfType<map::MapHUDPopup>();
  auto* map = services.TryResolve<map::MapController>();
  auto* wallet = services.TryResolve<wallet::CurrenciesController>();
  // The bot needs the HUD, the map and the wallet. The pause and slot entries above are already
  // enabled by now, so a missing service here costs just the bot and its button.
  if (!hud || !map || !wallet) return;
  auto& host = root.AddChild<LevelValidatorBotHost>(LevelValidatorBotServices{
      .Map = *map,
      .Popups = popups,
      .User = services.Resolve<player_data::UserModel>(),
      .Bus = services.Resolve<core::EventAggregator>(),
      .Wallet = *wallet,
      .Energy = services.TryResolve<map::EnergyCounter>(),
  });
  hud->ShowLevelValidatorBotButton(true);
  LevelValidatorBot* bot = &host.Bot();
  // The handler keeps a plain pointer to the bot. The host that owns the bot is also given as the
  // listener's owner, which ties the two together.
  hud->OnClickedLevelValidatorBotButton.Add(host, [bot](bool on) { bot->IsActive(on); });
}

void AddFrameRateOverlay(engine::Node& sceneRoot) {
  auto& overlay = sceneRoot.AddChild<FrameRateOverlay>();
  // A preference that was never stored reads as 0, so the overlay starts hidden; just the value 1
  // shows it.
  overlay.Show(core::SaveUtils::PlayerPrefs::GetInt(FrameRateOverlay::kSwitchKey, 0) == 1);
  // The cheat popup is absent when its required services were missing. The overlay then keeps the
  // state read above, with no switch to follow.
  if (auto* cheats = sceneRoot.FindOfType<CheatPopup>()) {
    overlay.FollowSwitch(cheats->PreferenceToggle(std::string(FrameRateOverlay::kSwitchKey)));
  }
}

}  // namespace devtools
