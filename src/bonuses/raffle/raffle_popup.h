#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bonuses/raffle/raffle_records.h"
#include "core/popups/popup.h"
#include "engine/color.h"
#include "engine/signal.h"
#include "engine/task.h"
#include "level/constants/audio_constants.h"
#include "level/economy/reward_entities.h"

namespace engine {
class Animator;
class Button;
class Image;
class Text;
}  // namespace engine
namespace core::widgets {
class Counter;
}
namespace rewards {
class RewardEntityView;
}
namespace wallet {
class CurrenciesController;
}

namespace bonuses {

class ThiefRaffleController;

/// The thief raffle's screen: the thief's offer (the cost, how many bags, the best prizes by
/// kind), then ten bags to open one by one, the reveal of what the others held, the won rewards
/// flying to the counters, and the way back to the map. The recovery flow reopens a game left
/// unfinished, straight at the bags. Only the free game is offered; the back key does not close
/// it. The animations call the screen back at their key frames (`OnAnimationEvent`).
class ThiefRafflePopup : public core::AbstractPopupBase {
 public:
  static constexpr int kBagCount = 10;
  static constexpr int kPrizeSlots = 4;
  static constexpr int bagDropInDelayMs = 15;
  static constexpr int thiefOfferClosingDelayMs = 800;
  static constexpr int openBagAnimationDelayMs = 1500;
  static constexpr int flyingRewardAnimationDelayMs = 4500;
  static constexpr int revealingRewardsAnimationDelayMs = 6000;
  static constexpr int revealingRewardsSoundDelayMs = 700;
  static constexpr std::string_view kMusic = level::AudioConstants::SFX_ThiefRaffleBackgroundMusic;
  static constexpr std::string_view kOpeningSound = level::AudioConstants::SFX_ThiefRaffleOpening1;

  ThiefRafflePopup(core::PopupManager& popups, ThiefRaffleController& controller,
                   wallet::CurrenciesController& wallet);

  core::PopupType Type() const override { return core::PopupType::ThiefRaffle; }
  bool PreventBackButtonToClose() const override { return true; }

  /// The recovery flow: shows the current game with its opened bags restored.
  engine::Task<> UpdateUnfinishedGame();
  void PlayGame();
  void CancelGame();
  engine::Task<> ClickedOnBag(int index);
  void OnOpenShopClicked();
  void OnOpenEnergyShopClicked();
  void OnShopShown();

  // Called by the animations at their key frames.
  void AddListenersToOfferBtns();
  void SetupHudCurrencyForFreemiumOffer();
  engine::Task<> SetBagsAnimationTrigger(std::string trigger);
  void PlaySound(std::string_view sound);
  void HideAndGoBackToSagaMap();

  bool GameCompleted = false;
  bool RecoveryGame = false;
  /// Only the free game is offered, a resumed one included.
  bool isFreemium = true;
  bool clickedOnPlay = false;
  bool clickedOnCancel = false;

  const std::vector<level::SkuData>& RewardsChosen() const { return _rewardsChosen; }
  const std::vector<int>& RewardsChosenIndex() const { return _rewardsChosenIndex; }
  const ThiefRaffleState& CurrentState() const { return _thiefRaffleCurrentState; }
  engine::Button& PlayButton() const { return *_playBtn; }
  engine::Button& CancelButton() const { return *_cancelBtn; }
  engine::Button& BagButton(int index) const { return *_bagsBtn.at(index); }
  engine::Text& PlayText() const { return *_playBtnText; }
  engine::Text& ThiefBubbleText() const { return *_thiefBubbleText; }
  rewards::RewardEntityView& BagReward(int index) const { return *_bagRewardImages.at(index); }
  engine::Node& Spinner() const { return *_fullscreenLoadingSpinner; }
  engine::Node& EnergyCounter() const;
  engine::Node& StarCounter() const;
  engine::Color ActiveFontColor() const { return _activeFontColor; }
  engine::Color InactiveFontColor() const { return _inactiveFontColor; }

 protected:
  void OnShow(const std::any& args) override;
  void OnShowLate() override;
  void OnHide() override;

 private:
  /// Opens the energy shop with `args` (empty from the counter's button; what Play lacks from
  /// Play).
  void BuildOffer(engine::Node& panel);
  void BuildBags(engine::Node& panel);
  void BuildHud(engine::Node& panel);
  void OnAnimationEvent(std::string_view event);
  void SetupOffer();
  void SetOfferTexts();
  void SetPrizeSlots();
  /// The shown buffs' pictures, side by side in the middle of their slot.
  void PlaceEffectIcons();
  void SetCounterShown(engine::Node& counter, bool shown);
  void RefreshCounters();
  void ConnectBags();
  void DisconnectBags();
  void DisconnectOffer();
  void ConnectShopButtons();
  void UpdateThiefBubble();
  bool IsOnline() const;
  void ShowNoInternet();
  engine::Task<> AcceptAndStart();
  engine::Task<> CompleteGame();
  /// A step that failed: the player retries it (true) or leaves (false).
  engine::Task<bool> AskRetry();
  /// Leaves after a failure; a game whose every pick is made is granted first.
  engine::Task<> LeaveAfterFailure(bool allPicksMade);
  /// False when the grant failed (logged); nothing is flown then.
  engine::Task<bool> GrantChosen();
  void ShowBagReward(int index, const level::SkuData& sku);

  ThiefRaffleController& _controller;
  wallet::CurrenciesController& _wallet;

  engine::Node* _fullscreenLoadingSpinner = nullptr;
  std::vector<engine::Animator*> _bagAnimators;
  engine::Animator* _mainAnimator = nullptr;
  core::widgets::Counter* _hudCoinContainer = nullptr;
  core::widgets::Counter* _hudEnergyContainer = nullptr;
  core::widgets::Counter* _hudStarContainer = nullptr;
  engine::Button* _hudCoinButton = nullptr;
  engine::Button* _hudEnergyButton = nullptr;
  engine::Text* _typeOfCurrencyToSpendText = nullptr;
  engine::Text* _numberOfBagsToPickText = nullptr;
  engine::Text* _chanceToWinText = nullptr;
  engine::Text* _hugeRewardsText = nullptr;
  engine::Text* _upToText = nullptr;
  engine::Text* _playBtnText = nullptr;
  engine::Text* _cancelBtnText = nullptr;
  engine::Text* _thiefBubbleText = nullptr;
  std::array<engine::Node*, kPrizeSlots> _rewardContainers{};
  std::array<engine::Text*, kPrizeSlots> _rewardAmounts{};
  std::array<rewards::RewardEntityView*, kPrizeSlots - 1> _prizeViews{};
  std::array<engine::Image*, 3> _rewardActiveEffectsIcons{};
  engine::Button* _playBtn = nullptr;
  engine::Button* _cancelBtn = nullptr;
  std::vector<engine::Button*> _bagsBtn;
  std::vector<rewards::RewardEntityView*> _bagRewardImages;
  engine::Color _activeFontColor = engine::Color::White();
  engine::Color _inactiveFontColor = engine::Color::FromHex(0xff6b5e);

  std::optional<ThiefRaffleConfig> _thiefRaffleConfigPresented;
  level::RewardDataEntityType _thiefRaffleCurrencyTypeUsed =
      level::RewardDataEntityType::CoinsReward;
  ThiefRaffleState _thiefRaffleCurrentState;
  std::vector<level::SkuData> _rewardsChosen;
  std::vector<int> _rewardsChosenIndex;
  /// Set once the won bags have been granted, so that no road grants them twice.
  bool _granted = false;
  bool _picking = false;
  bool _overWonLevel = false;
  std::vector<std::pair<engine::Button*, engine::SubscriptionId>> _offerBindings;
  std::vector<std::pair<engine::Button*, engine::SubscriptionId>> _bagBindings;
  std::vector<std::pair<engine::Button*, engine::SubscriptionId>> _shopBindings;
  std::vector<std::pair<core::IPopup*, engine::SubscriptionId>> _shopClosing;
};

}  // namespace bonuses
