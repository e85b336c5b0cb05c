#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/popups/popup.h"
#include "engine/signal.h"
#include "engine/task.h"
#include "engine/tween.h"
#include "level/economy/economy_reward_array.h"
#include "level/economy/meta_economies.h"
#include "level_ui/slots/reel_component.h"

namespace core {
class EventAggregator;
}
namespace engine {
class Button;
class Image;
class ParticleSystem;
class Text;
}  // namespace engine
namespace player_data {
class UserModel;
}

namespace level_ui {

class GameHUDSlotsPopup;
class SlotRewardEmitter;
class SlotsController;
class SlotsPopup;

/// The machine's frame animations.
enum class SlotRewardAnimation { Reward1, Reward2 };
/// The coin bursts.
enum class CoinsAnimationState { Big, Small };

/// One symbol of the sprite table.
struct SlotDataElement {
  level::ReelElement Id = level::ReelElement::Coin;
  std::string Sprite;
};

/// A state of the machine: what the spin button does and how the reels move. A state starts
/// when it becomes current and is destroyed when the next one does; its waits end with it.
class SlotStateBase : public engine::Owner {
 public:
  explicit SlotStateBase(SlotsPopup& popup) : _popup(popup) {}
  virtual void Start() {}
  virtual void Update() {}
  /// Ends the state's subscriptions; its waits resume no more.
  virtual void Destroy() {
    _destroyed = true;
    for (auto& unsubscribe : _unsubscribe) unsubscribe();
    _unsubscribe.clear();
  }
  virtual std::string_view Name() const = 0;
  bool IsDestroyed() const { return _destroyed; }

 protected:
  /// Listens to `signal` until the state is destroyed.
  template <class... Args, class F>
  void Listen(engine::Signal<Args...>& signal, F handler) {
    const auto id = signal.Add(*this, std::function<void(Args...)>(std::move(handler)));
    _unsubscribe.push_back([&signal, id] { signal.Remove(id); });
  }

  SlotsPopup& _popup;
  bool _destroyed = false;

 private:
  std::vector<std::function<void()>> _unsubscribe;
};

/// The goals of the level, sliding in over the machine for a moment.
class ShowPopup : public engine::Node {
 public:
  static constexpr double kSlideSeconds = 0.3;
  /// A panel of `size` that slides up and down at `across` from the centre.
  ShowPopup(std::string name, glm::vec2 size, float across, float upPosition, float downPosition);
  /// Slides in, holds for `duration` seconds, slides back and restores its active state.
  void StartShowPopup(float duration);
  engine::Node& Popup() const { return *_popup; }

 private:
  float _across;
  float _upPosition;
  float _downPosition;
  engine::Node* _popup = nullptr;
  engine::Tween _sequence;
};

/// The slot machine (popup type 36), over the level's HUD at the level's start and when the HUD's
/// slots button opens it. It holds the three reels, the spin button with its texts and badges,
/// the last win, the multiplier badge and the reward flight. Its states decide what a tap on the
/// spin button does; the rules (SlotsController) decide everything else. The back key does not
/// close it; the HUD's close button does, or it closes itself after the last reward has flown.
class SlotsPopup : public core::AbstractPopupBase {
 public:
  static constexpr float kMissionSeconds = 4;
  /// The closing clip: the machine drops out of sight.
  static constexpr const char* kCloseClip = "SlotPopupBack";
  static constexpr float kCloseClipSeconds = 0.4f;
  static constexpr double kCoinBurstSeconds = 1.0;
  /// A reward's icons fly for a second at most, four to a burst.
  static constexpr double kMaxEmissionSeconds = 1.0;
  static constexpr int kIconsPerBurst = 4;
  static constexpr int kMissionStage = 4001;
  static constexpr const char* rewardFormat = "X{0} REWARD";

  SlotsPopup(core::PopupManager& popups, core::EventAggregator& bus, SlotsController& rules,
             player_data::UserModel* user);
  ~SlotsPopup() override;

  core::PopupType Type() const override { return core::PopupType::Slots; }
  bool PreventBackButtonToClose() const override { return true; }
  std::string ShowSound() const override { return ""; }
  std::string HideSound() const override { return ""; }

  engine::Signal<> OnSpinButtonClicked;
  engine::Signal<> FlyFinished;
  engine::Signal<bool> CloseSlotButtonStateChanged;
  engine::Signal<> ReceiveWinData;

  // From the rules.
  void SetRewardMultiplier(int value);
  void UpdateSpinsUI(bool forceIsGoingToPlayFreeSpin);
  /// The price's icon right after the spins line, the two centred together.
  void PlaceSpinPriceIcons();
  void SetLastWinByDefaultView();
  void SetLastWin(level::ReelElement icon, int rewardCount);
  void SetWinSlot(std::optional<level::ReelsContainer> win, CallBackOnWeelStop callback);
  void UpdateReels(bool fireUpdate);
  void RewardAnimation(SlotRewardAnimation state);
  void CoinsAnimation(CoinsAnimationState state);
  void PlayPulse();
  void FlyRewardItem(const level::EconomyRewardArray& rewardData, level::ReelElement reelElement,
                     std::function<void(const level::EconomyRewardArray&)> firstParticleReached);
  /// Turns the reward into icons for the HUD's targets and flies them; the first to land calls
  /// `firstParticleReached` once, the end of the flight raises FlyFinished.
  void RewardFlyItem(GameHUDSlotsPopup* hud,
                     std::function<void(const level::EconomyRewardArray&)> firstParticleReached,
                     const level::EconomyRewardArray& rewardData);
  void SetShowCloseBtn(bool isShown) { CloseSlotButtonStateChanged.Invoke(isShown); }
  void UpdateAdsFailedButtonState();

  // From the states and the HUD's buttons.
  void PlayFreeSpin();
  void ShowVAForSpin();
  void OnPlayAdditionalSpinClicked();
  bool IsVAAvailable();
  void FireVASpinStartEvent();
  void OnWheelStarted();
  void OnWheelStop();
  void SetHyperSpinActive(bool isActive);
  void OnCloseClicked();
  void ClosePopup(bool isManual);
  void ForceClose();
  void ResetRewardMultiplier();
  void SetNewState(std::unique_ptr<SlotStateBase> state);

  bool IsSlotMachineSpinning() const { return _isSpinning; }
  bool IsSlotMachineStopping() const { return _isStopping; }
  void SetStopping(bool stopping) { _isStopping = stopping; }
  const level::ReelsContainer& Win() const { return _win; }
  bool IsHyperSpinActive() const { return _win.IsHyperSpin(); }
  bool HasRewardAnimationRunning() const;
  bool NeedUpdateReelElements() const { return _needUpdateReelElements; }
  void SetNeedUpdateReelElements(bool need) { _needUpdateReelElements = need; }
  GameHUDSlotsPopup* GameHudPopup();
  SlotsController& Rules() const { return _rules; }
  core::EventAggregator& EventAggregator() const { return _bus; }
  player_data::UserModel* UserModel() const { return _user; }

  const std::vector<ReelComponent*>& Reels() const { return _reels; }
  const ReelComponent::Settings& ReelSettings() const { return _reelSettings; }
  /// The picture of a symbol on the reels: the booster's current HUD picture for the booster
  /// symbols, else the table's; empty when the table has none.
  std::string SymbolSprite(level::ReelElement symbol) const;
  /// The sprites of the table entries whose symbols are listed, in the table's order; the
  /// developer panel's symbol lists show them.
  std::vector<std::string> GetImages(const std::vector<level::ReelElement>& ids) const;
  SlotStateBase* State() const { return _state.get(); }
  std::string_view StateName() const;

  engine::Button& PlayButton() const { return *playButton; }
  engine::Text& SpinsLeftText() const { return *_spinsLeftText; }
  engine::Text& MultiplierCount() const { return *_multiplierCount; }
  engine::Node& AVImage() const { return *_avImage; }
  SlotRewardEmitter& RewardEmitter() const { return *_rewardEmitter; }
  /// The last frame animation triggered ("Reward1", "Reward2"), for the tests.
  bool IsClosing() const { return _isClosing; }

 protected:
  void OnShow() override;
  void OnShow(const std::any& args) override;
  void OnShowLate() override;
  void OnHide() override;
  void Update() override;

 private:
  void OnClicked();
  void OnSlotsClosed();
  engine::Task<> CleanAfterClose(double seconds, int generation);
  void FillMissionPanel();
  void BuildMachine(engine::Node& panel);

  core::EventAggregator& _bus;
  SlotsController& _rules;
  player_data::UserModel* _user;
  std::vector<SlotDataElement> DataElements;
  std::map<level::ReelElement, std::string> DataElementsDictionary;
  std::vector<ReelComponent*> _reels;
  ReelComponent::Settings _reelSettings;

  engine::Node* _machine = nullptr;
  engine::Text* ResultText = nullptr;
  engine::Text* _spinsLeftText = nullptr;
  engine::Image* _extraSpinsEnergyIcon = nullptr;
  engine::Image* _extraSpinsCoinIcon = nullptr;
  engine::Text* _spinButtonText = nullptr;
  engine::Button* playButton = nullptr;
  engine::Node* _avImage = nullptr;
  engine::Node* _energyImage = nullptr;
  engine::Node* _coinImage = nullptr;
  engine::Image* _lastWinImage = nullptr;
  engine::Text* _lastWinCount = nullptr;
  engine::Node* _multiplierContainer = nullptr;
  engine::Text* _multiplierCount = nullptr;
  engine::Image* _lights = nullptr;
  engine::ParticleSystem* _startGlow = nullptr;
  engine::ParticleSystem* _smallRewardParticle = nullptr;
  engine::ParticleSystem* _bigRewardParticle = nullptr;
  engine::ParticleSystem* _hyperSpinParticle = nullptr;
  SlotRewardEmitter* _rewardEmitter = nullptr;
  ShowPopup* _missionInfo = nullptr;
  engine::Node* CheatMenu = nullptr;
  GameHUDSlotsPopup* _gameHudPopup = nullptr;

  std::unique_ptr<SlotStateBase> _state;
  /// States replaced during this frame: kept until the next one, so that a state may replace
  /// itself from its own call.
  std::vector<std::unique_ptr<SlotStateBase>> _retired;
  level::ReelsContainer _win;
  std::optional<CallBackOnWeelStop> _callback;
  engine::Tween _coinBurstTimer;
  engine::ParticleSystem* _coinBurst = nullptr;
  std::string _lastTrigger;
  bool _isSpinning = false;
  bool _isStopping = false;
  bool _needUpdateReelElements = false;
  bool _isClosing = false;
  /// Numbers the closings, so that a forced one outdates the clip's clean-up.
  int _closeGeneration = 0;
};

}  // namespace level_ui
