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

/// A battle stage of a fixed id and level.
template <int StageId, int Level, class Life = BattleTutorialStage>
class FixedBattleStage : public Life {
 public:
  static constexpr int kId = StageId;
  static constexpr int kLevelId = Level;
  using Life::Life;
  int Id() const override { return kId; }
  int LevelId() const override { return kLevelId; }
};

/// A fixed battle stage that reaches the level's popups (the HUD, the overlay).
template <int StageId, int Level, class Life = BattleTutorialStage>
class HudBattleStage : public FixedBattleStage<StageId, Level, Life> {
 public:
  HudBattleStage(core::EventAggregator& eventAggregator, core::PopupManager& popupManager)
      : FixedBattleStage<StageId, Level, Life>(eventAggregator), _popupManager(popupManager) {}

 protected:
  core::PopupManager& _popupManager;
};

/// The first level: the mentor shows the skeletons, then asks for the one swap that lines up
/// three. The pause menu offers no way back to the map until the map is shown again.
class ZeroLevelTutorialStage : public HudBattleStage<100, 0> {
 public:
  using HudBattleStage::HudBattleStage;

 protected:
  void BuildPoints() override;
  void OnArmed() override;
  void OnTriggered() override;

 private:
  void OnMapEntered(core::MapShownEvent& event);
  void OnMatchCompleted();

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

/// Level 1: four in a row make a stronger attack.
class Match4TutorialStage : public HudBattleStage<101, 1> {
 public:
  using HudBattleStage::HudBattleStage;

 protected:
  void BuildPoints() override;
  void OnTriggered() override;
};

/// Level 2: five, then six units in one figure.
class ComboTutorialStage : public HudBattleStage<102, 2> {
 public:
  using HudBattleStage::HudBattleStage;

 protected:
  void BuildPoints() override;
  void OnArmed() override;
};

/// Level 3: the traps on the board.
class TrapsTutorialStage : public FixedBattleStage<103, 3> {
 public:
  using FixedBattleStage::FixedBattleStage;

 protected:
  void BuildPoints() override;
};

/// Level 4: a match of three, then the green archers join the squad.
class GreenUnitTutorialStage : public HudBattleStage<104, 4, UnitUnlockBattleStage> {
 public:
  using HudBattleStage::HudBattleStage;
  level::ColorType UnitType() const override;

 protected:
  void BuildPoints() override;
  void OnArmed() override;
  MentorBubblePtr FinalBubble() const override;
};

/// Level 5: the first mini-boss.
class MiniBossTutorialStage : public FixedBattleStage<105, 5> {
 public:
  using FixedBattleStage::FixedBattleStage;

 protected:
  void BuildPoints() override;
};

/// Level 6: two figures of five fill the colour bomb, which the player then sets off.
class ColorBombTutorialStage : public HudBattleStage<106, 6> {
 public:
  using HudBattleStage::HudBattleStage;

 protected:
  void BuildPoints() override;
  void OnArmed() override;
  void AfterEnd() override;
};

/// Level 9: no words; the purple mages join the squad at the first turn.
class YellowUnitTutorialStage : public FixedBattleStage<109, 9, UnitUnlockBattleStage> {
 public:
  using FixedBattleStage::FixedBattleStage;
  level::ColorType UnitType() const override;

 protected:
  void BuildPoints() override {}
  MentorBubblePtr FinalBubble() const override;
};

/// Level 10: two figures of seven.
class Match7TutorialStage : public HudBattleStage<110, 10> {
 public:
  using HudBattleStage::HudBattleStage;

 protected:
  void BuildPoints() override;
  void OnArmed() override;
};

/// Level 11: the first boss and its two goals.
class BossTutorialStage : public FixedBattleStage<111, 11> {
 public:
  using FixedBattleStage::FixedBattleStage;

 protected:
  void BuildPoints() override;
};

}  // namespace tutorial
