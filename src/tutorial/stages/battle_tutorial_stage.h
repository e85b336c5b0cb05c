#pragma once

#include "core/app_events.h"
#include "core/events/battle_events.h"
#include "core/events/stage_events.h"
#include "core/events/tutorial_events.h"
#include "tutorial/tutorial_stage.h"

namespace core {
class PopupManager;
}

namespace tutorial {

/// How every in-battle stage lives: the start of its level arms it (its points are built and it
/// listens to the board), the board's first block event starts it, and a clear undoes both.
///
/// An armed stage whose level ends before the trigger came is disarmed, so that it never starts
/// on the board event of another level or on the map.
class BattleTutorialStage : public ActionPhaseTutorialStage {
 public:
  using ActionPhaseTutorialStage::ActionPhaseTutorialStage;

  void Init() override;
  void Clear() override;

 protected:
  /// Appends the stage's points with their messages, in play order.
  virtual void BuildPoints() = 0;
  /// What the stage changes on screen when it arms, when it starts and when it is cleared.
  virtual void OnArmed() {}
  virtual void OnTriggered() {}
  virtual void OnCleared() {}

  /// Hides the overlay, tells the points that the mentor left, and gives the HUD buttons back.
  void CloseMentor(core::PopupManager& popups, bool settings);

 private:
  void StartedGame(core::StartGameMessage& message);
  void BlockFieldChanged(core::BlockFieldEvent& event);
  void LevelLeft(core::ExitGameModeEvent& event);
  void LevelRestarted(core::RestartMessage& message);
  void Disarm();

  bool _listeningToBoard = false;
};

}  // namespace tutorial
