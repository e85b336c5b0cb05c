/*
 * Asks the server which features and segments apply to the player and answers later queries from
 * the stored result. A request goes from the controller through the data source to the service,
 * which runs it as a coroutine; the answer comes back through callbacks and is turned into
 * PlayerSettings on the way. Until an evaluation succeeds, the settings are empty and every query
 * gives false.
 */
#include "wallet/segments_controller.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "core/awaiter.h"

namespace wallet {

// Only the ids listed here are sent by Init, so a new feature constant needs an entry in this list
// too.
std::vector<std::string> GameFeatures::All() {
  return {std::string(VerticaAnalytics),
          std::string(IDFAPermission),
          std::string(ClientLogs),
          std::string(MessagingService),
          std::string(UserProfileSync),
          std::string(UserProfileDownload),
          std::string(AppleSignIn),
          std::string(FacebookLogin),
          std::string(SocialMingling),
          std::string(ActiveEffects),
          std::string(PVPMode),
          std::string(Quests),
          std::string(Slots),
          std::string(ChestDailyBonus),
          std::string(CumulativeBonus),
          std::string(Piggy),
          std::string(BonusWheel),
          std::string(ThiefOffer),
          std::string(ThiefRaffle),
          std::string(Chapter14),
          std::string(Chapter15),
          std::string(CurrencyMigration),
          std::string(CurrencyCoinsServerImplementation),
          std::string(CurrencyStarsServerImplementation),
          std::string(CurrencyEnergyServerImplementation)};
}

// The whole id must match: "quests" does not find "quests.feature-available".
bool PlayerSettings::IsFeatureActive(std::string_view featureId) const {
  return std::find(_activeFeatures.begin(), _activeFeatures.end(), featureId) !=
         _activeFeatures.end();
}

bool PlayerSettings::IsInSegment(std::int64_t segmentId) const {
  return std::find(_activeSegments.begin(), _activeSegments.end(), segmentId) !=
         _activeSegments.end();
}

SegmentsKivService::SegmentsKivService(std::shared_ptr<const IServerPlatform> platform)
    : _platform(std::move(platform)) {}

void SegmentsKivService::Evaluate(
    std::vector<std::string> ids,
    std::function<void(const net::segmentation::SegmentationResult&)> onSuccess,
    std::function<void(std::exception_ptr)> onError) {
  // The task is not awaited here; the outcome reaches the caller through the callbacks.
  Run(std::move(ids), std::move(onSuccess), std::move(onError));
}

engine::Task<> SegmentsKivService::Run(
    std::vector<std::string> ids,
    std::function<void(const net::segmentation::SegmentationResult&)> onSuccess,
    std::function<void(std::exception_ptr)> onError) {
  std::exception_ptr failure;
  try {
    // The base URL, HTTP service and formatter are read from the platform at the first call and
    // serve the later ones as well.
    if (!_client) {
      _client = std::make_unique<net::segmentation::SegmentationService>(
          _platform->GetBaseUrl(), _platform->HttpServiceWithAuth(), _platform->DtoFormatter());
    }
    const net::segmentation::SegmentationResult result =
        co_await _client->EvaluateAsync(std::move(ids), engine::CancellationToken());
    // This runs inside the try, so an exception thrown by the callback ends up in onError too.
    if (onSuccess) onSuccess(result);
  } catch (const engine::Cancelled&) {
    // Cancellation leaves the coroutine as an exception and is not reported to onError.
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  // Called after the handlers have ended, so an exception from onError itself is not caught here.
  if (failure && onError) onError(failure);
}

void SegmentsKIVDataSource::GetFeatureStatus(std::vector<std::string> featureIds,
                                             std::function<void(PlayerSettings)> onSuccess,
                                             std::function<void(std::exception_ptr)> onError) {
  _service.Evaluate(
      std::move(featureIds),
      [onSuccess = std::move(onSuccess)](const net::segmentation::SegmentationResult& result) {
        if (onSuccess) onSuccess(PlayerSettings(result.FeatureIds, result.SegmentIds));
      },
      std::move(onError));
}

SegmentsController::SegmentsController(ISegmentsDataSource& dataSource,
                                       ErrorTelemetryReporter reportError)
    : _dataSource(dataSource), _reportError(std::move(reportError)) {}

engine::Task<> SegmentsController::Init() {
  // Only a success sets the flag, so a call after a failed evaluation asks the server again.
  if (_isInit) co_return;
  auto awaiter = std::make_shared<core::Awaiter<>>();
  awaiter->AddRef();
  // Both callbacks use this controller, so it must still exist when one of them runs.
  _dataSource.GetFeatureStatus(
      GameFeatures::All(),
      [this, awaiter](PlayerSettings settings) {
        _activeSettings = std::move(settings);
        // Settings and flag are in place before Release, so the code resumed after Init sees both.
        _isInit = true;
        awaiter->Release();
      },
      [this, awaiter](std::exception_ptr error) {
        awaiter->Release();
        std::string message = "unknown error";
        try {
          // Rethrowing is the way to get at the text of an exception_ptr; a null pointer or a type
          // outside std::exception keeps "unknown error".
          if (error) std::rethrow_exception(error);
        } catch (const std::exception& failure) {
          message = failure.what();
        } catch (...) {
        }
        spdlog::error(message);
        if (_reportError) _reportError("e", FeatureName, message);
      });
  co_await *awaiter;
}

bool SegmentsController::IsFeatureActive(std::string_view featureId) const {
  return _activeSettings.IsFeatureActive(featureId);
}

bool SegmentsController::IsInSegment(std::int64_t segmentId) const {
  return _activeSettings.IsInSegment(segmentId);
}

}  // namespace wallet
