#pragma once

#include <any>
#include <functional>

#include "core/event_aggregator.h"
#include "core/popups/popup.h"
#include "engine/node.h"
#include "tutorial/tutorial_stage.h"

namespace camp {
class CampScreen;
}
namespace level {
enum class BoosterType : int32_t;
}
namespace map {
class MapHudController;
enum class MapHudState;
}  // namespace map
namespace store {
class PiggyController;
}

namespace tutorial {

/// The points of the map and camp stages: each completes when the screen it watches does what
/// the step asked for. Screens are held by handles, so a point whose screen went away simply
/// never completes (its stage is cleared with the next map).
///
/// The waits after a screen showed run on the point and are not cut by `Disable`; `Complete`
/// reports only once.

/// A point that waits on one popup.
class PopupTutorialPoint : public TutorialPoint {
 public:
  PopupTutorialPoint(core::AbstractPopupBase* popup, MentorBubblePtr bubble)
      : TutorialPoint(std::move(bubble)), _popup(popup) {}
  void Disable() override;

 protected:
  /// Subscribes `OnShown` or `OnClosePopup` of the popup (once however often enabled).
  void WatchShown();
  void WatchClosed();
  /// Drops the popup subscriptions (the completed flag stays).
  void StopWatching();
  /// Completes after `milliseconds` (at once for 0).
  void CompleteAfter(int milliseconds);
  virtual void OnPopupShown() { Complete(); }
  virtual void OnPopupClosed() { Complete(); }

  engine::NodeHandle<core::AbstractPopupBase> _popup;

 private:
  engine::Task<> CompleteLater(int milliseconds);
  void Shown() { OnPopupShown(); }
  void Closed() { OnPopupClosed(); }

  bool _watchingShown = false;
  bool _watchingClosed = false;
};

/// 300 ms after the camp screen showed.
class CampScreenTutorialPoint : public PopupTutorialPoint {
 public:
  static constexpr int kDelayMs = 300;
  CampScreenTutorialPoint(camp::CampScreen* campScreen, MentorBubblePtr bubble);
  int Id() const override { return TutorialPointsConsts::CampScreenTutorialPointId; }
  void Enable() override { WatchShown(); }

 protected:
  void OnPopupShown() override { CompleteAfter(kDelayMs); }
};

/// The camp's boosters tab was opened.
class CampBoosterScreenTutorialPoint : public TutorialPoint {
 public:
  CampBoosterScreenTutorialPoint(camp::CampScreen* campScreen, MentorBubblePtr bubble);
  int Id() const override { return TutorialPointsConsts::CampBoosterScreenTutorialPointId; }
  void Enable() override;
  void Disable() override;

 private:
  void TabClicked() { Complete(); }
  engine::NodeHandle<camp::CampScreen> _campScreen;
  bool _listening = false;
};

/// The camp's upgrade show closed.
class CampCloseAnimationTutorialPoint : public TutorialPoint {
 public:
  CampCloseAnimationTutorialPoint(camp::CampScreen* campScreen, MentorBubblePtr bubble);
  int Id() const override { return TutorialPointsConsts::CampCloseAnimationTutorialPoint; }
  void Enable() override;
  void Disable() override;

 private:
  void AnimationClosed() { Complete(); }
  engine::NodeHandle<camp::CampScreen> _campScreen;
  bool _listening = false;
};

/// How a camp card point completes: on the upgrade's start, or (`Released`) never by itself.
enum class CampUnitInputType : int { Clicked = 0, Released = 1 };

/// The upgrade of one unit colour started in the camp; other colours are ignored.
class ClickCampUnitTutorialPoint : public TutorialPoint {
 public:
  ClickCampUnitTutorialPoint(camp::CampScreen* campScreen, level::ColorType color,
                             MentorBubblePtr bubble, CampUnitInputType inputType);
  int Id() const override { return TutorialPointsConsts::ClickCampUnitTutorialPointId; }
  void Enable() override;
  void Disable() override;

 private:
  void UpgradeStarted(level::ColorType color);
  engine::NodeHandle<camp::CampScreen> _campScreen;
  level::ColorType _color;
  CampUnitInputType _inputType;
  bool _listening = false;
};

/// The upgrade of one booster started in the camp; other boosters are ignored.
class ClickCampBoosterTutorialPoint : public TutorialPoint {
 public:
  ClickCampBoosterTutorialPoint(camp::CampScreen* campScreen, level::BoosterType booster,
                                MentorBubblePtr bubble, CampUnitInputType inputType);
  int Id() const override { return TutorialPointsConsts::ClickCampBoosterTutorialPointId; }
  void Enable() override;
  void Disable() override;

 private:
  void UpgradeStarted(level::BoosterType booster);
  engine::NodeHandle<camp::CampScreen> _campScreen;
  level::BoosterType _booster;
  CampUnitInputType _inputType;
  bool _listening = false;
};

/// The player went to one of the map HUD's tabs: with a target screen, it showed or closed;
/// without one, the HUD switched to the state and 300 ms passed. The callback runs after
/// `Complete`.
class MapScreenTutorialPoint : public PopupTutorialPoint {
 public:
  static constexpr int kDelayMs = 300;
  MapScreenTutorialPoint(map::MapHudController* mapHud, map::MapHudState state,
                         core::AbstractPopupBase* target, MentorBubblePtr bubble,
                         std::function<void()> callback);
  int Id() const override { return TutorialPointsConsts::MapScreenTutorialPointId; }
  void Enable() override;
  void Disable() override;

 protected:
  void OnPopupShown() override { Finish(); }
  void OnPopupClosed() override { Finish(); }

 private:
  void StateChanged(map::MapHudState state);
  void Finish();
  engine::Task<> FinishLater();

  map::MapHudController* _mapHud;
  map::MapHudState _state;
  bool _hasTarget;
  std::function<void()> _callback;
  bool _listening = false;
};

/// What a chest reward popup point waits for.
enum class RewardPopupTutorialType : int { Open = 0, Claim = 1 };

/// The chest reward popup opened (`Open`) or closed (`Claim`).
class RewardPopupTutorialPoint : public PopupTutorialPoint {
 public:
  static constexpr int kId = 5;
  RewardPopupTutorialPoint(core::AbstractPopupBase* rewardPopup, MentorBubblePtr bubble,
                           RewardPopupTutorialType type)
      : PopupTutorialPoint(rewardPopup, std::move(bubble)), _type(type) {}
  int Id() const override { return kId; }
  void Enable() override;

 private:
  RewardPopupTutorialType _type;
};

/// The popup of a chapter's reward closed.
class ChapterRewardClosedTutorialPoint : public PopupTutorialPoint {
 public:
  using PopupTutorialPoint::PopupTutorialPoint;
  int Id() const override { return TutorialPointsConsts::ChapterRewardClosedPointId; }
  void Enable() override { WatchClosed(); }
};

/// The chapter's reward closed and a button that the next point lifts has come up: the piggy's
/// shows once its status is fetched after the reward raised its tier. A button that does not
/// come up within `kButtonWaitMs` is given up (`onButtonMissing`), and the point completes, so
/// that the lesson never lifts a button that is not there.
class RewardClosedButtonShownTutorialPoint : public ChapterRewardClosedTutorialPoint {
 public:
  static constexpr int kButtonWaitMs = 10000;
  static constexpr int kLookEveryMs = 100;
  RewardClosedButtonShownTutorialPoint(core::AbstractPopupBase* popup, MentorBubblePtr bubble,
                                       std::function<bool()> buttonShown,
                                       std::function<void()> onButtonMissing)
      : ChapterRewardClosedTutorialPoint(popup, std::move(bubble)),
        _buttonShown(std::move(buttonShown)),
        _onButtonMissing(std::move(onButtonMissing)) {}

 protected:
  void OnPopupClosed() override { WaitForButton(); }

 private:
  engine::Task<> WaitForButton();

  std::function<bool()> _buttonShown;
  std::function<void()> _onButtonMissing;
};

/// 700 ms after the quests popup showed.
class QuestsScreenTutorialPoint : public PopupTutorialPoint {
 public:
  static constexpr int kDelayMs = 700;
  using PopupTutorialPoint::PopupTutorialPoint;
  int Id() const override { return TutorialPointsConsts::QuestsScreenTutorialPointId; }
  void Enable() override { WatchShown(); }

 protected:
  void OnPopupShown() override { CompleteAfter(kDelayMs); }
};

/// The piggy bank's popup was opened.
class OpenPiggyTutorialPoint : public TutorialPoint {
 public:
  OpenPiggyTutorialPoint(store::PiggyController* piggy, MentorBubblePtr bubble)
      : TutorialPoint(std::move(bubble)), _piggy(piggy) {}
  int Id() const override { return TutorialPointsConsts::OpenPiggyTutorialPoint; }
  void Enable() override;
  void Disable() override;

 private:
  void Opened() { Complete(); }
  store::PiggyController* _piggy;
  bool _listening = false;
};

/// Shows a popup when enabled and completes when it closes. It carries no bubble.
class PopupClosedTutorialPoint : public PopupTutorialPoint {
 public:
  PopupClosedTutorialPoint(core::AbstractPopupBase* popup, std::any args)
      : PopupTutorialPoint(popup, nullptr), _args(std::move(args)) {}
  int Id() const override { return TutorialPointsConsts::PopupClosedTutorialPoint; }
  void Enable() override;

 private:
  std::any _args;
};

}  // namespace tutorial
