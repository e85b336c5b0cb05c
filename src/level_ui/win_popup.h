#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "battle/loop/battle_events.h"
#include "battle/outcome/thief_offer_manager.h"
#include "core/popups/popup.h"
#include "engine/signal.h"
#include "engine/task.h"
#include "engine/tween.h"
#include "level/constants/audio_constants.h"
#include "level_ui/energy_price.h"

namespace core {
class FeatureUtils;
}
namespace core::widgets {
class Counter;
}
namespace rewards {
class AuthenticationManager;
}
namespace store {
class EnergyCostTextView;
}
namespace telemetry {
class IAdsManager;
enum class PlacementType : int32_t;
}  // namespace telemetry
namespace engine {
class Animator;
class Button;
class Image;
class Text;
}  // namespace engine

namespace level_ui {

class PvpMedalCounterView;

/// The text key of the line under a PVP result's header for a match that ended in play (neither
/// cancelled nor left over a lost connection). A win names its stars; a loss or a draw never
/// reads as a win, whatever stars the result pays (a draw pays them as a win does, and the
/// first-time matches pay three whatever their end).
std::string_view PvpResultCaptionKey(battle::GameOutcomeType outcome, int stars);

/// The thief raffle as the win popup's Next asks for it.
class IWinThiefRaffle {
 public:
  virtual ~IWinThiefRaffle() = default;
  virtual bool IsFeatureActive() const = 0;
  /// Whether the level just won offers the raffle; never fails.
  virtual engine::Task<bool> CanThiefRaffleTrigger() = 0;
  /// Shows the raffle, which hides the win popup and later leaves for the map itself.
  virtual void PresentThiefRaffle() = 0;
};

/// The end screen of a won level and the result screen of a PVP match. Shown with a
/// battle::GameEnded record: the stars earned pop in and fly to the star counter, the score and
/// the gold count up, then Next leads to the map and Replay plays again. The back key does not
/// close it. In a single-player level the level stage grants the rewards; in PVP the popup adds
/// the result's stars and coins to the wallet itself.
class WinPopup : public core::AbstractPopupBase, public battle::IThiefOutcomeWinPopup {
 public:
  static constexpr float kPopupAnimationLength = 1.23f;
  static constexpr float kStarPopInAnimationLength = 0.25f;
  static constexpr float kStarTrailAnimationLength = 1.0f;
  static constexpr float kTextValuesAnimationLength = 3.0f;
  /// With no count-up to run, the flying stars get this long to land before OnShowed.
  static constexpr float kStarsLandSeconds = 1.0f;
  static constexpr int kStarCount = 3;

  /// How a star mark looks.
  enum class StarState { Inactive, CollectedInactive, Active };
  /// The outcome animations: a win's (the header pops in before a burst of rays behind the
  /// stars) and the one of a match lost, tied or cancelled (the header drops in and sways).
  static constexpr const char* kWinAnimation = "WinPopup";
  static constexpr const char* kLoseAnimation = "LosePopup";

  /// Without an ads manager no video offer is made; without the sign-in layer or the feature
  /// switches nothing is shared.
  explicit WinPopup(core::PopupManager& popups, telemetry::IAdsManager* ads = nullptr,
                    rewards::AuthenticationManager* authentication = nullptr,
                    const core::FeatureUtils* features = nullptr, EnergyPriceSource prices = {});

  core::PopupType Type() const override { return core::PopupType::Win; }
  bool PreventBackButtonToClose() const override { return true; }

  /// Leave for the map; play again; the show animation has finished.
  engine::Signal<> OnCancel;
  engine::Signal<> OnRestart;
  engine::Signal<> OnShowed;

  /// Skip is shown only in PVP while the buttons are off; Next is on in PVP, Replay and Share
  /// only outside it (Replay never on a chapter's first level).
  void EnableWinPopupButtons(bool enabled);
  void OnNextClicked();
  void BackToSagaMap();
  /// Leaves the level for the map once per showing, also when a screen over this one (the thief
  /// raffle) has closed it meanwhile.
  void LeaveForMap();
  /// The raffle that Next may offer after a single-player win; none: Next leads to the map.
  void SetThiefRaffle(IWinThiefRaffle* raffle) { _thiefRaffle = raffle; }
  /// The medals of a PVP result: the place that holds them, and the counter that the PVP screens
  /// put there. Without a counter the popup writes the bare number.
  engine::Node& MedalContainer() const { return *_medalContainer; }
  /// A lost match's booster: the equipped PVP booster, the one the loss costs.
  engine::Node& BoosterComponent() const { return *_boosterComponent; }
  engine::Image& BoosterDeduction() const { return *_boosterDeduction; }
  void SetPvpMedalCounter(PvpMedalCounterView* counter);
  void OnReplayClicked();
  /// The level-end video's button: shown only when a video can multiply the gold.
  void SetupWatchAdForLevelEnd(bool available);
  /// The video button: a video whose reward multiplies the gold of the level.
  void OnAdWatchForCoins();
  /// Shares the level on the social network (signing in there first when needed).
  void OnShareClicked();
  /// The kind of link a share carries: a boss level's own, else the ordinary one.
  static bool IsBossShare(std::string_view levelText);
  void LoseThiefOfferPopupHandleClick();
  void ShowThiefLoseOutcome(const LoseOutcome& outcome) override;

  const battle::GameEnded& Data() const { return _data; }
  StarState GetStarState(int index) const { return _starStates.at(index); }
  /// The stars that have taken off for the star counter in this showing.
  int StarsFlown() const { return _starsFlown; }
  /// The whole show sequence has run (the buttons are on).
  bool IsSequenceDone() const { return _sequenceDone; }

  engine::Text& ScoreText() const { return *_scoreText; }
  engine::Text& GoldText() const { return *_goldText; }
  engine::Text& HeaderText() const { return *_headerText; }
  engine::Text& LevelText() const { return *_levelId; }
  engine::Text& LongDescriptionText() const { return *_longDescriptionText; }
  engine::Button& NextButton() const { return *_nextButton; }
  engine::Button& ReplayButton() const { return *_replayButton; }
  engine::Button& VideoButton() const { return *_adsButton; }
  engine::Button& ShareButton() const { return *_shareButton; }
  engine::Node& HudCurrency() const { return *_hudCurrency; }
  engine::Node& BonusAddedMark() const { return *_hudWatchAdBonusAdded; }
  engine::Node& ThiefOfferLoseOverlay() const { return *_thiefOfferLoseOverlay; }
  /// Covers the whole screen and takes its touches while Next asks whether to offer the raffle.
  engine::Node& LoadingSpinner() const { return *_fullscreenLoadingSpinner; }
  /// The outcome animation played at the last show.
  const std::string& OutcomeAnimation() const { return _outcomeAnimation; }
  engine::Animator& Animation() const { return *_animation; }

 protected:
  void OnShow(const std::any& args) override;
  void OnHide() override;

 private:
  engine::Task<> OfferThiefRaffle();
  bool IsPvp() const;
  int LevelIndex() const;
  engine::Task<> ShowSequence();
  void SetupWinLosePVE();
  void PlayOutcomeAnimation(const char* animation);
  engine::Task<> SetupWinLosePVP();
  /// Shows the equipped PVP booster on its card; without a picture for it, no card.
  void ShowBoosterDeduction();
  engine::Task<> Animate();
  engine::Task<> AnimateTextValues();
  void FlyStar(int index);
  void SetStar(int index, StarState state);
  void SetScore(int score);
  void RefreshStarCounter();
  engine::Task<> AddToWallet(int stars, int coins);
  bool IsLevelEndVideoAvailable() const;
  bool CanShare() const;
  void SubscribeAds(bool subscribe);
  void OnRVCollected(telemetry::PlacementType placement);
  void OnAdClosed(telemetry::PlacementType placement);
  void OnRVFailed(telemetry::PlacementType placement);
  /// Pays the video's bonus once both its reward and its close have been told.
  engine::Task<> CollectVideoReward();
  void ShowVideoError();

  telemetry::IAdsManager* _adsManager;
  rewards::AuthenticationManager* _authenticationManager;
  const core::FeatureUtils* _featureUtils;
  std::string _showSound{level::AudioConstants::LevelWin};
  engine::Animator* _animation = nullptr;
  std::string _outcomeAnimation;
  engine::Text* _headerText = nullptr;
  engine::Text* _levelId = nullptr;
  engine::Text* _longDescriptionText = nullptr;
  engine::Text* _scoreText = nullptr;
  engine::Text* _goldText = nullptr;
  engine::Button* _nextButton = nullptr;
  engine::Button* _skipButton = nullptr;
  engine::Button* _replayButton = nullptr;
  engine::Button* _shareButton = nullptr;
  store::EnergyCostTextView* _energyCostTextView = nullptr;
  std::array<engine::Image*, kStarCount> _stars{};
  engine::Node* _hudWatchAd = nullptr;
  engine::Button* _adsButton = nullptr;
  engine::Node* _hudWatchAdBonusAdded = nullptr;
  engine::Node* _hudCurrency = nullptr;
  engine::Image* _hudBar = nullptr;
  core::widgets::Counter* _hudCoinsContainer = nullptr;
  core::widgets::Counter* _hudStarContainer = nullptr;
  engine::Node* _goldContainer = nullptr;
  engine::Node* _scoreCoinsContainer = nullptr;
  engine::Node* _lineContainer = nullptr;
  engine::Node* _boosterComponent = nullptr;
  engine::Image* _boosterDeduction = nullptr;
  engine::Node* _medalContainer = nullptr;
  engine::Text* _medalText = nullptr;
  engine::Node* _medalIcon = nullptr;
  PvpMedalCounterView* _pvpMedalCounter = nullptr;
  engine::Node* _thiefOfferLoseOverlay = nullptr;
  engine::Node* _fullscreenLoadingSpinner = nullptr;
  engine::Node* _spinnerIcon = nullptr;
  engine::Tween _spinnerTurn;
  engine::Text* _thiefOfferBubbleTextStars = nullptr;
  engine::Text* _thiefOfferBubbleTextNextTime = nullptr;
  IWinThiefRaffle* _thiefRaffle = nullptr;
  bool _offeringRaffle = false;
  bool _leftForMap = false;
  /// Next moving aside for Replay.
  engine::Tween _nextSlide;
  engine::Text* _thiefOfferBubbleTapToContinueText = nullptr;
  std::array<engine::Image*, kStarCount> _thiefOfferStars{};

  battle::GameEnded _data;
  std::array<StarState, kStarCount> _starStates{};
  int _starsFlown = 0;
  bool _sequenceDone = false;
  /// The level-end video: its reward and its close have come (in either order), a video asked
  /// for by a tap is under way, and the bonus of this showing has been won.
  bool _rvCollected = false;
  bool _isAdclosed = false;
  bool _videoShowing = false;
  bool _bonusAdded = false;
  bool _adsSubscribed = false;
  /// Counts showings: a sequence whose showing has ended stops at its next wait.
  int _showing = 0;
  std::vector<std::pair<engine::Button*, engine::SubscriptionId>> _bindings;
};

}  // namespace level_ui
