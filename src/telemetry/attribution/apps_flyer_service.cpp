/*
 * Turns game events into attribution events and takes in the SDK's answers. The milestone methods
 * fetch the stored record, update and save it, and then call the SDK; before the analytics manager
 * has initialised there is no record and the milestone is skipped. A purchase also sends an event
 * that needs no record. In the other direction, answers are posted to the main thread, where
 * conversion data goes to the analytics manager and the rest is only logged.
 */
#include "telemetry/attribution/apps_flyer_service.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "engine/main_thread_dispatcher.h"
#include "platform/attribution_sdk.h"
#include "telemetry/analytics/analytics_manager.h"
#include "telemetry/analytics/permanent_data.h"

namespace telemetry {
namespace {

// The array is taken by reference so that its length is deduced; a new milestone needs only an
// entry in the header's list.
template <std::size_t N>
bool Contains(const int (&values)[N], int value) {
  return std::find(std::begin(values), std::end(values), value) != std::end(values);
}

/// The attribution record, or null before the analytics manager has initialised.
AppsFlyerPermanentAnalyticsData* Record() {
  // Looked up afresh on each call, because the record belongs to the manager's facade and the
  // pointer is not to be kept.
  AnalyticsManager* manager = AnalyticsManager::Instance();
  if (manager == nullptr || !manager->IsInitialized()) return nullptr;
  return &manager->PermanentDataFacade().AppsFlyerData();
}

/// Hands the SDK's answers, which come on its threads, to the main thread.
class ConversionListener : public platform::IConversionDataListener {
 public:
  void onConversionDataSuccess(const std::string& data) override {
    // The text is captured by value, because the lambda runs later, when the SDK's string may be
    // gone.
    engine::EngineMainThreadDispatcher::Post(
        [data] { AppsFlyerService::onConversionDataSuccess(data); });
  }
  void onConversionDataFail(const std::string& error) override {
    engine::EngineMainThreadDispatcher::Post(
        [error] { AppsFlyerService::onConversionDataFail(error); });
  }
  void onAppOpenAttribution(const std::string& data) override {
    engine::EngineMainThreadDispatcher::Post(
        [data] { AppsFlyerService::onAppOpenAttribution(data); });
  }
  void onAppOpenAttributionFailure(const std::string& error) override {
    engine::EngineMainThreadDispatcher::Post(
        [error] { AppsFlyerService::onAppOpenAttributionFailure(error); });
  }
};

}  // namespace

void AppsFlyerService::Start(const std::string& devKey) {
  // Static, since the SDK is given its address and may call it long after Start has returned.
  static ConversionListener listener;
  platform::AttributionSdk::SetIsDebug(false);
  platform::AttributionSdk::InitSdk(devKey, "", &listener);
  platform::AttributionSdk::StartSdk();
}

void AppsFlyerService::RewardedAdWatched() {
  AppsFlyerPermanentAnalyticsData* record = Record();
  if (record == nullptr) return;
  ++record->_adWatchedCount;
  // Saved before sending: if Save throws, no event goes out, and a process that ends in between
  // loses the event rather than sending it again in the next run.
  record->Save();
  const int count = record->_adWatchedCount;
  // Only an exact hit sends: counts 3 and 5 do, 4 does not.
  if (Contains(adsWatched, count)) {
    platform::AttributionSdk::SendEvent(fmt::format("af_rv_watched_success_{}", count),
                                        {{"af_quantity", std::to_string(count)}});
  }
}

void AppsFlyerService::LevelComplete(int levelId, const std::string& levelName) {
  AppsFlyerPermanentAnalyticsData* record = Record();
  if (record == nullptr || !Contains(levelWonIds, levelId)) return;
  // The key's presence decides, whatever its value, so an entry holding false would also hold the
  // event back.
  if (record->_levelCompleted.contains(levelId)) return;
  record->_levelCompleted[levelId] = true;
  record->Save();
  platform::AttributionSdk::SendEvent("af_level_achieved" + levelName,
                                      {{"af_level", std::to_string(levelId)}});
}

void AppsFlyerService::ChapterChanged(int fromChapter, int toChapter) {
  AppsFlyerPermanentAnalyticsData* record = Record();
  if (record == nullptr || !Contains(chapterUnlocks, toChapter)) return;
  // Going from chapter 1 to 2 reports chapter 2; reaching 2 again later, from any chapter, sends
  // nothing.
  if (record->_chapterCompleted.contains(toChapter)) return;
  record->_chapterCompleted[toChapter] = true;
  record->Save();
  platform::AttributionSdk::SendEvent(fmt::format("af_chapter_achieved_{}", toChapter),
                                      {{"af_previous_chapter", std::to_string(fromChapter)},
                                       {"af_current_chapter", std::to_string(toChapter)}});
}

void AppsFlyerService::InvokePurchaseCompleted(const StoreAnalyticsData::PurchaseData& purchase) {
  // Sent for each purchase and before the record is fetched, so it goes out even when the
  // analytics manager is not ready.
  platform::AttributionSdk::SendEvent("af_purchase",
                                      {{"af_currency", purchase.Currency},
                                       {"af_revenue", purchase.Price},
                                       {"af_content_id", purchase.MobileProductName}});
  AppsFlyerPermanentAnalyticsData* record = Record();
  // Without a record the flag stays unset, so the next purchase made with one sends the
  // first-transaction event.
  if (record == nullptr || record->_isFirstPurchaseCompleted) return;
  record->_isFirstPurchaseCompleted = true;
  record->Save();
  platform::AttributionSdk::SendEvent("af_first_transaction", {});
}

void AppsFlyerService::InvokePVPMatchCompleted() {
  AppsFlyerPermanentAnalyticsData* record = Record();
  if (record == nullptr) return;
  // Held at the largest int32_t, since adding one more would overflow, which is undefined for
  // signed integers.
  if (record->_pvpMatches < std::numeric_limits<int32_t>::max()) ++record->_pvpMatches;
  record->Save();
  const int count = record->_pvpMatches;
  if (Contains(_pvpMatchReportPoints, count)) {
    platform::AttributionSdk::SendEvent(fmt::format("af_pvp_matches_{}", count),
                                        {{"af_pvp", std::to_string(count)}});
  }
}

void AppsFlyerService::onConversionDataSuccess(const std::string& conversionData) {
  spdlog::info("OnConversionDataReceived. todo: send conversionData to analytics");
  AnalyticsManager* manager = AnalyticsManager::Instance();
  if (manager == nullptr) return;
  if (manager->IsInitialized()) {
    manager->AddPlayerAttribution(conversionData);
  } else {
    // Queued until the manager can take it. The action owns a copy of the text and looks the
    // instance up again when run, as the present one may be gone by then.
    manager->AnalyticCashActions().push_back([conversionData] {
      if (AnalyticsManager* current = AnalyticsManager::Instance()) {
        current->AddPlayerAttribution(conversionData);
      }
    });
  }
}

void AppsFlyerService::onConversionDataFail(const std::string& error) {
  spdlog::info("onConversionDataFail: {}", error);
}

void AppsFlyerService::onAppOpenAttribution(const std::string& attributionData) {
  spdlog::info("onAppOpenAttribution: {}", attributionData);
}

void AppsFlyerService::onAppOpenAttributionFailure(const std::string& error) {
  spdlog::info("onAppOpenAttributionFailure: {}", error);
}

}  // namespace telemetry
