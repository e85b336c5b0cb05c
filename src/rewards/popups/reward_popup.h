#pragma once

#include <optional>
#include <vector>

#include "core/popups/popup.h"
#include "engine/animator.h"
#include "engine/draw/image.h"
#include "engine/rig/rig.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "rewards/popups/reward_popup_args.h"
#include "telemetry/ads/ads_manager.h"

namespace core {
class AuthenticationSucceedEvent;
class AuthenticationFailedEvent;
class EventAggregator;
class FeatureUtils;
}  // namespace core
namespace player_data {
class UserModel;
}
namespace wallet {
class CurrenciesController;
}
namespace level {
class AdMonetizationEconomy;
class GlobalEconomy;
class IEconomySource;
}  // namespace level

namespace rewards {

class IRewardSignIn;
class RewardEntityResolver;
class RewardEntityView;

/// What the chest popup works with; the ads manager and the wallet may be absent.
struct RewardPopupServices {
  IRewardSignIn& SignIn;
  core::EventAggregator& Bus;
  core::FeatureUtils& Features;
  player_data::UserModel& User;
  RewardEntityResolver& Resolver;
  level::IEconomySource& Economy;
  telemetry::IAdsManager* Ads = nullptr;
  wallet::CurrenciesController* Wallet = nullptr;
};

/// A chest that opens on screen over rewards granted already: the entries appear in their slots
/// and the claim button grows in. A score, hourly or quest chest offers a rewarded video that
/// pays the chest again times the economy's multiplier less one; an hourly chest invites a
/// Facebook sign-in, after which its amounts count up to the sign-in multiplier. The back key
/// does not close it.
class RewardPopup : public core::AbstractPopupBase {
 public:
  static constexpr const char* AnimationOpen = "opening";
  static constexpr const char* AnimationIdle = "idle";
  /// The state that a grown-in button's animator plays: a glow breathing behind it.
  static constexpr const char* ButtonIdleState = "Breathe";
  /// Seconds at most of a button's grow-in.
  static constexpr float ButtonAnimationTime = 1;
  static constexpr int kEntrySlots = 6;

  RewardPopup(core::PopupManager& popups, RewardPopupServices services);
  core::PopupType Type() const override { return core::PopupType::Reward; }
  bool PreventBackButtonToClose() const override { return true; }

  /// The video multiplier of a source; 0 when it offers no video.
  int VideoMultiplier() const;
  telemetry::PlacementType Placement() const;

  engine::Button& ClaimButton() const { return *_claimButton; }
  engine::Button& VideoButton() const { return *_videoButton; }
  /// The animators of the two buttons: off while a button grows in, on once it has grown.
  engine::Animator& ClaimAnimator() const { return *_animators.at(_claimButton); }
  engine::Animator& VideoAnimator() const { return *_animators.at(_videoButton); }
  bool IsVideoOffered() const;
  bool IsJackpotShown() const;
  bool IsMultiplierShown() const;
  const std::vector<RewardEntityView*>& Entries() const { return _entries; }
  /// The plate that the shown entries stand on.
  const engine::Image& EntriesPlate() const { return *_entriesPlate; }
  engine::Rig* Centre() const { return _centre; }
  engine::Rig* Back() const { return _back; }

 protected:
  void OnShow(const std::any& args) override;
  void OnHide() override;

 private:
  void SetUpChest();
  /// Sizes the plate to the first `shown` entries, their amounts included.
  void PlaceEntriesPlate(std::size_t shown);
  void OnOpeningEnd();
  engine::Task<> GrowIn(engine::Button* button);
  void SetUpVideoOffer(bool available);
  void RequestVideo();
  void ShowVideoError();
  void OnRewarded(telemetry::PlacementType placement);
  void OnClosed(telemetry::PlacementType placement);
  void OnCanceled(telemetry::PlacementType placement);
  engine::Task<> HandleRVCollection();
  void LoginDropdownStep();
  void LoginBonusStep(core::AuthenticationSucceedEvent&);
  void RunLoginBonusStep();
  void Rollup(const std::map<level::RewardDataEntityType, float>& multipliers);
  void RequestLogin();
  void OnLoginSucceeded(core::AuthenticationSucceedEvent&);
  void OnLoginFailed(core::AuthenticationFailedEvent&);
  void StopLoginListeners();
  const std::map<level::RewardDataEntityType, float>* HourlyMultipliers() const;

  RewardPopupServices _s;
  std::optional<RewardPopupArgs> _args;
  std::shared_ptr<const level::AdMonetizationEconomy> _adEconomy;
  std::shared_ptr<const level::GlobalEconomy> _globalEconomy;
  bool _rvCollected = false;
  bool _isAdclosed = false;
  int _adMonetizationCount = 0;
  bool _loginBonusSubscribed = false;
  bool _loginSubscribed = false;
  std::optional<engine::SubscriptionId> _firstTimeBonusStep;

  engine::Node* _chestHolder = nullptr;
  engine::Rig* _back = nullptr;
  engine::Rig* _centre = nullptr;
  engine::Rig* _front = nullptr;
  engine::Image* _light = nullptr;
  engine::Image* _entriesPlate = nullptr;
  engine::Node* _jackpotBanner = nullptr;
  engine::Node* _multiplierBanner = nullptr;
  engine::Text* _multiplierText = nullptr;
  engine::Node* _loginDropdown = nullptr;
  engine::Text* _loginText = nullptr;
  engine::Button* _loginButton = nullptr;
  engine::Node* _videoArea = nullptr;
  engine::Node* _videoButtonArea = nullptr;
  engine::Node* _bonusAddedArea = nullptr;
  engine::Text* _bonusAddedText = nullptr;
  engine::Button* _videoButton = nullptr;
  engine::Button* _claimButton = nullptr;
  std::vector<RewardEntityView*> _entries;
  std::vector<std::pair<engine::Button*, engine::SubscriptionId>> _bindings;
  std::optional<engine::Task<>> _claimGrow;
  std::optional<engine::Task<>> _videoGrow;
  std::optional<engine::Task<>> _videoBonus;
  bool _adsSubscribed = false;
  std::map<engine::Button*, int> _growGeneration;
  std::map<engine::Button*, engine::Animator*> _animators;
};

}  // namespace rewards
