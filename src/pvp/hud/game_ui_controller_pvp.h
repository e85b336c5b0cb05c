#pragma once

#include <functional>
#include <string>

#include "engine/owner.h"
#include "engine/signal.h"
#include "engine/task.h"

namespace battle {
class PreLooseStageEntered;
class StartShuffleEvent;
}  // namespace battle
namespace battle_view {
class CombosEvent;
}
namespace core {
class EventAggregator;
class OnStartLevel;
class PlayerConnectionChangedEvent;
class PopupManager;
class TurnsCountChangedEvent;
}  // namespace core
namespace level {
class IPVPGameSource;
class PVPLevelModel;
}  // namespace level
namespace level_ui {
class PausePopupController;
class PreLooseController;
}  // namespace level_ui

namespace pvp {

class GameHUDSlotsPopupPVP;
class IPVPGameDataSource;
class PVPGaugePresenter;

/// What the controller asks of the match in hand; each may be empty.
struct PVPMatchSources {
  /// The running game's data (the messaging observer).
  level::IPVPGameSource* Games = nullptr;
  /// Whether the rival is played on this device.
  std::function<bool()> IsBotGame;
  /// The back end the match is played against.
  std::function<IPVPGameDataSource*()> GameDataSource;
};

/// The screens of a running PVP match: shows the match HUD, opens the shuffle and combo banners
/// and the out-of-moves flow, answers every level start with the start message, and turns the
/// pause menu's two exits into a surrender or a return to the map. One for the app's life; the
/// match's state machine binds it to each match (Initialize) and lets go at the match's end
/// (Unsubscribe). A match is never restarted from its screens.
class GameUIControllerPVP : public engine::Owner {
 public:
  /// The seconds the shuffle and combo banners stay up.
  static constexpr float kShufflePopupSeconds = 1.0f;
  static constexpr float kComboPopupSeconds = 0.7f;

  GameUIControllerPVP(core::PopupManager& popups, level_ui::PausePopupController& pause,
                      core::EventAggregator& bus, PVPGaugePresenter& gauges,
                      level_ui::PreLooseController& preLoose, PVPMatchSources match = {});
  ~GameUIControllerPVP() override;

  /// Binds the controller to one match and shows the HUD with its level model.
  void Initialize(level::PVPLevelModel& levelModel);
  /// Undoes Initialize; safe to call when not bound.
  void Unsubscribe();
  /// Leaves the match for the map at once (the PVP stage listens to ExitToMap).
  void OnExitGame();
  /// Asks the back end to give the match up; a second failure leaves for the map.
  void Surrender();

  /// Raised to close the level; the PVP stage's exit-to-map handler listens.
  engine::Signal<bool> OnCloseLevel;
  /// Raised, always with false, to leave the match for the map.
  engine::Signal<bool> ExitToMap;
  /// Never raised: a match has no restart.
  engine::Signal<> OnRestartLevel;

  /// The match under way; null between matches.
  level::PVPLevelModel* CurrentLevel() const { return _levelModel; }

 private:
  void SetTurnText(core::TurnsCountChangedEvent& event);
  void OpenPreLoosePopup(battle::PreLooseStageEntered& event);
  void HandleShowShufflePopup(battle::StartShuffleEvent& event);
  void HandleCombos(battle_view::CombosEvent& event);
  void StartLevel(core::OnStartLevel& event);
  void HandlePlayerConnectionChanged(core::PlayerConnectionChangedEvent& event);
  engine::Task<> SurrenderRequest(int retryCount);
  void OnWinPopup() {}
  /// Runs at every level start and at the start popup's play.
  void OnStartLevel();

  core::PopupManager& _popups;
  level_ui::PausePopupController& _pause;
  core::EventAggregator& _bus;
  PVPGaugePresenter& _pvpGaugePresenter;
  level_ui::PreLooseController& _preLoose;
  PVPMatchSources _match;
  GameHUDSlotsPopupPVP* _gameHud = nullptr;
  level::PVPLevelModel* _levelModel = nullptr;
  bool _subscribed = false;
};

}  // namespace pvp
