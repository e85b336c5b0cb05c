#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "core/awaiter.h"

#include "battle/outcome/outcome_services.h"
#include "engine/owner.h"
#include "engine/task.h"
#include "level/economy/economy_reward_array.h"
#include "level/economy/meta_economies.h"
#include "level/economy/sku_data.h"

namespace battle {
class LooseLevelDataController;
}
namespace core {
class EventAggregator;
class PopupManager;
}  // namespace core
namespace level {
class IEconomySource;
class LevelModel;
}  // namespace level
namespace player_data {
class UserModel;
}
namespace telemetry {
class IAdsManager;
enum class PlacementType : int32_t;
}  // namespace telemetry
namespace wallet {
class CurrenciesController;
}

namespace level_ui {

class BoostersController;
class GameHUDPopup;
class SlotsPopup;

/// How a spin is paid.
enum class SpinType : int32_t { Cheat = 0, Free = 1, VA = 2, Energy = 3, Coin = 4 };

/// The rule keeper of the level-start slot machine, one for the life of the app. The level's
/// start hands it the level (`PreInit`), opens it (`Init`) and waits for `SlotsCloseEvent`. It
/// decides which spins are offered (free, then a rewarded video, then energy or coins), which
/// configuration each spin uses, draws the result, and pays it once the reels have stopped; the
/// slot popup only shows what it decided and reports the player's taps.
class SlotsController : public engine::Owner, public battle::ISlotsController {
 public:
  /// The attempt index of a level's first ever play.
  static constexpr int FirstEverSlotConfigIndex = 0;
  /// The configuration before any spin.
  static constexpr int DefaultSlotConfigIndex = 1;
  /// The pause between two reels coming to rest, and before the last reel of a hyper spin (ms).
  static constexpr int DelayBetweenReels = 150;
  static constexpr int DelayBetweeReelsToHyperspin = 400;
  /// Gates by the player's last passed level id.
  static constexpr int kFreeSpinsLevel = 5;
  static constexpr int kVideoSpinsLevel = 1015;
  static constexpr int kPaidSpinsLevel = 2014;
  /// The additional-spin tutorial stage, played on level 2014.
  static constexpr int kAdditionalSpinStage = 4003;
  static constexpr float kQuietVolume = 0.2f;

  /// `ads`, `losses` and `wallet` may be absent (tests, a build without them): no videos, every
  /// start counts as a first one, nothing can be paid for.
  SlotsController(core::PopupManager& popups, core::EventAggregator& bus,
                  player_data::UserModel& user, level::IEconomySource& economy,
                  BoostersController* boosters, telemetry::IAdsManager* ads,
                  battle::LooseLevelDataController* losses, wallet::CurrenciesController* wallet);
  ~SlotsController() override;

  // The level start.
  void PreInit(level::LevelModel& levelModel) override;
  void Init() override;
  /// The battle's end clears it: the level the machine was set up for is gone.
  void SetInitialized(bool initialized) override;

  // The popup's requests.
  void PlayFreeSpin();
  /// True (and the multiplier shown) when a video spin can be offered now.
  bool IsVAAvailable();
  void ShowVAForSpin();
  /// Energy when it can pay, else coins, else a shop. Taps while a payment is written are ignored.
  engine::Task<> OnPlayAdditionalSpinClicked();
  void ResetRewardMultiplier();
  void ClearAdSpins() { _videoSpinsForPlay = 0; }
  void OnCloseStarted();
  void OnCloseClick(bool isManual);
  bool IsRVFailed() const { return _videoFailed; }

  bool IsFreeSpinAvailable() const;
  bool IsAdSpinAvailable() const;
  bool IsEnergySpinAvailable() const;
  /// Whether the next paid spin takes energy: the player has what it costs in energy (else it
  /// takes coins, when coins are priced).
  bool PaysSpinWithEnergy() const;
  bool IsCoinSpinAvailable() const;
  bool AreAnySpinsAvailable() const;
  bool IsCoinCostAvailable() const { return CoinSpinCost() > 0; }
  /// The display strips of the configuration in use, or null.
  const level::SlotReelData* GetSlotReelData() const;

  int FreeSpinsLeft() const { return _freeSpinsLeft; }
  int EnergySpinCost() const { return _config ? _config->EnergySpinCost() : 0; }
  int CoinSpinCost() const { return _config ? _config->CoinSpinCost() : 0; }
  bool IsInitialized() const { return _isInitialized; }
  int SlotConfigId() const { return _slotConfigId; }
  int VideoSpinsForPlay() const { return _videoSpinsForPlay; }
  wallet::CurrenciesController* CurrenciesController() const { return _wallet; }
  player_data::UserModel& UserModel() const { return _user; }
  /// The level of the current start, null once its battle is gone.
  level::LevelModel* Level() const { return _levelModel; }

  /// Answers the awaiter of a running tutorial stage that explains a spin's result (the wild,
  /// the jackpot); the reward is shown only once it completes. None: nothing to wait for.
  using TutorialWait = std::function<std::shared_ptr<core::Awaiter<>>()>;
  void SetTutorialWait(TutorialWait wait) { _tutorialWait = std::move(wait); }

  // The developer tools.
  void SetSlotConfigId(int id, bool updateNow);
  void PlayReelId(int configId, int reelSetIndex);
  void PlayNumbers(int configId, level::ReelsContainer numbers);

  /// A new bundle of the row's coins, energy and moves times `m`, its colour-bomb charge as it
  /// is, and its boosters times `m`; stars, buffs and piggy tier are not carried over.
  static level::EconomyRewardArray ApplyMultiplier(const level::EconomyRewardArray& row, int m);
  /// The charge added to the colour bomb: `fill` of `max`, to the nearest whole number, halves
  /// to even.
  static int ColorBombCharge(float fill, int max);

 protected:
  /// The three symbols drawn from a reel set (each reel uniformly over its result strip); none
  /// without a set or from an empty strip.
  virtual std::optional<level::ReelsContainer> GetWinNumbers(const level::SlotReelArray* reels);
  /// A reel set of the current configuration by weight (only weights above 0 count), or the
  /// forced one.
  virtual const level::SlotReelArray* GetRandomSlot(std::optional<int> forcedReelSet);

 private:
  void PlayBet(SpinType kind, const level::SlotRuleContainer* rule = nullptr);
  void SlotPlaybackFinished(level::EconomyRewardArray reward, level::ReelsContainer result);
  engine::Task<> PayAndPresent(level::EconomyRewardArray reward, level::ReelsContainer result);
  engine::Task<> AddRewardsToProfile(level::EconomyRewardArray reward);
  void SlotFlyAnimationFinished(const level::EconomyRewardArray& reward);
  void AddTotalEconomyReward(const level::EconomyRewardArray& reward);
  void SendSpinTelemetry(SpinType kind, const level::EconomyRewardArray& reward) const;
  void StopAllSpinningReelsAudio(bool removeHooks);
  /// The configuration of spin `count` from the list, keeping the current one when it names none.
  void UseConfig(std::optional<int> id);

  void OnRewarded(telemetry::PlacementType placement);
  void OnVideoClosed(telemetry::PlacementType placement);
  void OnVideoCancelled(telemetry::PlacementType placement);
  void CollectVideo();
  void SubscribeAds(bool subscribe);
  /// Writes a paid spin's new balance; the tap guard opens again however the write ends.
  engine::Task<> PayForSpin(level::RewardDataEntityTypes currency, int balance);

  std::shared_ptr<const level::SlotsEconomy> Economy() const;
  int VideoMultiplier() const;
  int LevelId() const;
  SlotsPopup* Popup() const;

  core::PopupManager& _popups;
  core::EventAggregator& _bus;
  player_data::UserModel& _user;
  level::IEconomySource& _economy;
  BoostersController* _boosters;
  telemetry::IAdsManager* _ads;
  battle::LooseLevelDataController* _losses;
  wallet::CurrenciesController* _wallet;

  level::LevelModel* _levelModel = nullptr;
  int _levelId = 0;
  int _looseCount = 0;
  int _configIndexUsedFromAttempt = -1;
  int _freeSpinsLeft = 0;
  bool _isInitialized = false;
  /// The attempt entry in use (a copy: the economy file may be replaced meanwhile).
  std::optional<level::LevelAttemptSlotParametersData> _config;
  int _slotConfigId = DefaultSlotConfigIndex;
  int _freeSpinsPlayed = 0;
  int _adSpinsPlayed = 0;
  int _energySpinsPlayed = 0;
  int _coinSpinsPlayed = 0;
  int _rewardMultiplier = 1;
  int _videoSpinsForPlay = 0;
  bool _videoCollected = false;
  bool _videoClosed = false;
  bool _videoFailed = false;
  bool _adsSubscribed = false;
  /// A paid spin's wallet write is in flight.
  bool _isPaying = false;
  level::EconomyRewardArray _totalReward;
  TutorialWait _tutorialWait;
};

}  // namespace level_ui
