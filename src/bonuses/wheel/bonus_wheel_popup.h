#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <boost/describe/class.hpp>

#include "bonuses/wheel/bonus_wheel_controller.h"
#include "bonuses/wheel/bonus_wheel_states.h"
#include "core/popups/popup.h"
#include "engine/tween.h"
#include "level/constants/audio_constants.h"

namespace core {
class EventAggregator;
}
namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine
namespace player_data {
class UserModel;
}
namespace rewards {
class RewardEntityResolver;
}

namespace bonuses {

/// A spin's prize kept until it has shown: its records, and how many of its rewards (merged as
/// the screen presents them, in that order) were granted on this device.
struct UnseenWheelPrize {
  std::vector<level::SkuData> Rewards;
  std::int32_t Granted = 0;
};
BOOST_DESCRIBE_STRUCT(UnseenWheelPrize, (), (Rewards, Granted))

/// The bonus wheel screen: two rings of eight wedges, each paying a reward. The spin button asks
/// the server for the result, grants it at once and then spins both rings onto the server's
/// wedges; the won rewards fly to the counters, and then the golden super spin is offered: a
/// store purchase that turns more wedges golden and gives one more spin of the same wheel. It
/// marks the bonus box collected, gives the map its music back on close, and records the wheel's
/// telemetry. The back key does not close it.
class BonusWheelPopup : public core::AbstractPopupBase {
 public:
  static constexpr int JackpotRewardDelay = 2000;
  static constexpr int RegularRewardDelay = 1000;
  static constexpr int SmallDelay = 300;
  static constexpr int AnimatePurchasedGoldenWedgesDelay = 1200;
  static constexpr int GoldenWedgeOfferWindowSoundDelay = 2000;
  static constexpr int BonusWheelMusicDelay = 1500;
  static constexpr int TransitionDelay = 1500;
  static constexpr std::string_view kSpinningLoop = level::AudioConstants::SFX_WheelSpinning_Loop;
  static constexpr const char* kSource = "Map";
  static constexpr int kWedgesPerRing = 8;

  /// `isOnline` answers whether the network is reachable; the platform's when empty.
  BonusWheelPopup(core::PopupManager& popups, BonusWheelController& controller,
                  rewards::RewardEntityResolver& resolver, core::EventAggregator& bus,
                  player_data::UserModel& user, std::function<bool()> isOnline = {});

  core::PopupType Type() const override { return core::PopupType::BonusWheel; }
  bool PreventBackButtonToClose() const override { return true; }

  /// Throws std::out_of_range or std::invalid_argument unless both rings have eight wedges and
  /// every wedge a first reward that can be shown: a wheel is checked before it is shown, so
  /// that no half-laid screen stays up.
  static void CheckLayout(const BonusWheelDetails& details);
  /// Opens on a wheel whose bought super spin was not played: golden ribbon, no offer after it.
  void ShowPendingSuperSpin(BonusWheelDetails details);
  /// Lays another wheel out on the open screen.
  void Reload(BonusWheelDetails details);

  /// The spin button: asks for the result, grants it and spins the rings.
  engine::Task<> TriggerSpinRequest();
  /// The landed wedges light up, then the won rewards fly to the counters.
  engine::Task<> TriggerRewardAnimation();
  engine::Task<> SetupGoldenWedgeOfferFromPaymentPage();
  /// After 1.5 s the offer window and the golden ribbon when an offer stands; else it closes.
  engine::Task<> GoToNextSpin();
  /// The offer's buttons.
  void PurchaseButton();
  engine::Task<> CloseButton();
  /// A store purchase of the golden spin went through: lays the golden wedges out.
  engine::Task<> SetupGoldenWedgeOfferAfterPurchase(store::ProductPurchaseResult purchase);
  void DisableLoadingSpinner();
  /// Every golden wedge of each ring but its landed one loses its gold (for the animations).
  void ReverseGoldenWedgesAfterJackpot();

  /// The music of the chapter the map shows, which closing the wheel plays again.
  void SetChapterMusic(std::function<std::string()> music) { _chapterMusic = std::move(music); }

  void SetAnimatorTrigger(const std::string& name);
  void SetAnimatorBool(const std::string& name, bool value);
  bool AnimatorBool(const std::string& name) const;

  const std::optional<BonusWheelDetails>& Details() const { return _bonusWheelDetails; }
  const BonusWheelSpinDetails& SpinDetails() const { return _bonusWheelSpinDetails; }
  bool HasGoldenSpinOffer() const { return _hasGoldenSpinOffer; }
  bool HasPurchasedGoldenSpinOffer() const { return _hasPurchasedGoldenSpinOffer; }
  const std::vector<BonusWheelWedgeStateMachine*>& GoldenWedges() const { return _goldenWedges; }
  bool IsJackpot() const { return _bonusWheelSpinDetails.ResultType == SpinResultType::Jackpot; }
  bool HasGoldenSpinOfferValidProduct() const { return _goldenSuperSpinData.has_value(); }
  bool IsOnline() const;

  /// How often the opening sounds went on to the waiting hum.
  int OpeningHums() const { return _openingHums; }
  const std::vector<BonusWheelStateMachine*>& Wheels() const { return _wheels; }
  engine::Button& SpinButton() const { return *_spinButton; }
  engine::Button& PurchaseButtonControl() const { return *_purchaseButton; }
  engine::Button& CloseButtonControl() const { return *_closeButton; }
  engine::Node& OfferWindow() const { return *_offerWindow; }
  engine::Node& LoadingSpinner() const { return *_fullscreenLoadingSpinner; }
  engine::Text& Disclaimer() const { return *_disclaimerMessage; }
  engine::Text& ExtraGoldenWedges() const { return *_amountOfExtraGoldenWedges; }

  /// The wedges that turn golden after a purchase: in a jackpot every new golden wedge but the
  /// one at the outer ring's landing place, else those that were not golden before.
  std::vector<BonusWheelWedgeStateMachine*> GetWedgeStateMachineToAnimateGolden(
      const std::vector<int>& oldOuter, const std::vector<int>& oldInner, bool jackpot,
      const BonusWheelSpinDetails& lastSpin) const;

  /// The rewards of a spin's SKU records, merged by kind as the screen presents them.
  static std::vector<level::RewardEntityPtr> MergedRewards(const std::vector<level::SkuData>& skus);

  /// A paid prize is kept until its presentation shows, so that a stop during the spin (the app
  /// killed) leaves it to be shown at the next start; kept again after each of its rewards is
  /// granted. Failures are logged.
  static void KeepUnseenPrize(const UnseenWheelPrize& prize);
  static void ForgetUnseenPrize();
  /// The prize a stopped spin paid and never showed; none when there is none.
  static std::optional<UnseenWheelPrize> UnseenPrize();
  /// Grants, once, what a stopped spin's prize had not granted yet and forgets the prize: the
  /// rewards to show, all of them granted.
  engine::Task<std::vector<level::RewardEntityPtr>> SettleUnseenPrize(UnseenWheelPrize prize);

 protected:
  void OnShow(const std::any& args) override;
  void OnShow() override { OnShow(std::any()); }
  void OnShowLate() override;
  void OnHide() override;

 private:
  void InitializeWheels();
  void DisplayDisclaimerMessage();
  void MarkBonusBoxClaimed();
  void RebuildCurrentRewards();
  engine::Task<> PlayOpeningSounds(int showing);
  engine::Task<> PlayGoldenWedgeOfferSound();
  engine::Task<> AnimateGoldenWedgesAfterOffer(std::vector<BonusWheelWedgeStateMachine*> wedges);
  void PlayChapterMusic();
  void ResetRings();
  void SendSpinTelemetry();
  void SendOfferTelemetry(bool accepted);
  std::optional<int> TelemetryLevel() const;
  void ShowOffer(bool shown);
  BonusWheelStateMachine& BuildRing(engine::Node& wheel, const std::string& name, float radius,
                                    float rewardDistance, float rewardSize, engine::Node* pointer,
                                    bool showRewardPopup);

  BonusWheelController& _controller;
  rewards::RewardEntityResolver& _resolver;
  core::EventAggregator& _bus;
  player_data::UserModel& _user;
  std::function<bool()> _isOnline;
  std::function<std::string()> _chapterMusic;

  std::optional<BonusWheelDetails> _bonusWheelDetails;
  BonusWheelSpinDetails _bonusWheelSpinDetails;
  std::vector<level::RewardEntityPtr> _currentRewards;
  bool _hasGoldenSpinOffer = true;
  bool _hasPurchasedGoldenSpinOffer = false;
  std::vector<BonusWheelWedgeStateMachine*> _goldenWedges;
  std::optional<GoldenLuckySpinState> _goldenSuperSpinData;
  std::vector<BonusWheelStateMachine*> _wheels;
  std::map<std::string, bool> _bools;
  /// Counts the showings, so that a timed step of an earlier one ends once it is over.
  int _showing = 0;
  int _openingHums = 0;

  engine::Node* _wheel = nullptr;
  engine::Node* _fullscreenLoadingSpinner = nullptr;
  engine::Node* _spinnerIcon = nullptr;
  engine::Text* _disclaimerMessage = nullptr;
  engine::Button* _spinButton = nullptr;
  engine::Button* _purchaseButton = nullptr;
  engine::Button* _closeButton = nullptr;
  engine::Node* _offerWindow = nullptr;
  engine::Node* _outerGroup = nullptr;
  engine::Node* _innerGroup = nullptr;
  engine::Image* _ribbon = nullptr;
  engine::Text* _amountOfExtraGoldenWedges = nullptr;
  engine::Node* _jackpotBanner = nullptr;
  engine::Tween _screenLook;
  engine::Tween _offerLook;
  engine::Tween _spinnerTurn;
};

}  // namespace bonuses
