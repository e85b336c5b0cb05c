/*
 * Connects the battle, the board and the end of a level to services taken from the container.
 * Initialize resolves them, wraps some in adapters that this class owns, and fills three structs,
 * BoardServices, BattleServices and OutcomeServices, each published through a static Bind. An
 * adapter has to be made before the struct that points at it is bound. Dispose binds empty structs
 * in their place, and must do so before the owned adapters are destroyed, since the bound pointers
 * do not keep them alive.
 */
#include "app/composition/battle_bindings.h"
#include "app/composition/store_bindings.h"
#include "store/piggy/piggy_controller.h"

#include <spdlog/spdlog.h>

#include "app/composition/battle_adapters.h"
#include "app/composition/wallet_bindings.h"
#include "battle/loop/battle_services.h"
#include "battle/outcome/outcome_services.h"
#include "battle/outcome/thief_offer_manager.h"
#include "core/event_aggregator.h"
#include "core/features/feature_utils.h"
#include "core/pause.h"
#include "core/popups/popup_manager.h"
#include "engine/resources.h"
#include "level/boosters/boosters_sprite_resolver.h"
#include "level/elements/board_services.h"
#include "level/missions/mission_sprite_resolver.h"
#include "level_ui/boosters/boosters_controller.h"
#include "level_ui/game_ui_controller.h"
#include "level_ui/slots/slots_controller.h"
#include "player_data/content/chapter_loader.h"
#include "player_data/level_progress.h"
#include "player_data/save/user_model.h"
#include "rewards/active_effects/active_effects_manager.h"
#include "telemetry/analytics/analytics_game_state.h"
#include "telemetry/analytics/analytics_manager.h"
#include "tutorial/thief_tutorial.h"
#include "tutorial/tutorial_controller.h"

namespace app {
namespace {

/// The goals' pictures, by mission kind; null (goals show a plain mark) when the table is
/// missing or cannot be read.
std::unique_ptr<level::MissionSpriteResolver> LoadMissionSprites() {
  const auto text =
      engine::Resources::Current().LoadText(level::MissionSpriteResolver::kResourcePath, {".json"});
  if (!text) return nullptr;
  // A table that does not parse throws; catching it here costs the goals their pictures but lets
  // Initialize go on to bind everything else.
  try {
    return std::make_unique<level::MissionSpriteResolver>(
        level::MissionSpriteResolver::FromJson(*text));
  } catch (const std::exception& error) {
    spdlog::error("The goals' pictures cannot be read: {}", error.what());
    return nullptr;
  }
}

}  // namespace

BattleBindings::BattleBindings(engine::Container& services) : _services(services) {}

// The header only forward-declares the adapters held by unique_ptr, so the destructor has to be
// compiled here, where their types are complete. The body runs before the members are destroyed,
// so the static bindings are cleared while their targets still exist.
BattleBindings::~BattleBindings() { Dispose(); }

void BattleBindings::Initialize() {
  auto& user = _services.Resolve<player_data::UserModel>();
  auto& bus = _services.Resolve<core::EventAggregator>();
  auto& popups = _services.Resolve<core::PopupManager>();
  auto& economy = _services.Resolve<player_data::ChapterLoader>();
  // Owned by the container, unlike _progress and the other adapters, which belong to this object.
  _user = &_services.Resolve<BattleUserModel>();
  _progress = std::make_unique<BattleLevelsProgress>(
      _services.Resolve<player_data::LevelsProgressController>());
  // Without an analytics manager _telemetry stays null, and the same null then goes into
  // Statistics, Telemetry and OfferAnalytics below.
  if (auto* analytics = _services.TryResolve<telemetry::AnalyticsManager>()) {
    _telemetry = std::make_unique<BattleTelemetry>(
        *analytics, _services.Resolve<telemetry::IAnalyticsGameState>(), user, bus);
  }

  level::BoardServices board;
  board.Bus = &bus;
  board.Economy = &economy;
  board.UserUnits = &user;
  board.BoosterUpgrades = &user.GetBoosterUpgradeData();
  board.Statistics = _telemetry.get();
  // The booster pictures of the bars, the cards and the rewards.
  _boosterSprites = std::make_unique<level::BoostersSpriteResolver>(
      level::BoostersSpriteResolver::LoadTable(), economy, user.GetBoosterUpgradeData());
  board.BoosterSprites = _boosterSprites.get();
  // The goals' pictures of the HUD, the level popup and the lose popup.
  _missionSprites = LoadMissionSprites();
  level::MissionSpriteResolver::Bind(_missionSprites.get());
  if (auto* effects = _services.TryResolve<rewards::ActiveEffectsManager>()) {
    _buffs = std::make_unique<BattleActiveEffects>(*effects);
    board.ActiveEffects = _buffs.get();
  }
  level::BoardServices::Bind(board);

  battle::BattleServices battleServices;
  battleServices.User = _user;
  battleServices.Popups = &popups;
  battleServices.Ui = &_services.Resolve<level_ui::GameUIController>();
  battleServices.Telemetry = _telemetry.get();
  // The autoplay fires the full colour bomb through the bar, as a tap on it would.
  battleServices.Boosters = &_services.Resolve<level_ui::BoostersController>();
  battle::BattleServices::Bind(battleServices);

  battle::OutcomeServices outcome;
  outcome.User = _user;
  outcome.Progress = _progress.get();
  outcome.ThiefOffers = _services.TryResolve<battle::ThiefOfferManager>();
  outcome.Wallet = &_services.Resolve<OutcomeWallet>();
  outcome.OfferAnalytics = _telemetry.get();
  outcome.Slots = _services.TryResolve<level_ui::SlotsController>();
  // Both callbacks ask FeatureUtils each time they are called, so a flag that changes later is
  // seen without binding again. Without FeatureUtils they stay unset.
  if (auto* features = _services.TryResolve<core::FeatureUtils>()) {
    outcome.IsSlotsEnabled = [features] { return features->IsSlotsEnabled(); };
    outcome.IsThiefOfferEnabled = [features] { return features->IsThiefOfferEnabled(); };
  }
  if (auto* tutorials = _services.TryResolve<tutorial::TutorialController>()) {
    _thiefTutorial = std::make_unique<tutorial::ThiefTutorial>(*tutorials);
    outcome.Tutorial = _thiefTutorial.get();
  }
  if (auto* piggy = _services.TryResolve<store::PiggyController>()) {
    _piggy = std::make_unique<BattlePiggy>(*piggy);
    outcome.Piggy = _piggy.get();
  }
  battle::OutcomeServices::Bind(outcome);

  core::Pause::SetAggregator(&bus);
  _bound = true;
}

void BattleBindings::Dispose() {
  // Both the container's Dispose and the destructor come here. The flag turns the second call into
  // a no-op, so it cannot wipe bindings that someone else has made in between.
  if (!_bound) return;
  _bound = false;
  level::BoardServices::Bind({});
  // Clears the table only if it is still the one bound by this object; a resolver bound later by
  // other code is left in place.
  if (level::MissionSpriteResolver::Current() == _missionSprites.get()) {
    level::MissionSpriteResolver::Bind(nullptr);
  }
  battle::BattleServices::Bind({});
  battle::OutcomeServices::Bind({});
  core::Pause::SetAggregator(nullptr);
}

}  // namespace app
