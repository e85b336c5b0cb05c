#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "bonuses/streak/cumulative_bonus_controller.h"
#include "core/awaiter.h"
#include "core/popups/popup.h"
#include "core/popups/popup_manager.h"
#include "core/widgets/widgets.h"
#include "engine/animator.h"
#include "engine/tween.h"

namespace bonuses {

/// What the login-streak popup is shown with.
struct CumulativeBonusArgs {
  CumulativeBonusState* State = nullptr;
  std::function<void()> ClaimGift;
};

/// The login-streak screen: a bar over a row of gift chests, each marked with its threshold, and
/// the thief with a speech bubble. It fills the bar from the previous to the current streak
/// count, lights up the chests the count reached and claims those gifts one after another, or,
/// when nothing is due, shows what the next gift holds.
class CumulativeBonusPopup : public core::AbstractPopupBase {
 public:
  static constexpr int DELAY_FOR_CHEST_GLOWING = 1500;
  static constexpr double FILLING_TIME = 1.5;
  static constexpr int TIMEOUT_MAX = 5000;
  static constexpr int TIMEOUT_SPAN = 50;
  static constexpr const char* TRIGGER_THIEF_TALK = "thief_talk";
  static constexpr const char* TRIGGER_THRESHOLD_REACHED = "threshold_reached";
  static constexpr const char* TRIGGER_SHOW_TOOLTIP = "show_tooltip";
  static constexpr const char* TRIGGER_OPENED_CHEST = "opened_chest";
  /// The chest slots of the row, left to right.
  static constexpr int kChestSlots = 5;

  explicit CumulativeBonusPopup(core::PopupManager& popups);

  core::PopupType Type() const override { return core::PopupType::CumulativeBonusPopup; }
  bool PreventBackButtonToClose() const override { return true; }

  /// The bar's value now (for tests and the gallery).
  float BarValue() const { return _barValue; }
  engine::Animator& ChestAnimator(int slot) { return *_chestAnimators.at(slot); }

 protected:
  void OnShow(const std::any& args) override;
  void OnHide() override;

 private:
  void Run();
  engine::Task<> SetupChests();
  void SetupProgressBar();
  void SetupAnimationReference();
  void Animate();
  void OnAnimationStarted();
  void OnAnimationUpdated();
  engine::Task<> OnAnimationCompleted();
  engine::Task<> WaitLoadingToBeSettle();
  void ShowThiefBubble();
  void ShowNextGift();
  void ShowRewardPopup();
  /// A reward popup closed while more gifts were due: the next one's claim may still be on its
  /// way, so it is waited for as the first one was.
  void OnRewardPopupClosed();
  void ShowErrorPopup();
  void SetBarValue(float value);
  void RemoveRewardCloseHandler();

  core::widgets::ProgressBar* _slider = nullptr;
  engine::Button* _continueButton = nullptr;
  std::vector<engine::Text*> _chestThresholdValues;
  std::vector<engine::Animator*> _chestAnimators;
  std::vector<engine::Node*> _itemsBubbles;
  engine::Animator* _speechThief = nullptr;

  std::optional<CumulativeBonusArgs> _arg;
  engine::Tween _animationTween;
  std::vector<core::RewardChestType> _claimableChestTypes;
  std::vector<engine::Animator*> _animatableChests;
  std::vector<int> _animatableSequence;
  float _barValue = 0;
  float _barMax = 1;
  std::optional<engine::SubscriptionId> _continueBinding;
  std::optional<engine::SubscriptionId> _rewardCloseBinding;
};

/// Shows the login-streak popup from the map's launch sequence when the streak has something to
/// show.
class CumulativeBonusPresenter {
 public:
  CumulativeBonusPresenter(CumulativeBonusController& controller, core::PopupManager& popups)
      : _controller(controller), _popups(popups) {}

  /// Completes when nothing is shown or when the popup has closed.
  std::shared_ptr<core::Awaiter<>> TryShowCumulativeBonus();

 private:
  CumulativeBonusController& _controller;
  core::PopupManager& _popups;
};

}  // namespace bonuses
