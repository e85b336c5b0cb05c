/*
 * Plays one level from its loading to the return to the map. Init takes the arguments and listens
 * on the event bus, Show connects the player's exit and restart requests, and StartLevel builds
 * the level model and the battle that runs on it. Battle events then drive two things: a won level
 * is saved early and refreshed while the thief runs, and the final record shows the result popup
 * and is written to the progress. A restart reloads the level scene and runs StartLevel again,
 * while an exit goes through LeaveForMap, which calls Deinit and hands the map's arguments to the
 * next stage.
 */
#include "app/stages/ap_stage.h"

#include "core/features/feature_utils.h"
#include "level/constants/action_stage_constants.h"
#include "quests/quest_controller.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "app/stages/level_scene.h"
#include "app/stages/level_stage_common.h"
#include "app/stages/map_meta_setup.h"
#include "battle/attacks/attack_events.h"
#include "battle/loop/battle_events.h"
#include "battle/loop/game_state_machine.h"
#include "battle/outcome/thief_offer_manager.h"
#include "battle/outcome/win_forecast.h"
#include "battle/setup/difficulty.h"
#include "battle_view/background_view.h"
#include "battle_view/view_catalog.h"
#include "core/app_events.h"
#include "core/audio/audio_manager.h"
#include "core/awaiter.h"
#include "core/event_aggregator.h"
#include "core/events/battle_events.h"
#include "core/events/stage_events.h"
#include "core/pause.h"
#include "core/popups/popup_manager.h"
#include "core/scene_loader.h"
#include "engine/container.h"
#include "level/economy/level_economy.h"
#include "level/model/level_ids.h"
#include "level/model/level_model.h"
#include "level/model/view.h"
#include "level_ui/game_hud_popup.h"
#include "level_ui/game_ui_controller.h"
#include "level_ui/level_telemetry.h"
#include "level_ui/slots/slots_popup.h"
#include "player_data/content/chapter_loader.h"
#include "player_data/error_popups.h"
#include "player_data/level_progress.h"
#include "player_data/save/user_model.h"
#include "store/piggy/piggy_controller.h"
#include "store/shop/energy_shop_args.h"
#include "telemetry/analytics/action_phase_data.h"
#include "telemetry/analytics/analytics_manager.h"
#include "wallet/currencies_controller.h"

namespace app {
namespace {

/// A level id's chapter: the first three of its six digits.
int ChapterOf(int levelId) { return levelId / 1000; }

}  // namespace

APStage::APStage(engine::Container& services)
    : _services(services),
      _bus(services.Resolve<core::EventAggregator>()),
      _popups(services.Resolve<core::PopupManager>()) {}

// Covers a stage destroyed in mid-battle; after an earlier EndBattle this does nothing.
APStage::~APStage() { EndBattle(); }

// Arguments of another type leave _args null and end the call before anything is subscribed;
// StartLevel then returns at once as well.
engine::Task<> APStage::Init(std::shared_ptr<StageArgs> data, StageCallback callback) {
  _callback = std::move(callback);
  _args = std::dynamic_pointer_cast<APStageArgs>(data);
  if (!_args) co_return;
  // The flag pairs these handlers with their removal in Deinit, so a second Init without a Deinit
  // between does not add them again.
  if (!_subscribed) {
    _bus.Add(*this, &APStage::OnShowEndGamePopup);
    _bus.Add(*this, &APStage::OnFillColorBombStartValue);
    _bus.Add(*this, &APStage::OnGoalMet);
    _bus.Add(*this, &APStage::OnThiefStrikesLeft);
    _bus.Add(*this, &APStage::OnScoreChanged);
    _bus.Add(*this, &APStage::OnSkipThief);
    _subscribed = true;
  }
  if (auto* quests = level_stage::QuestsIfOn(_services)) quests->Init();
}

engine::Task<> APStage::Show() {
  level_stage::CountShow(_showCounter);
  auto& ui = _services.Resolve<level_ui::GameUIController>();
  // These requests have a flag of their own because they are bound here and not in Init: Deinit
  // can then undo either set alone. Both ways of leaving the level end in ExitToMap.
  if (!_requestsBound) {
    ui.ExitToMap.Add(*this, &APStage::ExitToMap);
    ui.OnCloseLevel.Add(*this, &APStage::ExitToMap);
    ui.OnRestartLevel.Add(*this, &APStage::OnRestartLevel);
    _requestsBound = true;
  }
  _startNextLevel = false;
  co_await StartLevel();
}

// Each positive value replaces the model's own, field by field; zero or less keeps it. With a turn
// count of 25 and a first star score of 0, the level gets 25 turns and its own Scores1. It has to
// run before the battle is started on the model.
void APStage::OverrideTurnsCountAndStarsFromEconomy(level::LevelModel& levelModel,
                                                    const level::LevelData& levelData) {
  if (levelData.TurnCount() > 0) levelModel.LooseProvider().TurnsCount = levelData.TurnCount();
  if (levelData.ScoreStar1() > 0) levelModel.Stars.Scores1 = levelData.ScoreStar1();
  if (levelData.ScoreStar2() > 0) levelModel.Stars.Scores2 = levelData.ScoreStar2();
  if (levelData.ScoreStar3() > 0) levelModel.Stars.Scores3 = levelData.ScoreStar3();
}

// One building for every five level numbers, counted from 0: level 4 gives none, 5 to 9 give 0,
// and 10 gives 10 / 5 - 1 = 1. Without the first check, levels 0 to 4 would give -1.
std::optional<int> APStage::BuildingForLevelNumber(int levelNumber) {
  if (levelNumber < 5) return std::nullopt;
  return levelNumber / 5 - 1;
}

// Serves both the first start and every restart. The order matters: the model and its temporary
// data are filled first, the battle gets them next, and the start events go out last.
engine::Task<> APStage::StartLevel() {
  if (!_args) co_return;
  const int chapter = _args->Chapter;
  const int levelId = _args->Level;
  auto& loader = _services.Resolve<player_data::ChapterLoader>();
  auto& progress = _services.Resolve<player_data::LevelsProgressController>();

  // The old battle was given a plain pointer to the model, so it stops listening before the model
  // is replaced.
  EndBattle();
  std::string failure;
  // C++ does not allow co_await inside a catch block, so the error's text is carried out to the
  // check below. A null model without an exception is reported as "no level model".
  try {
    _levelModel = loader.GetLevelModel(levelId, chapter);
  } catch (const std::exception& error) {
    failure = error.what();
  }
  if (!_levelModel) {
    co_await ReturnToMapAfterFailure(failure.empty() ? "no level model" : std::move(failure));
    co_return;
  }
  if (_args->LevelData) OverrideTurnsCountAndStarsFromEconomy(*_levelModel, *_args->LevelData);
  // Null when there is no background or when it does not implement IView.
  _levelModel->BackgroundView = dynamic_cast<level::IView*>(_args->BackgroundView);
  _levelModel->LevelId = levelId;
  level::TemporaryDataContainer& data = _levelModel->TemporaryDataContainer();
  data.LevelId = levelId;
  data.ChapterId = chapter;
  data.LevelData = _args->LevelData;
  data.BoostersBought.clear();
  if (auto moves = loader.GetEconomy<level::MovesBuyEconomy>()) {
    _levelModel->LooseProvider().SetMovesBuy(moves->GetChapterMovesBuy(chapter));
  }
  // Read before this play can be completed, so it holds the stars of earlier plays.
  data.PreviousStarsCollected = progress.GetStars(levelId);
  auto* features = _services.TryResolve<core::FeatureUtils>();
  // An offer needs the feature switched on, a registered manager and level data. If one of them is
  // missing, the offer is set to null.
  auto* thief = features && features->IsThiefOfferEnabled()
                    ? _services.TryResolve<battle::ThiefOfferManager>()
                    : nullptr;
  if (thief && _args->LevelData) {
    thief->Initialize(*_levelModel);
    data.CurrentThiefOffer = thief->GetThiefOfferForLevel(*_args->LevelData, true);
  } else {
    data.CurrentThiefOffer = nullptr;
  }
  level_stage::PlayLevelMusic(_levelModel->MusicName);

  // Cleared before the battle starts, so its events do not meet the last attempt's state. A count
  // of -1 means that no strikes have been announced yet.
  _keepingWin = false;
  _thiefStrikesLeft = -1;
  _battle = std::make_unique<battle::GameStateMachine>();
  // The battle gets a plain pointer; the model stays in the stage's hands and has to last as long
  // as the battle uses it.
  _battle->Start(_levelModel.get(), levelId);
  progress.LastPlayedLevel(levelId);
  if (auto* hud = _popups.GetPopupByType<level_ui::GameHUDPopup>(core::PopupType::GameHUD)) {
    hud->EnableAutoplayButton(false);
  }
  co_await WaitAndStartLevel();
}

engine::Task<> APStage::ReturnToMapAfterFailure(std::string what) {
  // The level cannot be played: the player is told and the map comes back.
  // The map comes back when the player has read it: a new player's map opens the first level
  // again at once, which must not turn into a loop.
  spdlog::error("The level {} cannot be started: {}", _args->Level, what);
  _startNextLevel = false;
  _transitNextChapter = false;
  auto read = std::make_shared<core::Awaiter<>>();
  // Taken before the popup is shown, so the wait below holds until the popup's callback releases
  // it. The callback shares the awaiter's ownership and keeps it alive for that long.
  read->AddRef();
  _popups.ShowPopupByTypeAndArgs(
      core::PopupType::Simple,
      player_data::ErrorPopupUtils::ErrorSomethingWrongArgs([read] { read->Release(); }));
  co_await *read;
  co_await LeaveForMap();
}

// The battle already exists during this delay; listeners hear of the level's start only after it.
engine::Task<> APStage::WaitAndStartLevel() {
  co_await core::Pause::Delay(*this, level::ActionStageConstants::StartLevelMls);
  _bus.SendEvent(core::OnStartLevel{});
  _bus.SendEvent(core::LeveLStartDataUpdatedEvent{});
}

void APStage::OnFillColorBombStartValue(core::StartGameMessage&) {
  level_stage::AnnounceColorBombStart(_bus, _levelModel.get());
}

void APStage::OnShowEndGamePopup(battle::GameEnded& record) {
  if (record.Win && _keepingWin && _args) {
    // The win has paid the thief's gold already: what is kept from now on is the result alone,
    // until its completion below forgets it.
    _keepingWin = false;
    // Replaces the forecast with the real stars and score. A failed save is only logged, so the
    // player still gets the result popup.
    try {
      _services.Resolve<player_data::LevelsProgressController>().KeepWonLevel(
          {.LevelId = _args->Level, .Stars = record.StarsCount, .Score = record.ScoreCount});
    } catch (const std::exception& failure) {
      spdlog::error("The won level could not be kept: {}", failure.what());
    }
  }
  // Not awaited: the coroutine takes its own copy of the record, as it may outlast the event that
  // this reference points to.
  ShowEndGamePopup(record);
}

void APStage::OnGoalMet(battle::StartThiefEvent&) {
  if (!_args || !_levelModel) return;
  // The thief's run and the result screens take a while; a stop during them (the app killed)
  // must not take the win away. The next map start completes the kept win.
  _keepingWin = true;
  KeepForecastWin(_levelModel->TemporaryDataContainer().SkipThief);
}

void APStage::OnThiefStrikesLeft(battle::ThiefStrikesLeftEvent& event) {
  // Stored even when no win is being kept, so that a forecast made later starts from the right
  // count.
  _thiefStrikesLeft = event.Count;
  if (_keepingWin && _levelModel) {
    KeepForecastWin(_levelModel->TemporaryDataContainer().SkipThief);
  }
}

void APStage::OnScoreChanged(battle::ScoreCountChanged&) {
  // While the run strikes, a strike's points come in two parts (the hit, then the jump); the
  // run says when one has landed whole. Before and after the strikes every point is the level's.
  if (!_keepingWin || !_levelModel || _thiefStrikesLeft > 0) return;
  KeepForecastWin(_levelModel->TemporaryDataContainer().SkipThief);
}

void APStage::OnSkipThief(core::SkipThiefEvent&) {
  // Passes true outright, so the result does not depend on whether the model's SkipThief has been
  // set by the time this event arrives.
  if (_keepingWin && _levelModel) KeepForecastWin(true);
}

// Saves the whole expected result anew on each call: stars, score, thief gold and piggy coins. It
// uses _args and _levelModel unchecked; OnGoalMet raises _keepingWin only when both are set, and
// the other callers test that flag.
void APStage::KeepForecastWin(bool skipped) {
  const battle::WinForecast forecast =
      battle::ForecastWin(*_levelModel, _thiefStrikesLeft, skipped);
  try {
    _services.Resolve<player_data::LevelsProgressController>().KeepWonLevel(
        {.LevelId = _args->Level,
         .Stars = forecast.Stars,
         .Score = forecast.Score,
         .ThiefGold = forecast.ThiefGold,
         .PiggyCoins = forecast.Gold});
  } catch (const std::exception& failure) {
    spdlog::error("The won level could not be kept: {}", failure.what());
  }
}

engine::Task<> APStage::ShowEndGamePopup(battle::GameEnded record) {
  // The popup comes first, so the player does not wait for the progress to be saved.
  _popups.ShowPopupByTypeAndArgs(record.Win ? core::PopupType::Win : core::PopupType::Loose,
                                 record);
  try {
    // Cancellation is caught first and passed on, so a stopped task ends as cancelled and is not
    // logged as a failed result.
    co_await ApplyLevelProgress(record);
  } catch (const engine::Cancelled&) {
    throw;
  } catch (const std::exception& failure) {
    spdlog::error("The level's result could not be applied: {}", failure.what());
  }
}

engine::Task<> APStage::ApplyLevelProgress(battle::GameEnded record) {
  if (!_args) co_return;
  const int levelId = _args->Level;
  auto& progress = _services.Resolve<player_data::LevelsProgressController>();
  auto& user = _services.Resolve<player_data::UserModel>();
  auto* difficulty = _services.TryResolve<battle::DifficultySystemController>();
  auto* losses = _services.TryResolve<battle::LooseLevelDataController>();
  if (!record.Win) {
    // Equal only on the player's furthest level, so losing a replay of an earlier one leaves the
    // difficulty alone.
    if (difficulty && progress.LastPassedLevel() == levelId) {
      difficulty->IncreaseLoseProgression(_args->Chapter, false);
    }
    if (losses) losses->LevelLoose(levelId);
    if (auto* analytics = level_ui::LevelAnalytics()) {
      // The counters and the remaining missions are filled in before the failed event is added.
      level_ui::CopyBattleCounters(*analytics);
      analytics->Event_GameAction_Total(false);
      if (_levelModel) {
        analytics->ActionPhaseAnalytics().MissionParameters =
            level::LevelUtils::GetMissionsRemainingData(*_levelModel);
      }
      analytics->AddLevelFailedEvent();
    }
    _bus.SendEvent(core::LevelEndDataUpdatedEvent{});
    co_return;
  }
  if (losses) losses->LevelWon(levelId);
  // Has to be compared before CompleteLevel below, which can move the last passed level on.
  if (difficulty && progress.LastPassedLevel() == levelId) difficulty->ClearLoseProgression();
  // The piggy bank tags the level's coins with the id of the level-won event.
  std::string wonEventId;
  if (auto* analytics = level_ui::LevelAnalytics()) {
    level_ui::CopyBattleCounters(*analytics);
    analytics->Event_GameAction_Total(true);
    wonEventId = analytics->AddLevelWonEvent(telemetry::LevelWonData{.LevelId = record.LevelId,
                                                                     .LevelName = record.LevelName,
                                                                     .Score = record.ScoreCount,
                                                                     .Gold = record.GoldCount,
                                                                     .Stars = record.StarsCount});
  }
  // Comes after the analytics because it needs their event id, which stays empty when there are
  // none.
  if (auto* piggy = _services.TryResolve<store::PiggyController>(); piggy && piggy->IsEnabled()) {
    piggy->AddCoins(record.GoldCount, wonEventId, "level_end");
  }
  co_await progress.CompleteLevel(levelId, record.StarsCount, record.ScoreCount);
  // Reached only when CompleteLevel has finished; an exception there skips this line and leaves
  // the kept win stored.
  ForgetKeptWin();
  // Taken from the saved progress and not from the level just played, so replaying an early level
  // does not set the building back. Number 10 stores "1"; number 3 stores nothing.
  const int number = level::Validate2Utils::ConvertLevelIdToNumber(user.GetLastLevelPassedId() - 1);
  if (const auto building = BuildingForLevelNumber(number)) {
    user.SetLastBuildingOpenedId(std::to_string(*building));
  }
  // Sent last, so listeners find the level and the building already recorded.
  _bus.SendEvent(core::LevelEndDataUpdatedEvent{});
}

void APStage::OnRestartLevel() { RestartOrOfferEnergy(); }

// The flag drops first, so a late score event cannot save the win again. Errors stay in here,
// which lets a restart or an exit carry on.
void APStage::ForgetKeptWin() {
  // A win completed, or given up by the player's restart or quit: nothing is left to complete.
  _keepingWin = false;
  try {
    _services.Resolve<player_data::LevelsProgressController>().ForgetWonLevel();
  } catch (const std::exception& failure) {
    spdlog::error("The kept win could not be forgotten: {}", failure.what());
  }
}

engine::Task<> APStage::RestartOrOfferEnergy() {
  if (!HasEnergyForRestart()) {
    // Not enough energy to pay again: the energy shop first, and the map when it stays short.
    if (_popups.GetPopupByType(core::PopupType::EnergyShop)) {
      co_await _popups.ShowAndWait(core::PopupType::EnergyShop,
                                   store::EnergyShopArgs{.EnergyNeeded = RestartEnergyCost()});
    }
    // The balance is read again after the shop. With a cost of 5 and a balance of 3, buying 2
    // restarts the level and buying nothing leads to the map. If no energy shop popup exists, this
    // check goes straight to the map.
    if (!HasEnergyForRestart()) {
      ExitToMap(false);
      co_return;
    }
  }
  co_await DoRestartLevel();
}

// Without level data a restart is free.
int APStage::RestartEnergyCost() const {
  return _args && _args->LevelData ? _args->LevelData->EnergyCost() : 0;
}

bool APStage::HasEnergyForRestart() const {
  auto* wallet = _services.TryResolve<wallet::CurrenciesController>();
  // A missing wallet counts as enough, and so does a balance equal to the cost.
  return !wallet ||
         wallet->GetCurrency(level::RewardDataEntityTypes::Energy) >= RestartEnergyCost();
}

engine::Task<> APStage::DoRestartLevel() {
  // A spin still turning is paid before the machine goes, as its own closing would pay it.
  if (auto* slots = _popups.GetPopupByType<level_ui::SlotsPopup>(core::PopupType::Slots)) {
    slots->ForceClose();
  }
  _popups.CloseAllPopups();
  _popups.ShowPopupByType(core::PopupType::Loading);
  EndBattle();
  ForgetKeptWin();
  // The background lives on the level scene, which is made anew: the new scene gets a copy.
  std::unique_ptr<battle_view::BackgroundView> background;
  if (auto* old =
          _args ? dynamic_cast<battle_view::BackgroundView*>(_args->BackgroundView) : nullptr) {
    background = battle_view::MakeBackgroundView();
    background->BackSprite = old->BackSprite;
    background->TopSprite = old->TopSprite;
    background->FieldSprite = old->FieldSprite;
    background->AlphaTopHudSprite = old->AlphaTopHudSprite;
  }
  // The old view goes with its scene, so the pointer is cleared before the unload. It stays null
  // if the new scene has no board camera.
  if (_args) _args->BackgroundView = nullptr;
  // A restart costs the level's energy again (a cost of 0 writes the balance back).
  co_await PayLevelEnergy(_services,
                          _args && _args->LevelData ? _args->LevelData->EnergyCost() : 0);
  co_await core::SceneLoader::UnloadSceneAsync(core::Scenes::Level);
  co_await LoadSceneWithCallback(*this, core::Scenes::Level);
  core::SceneLoader::SetActiveScene(core::Scenes::Level);
  if (engine::Node* camera = FindBoardCamera(); camera && background && _args) {
    // The camera owns the copy and _args only points to it. This must precede StartLevel, which
    // hands the view to the new model.
    _args->BackgroundView = &camera->Adopt(std::move(background));
  }
  co_await StartLevel();
  if (auto* analytics = level_ui::LevelAnalytics()) {
    analytics->ActionPhaseAnalytics().LevelReplayed = true;
  }
}

void APStage::ExitToMap(bool startNextLevel) {
  auto& user = _services.Resolve<player_data::UserModel>();
  user.ResetBoosters();
  ForgetKeptWin();
  _popups.CloseAllPopups();
  _popups.ShowPopupByType(core::PopupType::Loading);
  auto& progress = _services.Resolve<player_data::LevelsProgressController>();
  const int levelId = _args ? _args->Level : 0;
  const int highest = progress.LastPassedLevel();
  // Leaving level 101020 with 101021 as the highest starts the next level; with 102001 as the
  // highest it moves to the next chapter, as 102 = 101 + 1. Leaving a replayed 101005 with 101021
  // as the highest does neither.
  _startNextLevel = startNextLevel && highest == levelId + 1;
  _transitNextChapter = startNextLevel && ChapterOf(highest) == ChapterOf(levelId) + 1;
  // Both flags must be set by now, as LeaveForMap copies them into the map's arguments. It is not
  // awaited, so the lines below do not wait for the map to load.
  LeaveForMap();
  _popups.HidePopupByType(core::PopupType::GameHUD);
  _bus.SendEvent(core::ExitGameModeEvent(core::ExitGameModeEvent::Mode::PVE));
  core::RefreshInventoryEvent inventory;
  inventory.Delay = 1000;
  _bus.SendEvent(inventory);
  core::RefreshEconomyBalanceEvent balance;
  balance.Delay = 1000;
  _bus.SendEvent(balance);
}

engine::Task<> APStage::LeaveForMap() {
  // The battle lets go of the scene's views before the scene goes.
  EndBattle();
  co_await core::SceneLoader::UnloadSceneAsync(core::Scenes::Level);
  co_await LoadSceneWithCallback(*this, core::Scenes::Map);
  core::SceneLoader::SetActiveScene(core::Scenes::Map);
  // The stage lets go of the bus and the UI before StageLoaded passes control on, so it no longer
  // reacts once the map stage takes over.
  Deinit();
  auto next = std::make_shared<MapStageArgs>();
  next->IsStartingNextLevel = _startNextLevel;
  next->IsTransitingNextChapter = _transitNextChapter;
  next->IsPvp = false;
  StageLoaded(this, StageCallbackEventArgs{_callback, next});
}

// May be called repeatedly: the move below leaves _battle null, and the next call returns at once.
void APStage::EndBattle() {
  if (!_battle) return;
  // Done now because the destruction is put off; until then the battle would still answer events.
  _battle->UnSubscribe();
  // The battle may be inside one of its own handlers: it goes at the end of the frame.
  engine::Scheduler::Current().DestroyLater(std::move(_battle));
}

// Undoes Init and Show. Each flag is cleared with its handlers, so a second call removes nothing
// twice and a later Init can subscribe again.
void APStage::Deinit() {
  if (_requestsBound) {
    auto& ui = _services.Resolve<level_ui::GameUIController>();
    ui.OnCloseLevel.Remove(*this, &APStage::ExitToMap);
    ui.ExitToMap.Remove(*this, &APStage::ExitToMap);
    ui.OnRestartLevel.Remove(*this, &APStage::OnRestartLevel);
    _requestsBound = false;
  }
  // The result and pause popups live in the Popups scene, so unloading the level scene does not
  // take them away.
  for (auto type : {core::PopupType::Win, core::PopupType::PreLoose, core::PopupType::Loose,
                    core::PopupType::GameHUD, core::PopupType::Pause}) {
    _popups.HidePopupByType(type);
  }
  if (_subscribed) {
    _bus.Remove(*this, &APStage::OnShowEndGamePopup);
    _bus.Remove(*this, &APStage::OnFillColorBombStartValue);
    _bus.Remove(*this, &APStage::OnGoalMet);
    _bus.Remove(*this, &APStage::OnThiefStrikesLeft);
    _bus.Remove(*this, &APStage::OnScoreChanged);
    _bus.Remove(*this, &APStage::OnSkipThief);
    _subscribed = false;
  }
  if (auto* quests = level_stage::QuestsIfOn(_services)) quests->Deinit();
  EndBattle();
}

}  // namespace app
