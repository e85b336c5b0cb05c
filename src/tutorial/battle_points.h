#pragma once

#include <functional>
#include <optional>

#include "battle/loop/game_state.h"
#include "core/event_aggregator.h"
#include "engine/task.h"
#include "level/boosters/booster_type.h"
#include "tutorial/tutorial_stage.h"

namespace battle {
class SelectingTargetEvent;
}
namespace core {
class BoosterHighlightChanged;
class IPopup;
class PopupManager;
}  // namespace core
namespace level {
class BoosterClickEvent;
}
namespace level_ui {
class GameHUDPopup;
}

namespace tutorial {

/// Completes when the player picks the given booster (any selection event of its type: select,
/// confirm or cancel). The callback runs after the completion, and again at every later event
/// of the type until the point is disabled.
class BoosterSelectionTutorialPoint : public TutorialPoint {
 public:
  BoosterSelectionTutorialPoint(core::EventAggregator& eventAggregator, MentorBubblePtr bubble,
                                level::BoosterType boosterType, std::function<void()> onCompleate);

  int Id() const override { return TutorialPointsConsts::BoosterSelectionTutorialPointId; }
  level::BoosterType BoosterType() const { return _boosterType; }
  void Enable() override;
  void Disable() override;

 private:
  void BoosterClicked(battle::SelectingTargetEvent& event);

  core::EventAggregator& _eventAggregator;
  level::BoosterType _boosterType;
  std::function<void()> _onCompleate;
  bool _listening = false;
};

/// Completes at the first game-state change after the given booster was used, or at the first
/// change into `gameState` when one is required. The use counts `delay` milliseconds after the
/// confirmation, on a plain timer that the game's pause does not hold.
class BoosterUseTutorialPoint : public TutorialPoint {
 public:
  BoosterUseTutorialPoint(core::EventAggregator& eventAggregator, MentorBubblePtr bubble,
                          level::BoosterType boosterType,
                          std::optional<battle::GameState> gameState, int delay,
                          std::function<void()> onCompleateAction);

  int Id() const override { return TutorialPointsConsts::BoosterUseTutorialPointId; }
  level::BoosterType BoosterType() const { return _boosterType; }
  void Enable() override;
  void Disable() override;

 private:
  void BoosterClicked(level::BoosterClickEvent& event);
  engine::Task<> MarkUsed();
  void GameStateChanged(battle::GameStateChangedEvent& event);

  core::EventAggregator& _eventAggregator;
  level::BoosterType _boosterType;
  int _delay;
  std::optional<battle::GameState> _gameState;
  bool _isUsed = false;
  std::function<void()> _onCompleateAction;
  bool _listening = false;
};

/// Completes when the player taps a booster's target on the board after a booster was picked.
/// It notes every booster selection from its construction on, enabled or not.
class ItemPointerTutorialPoint : public TutorialPoint {
 public:
  ItemPointerTutorialPoint(core::EventAggregator& eventAggregator, MentorBubblePtr bubble);

  int Id() const override { return TutorialPointsConsts::ItemPointerTutorialPointId; }
  void Enable() override;
  void Disable() override;

 private:
  void BoosterStartUsing(battle::SelectingTargetEvent& event);
  void ItemPointer(core::BoosterHighlightChanged& event);

  core::EventAggregator& _eventAggregator;
  bool _isBoosterUsing = false;
  bool _listening = false;
};

/// Completes when the level HUD's hint button is pressed (the HUD has then opened the hint).
class HintButtonPressedTutorialPoint : public TutorialPoint {
 public:
  HintButtonPressedTutorialPoint(level_ui::GameHUDPopup* gameHudPopup, MentorBubblePtr bubble);

  int Id() const override { return TutorialPointsConsts::HintButtonPressedTutorialPointId; }
  void Enable() override;
  void Disable() override;

 private:
  void HintPressed();

  level_ui::GameHUDPopup* _gameHudPopup;
  bool _listening = false;
};

/// Completes when the unit-unlocked popup closes.
class UnitUnlockedClosedTutorialPoint : public TutorialPoint {
 public:
  UnitUnlockedClosedTutorialPoint(core::IPopup* popup, MentorBubblePtr bubble);

  int Id() const override { return TutorialPointsConsts::UnitUnlockedClosedTutorialPointId; }
  void Enable() override;
  void Disable() override;

 private:
  void PopupClosed();

  core::IPopup* _popup;
  bool _listening = false;
};

/// Completes when the booster-unlocked popup closes; the popup is looked up once, when the point
/// is first enabled. (It takes the bus like every point of a battle stage, and needs none.)
class BoosterUnlockPopupPoint : public TutorialPoint {
 public:
  /// How long the point waits for the popup to come up before it takes the booster for one that
  /// was unlocked already: nothing then opens, and the lesson must not wait for a close.
  static constexpr int kShowWaitMs = 500;
  BoosterUnlockPopupPoint(core::EventAggregator& eventAggregator, core::PopupManager& popupManager,
                          MentorBubblePtr bubble);

  int Id() const override { return TutorialPointsConsts::BoosterUlockPopupShow; }
  void Enable() override;
  void Disable() override;

 private:
  void PopupClosed();
  void StopListening();
  engine::Task<> CompleteUnlessShown();

  core::PopupManager& _popupManager;
  core::IPopup* _popup = nullptr;
  bool _fetched = false;
  bool _listening = false;
  bool _enabled = false;
};

}  // namespace tutorial
