#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "bonuses/daily_chest/chest_controller.h"
#include "core/popups/popup.h"
#include "engine/color.h"
#include "engine/signal.h"
#include "engine/tween.h"
#include "level/economy/reward_entities.h"

namespace engine {
class Animator;
class Button;
class Image;
class Rig;
class Text;
}  // namespace engine

namespace bonuses {

/// One of the daily chest's chests: tappable while it is a candidate and ready; its opening
/// clip ends in TriggerOnAnimationEnd.
class ChestDailyBonusChestView : public engine::Node {
 public:
  explicit ChestDailyBonusChestView(std::string name);

  void Init(bool selectable);
  void SetAsIdle();
  void SetAsReady();
  void TriggerOnAnimationStart();
  void TriggerOnAnimationEnd();
  engine::Button& Chest() const { return *chest; }

  engine::Signal<> OnAnimationStart;
  engine::Signal<> OnAnimationEnd;

 private:
  engine::Animator* animator = nullptr;
  engine::Button* chest = nullptr;
  engine::Image* chestOpenedImg = nullptr;
  engine::Image* chestClosedImg = nullptr;
  engine::Node* glowingEffects = nullptr;
  engine::Node* shinyParticles = nullptr;
  engine::Rig* back = nullptr;
  engine::Rig* front = nullptr;
  bool _isCandidate = true;
  std::optional<engine::SubscriptionId> _click;
};

/// One jackpot counter: the reward's picture (or up to three buffs), its frame and its amount,
/// which counts up to the multiplied amount in yellow.
class ChestDailyBonusRewardView : public engine::Node {
 public:
  static constexpr float kRollUpSeconds = 1;
  static constexpr float kBaseWidth = 90;
  static constexpr float kWidthStep = 75;

  explicit ChestDailyBonusRewardView(std::string name);

  void Setup(const level::RewardEntityPtr& entity);
  void Setup(const std::vector<level::RewardEntityPtr>& effects);
  void UpdateAmount(float value);
  void SetupJackpot(engine::Color color);
  void AnimateJackpot(float multiplier, float delaySeconds);
  void Reposition();

  const level::RewardEntityPtr& Entity() const { return _entity; }
  engine::Text& RewardText() const { return *_rewardText; }
  float LeftInset() const { return _leftInset; }

 protected:
  void OnDisable() override;

 private:
  void ResetToWhite();

  engine::Text* _rewardText = nullptr;
  std::vector<engine::Image*> _rewardIcons;
  std::vector<engine::Node*> _iconHolders;
  std::vector<engine::Image*> _frames;
  level::RewardEntityPtr _entity;
  engine::Tween _tween;
  float _leftInset = 0;
};

/// The daily chest screen: five chests, the jackpot's counters, the thief's speech bubble and
/// the extra-pick offer. Its flow is a chain of animator states that its clips call back into.
/// The back key does not close it.
class ChestDailyBonusPopup : public core::AbstractPopupBase {
 public:
  static constexpr int kChests = 5;
  static constexpr int kRewardViews = 4;

  explicit ChestDailyBonusPopup(core::PopupManager& popups);

  core::PopupType Type() const override { return core::PopupType::ChestDailyBonus; }
  bool PreventBackButtonToClose() const override { return true; }

  void EnterStateIdle();
  void EnterStateIntro();
  void OnIntroStateCompleted();
  void EnterStateShuffle();
  void EnterStateSelect();
  void EnterStateProcess();
  void EnterStateMultiply();
  void EnterStateOffer();
  void EnterStateContinue();
  void OnRegularFlowCompleted();
  void OnOfferAccepted();
  void OnPurchaseCompleted();
  /// A tap anywhere on the screen.
  void OnPointerDown();
  using core::AbstractPopupBase::OnPointerDown;

  /// One-shot close handlers, each dropped as it runs.
  void CloseOnce(std::shared_ptr<core::Awaiter<>> closed);
  /// Runs OnRegularFlowCompleted once when `popup` next closes.
  void AfterFlyingRewards(core::IPopup& popup);
  /// Hides this popup once when `popup` next closes.
  void HideAfter(core::IPopup& popup);

  ChestDailyBonusChestView& ChestView(int index) const { return *chestViews.at(index); }
  ChestDailyBonusRewardView& RewardView(int index) const { return *rewardViews.at(index); }
  engine::Node& OfferRoot() const { return *epRoot; }
  engine::Button& PurchaseButton() const { return *epPurchaseBtn; }
  engine::Button& OfferCloseButton() const { return *epCloseBtn; }
  engine::Text& PriceText() const { return *epPriceText; }
  engine::Text& MultiplierBadgeText() const { return *epMultiplierBadgeText; }
  engine::Text& BubbleText() const { return *thiefBubbleText; }
  engine::Text& TapToContinue() const { return *tapToContinueText; }
  bool IsShortCircuit() const;

 protected:
  void OnShow(const std::any& args) override;
  void OnHide() override;

 private:
  void OnAnimationEvent(std::string_view event);
  void SetUpJackpotCounters();
  void SetMultiplierTexts();
  void SetPriceTag();
  int SelectableCount() const;
  void ClearOfferButtons();
  engine::Task<> HideLater();

  engine::Animator* animator = nullptr;
  engine::Text* tapToContinueText = nullptr;
  engine::Text* thiefBubbleText = nullptr;
  engine::Node* counters = nullptr;
  std::vector<ChestDailyBonusChestView*> chestViews;
  std::vector<ChestDailyBonusRewardView*> rewardViews;
  engine::Node* epRoot = nullptr;
  engine::Button* epCloseBtn = nullptr;
  engine::Button* epPurchaseBtn = nullptr;
  engine::Text* epPriceText = nullptr;
  engine::Text* epMultiplierBadgeText = nullptr;
  engine::Text* epMultiplierContentText = nullptr;
  engine::Button* _tapArea = nullptr;
  std::optional<ChestDailyBonusPopupArgs> _args;
  std::vector<std::pair<engine::Button*, engine::SubscriptionId>> _offerBindings;
  std::vector<std::shared_ptr<core::Awaiter<>>> _closeOnce;
};

}  // namespace bonuses
