/*
 * Connects one PVP match at a time to its HUD, popups and gauges. Initialize subscribes the
 * handlers to the bus and to popup signals, then shows the HUD; Unsubscribe undoes the
 * subscriptions and drops the level model. In between, bus events are passed on to the HUD or to a
 * popup, and a level start, whichever way it arrives, ends in OnStartLevel. A match is left
 * through OnExitGame, either directly on a forced exit or after surrendering has failed twice.
 */
#include "pvp/hud/game_ui_controller_pvp.h"

#include <spdlog/spdlog.h>
#include "battle/loop/battle_events.h"
#include "battle/outcome/outcome_events.h"
#include "battle_view/combo_events.h"
#include "core/app_events.h"
#include "core/event_aggregator.h"

#include "core/events/battle_events.h"
#include "core/events/pvp_events.h"
#include "core/events/stage_events.h"
#include "core/game_mode_utils.h"
#include "core/popups/popup_manager.h"
#include "level/pvp/pvp_level_model.h"
#include "level_ui/level_popup.h"
#include "level_ui/level_telemetry.h"
#include "level_ui/pause_popup.h"
#include "level_ui/pre_loose_controller.h"
#include "level_ui/win_popup.h"
#include "pvp/hud/game_hud_slots_popup_pvp.h"
#include "pvp/hud/pvp_disconnection_screen.h"
#include "pvp/hud/pvp_gauge_presenter.h"
#include "pvp/server/pvp_game_service.h"
#include "telemetry/analytics/action_phase_data.h"
#include "telemetry/analytics/analytics_manager.h"

namespace pvp {

// Only stores its collaborators; nothing is subscribed until Initialize. The bus, popups, pause
// controller and gauges are held by reference and used again by the destructor, so they must
// outlive this object.
GameUIControllerPVP::GameUIControllerPVP(core::PopupManager& popups,
                                         level_ui::PausePopupController& pause,
                                         core::EventAggregator& bus, PVPGaugePresenter& gauges,
                                         level_ui::PreLooseController& preLoose,
                                         PVPMatchSources match)
    : _popups(popups),
      _pause(pause),
      _bus(bus),
      _pvpGaugePresenter(gauges),
      _preLoose(preLoose),
      _match(std::move(match)) {}

GameUIControllerPVP::~GameUIControllerPVP() { Unsubscribe(); }

// Keeps a pointer to `levelModel`, not a copy, so the model must stay alive until Unsubscribe.
void GameUIControllerPVP::Initialize(level::PVPLevelModel& levelModel) {
  // A match that was never let go is let go now, so no handler runs twice.
  Unsubscribe();
  _bus.Add(*this, &GameUIControllerPVP::SetTurnText);
  _bus.Add(*this, &GameUIControllerPVP::OpenPreLoosePopup);
  _bus.Add(*this, &GameUIControllerPVP::HandleShowShufflePopup);
  _bus.Add(*this, &GameUIControllerPVP::HandleCombos);
  _bus.Add(*this, &GameUIControllerPVP::StartLevel);
  _bus.Add(*this, &GameUIControllerPVP::HandlePlayerConnectionChanged);
  _gameHud = _popups.GetPopupByType<GameHUDSlotsPopupPVP>(core::PopupType::PVP_GameHUD);
  // The HUD may be missing; the gauges are then not initialised, and the handlers that use the HUD
  // test for it themselves.
  if (_gameHud) {
    _pvpGaugePresenter.Init(_gameHud->ColorBombGaugePlayer(), _gameHud->ColorBombGaugeOpponent(),
                            _gameHud->BoosterGaugePlayer(), _gameHud->BoosterGaugeOpponent());
  }
  _pause.ExitGameClicked.Add(*this, &GameUIControllerPVP::Surrender);
  _pause.ForceExitGameClicked.Add(*this, &GameUIControllerPVP::OnExitGame);
  if (auto* win = _popups.GetPopupByType<level_ui::WinPopup>(core::PopupType::Win)) {
    win->OnShowed.Add(*this, &GameUIControllerPVP::OnWinPopup);
  }
  if (auto* start =
          _popups.GetPopupByType<level_ui::StartLevelPopup>(core::PopupType::StartLevel)) {
    start->OnPlay.Add(*this, &GameUIControllerPVP::OnStartLevel);
  }
  // Arms Unsubscribe, which does nothing while this flag is false.
  _subscribed = true;
  _levelModel = &levelModel;
  // Shown last: with the model already set, a level start raised during the show is not dropped by
  // the null test in OnStartLevel.
  _popups.ShowPopupByTypeAndArgs(core::PopupType::PVP_GameHUD, _levelModel);
}

// Can be called repeatedly, and before any Initialize. It must mirror Initialize: a handler added
// there without its Remove here would be added a second time by the next match.
void GameUIControllerPVP::Unsubscribe() {
  if (!_subscribed) return;
  _subscribed = false;
  _bus.Remove(*this, &GameUIControllerPVP::SetTurnText);
  _bus.Remove(*this, &GameUIControllerPVP::OpenPreLoosePopup);
  _bus.Remove(*this, &GameUIControllerPVP::HandleShowShufflePopup);
  _bus.Remove(*this, &GameUIControllerPVP::HandleCombos);
  _bus.Remove(*this, &GameUIControllerPVP::StartLevel);
  _bus.Remove(*this, &GameUIControllerPVP::HandlePlayerConnectionChanged);
  _pvpGaugePresenter.DeInit();
  _pause.ExitGameClicked.Remove(*this, &GameUIControllerPVP::Surrender);
  _pause.ForceExitGameClicked.Remove(*this, &GameUIControllerPVP::OnExitGame);
  // The popup is looked up again rather than remembered; if it is absent, there is nothing to
  // detach from.
  if (auto* win = _popups.GetPopupByType<level_ui::WinPopup>(core::PopupType::Win)) {
    win->OnShowed.Remove(*this, &GameUIControllerPVP::OnWinPopup);
  }
  if (auto* start =
          _popups.GetPopupByType<level_ui::StartLevelPopup>(core::PopupType::StartLevel)) {
    start->OnPlay.Remove(*this, &GameUIControllerPVP::OnStartLevel);
  }
  // The match's model goes with the PVP stage: nothing may keep pointing at it.
  _levelModel = nullptr;
}

void GameUIControllerPVP::SetTurnText(core::TurnsCountChangedEvent& event) {
  if (_gameHud) _gameHud->SetTurn(event.Count, event.WasTurnsAdded);
}

void GameUIControllerPVP::OpenPreLoosePopup(battle::PreLooseStageEntered& event) {
  _preLoose.Init(event);
}

void GameUIControllerPVP::HandleShowShufflePopup(battle::StartShuffleEvent&) {
  _popups.ShowPopupByTypeWithTimer(core::PopupType::Shuffle, kShufflePopupSeconds);
}

void GameUIControllerPVP::HandleCombos(battle_view::CombosEvent& event) {
  // No queue: a combo while the banner is up is dropped.
  if (_popups.IsPopupShowed(core::PopupType::Combo)) return;
  _popups.ShowPopupByTypeAndArgsWithTimer(core::PopupType::Combo, kComboPopupSeconds,
                                          event.ComboPopupArgs);
}

void GameUIControllerPVP::StartLevel(core::OnStartLevel&) { OnStartLevel(); }

// Reached from the bus event and from the start popup's play signal. Without a model, before
// Initialize or after Unsubscribe, it does nothing.
void GameUIControllerPVP::OnStartLevel() {
  if (!_levelModel) return;
  _pvpGaugePresenter.SetupGauges();
  if (_gameHud) _gameHud->DisconnectionScreen().Initialize();
  // The only level type.
  if (auto* analytics = level_ui::LevelAnalytics()) {
    analytics->ActionPhaseAnalytics().LevelType = "Main";
  }
  // Announced only after the gauges and the disconnection screen have been set up for the match.
  core::StartGameMessage message;
  message.LevelId = _levelModel->LevelId;
  message.LevelVersion = _levelModel->Version;
  message.StartingTurnCount = _levelModel->LooseProvider().TurnsCount;
  _bus.SendEvent(message);
}

// The event is just a prompt: who is connected is read afresh from the match data. Against a bot,
// or without a HUD or match data, the screen stays as it is.
void GameUIControllerPVP::HandlePlayerConnectionChanged(core::PlayerConnectionChangedEvent&) {
  if (_match.IsBotGame && _match.IsBotGame()) return;
  if (!_gameHud) return;
  const auto game = _match.Games ? _match.Games->CurrentGameData() : nullptr;
  if (!game) return;
  // For example, if both players drop, the local one is shown; once he is back, the next event
  // switches the screen to the rival, and it hides when neither is gone.
  PVPDisconnectionScreen& screen = _gameHud->DisconnectionScreen();
  // The local player comes first when both are gone.
  if (game->LocalPlayer && game->LocalPlayer->IsDisconnected) {
    screen.Show(game->LocalPlayer);
  } else if (game->RemotePlayer && game->RemotePlayer->IsDisconnected) {
    screen.Show(game->RemotePlayer);
  } else {
    screen.Hide();
  }
}

void GameUIControllerPVP::Surrender() { SurrenderRequest(0); }

// Makes at most two attempts: a failure with `retryCount` 0 calls this again with 1, and a failure
// there exits to the map. Match and source are looked up anew each time.
engine::Task<> GameUIControllerPVP::SurrenderRequest(int retryCount) {
  const auto game = _match.Games ? _match.Games->CurrentGameData() : nullptr;
  IPVPGameDataSource* source = _match.GameDataSource ? _match.GameDataSource() : nullptr;
  const std::string gameId = game ? game->Game.GameId : std::string();
  spdlog::info("Surrendering game {}.", gameId);
  std::string failure;
  try {
    // Thrown so that a missing source takes the same retry and exit path as a failed request.
    if (!source) throw std::runtime_error("no match is being played");
    co_await source->Surrender(gameId);
    // The match ends with the game-finished message (or the scripted match's own exit).
    co_return;
  } catch (const engine::Cancelled&) {
    // Cancellation is passed on to the awaiting code, so it neither retries nor exits the match.
    throw;
  } catch (const std::exception& error) {
    // Only the text is carried out of the handler, because C++ forbids `co_await` inside a catch
    // block and the retry below needs it.
    failure = error.what();
  }
  spdlog::error("Got an exception while surrendering. Exception Details: {}", failure);
  if (retryCount == 0) {
    co_await SurrenderRequest(1);
  } else {
    OnExitGame();
  }
}

void GameUIControllerPVP::OnExitGame() {
  // Cleared before the signal, so whoever handles ExitToMap already reads the new value.
  core::GameModeUtils::ShowPVPMainScreen = false;
  ExitToMap.Invoke(false);
}

}  // namespace pvp
