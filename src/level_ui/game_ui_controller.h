#pragma once

#include <memory>

#include "battle/loop/battle_services.h"
#include "engine/owner.h"
#include "engine/signal.h"

namespace battle {
class StartShuffleEvent;
}  // namespace battle
namespace battle_view {
class CombosEvent;
}
namespace core {
class EventAggregator;
class FeatureUtils;
class OnStartLevel;
class PopupManager;
}  // namespace core
namespace battle {
class FixGateEvent;
class PreLooseStageEntered;
class ScoreCountChanged;
}  // namespace battle
namespace core {
class TurnsCountChangedEvent;
}
namespace player_data {
class UserModel;
}

namespace level_ui {

class AvatarAnimTriggerController;
class BoostersController;
class ColorBombController;
class IWinQuestCheck;
class PausePopupController;
class PreLooseController;

/// The glue between a running single-player level and its screens: battle events become calls on
/// the HUD and the in-level popups, and the answers of the end-of-level and pause screens become
/// bus messages and the three requests the level stage listens to. Holds no game rules. One for
/// the app; the battle wires it for each level run (Initialize) and lets go at the run's end.
class GameUIController : public battle::IGameUiController, public engine::Owner {
 public:
  /// The seconds the shuffle and combo popups stay up.
  static constexpr float kShufflePopupSeconds = 1.0f;
  static constexpr float kComboPopupSeconds = 0.7f;

  GameUIController(core::PopupManager& popups, core::EventAggregator& bus,
                   player_data::UserModel& user, PreLooseController& preLoose,
                   PausePopupController& pause, BoostersController* boosters = nullptr,
                   AvatarAnimTriggerController* avatar = nullptr,
                   core::FeatureUtils* features = nullptr, IWinQuestCheck* quests = nullptr);
  ~GameUIController() override;

  void Initialize(level::LevelModel& levelModel) override;
  void Unsubscribe() override;

  /// A lose or win popup was cancelled: always with true (the map may offer the next level).
  engine::Signal<bool> OnCloseLevel;
  /// The pause menu confirmed leaving: always with false.
  engine::Signal<bool> ExitToMap;
  /// A restart was confirmed (pause menu, lose or win popup).
  engine::Signal<> OnRestartLevel;

  /// The level of the run under way; null between runs.
  level::LevelModel* CurrentLevel() const { return _levelModel; }

  /// The answers of the level's screens.
  void OnRestartClicked();
  void OnCancelRestart();
  void OnExitGame();
  void OnContinueWithGateFixed();
  void OnCancelGateFix();
  /// The win popup has shown its result: with the quests feature on, a quest the win completed
  /// is offered over it.
  void OnWinPopup();

 private:
  void HandleShowShufflePopup(battle::StartShuffleEvent& event);
  void HandleCombos(battle_view::CombosEvent& event);
  void StartLevel(core::OnStartLevel& event);
  void OpenPreLoosePopup(battle::PreLooseStageEntered& event);
  void OpenFixGatePopup(battle::FixGateEvent& event);
  /// Binds (or unbinds) the answers of the gate repair popup.
  void BindFixGatePopup(bool bind);
  /// Hands the continue offers the running level (null at its end), for its thief challenge.
  void SetOffersLevel(level::LevelModel* levelModel);
  void SetTurnText(core::TurnsCountChangedEvent& event);
  void UpdateScoreHud(battle::ScoreCountChanged& event);
  /// Binds (or unbinds) the answers of the lose and win popups.
  void BindEndPopups(bool bind);
  /// Sends the battle's start signal with the level's id, version and moves.
  void OnStartLevel();

  core::PopupManager& _popups;
  core::EventAggregator& _bus;
  player_data::UserModel& _user;
  PreLooseController& _preLoose;
  PausePopupController& _pause;
  BoostersController* _boosters;
  AvatarAnimTriggerController* _avatar;
  core::FeatureUtils* _features;
  IWinQuestCheck* _quests;
  std::unique_ptr<ColorBombController> _colorBomb;
  level::LevelModel* _levelModel = nullptr;
  bool _subscribed = false;
};

}  // namespace level_ui
