#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/dates.h"
#include "engine/signal.h"
#include "telemetry/ads/ads_manager.h"
#include "telemetry/ads/tov.h"

namespace engine {
class Scheduler;
}
namespace level {
class IEconomySource;
class AdMonetizationEconomy;
}  // namespace level

namespace telemetry {

class AnalyticsManager;
class IAnalyticsGameState;

/// The rewarded-video counters, kept as JSON in the stored preference "RewardedVideoData".
struct RewardedVideoData {
  /// Raised by every availability query of OutMoves; never reset.
  int32_t CurrentLoseCount = 0;
  /// Energy view spans used in the current energy period.
  int32_t CurrentAdForEnergyDailyCap = 0;
  /// On the synchronised UTC clock.
  engine::DateTime LastCollectedTime;
  /// Completed views since the last daily reset.
  std::map<PlacementType, int> ViewedCountByPlacement;
};

/// Settings of the ads service, fixed by the build.
struct AdsSettings {
  /// The ads SDK's application id.
  std::string AppId;
  /// The signed-in account's user id, which the SDK is given when it starts; without it, the
  /// player's own id.
  std::function<std::string()> AccountUserId;
};

/// The one service behind every rewarded video: decides per placement whether a video may be
/// offered (a video is ready, the daily or periodic cap allows a view, the cooldown has run out),
/// shows it through the ads SDK, counts completed views in the stored preferences, mutes the music
/// while a video plays (for the moment only, never as the player's choice), and reports each step
/// to telemetry. Main thread only; the SDK's callbacks are posted here.
class SpindrelAdsManager : public IAdsManager, public ITovListener {
 public:
  static constexpr const char* RewardedVideoDataKey = "RewardedVideoData";
  static constexpr const char* RewardedVideoLastTimeSeenKey = "RewardedVideo_LastTimeWatched_";

  /// `economy` supplies the caps and cooldowns; without its record no video is available.
  SpindrelAdsManager(IAnalyticsGameState& state, level::IEconomySource* economy,
                     AdsSettings settings, ITovSdk& sdk = Tov::Instance());
  ~SpindrelAdsManager() override;

  engine::Signal<PlacementType>& RewardedEvent() override { return _rewardedEvent; }
  engine::Signal<PlacementType>& CanceledEvent() override { return _canceledEvent; }
  engine::Signal<PlacementType>& ClosedEvent() override { return _closedEvent; }

  void Initialize() override;
  bool IsAvailableVideoByPlacement(PlacementType placement) override;
  int GetViewedCountByType(PlacementType placement) override;
  void TryLoadVideo(const std::string& placementName) override;
  void ShowRewardedVideo(PlacementType placement) override;
  void TestIntegration() override;
  void SetLastCollectedTime() override;

  /// The counters as loaded (read on first use).
  const RewardedVideoData& Counters();
  /// The maximum views of a placement; -1 for a placement without rules.
  int GetMaxViews(PlacementType placement);
  /// The cooldown of a placement in minutes; 0 for none.
  int GetCooldownMinutes(PlacementType placement);
  bool IsInCooldown(PlacementType placement);

  // The SDK's listener.
  void OnLoaded(const std::string& placementName, AdType adType,
                const std::string& provider) override;
  void OnFailedToLoad(const std::string& placementName, AdType adType,
                      const std::string& error) override;
  void OnFailedToShow(const std::string& placementName, AdType adType,
                      const std::string& error) override;
  void OnOpened(const std::string& placementName, AdType adType) override;
  void OnImpression(const std::string& placementName, AdType adType) override;
  void OnStateChanged(const std::string& placementName, AdType adType, AdState state) override;
  void OnClosed(const std::string& placementName, AdType adType) override;
  void OnRewardedVideoCompleted(const std::string& placementName, const Reward& reward) override;
  void OnClicked(const std::string& placementId, AdType adType) override;

 private:
  struct Alive;
  RewardedVideoData& Data();
  void SaveData();
  std::shared_ptr<const level::AdMonetizationEconomy> Economy();
  engine::DateTime Now() const;
  void Report(PlacementType placement, const std::string& state);
  /// Runs `action` on the main loop after the current frame's work.
  void Post(std::function<void()> action);
  void RestoreMusic();
  /// The end of a video that pays nothing now (closed, or failed to load or show): the music
  /// comes back, the screens hear `screenEvent` (a name that does not parse is only logged),
  /// `logLine` is logged (as an error for a failure) and telemetry gets `state`.
  void EndVideo(const std::string& placementName, engine::Signal<PlacementType>& screenEvent,
                std::string_view unknownText, const std::string& state, bool isFailure,
                const std::string& logLine);

  IAnalyticsGameState& _state;
  level::IEconomySource* _economySource;
  AdsSettings _settings;
  ITovSdk& _sdk;
  AnalyticsManager* _telemetry;
  engine::Scheduler* _uiContext;
  std::shared_ptr<const level::AdMonetizationEconomy> _AdMonetizationEconomy;
  std::optional<RewardedVideoData> _rewardedVideoData;
  PlacementType _currentPlacement = PlacementType::AddMoves;
  bool _isMusicMuted = false;
  /// A video was shown and the music is muted for it until it closes or fails.
  bool _isShowing = false;
  bool _isInitialized = false;
  engine::Signal<PlacementType> _rewardedEvent;
  engine::Signal<PlacementType> _canceledEvent;
  engine::Signal<PlacementType> _closedEvent;
  std::shared_ptr<Alive> _alive;
};

}  // namespace telemetry
