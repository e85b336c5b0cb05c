#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/awaiter.h"
#include "core/event_aggregator.h"
#include "engine/owner.h"
#include "engine/signal.h"
#include "tutorial/tutorial_types.h"

namespace level {
class BoosterItem;
enum class ColorType : int32_t;
}  // namespace level

namespace core {
class PopupManager;
}

namespace level_ui {
class GameHUDPopup;
}

namespace tutorial {

/// One step of a stage: it may carry what the mentor says, and it completes when the player has
/// done what it waits for. A point can be enabled, disabled and enabled again.
///
/// Points are held by `shared_ptr`: a stage may drop its points from inside a point's own
/// callback, so a point keeps itself alive while it completes.
class TutorialPoint : public engine::Owner, public std::enable_shared_from_this<TutorialPoint> {
 public:
  explicit TutorialPoint(MentorBubblePtr bubble) : _bubble(std::move(bubble)) {}
  ~TutorialPoint() override = default;

  /// Its `TutorialPointsConsts` value.
  virtual int Id() const = 0;
  /// Starts watching for the point's condition.
  virtual void Enable() = 0;
  /// Stops watching and resets.
  virtual void Disable() = 0;

  /// Hands the bubble to the stage, when the point has one.
  void Show();
  /// The first call marks the point completed and tells the stage; later calls do nothing.
  void Complete();
  void Reset() { _isCompleted = false; }
  bool IsCompleted() const { return _isCompleted; }
  /// What the point says, or none.
  const MentorBubblePtr& GetBubble() const { return _bubble; }

  const std::string& Identifier() const { return _identifier; }
  void SetIdentifier(std::string identifier) { _identifier = std::move(identifier); }

  engine::Signal<MentorBubblePtr> OnBubbleShown;
  engine::Signal<TutorialPoint&> OnPointCompleted;

 protected:
  MentorBubblePtr _bubble;
  bool _isCompleted = false;
  std::string _identifier;
};
using TutorialPointPtr = std::shared_ptr<TutorialPoint>;

/// A scripted tutorial: it watches for its trigger, then plays its points one after the other
/// and ends, after which it is stored as passed and never runs again.
///
/// The contract a stage fills in:
/// - construction takes the bus first and keeps its services; it subscribes to nothing;
/// - `Init` subscribes to the trigger; on it the stage builds its bubbles and points, appends the
///   points with `InitTutorialPoint` in play order and calls `Start`, at once or later;
/// - when its work is done it calls `End` (or the last point's completion does);
/// - `Clear` undoes `Init` and the arming: unsubscribes, `ClearPoints`, gives back what it
///   disabled on screen.
class TutorialStage : public engine::Owner {
 public:
  explicit TutorialStage(core::EventAggregator& eventAggregator)
      : _eventAggregator(eventAggregator) {}
  ~TutorialStage() override = default;

  /// Unique among all stages; the save stores it.
  virtual int Id() const = 0;
  virtual TutorialStageType StageType() const = 0;
  /// The milliseconds of the special action `DelayByAnimationLength`.
  virtual int SpecialAction_DelayAmount() const { return 0; }
  virtual void Init() = 0;
  virtual void Clear() = 0;
  /// Ends the stage: its last words, the analytics, `Disabled`, `OnCompleted`, the awaiter.
  virtual void End(MentorBubblePtr bubble);
  /// A fresh stage of the same kind, for the one stage that renews itself when cleared after it
  /// spoke; none for every other.
  virtual std::shared_ptr<TutorialStage> MakeFresh() const { return nullptr; }

  void InitTutorialPoint(TutorialPointPtr point);
  void Start();
  void MoveToNextPoint(TutorialPoint& point);
  void ClearPoints();
  void PointComplete(TutorialPoint& point) { OnPointCompleted.Invoke(point); }
  void ShowMentorBubble(MentorBubblePtr bubble) { OnShownBubble.Invoke(std::move(bubble)); }

  /// Pending from `Start` until the stage ends, or is cleared before its end; none before the
  /// first start.
  const std::shared_ptr<core::Awaiter<>>& Awaiter() const { return _awaiter; }
  const std::vector<TutorialPointPtr>& Points() const { return _tutorialPoints; }
  /// The point being played, or none.
  const TutorialPointPtr& CurrentPoint() const { return _currentPoint; }

  engine::Signal<MentorBubblePtr> OnShownBubble;
  engine::Signal<TutorialPoint&> OnPointCompleted;
  engine::Signal<> OnCompleted;

 protected:
  void ShowAndEnable(const TutorialPointPtr& point);

  std::vector<TutorialPointPtr> _tutorialPoints;
  TutorialPointPtr _currentPoint;
  std::shared_ptr<core::Awaiter<>> _awaiter;
  core::EventAggregator& _eventAggregator;
};
using TutorialStagePtr = std::shared_ptr<TutorialStage>;

/// An in-battle stage, armed by the start of its level.
class ActionPhaseTutorialStage : public TutorialStage {
 public:
  using TutorialStage::TutorialStage;
  TutorialStageType StageType() const override { return TutorialStageType::ActionPhase; }
  /// The level whose start arms the stage; stored among the passed levels with the stage.
  virtual int LevelId() const = 0;
  /// Whether the stage starts on the board's block and opens the level's groups with its
  /// messages (the slot machine's lessons do neither).
  virtual bool TeachesOnTheBoard() const { return true; }
  /// The stage is armed and waits for the board's first block.
  bool IsInitPoint = false;
};

/// An in-battle stage that teaches a booster.
class BoosterTutorialStage : public ActionPhaseTutorialStage {
 public:
  BoosterTutorialStage(core::EventAggregator& eventAggregator, core::PopupManager& popupManager)
      : ActionPhaseTutorialStage(eventAggregator), _popupManager(popupManager) {}
  /// A new item of the booster the stage teaches.
  virtual std::shared_ptr<level::BoosterItem> _boosterItem() const = 0;

  void InitGameHud();
  void DisableBoosterButtons();
  void EnableBoosterButtons();
  void EnableSubmitBossterButton();

 protected:
  core::PopupManager& _popupManager;
  level_ui::GameHUDPopup* _gameHudPopup = nullptr;
};

/// An in-battle stage that unlocks a unit colour.
class UnitUnlockTutorialStage : public ActionPhaseTutorialStage {
 public:
  using ActionPhaseTutorialStage::ActionPhaseTutorialStage;
  /// The colour that the unlock popup shows.
  virtual level::ColorType UnitType() const = 0;
};

/// A map, camp or PVP-screen stage, passed without a level.
class MetaTutorialStage : public TutorialStage {
 public:
  using TutorialStage::TutorialStage;
  TutorialStageType StageType() const override { return TutorialStageType::Meta; }
};

}  // namespace tutorial
