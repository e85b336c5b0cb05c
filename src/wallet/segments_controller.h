#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/features/feature_segments.h"
#include "engine/task.h"
#include "net/api/meta/segmentation_service.h"
#include "wallet/server_platform.h"

namespace wallet {

/// Every feature id the game knows. All of them are sent with each evaluation, in this order.
struct GameFeatures {
  static constexpr std::string_view VerticaAnalytics = "vertica-analytics.feature-available";
  static constexpr std::string_view IDFAPermission = "idfa-permission.feature-available";
  static constexpr std::string_view ClientLogs = "event-stream-client-logs.feature-available";
  static constexpr std::string_view MessagingService = "messaging-service.feature-available";
  static constexpr std::string_view UserProfileSync = "user-profile-sync.feature-available";
  static constexpr std::string_view UserProfileDownload = "user-profile-download.feature-available";
  static constexpr std::string_view AppleSignIn = "apple-sign-in.feature-available";
  static constexpr std::string_view FacebookLogin = "facebook-login.feature-available";
  static constexpr std::string_view SocialMingling = "social-mingling.feature-available";
  static constexpr std::string_view ActiveEffects = "active-effects.feature-available";
  static constexpr std::string_view PVPMode = "pvp-mode.feature-available";
  static constexpr std::string_view Quests = "quests.feature-available";
  static constexpr std::string_view Slots = "slots.feature-available";
  static constexpr std::string_view ChestDailyBonus = "chest-daily-bonus.feature-available";
  static constexpr std::string_view CumulativeBonus = "cumulative-bonus.feature-available";
  static constexpr std::string_view Piggy = "piggy.feature-available";
  /// The plural is the server's.
  static constexpr std::string_view BonusWheel = "bonus-wheels.feature-available";
  static constexpr std::string_view ThiefOffer = "thief-offer.feature-available";
  static constexpr std::string_view ThiefRaffle = "thief-raffle.feature-available";
  static constexpr std::string_view Chapter14 = "chapter14.feature-available";
  static constexpr std::string_view Chapter15 = "chapter15.feature-available";
  static constexpr std::string_view CurrencyMigration = "currency-migration.feature-available";
  static constexpr std::string_view CurrencyCoinsServerImplementation =
      "currency-coins-server-implementation.feature-available";
  static constexpr std::string_view CurrencyStarsServerImplementation =
      "currency-stars-server-implementation.feature-available";
  static constexpr std::string_view CurrencyEnergyServerImplementation =
      "currency-energy-server-implementation.feature-available";

  /// All 25 ids in declaration order.
  static std::vector<std::string> All();
};

/// The evaluation's answer: the active feature ids and the player's segments.
class PlayerSettings {
 public:
  /// Nothing active.
  PlayerSettings() = default;
  PlayerSettings(std::vector<std::string> activeFeatures, std::vector<std::int64_t> segments)
      : _activeFeatures(std::move(activeFeatures)), _activeSegments(std::move(segments)) {}

  /// Exact and case-sensitive.
  bool IsFeatureActive(std::string_view featureId) const;
  bool IsInSegment(std::int64_t segmentId) const;

 private:
  std::vector<std::string> _activeFeatures;
  std::vector<std::int64_t> _activeSegments;
};

/// Asks the segmentation client; one of the two callbacks runs per call, either may be empty.
class ISegmentsService {
 public:
  virtual ~ISegmentsService() = default;
  virtual void Evaluate(std::vector<std::string> ids,
                        std::function<void(const net::segmentation::SegmentationResult&)> onSuccess,
                        std::function<void(std::exception_ptr)> onError) = 0;
};

/// Over the segmentation client of the server platform, made on first use. A failure of the
/// call or of the success callback goes to the error callback.
class SegmentsKivService : public engine::Owner, public ISegmentsService {
 public:
  explicit SegmentsKivService(std::shared_ptr<const IServerPlatform> platform);
  void Evaluate(std::vector<std::string> ids,
                std::function<void(const net::segmentation::SegmentationResult&)> onSuccess,
                std::function<void(std::exception_ptr)> onError) override;

 private:
  engine::Task<> Run(std::vector<std::string> ids,
                     std::function<void(const net::segmentation::SegmentationResult&)> onSuccess,
                     std::function<void(std::exception_ptr)> onError);

  std::shared_ptr<const IServerPlatform> _platform;
  std::unique_ptr<net::segmentation::SegmentationService> _client;
};

class ISegmentsDataSource {
 public:
  virtual ~ISegmentsDataSource() = default;
  virtual void GetFeatureStatus(std::vector<std::string> featureIds,
                                std::function<void(PlayerSettings)> onSuccess,
                                std::function<void(std::exception_ptr)> onError) = 0;
};

/// Turns the service's result into PlayerSettings; failures pass through unchanged.
class SegmentsKIVDataSource : public ISegmentsDataSource {
 public:
  explicit SegmentsKIVDataSource(ISegmentsService& service) : _service(service) {}
  void GetFeatureStatus(std::vector<std::string> featureIds,
                        std::function<void(PlayerSettings)> onSuccess,
                        std::function<void(std::exception_ptr)> onError) override;

 private:
  ISegmentsService& _service;
};

/// Reports a failed evaluation to the telemetry: event name, feature and description.
using ErrorTelemetryReporter = std::function<void(
    std::string_view eventName, std::string_view feature, std::string_view description)>;

/// Which features the server switched on for this player. Nothing is active until one
/// evaluation has succeeded; after that the answer stays for the container's life.
class SegmentsController : public engine::Owner, public core::IFeatureSegments {
 public:
  static constexpr std::string_view FeatureName = "segmentation";

  explicit SegmentsController(ISegmentsDataSource& dataSource,
                              ErrorTelemetryReporter reportError = {});

  /// Evaluates all feature ids once; completes normally also when the evaluation fails (then
  /// nothing changes). The loading stage repeats it until IsInit.
  engine::Task<> Init();
  bool IsInit() const { return _isInit; }

  bool IsFeatureActive(std::string_view featureId) const override;
  bool IsInSegment(std::int64_t segmentId) const;

 private:
  ISegmentsDataSource& _dataSource;
  ErrorTelemetryReporter _reportError;
  PlayerSettings _activeSettings;
  bool _isInit = false;
};

}  // namespace wallet
