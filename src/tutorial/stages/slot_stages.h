#pragma once

#include <functional>

#include "battle/loop/battle_events.h"
#include "core/app_events.h"
#include "core/event_aggregator.h"
#include "core/events/battle_events.h"
#include "core/events/stage_events.h"
#include "tutorial/tutorial_stage.h"

namespace battle {
class WaitingForPlayerInputEvent;
}
namespace core {
class PopupManager;
}
namespace level_ui {
class SlotsController;
}

namespace tutorial {

/// Completes when a slot-machine event comes: the slots showed, a spin started, or an additional
/// spin was bought (or the slots began to close instead). The callback runs first.
template <class... Events>
class SlotEventTutorialPoint : public TutorialPoint {
 public:
  SlotEventTutorialPoint(core::EventAggregator& eventAggregator, MentorBubblePtr bubble,
                         std::function<void()> onComplete = {})
      : TutorialPoint(std::move(bubble)),
        _eventAggregator(eventAggregator),
        _onComplete(std::move(onComplete)) {}

  void Enable() override {
    if (_listening) return;
    (_eventAggregator.Add(*this, &SlotEventTutorialPoint::template Happened<Events>), ...);
    _listening = true;
  }
  void Disable() override {
    if (_listening) {
      (_eventAggregator.Remove(*this, &SlotEventTutorialPoint::template Happened<Events>), ...);
    }
    _listening = false;
    Reset();
  }

 private:
  template <class E>
  void Happened(E&) {
    // A point stays enabled until its stage is cleared: a second event (the slots closing after
    // the bought spin) would close the mentor of whatever speaks next.
    if (IsCompleted()) return;
    const auto self = shared_from_this();
    if (_onComplete) _onComplete();
    Complete();
  }

  core::EventAggregator& _eventAggregator;
  std::function<void()> _onComplete;
  bool _listening = false;
};

/// The slots popup has been shown.
class SlotOpenTutorialPoint : public SlotEventTutorialPoint<core::SlotsOpenEvent> {
 public:
  using SlotEventTutorialPoint::SlotEventTutorialPoint;
  int Id() const override { return TutorialPointsConsts::SlotOpenTutorialPoint; }
};

/// A spin started.
class SlotSpinTutorialPoint : public SlotEventTutorialPoint<core::SlotsSpinEvent> {
 public:
  using SlotEventTutorialPoint::SlotEventTutorialPoint;
  int Id() const override { return TutorialPointsConsts::SlotSpinTutorialPointId; }
};

/// An additional spin was bought (or its video started), or the slots began to close.
class SlotSpinAdditionalTutorialPoint
    : public SlotEventTutorialPoint<core::SlotsAdditionalSpinFinishEvent,
                                    core::SlotsClosePressedEvent> {
 public:
  using SlotEventTutorialPoint::SlotEventTutorialPoint;
  int Id() const override { return TutorialPointsConsts::SlotSpinAdditionalTutorialPointId; }
};

/// How a slot-machine stage lives: its level's start arms it (its points are built), its start
/// event starts it, and leaving the level before that disarms it, so that it never starts on
/// another level's slot machine. An armed stage of a level started again is armed afresh.
class SlotTutorialStage : public ActionPhaseTutorialStage {
 public:
  bool TeachesOnTheBoard() const override { return false; }
  using ActionPhaseTutorialStage::ActionPhaseTutorialStage;

  void Init() override;
  void Clear() override;

 protected:
  /// Appends the points in play order, and subscribes the start event (`Listen`).
  virtual void Arm() = 0;
  /// Undoes `Arm`'s subscriptions.
  virtual void Unlisten() = 0;
  /// The start event: starts the stage once while armed.
  void Trigger();
  /// Ends with one message without text, whatever bubble is given: the overlay goes down. Its
  /// OK (and with it the level's settings button) stays on unless `hideOk`.
  void EndSilently(bool hideOk = false);
  /// Hides the overlay and tells the points that the mentor left.
  void CloseMentor(core::PopupManager* popups);

 private:
  void StartedGame(core::StartGameMessage& message);
  void LevelLeft(core::ExitGameModeEvent& event);
  void Disarm();

  /// From the level's start until the stage starts (the reminder waits for its second screen
  /// with `IsInitPoint` still clear).
  bool _armed = false;
};

/// A stage started by one bus event.
template <class StartEvent>
class SlotEventTutorialStage : public SlotTutorialStage {
 public:
  using SlotTutorialStage::SlotTutorialStage;

 protected:
  void Arm() override {
    BuildPoints();
    if (!_listening) _eventAggregator.Add(*this, &SlotEventTutorialStage::Started);
    _listening = true;
  }
  void Unlisten() override {
    if (_listening) _eventAggregator.Remove(*this, &SlotEventTutorialStage::Started);
    _listening = false;
  }
  virtual void BuildPoints() = 0;

 private:
  void Started(StartEvent&) { Trigger(); }
  bool _listening = false;
};

/// Level 5: the first free spin.
class SlotsSpinTutorialStage : public SlotEventTutorialStage<core::SlotsOpenEvent> {
 public:
  static constexpr int ID = 4001;
  static constexpr int kLevelId = 5;
  SlotsSpinTutorialStage(core::EventAggregator& eventAggregator, core::PopupManager* popupManager)
      : SlotEventTutorialStage(eventAggregator), _popupManager(popupManager) {}
  int Id() const override { return ID; }
  int LevelId() const override { return kLevelId; }
  void End(MentorBubblePtr) override { EndSilently(true); }

 protected:
  void BuildPoints() override;

 private:
  void OnSpinCompleted() { CloseMentor(_popupManager); }
  core::PopupManager* _popupManager;
};

/// Level 1015: a spin paid by a video.
class SlotsSpinAdsTutorialStage : public SlotEventTutorialStage<core::SlotsAdsSpinStartEvent> {
 public:
  static constexpr int kId = 4002;
  static constexpr int kLevelId = 1015;
  using SlotEventTutorialStage::SlotEventTutorialStage;
  int Id() const override { return kId; }
  int LevelId() const override { return kLevelId; }
  void End(MentorBubblePtr) override { EndSilently(); }

 protected:
  void BuildPoints() override;
};

/// Level 2014: a spin paid with energy or coins.
class SlotsSpinAdditionalTutorialStage
    : public SlotEventTutorialStage<core::SlotsAdditionalSpinStartEvent> {
 public:
  static constexpr int StageId = 4003;
  static constexpr int EnterPointLevelId = 2014;
  SlotsSpinAdditionalTutorialStage(core::EventAggregator& eventAggregator,
                                   level_ui::SlotsController* slotsController)
      : SlotEventTutorialStage(eventAggregator), _slotsController(slotsController) {}
  int Id() const override { return StageId; }
  int LevelId() const override { return EnterPointLevelId; }
  void End(MentorBubblePtr) override { EndSilently(); }

 protected:
  void BuildPoints() override;

 private:
  level_ui::SlotsController* _slotsController;
};

/// Level 2014, as it becomes playable: the button that opens the slots at any time.
class SlotsOnDemandTutorialStage : public SlotEventTutorialStage<battle::LevelReadyEvent> {
 public:
  static constexpr int kLevelId = 2014;
  using SlotEventTutorialStage::SlotEventTutorialStage;
  int Id() const override { return kLevelId + SlotsSpinAdditionalTutorialStage::StageId; }
  int LevelId() const override { return kLevelId; }
  void End(MentorBubblePtr) override { EndSilently(); }

 protected:
  void BuildPoints() override;
};

/// The wild and the jackpot explain a spin's result: the slot machine shows the reward only once
/// such a stage has ended.
class SlotRewardTutorialStage {
 public:
  virtual ~SlotRewardTutorialStage() = default;
};

/// Level 1014: the wild symbol in the centre reel.
class SlotWildTutorialStage : public SlotEventTutorialStage<core::SlotWildEvent>,
                              public SlotRewardTutorialStage {
 public:
  static constexpr int kId = 4004;
  static constexpr int kLevelId = 1014;
  using SlotEventTutorialStage::SlotEventTutorialStage;
  int Id() const override { return kId; }
  int LevelId() const override { return kLevelId; }

 protected:
  void BuildPoints() override;
};

/// Level 1025: three matching reels.
class SlotJackpotTutorialStage : public SlotEventTutorialStage<core::SlotJackpotEvent>,
                                 public SlotRewardTutorialStage {
 public:
  static constexpr int kId = 4005;
  static constexpr int kLevelId = 1025;
  using SlotEventTutorialStage::SlotEventTutorialStage;
  int Id() const override { return kId; }
  int LevelId() const override { return kLevelId; }

 protected:
  void BuildPoints() override;
};

/// Level 2025's second screen: the mentor opens the slots from inside the level and gives the
/// currency of one paid spin.
class SlotReminderOnDemandTutorialStage : public SlotTutorialStage {
 public:
  static constexpr int StageId = 4013;
  static constexpr int EnterPointLevelId = 2025;
  SlotReminderOnDemandTutorialStage(core::EventAggregator& eventAggregator,
                                    core::PopupManager* popupManager,
                                    level_ui::SlotsController* slotsController)
      : SlotTutorialStage(eventAggregator),
        _popupManager(popupManager),
        _slotsController(slotsController) {}
  int Id() const override { return StageId; }
  int LevelId() const override { return EnterPointLevelId; }
  /// The slots popup's opening, in whole seconds, as milliseconds.
  int SpecialAction_DelayAmount() const override;
  void End(MentorBubblePtr) override { EndSilently(); }

 protected:
  void Arm() override;
  void Unlisten() override;

 private:
  void StageAdvance(battle::ChangedCountOfLineEvent& event);
  void ReminderOnDemandSlots(battle::WaitingForPlayerInputEvent& event);
  void OnSlotActionComplete() { CloseMentor(_popupManager); }

  core::PopupManager* _popupManager;
  level_ui::SlotsController* _slotsController;
  bool _listeningToScreens = false;
  bool _listeningToTurns = false;
};

}  // namespace tutorial
