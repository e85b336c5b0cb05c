#pragma once

#include <memory>
#include <string>

#include "battle/loop/state_component.h"
#include "core/awaiter.h"
#include "engine/owner.h"
#include "engine/task.h"

namespace core {
class PopupManager;
}
namespace level {
class LevelData;
class LevelModel;
struct ThiefOfferData;
}  // namespace level

namespace battle {

class IThiefOfferAnalytics;

/// How a failed thief challenge shows on the win popup, which implements it.
class IThiefOutcomeWinPopup {
 public:
  virtual ~IThiefOutcomeWinPopup() = default;
  struct LoseOutcome {
    std::string FirstBubble;
    std::string SecondBubble;
    std::string TapToContinue;
    /// Left, middle and right star, shown while the score reaches their thresholds.
    bool Stars[3] = {true, true, true};
  };
  /// Shows the lose overlay with the offer's currency and enables the popup's buttons.
  virtual void ShowThiefLoseOutcome(const LoseOutcome& outcome) = 0;
};

/// The challenge popup of the level screens, which the manager fills and counts down.
class IThiefOfferChallengePopup {
 public:
  virtual ~IThiefOfferChallengePopup() = default;
  /// The offer's moves and stars, and the moves the level gives.
  virtual void SetChallengePopupText(int moves, int stars, int levelConfigMoves) = 0;
  virtual void SetMoveCount(int moves) = 0;
  virtual void SwitchMovesEffect(bool on) = 0;
};

/// The popup of a won challenge, whose stars the manager flies and counts.
class IThiefOfferCongratulationPopup {
 public:
  virtual ~IThiefOfferCongratulationPopup() = default;
  virtual void SetStars(int starsWon) = 0;
  virtual void SetStarContainerCount(int stars) = 0;
  /// One star flies to the counter.
  virtual void FlyStar() = 0;
};

/// The thief's challenge at the start of a new level: now and then a level offers to be played
/// with fewer moves for extra stars when it is won with three. Chooses the levels and offers,
/// shows the challenge, lowers the moves when it is taken and judges it when the win popup asks.
/// One for the app's life. The challenge and the reward show in the level screens' popups when
/// they are registered, else in the plain confirmation and message dialogs.
class ThiefOfferManager : public engine::Owner {
 public:
  static constexpr float AnimationMovesDownTime = 1.5f;
  static constexpr float StarTrailAnimationLength = 1.5f;
  static constexpr int kStarIntervalMilliseconds = 150;
  static constexpr const char* kInsufficientStars = "InsufficientStars";

  explicit ThiefOfferManager(core::PopupManager* popupManager);

  /// Keeps the level being started.
  void Initialize(level::LevelModel& levelModel);
  /// The offer of a level about to start, or none; reschedules the next offer when it picks one.
  /// Draws from the general generator.
  std::shared_ptr<level::ThiefOfferData> GetThiefOfferForLevel(const level::LevelData& levelData,
                                                               bool decrementLevelCount);
  /// After an offer: the next comes in MinSkip to MaxSkip new levels.
  void MoveThiefOfferToNextLevel();

  /// Completes when the player has answered the challenge, or at once without one.
  engine::Task<> TryToShowChallengePopup();
  void ThiefOfferAcceptedClicked();
  void ThiefOfferDeniedClicked();
  /// Completes when the judged offer's popup has closed (or at once without an offer).
  engine::Task<> TryToShowOutcomePopup();
  void ShowAndSetupLoseOutcome(int score);
  void ThiefOfferCongratulationClaimed();

  void UpdateMoveCount(float value);
  void UpdateStarContainerCount(float value);

 private:
  engine::Task<> AcceptRoutine();
  engine::Task<> ClaimRoutine();
  /// Adds the won challenge's stars to the wallet, noting the balance before them; false when
  /// the wallet refused them.
  engine::Task<bool> PayWonStars();
  /// Runs a float from `from` to `to` over `seconds` of frames, calling `step` with each value.
  engine::Task<> TweenValue(float from, float to, float seconds,
                            void (ThiefOfferManager::*step)(float));
  IThiefOfferCongratulationPopup* Congratulation() const;
  /// The offer's telemetry, when there is an offer and a telemetry service.
  IThiefOfferAnalytics* Analytics() const;
  int LevelId() const;

  core::PopupManager* _popupManager;
  level::LevelModel* _levelModel = nullptr;
  std::shared_ptr<level::ThiefOfferData> _currentThiefOffer;
  std::shared_ptr<core::Awaiter<>> _awaiter;
  bool _challengeShown = false;
  bool _congratulationShown = false;
  int _shownStars = 0;
  /// The star balance before a won challenge's stars, from which its counter counts up.
  int _starsBeforeOffer = 0;
};

/// Sixth in the Start state: holds the level's opening until the thief's challenge is answered.
class ThiefsOfferComponent : public BaseComponent {
 public:
  ThiefsOfferComponent();
  engine::Task<> Run() override;

 private:
  ThiefOfferManager* _thiefOfferManager;
};

}  // namespace battle
