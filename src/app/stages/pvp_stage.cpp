/*
 * Runs a match from loading its level to handing control back to the map. Init keeps the callback
 * and subscribes to the bus, Show binds the exit requests and starts the level, and the
 * end-of-game event settles the kept record of the match. Leaving goes through ExitToMap, which
 * releases the battle, swaps the scenes and finally reports StageLoaded with the map's arguments.
 * The battle and its level model live and go together, and the match clock reads whatever battle
 * the stage holds at that moment. Init has to come before Show, because the stage's callback,
 * arguments and HUD are set there.
 */
#include "app/stages/pvp_stage.h"

#include "core/kept_match_result.h"

#include "core/save_utils.h"
#include "engine/files.h"

#include <spdlog/spdlog.h>

#include "app/stages/level_stage_common.h"
#include "app/stages/stage_controller.h"
#include "battle/loop/battle_events.h"
#include "core/app_events.h"
#include "core/audio/audio_manager.h"
#include "core/event_aggregator.h"
#include "core/events/battle_events.h"
#include "core/events/stage_events.h"
#include "core/features/feature_utils.h"
#include "core/pause.h"
#include "core/popups/popup_manager.h"
#include "core/scene_loader.h"
#include "engine/container.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "level/constants/action_stage_constants.h"
#include "level/economy/level_economy.h"
#include "level/model/view.h"
#include "level/pvp/pvp_level_model.h"
#include "level_ui/boosters/boosters_controller.h"
#include "player_data/content/chapter_loader.h"
#include "player_data/save/user_model.h"
#include "player_data/time_utils.h"
#include "pvp/engine/pvp_engine_services.h"
#include "pvp/engine/pvp_game_state_machine.h"
#include "pvp/hud/game_hud_slots_popup_pvp.h"
#include "pvp/hud/game_ui_controller_pvp.h"
#include "pvp/hud/pvp_disconnection_screen.h"
#include "quests/quest_controller.h"
#include "telemetry/analytics/analytics_manager.h"
#include "telemetry/attribution/apps_flyer_service.h"

namespace app {
namespace {

/// The match as the disconnection countdown reads it: the stage's battle and the running game.
class StageMatchClock final : public pvp::IPVPMatchClock {
 public:
  // Keeps the stage and not the battle, because the battle is replaced for each match while the
  // HUD goes on holding this same clock. Every getter therefore looks the battle up again and has
  // an answer for when there is none.
  explicit StageMatchClock(const PVPStage& stage) : _stage(stage) {}

  bool HasGame() const override { return Game() != nullptr; }
  bool IsStarted() const override {
    const auto game = Game();
    return game && game->GameState.Status != level::GameStatus::Created;
  }
  // An empty answer means there is no battle or no turn timer, which callers can tell apart from a
  // timer standing at zero.
  std::optional<double> TurnSecondsLeft() const override {
    const pvp::PVPGameStateMachine* battle = _stage.GameStateMachine();
    if (!battle || !battle->TurnTimer) return std::nullopt;
    return battle->TurnTimer->TimeLeftUnclamped().TotalSeconds();
  }
  double DisconnectionGracePeriodMs() const override {
    const auto game = Game();
    const int grace = game ? game->GameState.CurrentTurn.DisconnectionGracePeriodMs : 0;
    // A grace period of 0 or less counts as not given: 20000 is returned as it is, while 0, a
    // negative value or a missing game gives the default.
    return grace > 0 ? grace : level::kDefaultDisconnectionGracePeriodMs;
  }
  double SecondsLeftWhenSubmittingTurn() const override {
    const pvp::PVPGameStateMachine* battle = _stage.GameStateMachine();
    return battle ? battle->SecondsLeftWhenSubmittingTurn : 0;
  }
  double OpponentReadyTimeoutMs() const override {
    const auto game = Game();
    return game ? game->Game.OpponentReadyTimeoutMs : 0;
  }
  /// The match's own clock, which its ready wait and turn timer read.
  engine::DateTime ServerTime() const override {
    const pvp::PVPGameStateMachine* battle = _stage.GameStateMachine();
    return battle ? battle->MatchTime() : player_data::TimeUtils::CurrentTime();
  }

 private:
  // Null both without a battle and when the battle has no game yet, so callers need only one
  // check.
  std::shared_ptr<level::PVPGameModel> Game() const {
    const pvp::PVPGameStateMachine* battle = _stage.GameStateMachine();
    return battle ? battle->CurrentGameData() : nullptr;
  }

  const PVPStage& _stage;
};

}  // namespace

// The clock only stores the reference here, so it reads nothing from the stage while the stage is
// still being built.
PVPStage::PVPStage(engine::Container& services, PVPStageHooks hooks)
    : _services(services),
      _hooks(std::move(hooks)),
      _bus(services.Resolve<core::EventAggregator>()),
      _popups(services.Resolve<core::PopupManager>()),
      _matchClock(std::make_unique<StageMatchClock>(*this)) {}

// With a battle still held, this needs a current scheduler to pass it to; after Deinit nothing is
// left to release.
PVPStage::~PVPStage() { EndBattle(); }

level::LevelModel* PVPStage::GetLevelModel() const { return _levelModel.get(); }

engine::Task<> PVPStage::Init(std::shared_ptr<StageArgs> data, StageCallback callback) {
  _callback = std::move(callback);
  _args = std::dynamic_pointer_cast<PVPStageArgs>(data);
  // Null or foreign arguments end Init here, with the new callback kept but no HUD looked up and
  // nothing subscribed.
  if (!_args) co_return;
  _hud = _popups.GetPopupByType<pvp::GameHUDSlotsPopupPVP>(core::PopupType::PVP_GameHUD);
  // The countdown of a dropped player reads this match's timer.
  if (_hud) _hud->DisconnectionScreen().SetClock(_matchClock.get());
  // The flag keeps a repeated Init from adding the handlers twice, which would count one match end
  // as two.
  if (!_subscribed) {
    _bus.Add(*this, &PVPStage::OnFillColorBombStartValue);
    _bus.Add(*this, &PVPStage::OnShowEndGamePopup);
    _subscribed = true;
  }
  if (auto* quests = level_stage::QuestsIfOn(_services)) quests->Init();
}

engine::Task<> PVPStage::Show() {
  level_stage::CountShow(_showCounter);
  if (auto* ui = _services.TryResolve<pvp::GameUIControllerPVP>(); ui && !_requestsBound) {
    ui->ExitToMap.Add(*this, &PVPStage::ExitToMap);
    ui->OnCloseLevel.Add(*this, &PVPStage::ExitToMap);
    _requestsBound = true;
  }
  // The previous match left this true, and ExitToMap would ignore every request if it stayed so.
  _leaving = false;
  StartLevel();
  co_return;
}

void PVPStage::StartLevel() {
  // Releases a battle still held through the scheduler; assigning over it below would destroy it
  // on the spot.
  EndBattle();
  level::IPVPGameSource* games = pvp::PVPEngineServices::Current().Games;
  if (!games || !games->CurrentGameData()) throw std::logic_error("No PVP game to play");
  _battle = std::make_unique<pvp::PVPGameStateMachine>();
  // The server names the level; the loader takes plain resource names only.
  const std::string name = games->CurrentGameData()->Game.LevelId;
  _levelModel = _services.Resolve<player_data::ChapterLoader>().GetPVPLevelModel(name);
  _levelModel->Init(_bus, *games);
  // Marked only once the level is loaded and initialised, so a match whose level fails to load is
  // not told as unfinished later.
  MarkMatchUnfinished(true);
  if (_args) _levelModel->BackgroundView = dynamic_cast<level::IView*>(_args->BackgroundView);
  _levelModel->LevelId = kPVPLevelId;
  level::TemporaryDataContainer& data = _levelModel->TemporaryDataContainer();
  data.LevelId = kPVPLevelId;
  data.ChapterId = kPVPChapterId;
  data.LevelData = std::make_shared<level::LevelData>();
  data.BoostersBought.clear();
  data.CurrentThiefOffer = nullptr;
  level_stage::PlayLevelMusic(_levelModel->MusicName);
  _battle->Start(_levelModel.get());
  // The pointer leads to data of this match's level model, so it has to be set anew for each
  // match.
  if (auto* boosters = _services.TryResolve<level_ui::BoostersController>()) {
    boosters->SetLevelModelData(&_levelModel->TemporaryDataContainer());
  }
  if (_hud) _hud->EnableAutoplayButton(false);
  // Not awaited: Show completes while the start delay is still running.
  WaitAndStartLevel();
}

engine::Task<> PVPStage::WaitAndStartLevel() {
  co_await core::Pause::Delay(*this, level::ActionStageConstants::StartLevelMls);
  // Twice, as the match HUD expects: each sets its gauges up and answers with the start.
  _bus.SendEvent(core::OnStartLevel{});
  _bus.SendEvent(core::OnStartLevel{});
  _bus.SendEvent(core::LeveLStartDataUpdatedEvent{});
}

void PVPStage::OnFillColorBombStartValue(core::StartGameMessage&) {
  level_stage::AnnounceColorBombStart(_bus, _levelModel.get());
}

void PVPStage::MarkMatchUnfinished(bool unfinished) {
  // A match stopped before its result showed (the app killed) is told at the next start.
  if (unfinished) {
    core::KeptMatch::MarkBegun();
  } else {
    core::KeptMatch::Forget();
  }
}

void PVPStage::OnShowEndGamePopup(battle::GameEnded&) {
  // A result that pays stays kept until the result screen has paid it, which forgets it then.
  const auto kept = core::KeptMatch::Read();
  // The record is dropped when there is none, when it has no result, or when its result is not
  // marked Paid; only a paid result survives this handler.
  if (!kept || !kept->Result || !kept->Result->Paid) MarkMatchUnfinished(false);
  // Counted for the attribution milestones, which report the 3rd, 10th and 50th match.
  telemetry::AppsFlyerService::InvokePVPMatchCompleted();
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) analytics->AddPVPGameEnded();
  _bus.SendEvent(core::LevelEndDataUpdatedEvent{});
}

void PVPStage::ExitToMap(bool) {
  // Two signals lead here, so a second request during the same exit must not tear the match down
  // again.
  if (_leaving) return;
  _leaving = true;
  // Left by the player (a surrender, or after the result): nothing to tell later.
  MarkMatchUnfinished(false);
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) analytics->AddPVPGameEnded();
  if (_battle) _battle->IsGameFinished = true;
  if (_hooks.LeaveMatch) _hooks.LeaveMatch();
  _services.Resolve<player_data::UserModel>().ResetBoosters();
  _popups.CloseAllPopups();
  // Shown after CloseAllPopups, which would otherwise close it along with the rest.
  _popups.ShowPopupByType(core::PopupType::Loading);
  // Has to precede LeaveForMap, whose EndBattle moves the model out and would leave nothing here
  // to deinitialise.
  if (_levelModel) _levelModel->DeInit();
  // Not awaited, so the HUD is hidden and the exit event sent while the scenes are still changing.
  LeaveForMap();
  _popups.HidePopupByType(core::PopupType::PVP_GameHUD);
  _bus.SendEvent(core::ExitGameModeEvent(core::ExitGameModeEvent::Mode::PVP));
}

engine::Task<> PVPStage::LeaveForMap() {
  // The battle lets go of the scene's views before the scene goes.
  EndBattle();
  co_await core::SceneLoader::UnloadSceneAsync(core::Scenes::Level);
  co_await LoadSceneWithCallback(*this, core::Scenes::Map);
  co_await OnMapLoaded();
}

engine::Task<> PVPStage::OnMapLoaded() {
  core::SceneLoader::SetActiveScene(core::Scenes::Map);
  // Unbinds the match before the next stage is told to start; EndBattle inside it finds nothing,
  // as LeaveForMap has already released the battle.
  Deinit();
  if (_hooks.RefreshMedalTrack) {
    try {
      co_await _hooks.RefreshMedalTrack();
    } catch (const engine::Cancelled&) {
      throw;
    } catch (const std::exception& failure) {
      // The map shows without a fresh track rather than never.
      spdlog::error("The medal track could not be refreshed after the match: {}", failure.what());
    }
  }
  auto next = std::make_shared<MapStageArgs>();
  next->IsStartingNextLevel = false;
  next->IsTransitingNextChapter = false;
  next->IsPvp = true;
  StageLoaded(this, StageCallbackEventArgs{_callback, next});
}

// Can be called repeatedly: the moves leave both pointers null, so later calls return at once and
// the match clock falls back to its defaults. Unsubscribing happens immediately, so the battle
// gets no more events while it waits to be destroyed.
void PVPStage::EndBattle() {
  if (!_battle) return;
  _battle->UnSubscribe();
  // The battle may be inside one of its own handlers: it goes at the end of the frame, and the
  // level it plays with it.
  engine::Scheduler::Current().DestroyLater(std::move(_battle));
  if (_levelModel) engine::Scheduler::Current().DestroyLater(std::move(_levelModel));
}

void PVPStage::Deinit() {
  if (auto* ui = _services.TryResolve<pvp::GameUIControllerPVP>(); ui && _requestsBound) {
    ui->OnCloseLevel.Remove(*this, &PVPStage::ExitToMap);
    ui->ExitToMap.Remove(*this, &PVPStage::ExitToMap);
    _requestsBound = false;
  }
  // The match's own HUD is not in this list, since ExitToMap hides it.
  for (auto type : {core::PopupType::Win, core::PopupType::PreLoose, core::PopupType::Loose,
                    core::PopupType::GameHUD, core::PopupType::PVP_Pause}) {
    _popups.HidePopupByType(type);
  }
  if (_subscribed) {
    _bus.Remove(*this, &PVPStage::OnFillColorBombStartValue);
    _bus.Remove(*this, &PVPStage::OnShowEndGamePopup);
    _subscribed = false;
  }
  EndBattle();
  if (auto* quests = level_stage::QuestsIfOn(_services)) quests->Deinit();
}

}  // namespace app
