#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "core/app_events.h"
#include "core/events/battle_events.h"
#include "core/events/stage_events.h"
#include "core/events/tutorial_events.h"
#include "tutorial/stages/mentor_lines.h"
#include "tutorial/tutorial_stage.h"

namespace core {
class PopupManager;
}
namespace level_ui {
class GameHUDPopup;
}

namespace tutorial {

/// A message of the localisation table's `key`, presented as `look` says (its text is replaced).
MentorMessage Say(std::string_view key, MentorMessage look = {});
/// A message without text: the overlay hides while its action, highlight and flags apply.
MentorMessage Silent(MentorMessage look = {});

/// The HUD buttons that a stage turns off while the mentor speaks and gives back when it leaves.
struct HudButtons {
  bool Settings = false;
  bool Hint = false;
  bool Boosters = false;
};

/// The level HUD, or null when no level is on.
level_ui::GameHUDPopup* LevelHud(core::PopupManager& popups);
/// Turns the named buttons of the level HUD on or off; the others stay as they are.
void SetHudButtons(core::PopupManager& popups, HudButtons buttons, bool interactable);

/// How every in-battle stage lives: the start of its level arms it (its points are built and it
/// listens to the board), the board's first block event starts it, and a clear undoes both.
///
/// An armed stage whose level ends before the trigger came is disarmed, so that it never starts
/// on the board event of another level or on the map. `Base` is the kind of stage the engine
/// sees: a plain, a booster or a unit-unlock stage.
template <class Base>
class BattleStageLife : public Base {
 public:
  using Base::Base;

  void Init() override;
  void Clear() override;
  /// Ends with the stage's own final words (`FinalBubble`), between `BeforeEnd` and `AfterEnd`.
  void End(MentorBubblePtr bubble) override;

 protected:
  /// Appends the stage's points with their messages, in play order.
  virtual void BuildPoints() = 0;
  /// What the stage changes on screen when it arms, when it starts and when it is cleared.
  virtual void OnArmed() {}
  virtual void OnTriggered() {}
  virtual void OnCleared() {}
  /// An armed stage that never started lets go of its own trigger (its level ended first).
  virtual void OnDisarmed() {}
  /// What the stage says as it ends; none by default.
  virtual MentorBubblePtr FinalBubble() const { return nullptr; }
  virtual void BeforeEnd() {}
  virtual void AfterEnd() {}
  /// False for a stage that starts on a trigger of its own rather than the board's first block.
  virtual bool StartsOnBoardEvent() const { return true; }

  /// Starts the armed stage: it no longer listens to the board, and a later trigger is ignored.
  void StartFromTrigger();
  /// Later starts of the level no longer arm the stage (a stage that arms once per run).
  void StopListeningToStarts();

  /// A match point for exactly `count` units; `onMatch` runs at the match itself.
  void AddMatch(int count, std::vector<MentorMessage> messages,
                std::function<void()> onMatch = nullptr);
  /// A speech point: done when the player has read every message.
  void AddSpeech(std::vector<MentorMessage> messages);

  /// Hides the overlay, tells the points that the mentor left, and gives the HUD buttons back.
  void CloseMentor(core::PopupManager& popups, HudButtons buttons);

 private:
  void StartedGame(core::StartGameMessage& message);
  void BlockFieldChanged(core::BlockFieldEvent& event);
  void LevelLeft(core::ExitGameModeEvent& event);
  void LevelRestarted(core::RestartMessage& message);
  void Disarm();

  bool _armed = false;
  bool _listeningToBoard = false;
  bool _listeningToStarts = false;
};

extern template class BattleStageLife<ActionPhaseTutorialStage>;
extern template class BattleStageLife<BoosterTutorialStage>;
extern template class BattleStageLife<UnitUnlockTutorialStage>;

using BattleTutorialStage = BattleStageLife<ActionPhaseTutorialStage>;
using BoosterBattleStage = BattleStageLife<BoosterTutorialStage>;
using UnitUnlockBattleStage = BattleStageLife<UnitUnlockTutorialStage>;

}  // namespace tutorial
