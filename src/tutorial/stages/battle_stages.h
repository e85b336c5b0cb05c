#pragma once

#include <memory>

#include "core/app_events.h"
#include "core/events/battle_events.h"
#include "core/events/stage_events.h"
#include "tutorial/stages/battle_tutorial_stage.h"

namespace level_ui {
class GameHUDPopup;
class PausePopup;
}  // namespace level_ui

namespace tutorial {

class TutorialScreen;

/// The first level: the mentor shows the skeletons, then asks for the one swap that lines up
/// three. The pause menu offers no way back to the map until the map is shown again.
class ZeroLevelTutorialStage : public BattleTutorialStage {
 public:
  static constexpr int kId = 100;
  static constexpr int kLevelId = 0;

  ZeroLevelTutorialStage(core::EventAggregator& eventAggregator, core::PopupManager& popupManager)
      : BattleTutorialStage(eventAggregator), _popupManager(popupManager) {}

  int Id() const override { return kId; }
  int LevelId() const override { return kLevelId; }

 protected:
  void BuildPoints() override;
  void OnArmed() override;
  void OnTriggered() override;

 private:
  void OnMapEntered(core::MapShownEvent& event);
  void OnMatchCompleted();

  core::PopupManager& _popupManager;
  TutorialScreen* _tutorialScreen = nullptr;
  level_ui::GameHUDPopup* _gameHudPopup = nullptr;
  level_ui::PausePopup* _pausePopup = nullptr;
  bool _waitingForMap = false;
};

/// The thief of the first level: when he appears after the win he tells what the moves left
/// are worth, and the thief phase waits until the player has read it.
class ThiefTutorialStage : public ActionPhaseTutorialStage {
 public:
  static constexpr int kId = 100000;
  static constexpr int kLevelId = 0;

  using ActionPhaseTutorialStage::ActionPhaseTutorialStage;

  int Id() const override { return kId; }
  int LevelId() const override { return kLevelId; }
  void Init() override;
  void Clear() override;

 private:
  void StartedGame(core::StartGameMessage& message);
  void ThiefDisplayed(core::ThiefDisplayedEvent& event);
  void LevelLeft(core::ExitGameModeEvent& event);
  void Disarm();
  void SendFieldBlocked();

  TutorialPointPtr _tutorialPoint;
  bool _listeningToThief = false;
};

}  // namespace tutorial
