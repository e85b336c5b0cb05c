/*
 * Ties one level run to its popups in both directions. Initialize subscribes to the bus and to the
 * popups' signals and hands the level model to the parts that read it; Unsubscribe removes those
 * bindings and hands out null in its place. In between, battle events arrive over the bus and
 * become popup calls, while the player's answers leave as bus messages or through the public
 * signals. The HUD is looked up by type for each update rather than kept, and an update is skipped
 * when there is none. OnStartLevel relies on _levelModel, which is set only between the two calls.
 */
#include "level_ui/game_ui_controller.h"

#include "battle/attacks/attack_events.h"
#include "battle/loop/battle_events.h"
#include "battle/outcome/outcome_events.h"
#include "battle_view/combo_events.h"
#include "core/app_events.h"
#include "core/event_aggregator.h"
#include "core/events/battle_events.h"
#include "core/events/stage_events.h"
#include "core/features/feature_utils.h"
#include "core/popups/popup_manager.h"
#include "level/economy/level_economy.h"
#include "level/model/level_model.h"
#include "level_ui/avatar_anim_trigger_controller.h"
#include "level_ui/boosters/booster_holder_view.h"
#include "level_ui/boosters/boosters_controller.h"
#include "level_ui/color_bomb/color_bomb_controller.h"
#include "level_ui/fix_gate_popup.h"
#include "level_ui/game_hud_popup.h"
#include "level_ui/level_popup.h"
#include "level_ui/level_telemetry.h"
#include "level_ui/loose_popup.h"
#include "level_ui/pause_popup.h"
#include "level_ui/pre_loose_controller.h"
#include "level_ui/pre_loose_popup.h"
#include "level_ui/win_popup.h"
#include "level_ui/win_quest_check.h"
#include "player_data/save/user_model.h"
#include "telemetry/analytics/action_phase_data.h"
#include "telemetry/analytics/analytics_manager.h"

namespace level_ui {

// Nothing is subscribed yet; that waits for Initialize. The four pointers may be null and are
// tested before use, while the references must outlive this object. The colour bomb controller
// shares the same bus.
GameUIController::GameUIController(core::PopupManager& popups, core::EventAggregator& bus,
                                   player_data::UserModel& user, PreLooseController& preLoose,
                                   PausePopupController& pause, BoostersController* boosters,
                                   AvatarAnimTriggerController* avatar,
                                   core::FeatureUtils* features, IWinQuestCheck* quests)
    : _popups(popups),
      _bus(bus),
      _user(user),
      _preLoose(preLoose),
      _pause(pause),
      _boosters(boosters),
      _avatar(avatar),
      _features(features),
      _quests(quests),
      _colorBomb(std::make_unique<ColorBombController>(bus)) {}

// Defined here rather than in the header because ColorBombController is only forward-declared
// there, and unique_ptr needs the complete type to delete it.
GameUIController::~GameUIController() = default;

// Handlers are added unconditionally, so each call must be matched by Unsubscribe before the next
// run begins.
void GameUIController::Initialize(level::LevelModel& levelModel) {
  _bus.Add(*this, &GameUIController::SetTurnText);
  _bus.Add(*this, &GameUIController::UpdateScoreHud);
  _bus.Add(*this, &GameUIController::HandleShowShufflePopup);
  _bus.Add(*this, &GameUIController::HandleCombos);
  _bus.Add(*this, &GameUIController::StartLevel);
  _bus.Add(*this, &GameUIController::OpenPreLoosePopup);
  _bus.Add(*this, &GameUIController::OpenFixGatePopup);
  auto* hud = _popups.GetPopupByType<GameHUDPopup>(core::PopupType::GameHUD);
  // The gauge needs a HUD to draw on; without one the rest of the run is still wired up.
  if (hud) _colorBomb->Init(*hud);
  _pause.ExitGameClicked.Add(*this, &GameUIController::OnExitGame);
  _pause.RestartGameClicked.Add(*this, &GameUIController::OnRestartClicked);
  BindFixGatePopup(true);
  BindEndPopups(true);
  if (auto* start = _popups.GetPopupByType<StartLevelPopup>(core::PopupType::StartLevel)) {
    start->OnPlay.Add(*this, &GameUIController::OnStartLevel);
  }
  // Level data is optional: when the container holds none, the pause menu is told nothing about
  // this run.
  if (const auto& levelData = levelModel.TemporaryDataContainer().LevelData) {
    _pause.SetLevelInfo(*levelData, &levelModel);
  }
  _subscribed = true;
  _levelModel = &levelModel;
  // The bar's prices and targets follow this run; a selection left from the run before is gone.
  if (_boosters) _boosters->SetLevelModelData(&levelModel.TemporaryDataContainer());
  SetOffersLevel(&levelModel);
  // The HUD takes its level as a pointer, so _levelModel must already be set at this point; any
  // earlier and the HUD would be handed null.
  _popups.ShowPopupByTypeAndArgs(core::PopupType::GameHUD, _levelModel);
  if (hud) {
    if (BoosterHolderView* bar = hud->BoosterHolder()) bar->UpdateLevelModel(&levelModel);
    if (_avatar) _avatar->Init(*hud);
  }
}

void GameUIController::Unsubscribe() {
  // Makes a second call, or one before Initialize, do nothing. The flag drops first, so a nested
  // call returns here too.
  if (!_subscribed) return;
  _subscribed = false;
  _bus.Remove(*this, &GameUIController::SetTurnText);
  _bus.Remove(*this, &GameUIController::UpdateScoreHud);
  _bus.Remove(*this, &GameUIController::HandleShowShufflePopup);
  _bus.Remove(*this, &GameUIController::HandleCombos);
  _bus.Remove(*this, &GameUIController::StartLevel);
  _bus.Remove(*this, &GameUIController::OpenPreLoosePopup);
  _bus.Remove(*this, &GameUIController::OpenFixGatePopup);
  BindEndPopups(false);
  BindFixGatePopup(false);
  // The popups are looked up again, and each Remove must name the same method that Initialize
  // added.
  if (auto* start = _popups.GetPopupByType<StartLevelPopup>(core::PopupType::StartLevel)) {
    start->OnPlay.Remove(*this, &GameUIController::OnStartLevel);
  }
  _pause.ExitGameClicked.Remove(*this, &GameUIController::OnExitGame);
  _pause.RestartGameClicked.Remove(*this, &GameUIController::OnRestartClicked);
  // The run's model goes with the level stage: nothing may keep pointing at it.
  _levelModel = nullptr;
  if (_boosters) _boosters->SetLevelModelData(nullptr);
  SetOffersLevel(nullptr);
  if (auto* hud = _popups.GetPopupByType<GameHUDPopup>(core::PopupType::GameHUD)) {
    if (BoosterHolderView* bar = hud->BoosterHolder()) bar->UpdateLevelModel(nullptr);
  }
  if (_avatar) _avatar->DeInit();
  // Runs even if Initialize found no HUD and so never called Init on the gauge.
  _colorBomb->Unsubscribe();
}

// Losing and winning share the restart and cancel answers; only the win popup also reports that it
// was shown. Adding and removing sit side by side because a signal bound in one branch but
// forgotten in the other would stay bound after the run.
void GameUIController::BindEndPopups(bool bind) {
  if (auto* loose = _popups.GetPopupByType<LoosePopup>(core::PopupType::Loose)) {
    if (bind) {
      loose->OnRestart.Add(*this, &GameUIController::OnRestartClicked);
      loose->OnCancel.Add(*this, &GameUIController::OnCancelRestart);
    } else {
      loose->OnRestart.Remove(*this, &GameUIController::OnRestartClicked);
      loose->OnCancel.Remove(*this, &GameUIController::OnCancelRestart);
    }
  }
  if (auto* win = _popups.GetPopupByType<WinPopup>(core::PopupType::Win)) {
    if (bind) {
      win->OnRestart.Add(*this, &GameUIController::OnRestartClicked);
      win->OnCancel.Add(*this, &GameUIController::OnCancelRestart);
      win->OnShowed.Add(*this, &GameUIController::OnWinPopup);
    } else {
      win->OnRestart.Remove(*this, &GameUIController::OnRestartClicked);
      win->OnCancel.Remove(*this, &GameUIController::OnCancelRestart);
      win->OnShowed.Remove(*this, &GameUIController::OnWinPopup);
    }
  }
}

void GameUIController::SetTurnText(core::TurnsCountChangedEvent& event) {
  if (auto* hud = _popups.GetPopupByType<GameHUDPopup>(core::PopupType::GameHUD)) {
    // The two-argument form is needed here: the plain SetTurn(int) passes false and would never
    // replay the moves-added effect.
    hud->SetTurn(event.Count, event.WasTurnsAdded);
  }
}

void GameUIController::UpdateScoreHud(battle::ScoreCountChanged& event) {
  if (auto* hud = _popups.GetPopupByType<GameHUDPopup>(core::PopupType::GameHUD)) {
    hud->SetScore(event.ScoreCount);
  }
}

void GameUIController::OpenPreLoosePopup(battle::PreLooseStageEntered& event) {
  // The event goes to the pre-lose controller instead of straight to a popup, unlike the gate
  // repair below.
  _preLoose.Init(event);
}

// The two popups are looked up independently, so a missing one does not keep the level from the
// other.
void GameUIController::SetOffersLevel(level::LevelModel* levelModel) {
  if (auto* gate = _popups.GetPopupByType<FixGatePopup>(core::PopupType::FixGate)) {
    gate->SetLevelModel(levelModel);
  }
  if (auto* offer = _popups.GetPopupByType<PreLoosePopup>(core::PopupType::PreLoose)) {
    offer->SetLevelModel(levelModel);
  }
}

void GameUIController::OpenFixGatePopup(battle::FixGateEvent& event) {
  _popups.ShowPopupByTypeAndArgs(core::PopupType::FixGate, event);
}

void GameUIController::BindFixGatePopup(bool bind) {
  auto* gate = _popups.GetPopupByType<FixGatePopup>(core::PopupType::FixGate);
  // With no gate popup there is nothing to bind, and equally nothing to unbind later.
  if (!gate) return;
  if (bind) {
    gate->OnContinue.Add(*this, &GameUIController::OnContinueWithGateFixed);
    gate->OnCancel.Add(*this, &GameUIController::OnCancelGateFix);
  } else {
    gate->OnContinue.Remove(*this, &GameUIController::OnContinueWithGateFixed);
    gate->OnCancel.Remove(*this, &GameUIController::OnCancelGateFix);
  }
}

void GameUIController::HandleShowShufflePopup(battle::StartShuffleEvent&) {
  // Unlike a combo, a shuffle is not checked against a banner that is already up.
  _popups.ShowPopupByTypeWithTimer(core::PopupType::Shuffle, kShufflePopupSeconds);
}

void GameUIController::HandleCombos(battle_view::CombosEvent& event) {
  // No queue: a combo while the banner is up is dropped.
  if (_popups.IsPopupShowed(core::PopupType::Combo)) return;
  // The banner lasts 0.7 seconds. A combo arriving 0.5 seconds into it is turned away above and is
  // not shown afterwards.
  _popups.ShowPopupByTypeAndArgsWithTimer(core::PopupType::Combo, kComboPopupSeconds,
                                          event.ComboPopupArgs);
}

// The bus event and the start popup's play button lead to the same method; nothing carried by the
// event is used.
void GameUIController::StartLevel(core::OnStartLevel&) { OnStartLevel(); }

void GameUIController::OnStartLevel() {
  // Between runs there is no model to take the id, version and moves from, so no start message is
  // sent.
  if (!_levelModel) return;
  // The gauge starts empty; the start message then fills it with the level's own charge.
  _colorBomb->Reset();
  // The only level type.
  if (auto* analytics = LevelAnalytics()) analytics->ActionPhaseAnalytics().LevelType = "Main";
  core::StartGameMessage message;
  message.LevelId = _levelModel->LevelId;
  message.LevelVersion = _levelModel->Version;
  // The moves are read when play starts, not when the run is wired, so the message carries the
  // count as it stands now.
  message.StartingTurnCount = _levelModel->LooseProvider().TurnsCount;
  _bus.SendEvent(message);
}

// Both gate answers set IsGateFixed, so HasContinue is what tells them apart: true here, false on
// cancel.
void GameUIController::OnContinueWithGateFixed() {
  core::PreLooseMessage message;
  message.HasContinue = true;
  message.IsGateFixed = true;
  _bus.SendEvent(message);
}

void GameUIController::OnCancelGateFix() {
  core::PreLooseMessage message;
  message.HasContinue = false;
  message.IsGateFixed = true;
  _bus.SendEvent(message);
}

void GameUIController::OnRestartClicked() {
  // Boosters are reset before the restart is announced, so that listeners on the bus and on
  // OnRestartLevel come after the reset.
  _user.ResetBoosters();
  _bus.SendEvent(core::RestartMessage{});
  OnRestartLevel.Invoke();
}

void GameUIController::OnCancelRestart() {
  _bus.SendEvent(core::CancelRestartMessage{});
  // The back key cannot close the HUD, so it is hidden explicitly, before OnCloseLevel tells its
  // listeners that the level is over.
  _popups.HidePopupByType(core::PopupType::GameHUD);
  OnCloseLevel.Invoke(true);
}

// Only passes the request on: unlike cancelling an end popup, it sends no bus message and leaves
// the HUD up.
void GameUIController::OnExitGame() { ExitToMap.Invoke(false); }

void GameUIController::OnWinPopup() {
  // The order of the tests matters: _features is checked for null before it is asked about the
  // feature.
  if (!_features || !_features->IsQuestFeatureUnlocked() || !_quests) return;
  _quests->CheckCompletingOnWinPopup();
}

}  // namespace level_ui
