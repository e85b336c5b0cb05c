#pragma once

#include <string>

#include "telemetry/analytics/meta_analytics.h"

namespace telemetry {

/// One-time milestones for the install-attribution service: rewarded videos watched, early levels
/// won, early chapters reached, purchases and PVP matches. What was reported lives in the
/// attribution record of the permanent analytics data, so each is sent once per installation.
class AppsFlyerService {
 public:
  static constexpr int levelWonIds[] = {1, 5, 1015};
  static constexpr int adsWatched[] = {3, 5, 10, 20};
  static constexpr int chapterUnlocks[] = {1, 2};
  static constexpr int _pvpMatchReportPoints[] = {3, 10, 50};

  /// Starts the SDK: debug mode off, the developer key (a setting of the build), no app id, this
  /// service as the receiver of conversion data.
  static void Start(const std::string& devKey);

  static void RewardedAdWatched();
  /// `levelName`: the level data's name.
  static void LevelComplete(int levelId, const std::string& levelName);
  static void ChapterChanged(int fromChapter, int toChapter);
  /// Approved purchases only.
  static void InvokePurchaseCompleted(const StoreAnalyticsData::PurchaseData& purchase);
  static void InvokePVPMatchCompleted();

  // The SDK's callbacks, on the main thread.
  static void onConversionDataSuccess(const std::string& conversionData);
  static void onConversionDataFail(const std::string& error);
  static void onAppOpenAttribution(const std::string& attributionData);
  static void onAppOpenAttributionFailure(const std::string& error);
};

}  // namespace telemetry
