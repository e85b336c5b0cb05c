#include "app/stages/map_stage.h"

#include <fmt/format.h>
#include <utility>

#include <spdlog/spdlog.h>

#include "app/composition/wallet_bindings.h"
#include "app/dialogs/rate_us.h"
#include "app/stages/ap_stage.h"
#include "app/stages/level_scene.h"
#include "app/stages/map_meta_setup.h"
#include "app/stages/stage_controller.h"
#include "battle/loop/battle_events.h"
#include "battle/outcome/outcome_services.h"
#include "battle/setup/difficulty.h"
#include "battle_view/background_view.h"
#include "battle_view/view_catalog.h"
#include "bonuses/coupons/coupons.h"
#include "bonuses/daily_chest/chest_controller.h"
#include "bonuses/gifts/user_bonuses.h"
#include "bonuses/inapp/inapps_presenter.h"
#include "bonuses/invites/friends.h"
#include "bonuses/raffle/raffle_controller.h"
#include "bonuses/streak/cumulative_bonus_popup.h"
#include "bonuses/wheel/bonus_wheel_controller.h"
#include "core/dialogs/message_dialogs.h"
#include "core/event_aggregator.h"
#include "core/events/account_events.h"
#include "core/events/map_events.h"
#include "core/events/pvp_events.h"
#include "core/events/stage_events.h"
#include "core/features/feature_utils.h"
#include "core/kept_match_result.h"
#include "core/popups/popup_manager.h"
#include "core/save_utils.h"
#include "core/scene_loader.h"
#include "core/tutorials/tutorial_controller.h"
#include "engine/container.h"
#include "engine/files.h"
#include "engine/json.h"
#include "engine/localization.h"
#include "level/economy/level_economy.h"
#include "level/economy/sku_data.h"
#include "level/model/level_ids.h"
#include "level_ui/boosters/boosters_controller.h"
#include "level_ui/level_popup.h"
#include "map/world/bonus_box_controller.h"
#include "map/world/comics.h"
#include "map/world/level_button.h"
#include "map/world/map_controller.h"
#include "map/world/map_hud.h"
#include "player_data/content/chapter_loader.h"
#include "player_data/error_popups.h"
#include "player_data/level_progress.h"
#include "player_data/save/user_model.h"
#include "pvp/ftue/pvp_ftue_manager.h"
#include "quests/quest_controller.h"
#include "rewards/active_effects/active_effects_manager.h"
#include "rewards/active_effects/active_effects_popup.h"
#include "rewards/authentication_manager.h"
#include "rewards/score_bonus_progress.h"
#include "store/offers/personal_offers_presenter.h"
#include "store/piggy/piggy_controller.h"
#include "store/piggy/piggy_records.h"
#include "store/shop/energy_shop_args.h"
#include "telemetry/ads/ads_manager.h"
#include "telemetry/analytics/analytics_manager.h"
#include "wallet/currencies_controller.h"

namespace app {
namespace {

using core::PopupType;
using Funnel = telemetry::LoadingFunnelState;

/// The level a new player starts in.
constexpr int kFirstTutorialLevel = 0;
/// The short wait before the sequence, a plain timer and not the battle's pause gate.
constexpr int kSequenceDelayMs = 10;

void MapStageRecordFunnel(Funnel state, bool flush) {
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    analytics->AddLoadingFunnelEvent(state, flush);
  }
}

}  // namespace

MapStage::MapStage(engine::Container& services)
    : _services(services),
      _bus(services.Resolve<core::EventAggregator>()),
      _popups(services.Resolve<core::PopupManager>()) {}

bool MapStage::IsTutorialLevelPassed() const {
  auto& user = _services.Resolve<player_data::UserModel>();
  if (user.IsTutorialLevelPassed(kFirstTutorialLevel)) return true;
  // Winning the first level moves the frontier past it; its tutorial then counts as passed, so
  // that the player goes on to the map (the tutorials would mark it the same way).
  if (_services.Resolve<player_data::LevelsProgressController>().LastPassedLevel() >
      kFirstTutorialLevel) {
    auto& levels = user.GetTutorialProgressData().PassedTutorialLevels;
    levels.push_back(kFirstTutorialLevel);
    user.Save();
    return true;
  }
  return false;
}

engine::Task<> MapStage::Init(std::shared_ptr<StageArgs> data, StageCallback callback) {
  _callback = std::move(callback);
  _args = std::dynamic_pointer_cast<MapStageArgs>(data);
  if (!_subscribed) {
    _bus.Add(*this, &MapStage::HandleDeepLink);
    _bus.Add(*this, &MapStage::HandleNewPVPGame);
    _subscribed = true;
  }
  SetUpRemindersAndEnergy(_services);
  co_await CompleteKeptWin();
  _services.Resolve<core::ITutorialController>().MapInit();
  if (IsTutorialLevelPassed()) {
    // The ads SDK starts loading videos now, so that the first offer finds one ready.
    if (auto* ads = _services.TryResolve<telemetry::IAdsManager>()) ads->Initialize();
    _services.Resolve<map::MapHudController>().Init();
    // The HUD's score bar is ready before the map's page is built.
    if (auto* score = _services.TryResolve<rewards::ScoreBonusProgressController>()) score->Init();
    auto& map = _services.Resolve<map::MapController>();
    map.Initialize();
    SetUpBuildingsAndPrompts(_services);
    if (auto* quests = QuestsIfOn()) quests->Init();
    if (auto* piggy = _services.TryResolve<store::PiggyController>()) piggy->Init();
    if (auto* wheel = _services.TryResolve<bonuses::BonusWheelController>()) wheel->Init();
    if (auto* effects = _services.TryResolve<rewards::ActiveEffectsPopupController>()) {
      effects->Init();
    }
    if (!_mapInitialized) {
      map.PageChanged.Add(*this, &MapStage::OnPageChanged);
      _mapInitialized = true;
    }
  } else {
    // A new player plays the first tutorial level at once.
    _services.Resolve<map::MapHudController>().SetupUserDefaultName();
    _services.Resolve<map::LevelController>().InitRewards(0);
    co_await OpenLevel(level::LevelButtonData{.LevelId = 0, .ChapterIndex = 0, .EnergyCost = 0});
  }
}

engine::Task<> MapStage::TellUnfinishedMatch() {
  // A match the app stopped in (killed) has ended without the player. Without a result from the
  // server, the server counts the player who has gone as the loser, and a first-time match
  // against the local rival is gone. With one, that result stands and is paid now, once.
  const auto kept = core::KeptMatch::Read();
  if (!kept) co_return;
  const auto& localization = engine::Localization::Current();
  core::SimplePopupArgs args;
  args.IsOneButtonPopup = true;
  if (!kept->Result) {
    core::KeptMatch::Forget();
    args.MessageText = localization.Get("pvp_match_unfinished");
  } else {
    const core::KeptMatchResult result = *kept->Result;
    if (result.Paid) {
      auto& wallet = _services.Resolve<OutcomeWallet>();
      using Currency = battle::IOutcomeWallet::Currency;
      // Paid before it is forgotten: a stop between the two pays again rather than never.
      const int stars = static_cast<int>(wallet.GetCurrency(Currency::Star));
      co_await wallet.SetCurrency(Currency::Star, stars + result.Stars);
      const int coins = static_cast<int>(wallet.GetCurrency(Currency::Coin));
      co_await wallet.SetCurrency(Currency::Coin, coins + result.Coins);
    }
    core::KeptMatch::Forget();
    spdlog::info("The last match's kept result is shown: outcome {}, {} stars, {} coins{}",
                 result.Outcome, result.Stars, result.Coins, result.Paid ? ", paid" : "");
    switch (static_cast<battle::GameOutcomeType>(result.Outcome)) {
      case battle::GameOutcomeType::Win:
        args.MessageText = localization.Format("pvp_match_kept_win", {result.Stars, result.Coins});
        break;
      case battle::GameOutcomeType::Tie:
        args.MessageText = localization.Format("pvp_match_kept_tie", {result.Stars, result.Coins});
        break;
      case battle::GameOutcomeType::Cancel:
        args.MessageText = localization.Get("pvp_match_kept_cancel");
        break;
      default:
        args.MessageText = localization.Get("pvp_match_kept_loss");
        break;
    }
  }
  co_await _popups.ShowAndWait(PopupType::Simple, args);
}

engine::Task<> MapStage::CompleteKeptWin() {
  auto& progress = _services.Resolve<player_data::LevelsProgressController>();
  std::optional<player_data::KeptWin> won;
  try {
    // The level's coins are paid through its chapter's reward handlers, which the map's page
    // registers only later.
    if (const auto kept = progress.KeptWonLevelId()) {
      _services.Resolve<map::LevelController>().InitRewards(
          level::LevelUtils::GetLevelsIdsData(*kept).Chapter);
    }
    won = co_await progress.CompleteKeptWin();
  } catch (const engine::Cancelled&) {
    throw;
  } catch (const std::exception& failure) {
    spdlog::error("The level won before the last stop could not be completed: {}", failure.what());
  }
  if (!won) co_return;
  // The piggy bank gets the level's coins as at the end of a level played out; the kept win is
  // forgotten already, so a stop from here on puts them in no second time.
  if (auto* piggy = _services.TryResolve<store::PiggyController>();
      piggy && piggy->IsEnabled() && won->PiggyCoins > 0) {
    // No level-won event of this run caused it: the zero id.
    piggy->AddCoins(won->PiggyCoins, std::string(store::kZeroGuid), "level_end");
  }
  if (auto* losses = _services.TryResolve<battle::LooseLevelDataController>()) {
    losses->LevelWon(won->LevelId);
  }
  auto& user = _services.Resolve<player_data::UserModel>();
  const int number = level::Validate2Utils::ConvertLevelIdToNumber(user.GetLastLevelPassedId() - 1);
  if (const auto building = APStage::BuildingForLevelNumber(number)) {
    user.SetLastBuildingOpenedId(std::to_string(*building));
  }
}

engine::Task<> MapStage::Show() {
  MapStageRecordFunnel(Funnel::ShowMapStage, _showCounter == 0);
  ++_showCounter;
  _sequenceRunning = false;
  if (!IsTutorialLevelPassed()) co_return;
  // Buffs bought or won end on their own from now on, not only when a level asks for them.
  if (auto* effects = _services.TryResolve<rewards::ActiveEffectsManager>()) {
    effects->StartCheckingForActiveEffectsExpiry();
  }
  auto& tutorials = _services.Resolve<core::ITutorialController>();
  if (_args && _args->IsPvp) {
    tutorials.MapShown();
    _popups.ShowPopupByTypeAndArgs(PopupType::MapHUD, map::MapHudState::PVP);
  } else {
    _popups.ShowPopupByType(PopupType::MapHUD);
    tutorials.MapShown();
  }
  co_await RunTaskSequence();
}

void MapStage::OnPageChanged() { RunTaskSequence(); }

engine::Task<> MapStage::RunTaskSequence() {
  co_await engine::DelayMs(kSequenceDelayMs);
  _popups.HidePopupByType(PopupType::Loading);
  co_await MapSequence();
  _args.reset();
}

engine::Task<> MapStage::MapSequence() {
  if (_sequenceRunning) co_return;
  _sequenceRunning = true;
  // Its popups open when a wait or a server's answer ends, while the map looks free and the
  // player may be reaching for a level under them.
  const core::PopupManager::SelfOpeningHold selfOpening(_popups);
  try {
    co_await TriggerGameLaunchPopups();
    co_await TriggerFullScreenPopups();
    co_await TriggerMapOverlayPopups();
  } catch (const engine::Cancelled&) {
    throw;
  } catch (const std::exception& failure) {
    spdlog::error("Something wrong with map task sequence: {}", failure.what());
  }
  _sequenceRunning = false;
}

engine::Task<> MapStage::TriggerGameLaunchPopups() {
  if (_gameLaunchDone) co_return;
  _gameLaunchDone = true;
  ShowEnergyTimers(_services, false);
  co_await TellUnfinishedMatch();
  co_await *ProcessDeeplink();
  // A thief raffle left unfinished when the app stopped.
  if (auto* raffle = _services.TryResolve<bonuses::ThiefRaffleController>()) {
    co_await raffle->ResumeUnfinishedGame();
  }
  // A golden spin bought and not played, in this run or an earlier one. A wheel that cannot be
  // reached is reported and the launch goes on: the daily chest and the streak gift after it are
  // offered once a run, and one server's failure must not take them away until a relaunch.
  if (auto* wheel = _services.TryResolve<bonuses::BonusWheelController>()) {
    try {
      co_await wheel->ShowUnseenPrize();
      co_await wheel->ShowPendingGoldenWheels();
    } catch (const engine::Cancelled&) {
      throw;
    } catch (const std::exception& failure) {
      spdlog::error("The pending golden wheel did not open: {}", failure.what());
    }
  }
  if (auto* coupons = _services.TryResolve<bonuses::ICouponsPresenter>()) {
    co_await coupons->TryShowCouponResult();
  }
  // Today's daily chest, when a pick is possible.
  if (auto* chest = _services.TryResolve<bonuses::ChestDailyBonusPresenter>()) {
    co_await *chest->TryShowChestDailyBonus();
  }
  if (auto* streak = _services.TryResolve<bonuses::CumulativeBonusPresenter>()) {
    co_await *streak->TryShowCumulativeBonus();
  }
  ShowEnergyTimers(_services, true);
}

std::shared_ptr<core::Awaiter<>> MapStage::ProcessDeeplink() {
  auto awaiter = std::make_shared<core::Awaiter<>>();
  awaiter->AddRef();
  auto* friends = _services.TryResolve<bonuses::FriendsPresenter>();
  if (friends && _deepLinkParameter &&
      _deepLinkParameter->find("friendshub") != std::string::npos) {
    friends->TryOpenFriendsPopup(awaiter, true);
  } else {
    awaiter->Release();
  }
  _deepLinkParameter.reset();
  return awaiter;
}

engine::Task<> MapStage::TriggerFullScreenPopups() {
  ShowEnergyTimers(_services, false);
  auto& progress = _services.Resolve<player_data::LevelsProgressController>();
  // The score bar after a level that raised a best score, then the comics.
  if (auto* score = _services.TryResolve<rewards::ScoreBonusProgressController>()) {
    co_await *score->TryShowScoreProgress();
  }
  const int played = progress.LastPlayedLevel();
  const int passed = progress.LastPassedLevel();
  // The page of the level just played; on the first map of a run without one played below the
  // frontier, that of the level just below it: a run stopped on that level's win screen never
  // came back to the map to show it. A page seen once is skipped, and one closed unseen (the back
  // key) is not offered again at every later return to the map.
  const bool firstMap = !std::exchange(_frontierComicOffered, true);
  const int comic = played < passed ? played : (firstMap ? passed - 1 : -1);
  if (comic >= 0) co_await *_services.Resolve<map::ComicsController>().TryShowComics(comic);
  ShowEnergyTimers(_services, true);
}

engine::Task<> MapStage::TriggerMapOverlayPopups() {
  if (_popups.IsPopupShowed(PopupType::PVP_SelectionScreen) ||
      _popups.IsPopupShowed(PopupType::PVP_MainScreen)) {
    co_return;
  }
  co_await SetupMap();
  // A lesson that the closing popups started (the score bar, a comic) plays out first.
  co_await WaitForTutorial();
  // The first-time sign-in rewards of a vendor are paid once, here or after a sign-in.
  if (auto* authentication = _services.TryResolve<rewards::AuthenticationManager>()) {
    co_await authentication->TryGiveLoginBonus();
  }
  auto& map = _services.Resolve<map::MapController>();
  co_await *map.TryShowChapterReward();
  if (auto* buildings = _services.TryResolve<map::BonusBoxController>();
      buildings && map.IsNewLevel()) {
    co_await buildings->TryOpenNextBonusBox();
  }
  // A booster unlocks with the level below the highest unlocked one.
  if (auto* boosters = _services.TryResolve<level_ui::BoostersController>()) {
    const int highest =
        _services.Resolve<player_data::LevelsProgressController>().LastPassedLevel();
    co_await *boosters->TryUnlockNewBooster(highest - 1);
  }
  // While a first-time PVP lesson holds them back, the server's messages and the offer, quest and
  // rating popups after them wait for a later visit.
  auto* pvpLessons = _services.TryResolve<pvp::PVPFtueManager>();
  const bool showInApps = !pvpLessons || pvpLessons->ShowInApps();
  // The server's messages for the map, one after another.
  if (auto* inApps = _services.TryResolve<bonuses::InAppsPresenter>(); inApps && showInApps) {
    co_await inApps->TryShowInApps(false);
  }
  // A personal offer pops up once by itself; the PVP screen shows its own.
  if (auto* offers = _services.TryResolve<store::PersonalOffersPresenter>();
      offers && showInApps &&
      _services.Resolve<map::MapHudController>().CurrentState() != map::MapHudState::PVP) {
    co_await offers->TryShowOffer(false);
  }
  // The quests decide themselves: new, completed or expired ones.
  if (auto* quests = _services.TryResolve<quests::QuestController>();
      quests && showInApps &&
      _services.Resolve<map::MapHudController>().CurrentState() != map::MapHudState::PVP) {
    co_await *quests->TryShowQuest();
  }
  // The rating prompt is the last of the overlays.
  if (auto* rateUs = _services.TryResolve<RateUsController>(); rateUs && showInApps) {
    co_await rateUs->TryShowRateUs();
  }
  // Gifts kept by the server show over the map; nobody waits for them.
  if (auto* gifts = _services.TryResolve<bonuses::IBonusesPresenter>()) {
    gifts->VerifyAvailableBonuses();
  }
  // A lesson that one of the popups above started (a new booster, a quest) plays out before the
  // next level's popup would open over it.
  co_await WaitForTutorial();
  SetupNext();
}

engine::Task<> MapStage::SetupMap() {
  auto& map = _services.Resolve<map::MapController>();
  map.SetNewCorruptedLevel();
  map.StartAvatarAnimation();
  player_data::LevelStarsUpdate update;
  if (_services.Resolve<map::LevelController>().TryGetLevelStarsUpdate(update)) {
    map.UpdateLevelStars(update);
  }
  if (auto* buildings = _services.TryResolve<map::BonusBoxController>()) {
    co_await buildings->TryUpdateBonusBoxProgress();
  }
}

engine::Task<> MapStage::WaitForTutorial() {
  co_await _services.Resolve<core::ITutorialController>().WaitForLessons();
}

void MapStage::SetupNext() {
  if (!_args) return;
  // A map lesson leaves the next step to the player.
  if (_services.Resolve<core::ITutorialController>().IsMetaStageCurrent()) return;
  auto& hud = _services.Resolve<map::MapHudController>();
  if (hud.CurrentState() == map::MapHudState::PVP) return;
  const int played = _services.Resolve<player_data::LevelsProgressController>().LastPlayedLevel();
  bool opened = false;
  if (_args->IsStartingNextLevel && IsUserOnMapScreen()) {
    opened = _services.Resolve<map::LevelController>().TryPlayNextLevel(played);
  }
  if (!opened && _args->IsTransitingNextChapter) {
    _services.Resolve<map::MapController>().TryNextChapterTransit(played);
  }
}

bool MapStage::IsUserOnMapScreen() const {
  for (auto type :
       {PopupType::EnergyShop, PopupType::ShopPopup, PopupType::ShopScreen, PopupType::CampScreen,
        PopupType::PVP_SelectionScreen, PopupType::PVP_MainScreen, PopupType::PVP_Progression}) {
    if (_popups.IsPopupShowed(type)) return false;
  }
  return true;
}

void MapStage::HandleDeepLink(core::DeeplinkReceivedEvent& event) {
  _deepLinkParameter = event.Parameters;
}

void MapStage::ShowLevelPopup(const map::LevelPopupRequest& request) {
  auto* popup = _popups.GetPopupByType<level_ui::LevelPopup>(PopupType::Level);
  if (!popup) return;
  // Bound once: the popup and this stage live as long as the container.
  popup->OnPlay.Remove(*this, &MapStage::OnLevelPopupPlay);
  popup->OnPlay.Add(*this, &MapStage::OnLevelPopupPlay);
  level_ui::LevelPopupArgs args;
  args.LevelId = request.Button.LevelId;
  args.ChapterId = request.Button.ChapterIndex;
  args.EnergyCost = request.Button.EnergyCost;
  args.StarsCount = request.StarsCount;
  args.LevelName = request.Button.LevelName.empty()
                       ? std::to_string(level::LevelUtils::GetLevelIndexFromId(args.LevelId))
                       : request.Button.LevelName;
  try {
    _popups.ShowPopupByTypeAndArgs(PopupType::Level, args);
  } catch (const std::exception& failure) {
    // A level whose goals cannot be read is still played: straight from its button.
    spdlog::warn("The level popup of level {} cannot be shown: {}", args.LevelId, failure.what());
    _popups.HidePopupByType(PopupType::Level);
    OnOpenLevel(request.Button);
  }
}

void MapStage::OnLevelPopupPlay(level::LevelButtonData button) { OnOpenLevel(button); }

engine::Task<> MapStage::OnOpenLevel(level::LevelButtonData button) {
  auto* wallet = _services.TryResolve<wallet::CurrenciesController>();
  if (button.EnergyCost != 0 && wallet &&
      wallet->GetCurrency(level::RewardDataEntityTypes::Energy) < button.EnergyCost) {
    if (_popups.GetPopupByType(PopupType::EnergyShop)) {
      _popups.ShowPopupByTypeAndArgs(PopupType::EnergyShop,
                                     store::EnergyShopArgs{.EnergyNeeded = button.EnergyCost});
    }
    co_return;
  }
  co_await OpenLevel(button);
}

engine::Task<> MapStage::OpenLevel(level::LevelButtonData button) {
  // A second Play while a level is already on its way (a quick second tap, the lesson's paw over
  // a popup shown again meanwhile) opens nothing: the map it would leave is going or gone, and
  // the energy was paid once.
  if (_openingLevel || !core::SceneLoader::IsSceneLoaded(core::Scenes::Map)) {
    spdlog::info("Level {} is not opened: another level is on its way", button.LevelId);
    co_return;
  }
  _openingLevel = true;
  struct Opened {
    bool& Flag;
    ~Opened() { Flag = false; }
  } opened{_openingLevel};
  _popups.CloseAllPopups();
  _popups.ShowPopupByType(PopupType::Loading);
  for (auto type : {PopupType::MapHUD, PopupType::Level, PopupType::PVP_SelectionScreen}) {
    _popups.HidePopupByType(type);
  }
  if (button.EnergyCost > 0) {
    if (auto* wallet = _services.TryResolve<wallet::CurrenciesController>()) {
      const int energy =
          static_cast<int>(wallet->GetCurrency(level::RewardDataEntityTypes::Energy));
      co_await wallet->SetCurrency(wallet::CurrenciesController::FeatureType::Default,
                                   level::RewardDataEntityTypes::Energy, energy - button.EnergyCost,
                                   true);
    }
  }
  MapStageRecordFunnel(Funnel::LoadSceneLevelStart, true);
  _currentLevel = button;
  co_await core::SceneLoader::UnloadSceneAsync(core::Scenes::Map);
  co_await LoadSceneWithCallback(*this, core::Scenes::Level);
  co_await OnLevelSceneLoaded();
}

engine::Task<> MapStage::OnLevelSceneLoaded() {
  MapStageRecordFunnel(Funnel::LoadSceneLevelComplete, true);
  core::SceneLoader::SetActiveScene(core::Scenes::Level);
  auto& loader = _services.Resolve<player_data::ChapterLoader>();
  auto args = std::make_shared<APStageArgs>();
  args->Chapter = _currentLevel.ChapterIndex;
  args->Level = _currentLevel.LevelId;
  std::string failure;
  try {
    auto background = MakeBackground(_currentLevel.ChapterIndex);
    // Without the economy file the level keeps its own moves and stars; a file that lacks the
    // level's row is a fault of the content.
    if (auto levels = loader.GetEconomy<level::LevelEconomy>()) {
      args->LevelData = levels->GetLevelData(_currentLevel.ChapterIndex, _currentLevel.LevelId);
      if (!args->LevelData) {
        throw std::runtime_error("No economy row of level " + std::to_string(args->Level));
      }
    }
    if (engine::Node* camera = FindBoardCamera()) {
      args->BackgroundView = &camera->Adopt(std::move(background));
    }
  } catch (const std::exception& error) {
    failure = error.what();
  }
  if (!failure.empty()) {
    // The level was paid for and cannot be played: its energy goes back.
    if (_currentLevel.EnergyCost > 0) {
      if (auto* wallet = _services.TryResolve<wallet::CurrenciesController>()) {
        const int energy =
            static_cast<int>(wallet->GetCurrency(level::RewardDataEntityTypes::Energy));
        co_await wallet->SetCurrency(wallet::CurrenciesController::FeatureType::Default,
                                     level::RewardDataEntityTypes::Energy,
                                     energy + _currentLevel.EnergyCost, true);
      }
    }
    co_await ReturnToMapAfterFailure(
        fmt::format("The level {} cannot be opened: {}", _currentLevel.LevelId, failure));
    co_return;
  }
  Deinit();
  StageLoaded(this, StageCallbackEventArgs{_callback, args});
}

std::unique_ptr<battle_view::BackgroundView> MapStage::MakeBackground(int chapter) {
  // The chapter's background asset names the scenery's picture ({"Sprite": ...}); a chapter
  // without one throws the loader's error.
  const auto description =
      _services.Resolve<player_data::ChapterLoader>().GetLevelBackgroundView(chapter);
  auto background = battle_view::MakeBackgroundView();
  if (description && description->is_object()) {
    if (auto found = description->find("Sprite");
        found != description->end() && found->is_string()) {
      background->BackSprite = found->get<std::string>();
    }
  }
  return background;
}

void MapStage::HandleNewPVPGame(core::PVPNewGameRequestedEvent&) { OpenPVPMatch(); }

engine::Task<> MapStage::OpenPVPMatch() {
  // The match-making screen found a rival: the match is played in the level scene.
  _popups.CloseAllPopups();
  _popups.ShowPopupByType(PopupType::Loading);
  for (auto type : {PopupType::MapHUD, PopupType::Level, PopupType::PVP_SelectionScreen,
                    PopupType::PVP_MainScreen}) {
    _popups.HidePopupByType(type);
  }
  MapStageRecordFunnel(Funnel::LoadSceneLevelStart, true);
  co_await core::SceneLoader::UnloadSceneAsync(core::Scenes::Map);
  co_await LoadSceneWithCallback(*this, core::Scenes::Level);
  MapStageRecordFunnel(Funnel::LoadSceneLevelComplete, true);
  core::SceneLoader::SetActiveScene(core::Scenes::Level);
  auto args = std::make_shared<PVPStageArgs>();
  std::string failure;
  try {
    // PVP matches stand on the scenery of the first chapter.
    auto background = MakeBackground(0);
    if (engine::Node* camera = FindBoardCamera()) {
      args->BackgroundView = &camera->Adopt(std::move(background));
    }
  } catch (const std::exception& error) {
    failure = error.what();
  }
  if (!failure.empty()) {
    co_await ReturnToMapAfterFailure("The PVP match cannot be opened: " + failure);
    co_return;
  }
  Deinit();
  StageLoaded(this, StageCallbackEventArgs{_callback, args});
}

engine::Task<> MapStage::ReturnToMapAfterFailure(std::string what) {
  // Nothing was handed over: the level scene goes, the player is told, and the map comes back
  // once the message is read. A new player's map opens the first level again at once, so
  // reloading before that would try again and again behind the Loading popup.
  spdlog::error("{}", what);
  co_await core::SceneLoader::UnloadSceneAsync(core::Scenes::Level);
  auto read = std::make_shared<core::Awaiter<>>();
  read->AddRef();
  _popups.ShowPopupByTypeAndArgs(
      PopupType::Simple,
      player_data::ErrorPopupUtils::ErrorSomethingWrongArgs([read] { read->Release(); }));
  co_await *read;
  // The map's services were set up for this visit and are set up again by the reload.
  Deinit();
  _bus.SendEvent(core::ReloadMapEvent{});
}

quests::QuestController* MapStage::QuestsIfOn() const {
  auto* features = _services.TryResolve<core::FeatureUtils>();
  if (!features || !features->IsQuestFeatureUnlocked()) return nullptr;
  return _services.TryResolve<quests::QuestController>();
}

void MapStage::Deinit() {
  TearDownMapServices(_services);
  if (auto* quests = QuestsIfOn()) quests->Deinit();
  if (_subscribed) {
    _bus.Remove(*this, &MapStage::HandleDeepLink);
    _bus.Remove(*this, &MapStage::HandleNewPVPGame);
    _subscribed = false;
  }
  if (auto* hud = _services.TryResolve<map::MapHudController>()) hud->DeInit();
  if (auto* map = _services.TryResolve<map::MapController>()) {
    map->DeInitialize();
    if (_mapInitialized) map->PageChanged.Remove(*this, &MapStage::OnPageChanged);
  }
  _mapInitialized = false;
}

}  // namespace app
