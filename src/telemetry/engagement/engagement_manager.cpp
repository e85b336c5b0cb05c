/*
 * Connects the engagement SDK and the profile sync to the rest of telemetry. Start registers
 * callbacks that hold a raw pointer to the manager, and a file-wide pointer records which manager
 * registered last, so that only that one unregisters when destroyed. The sync handler keeps no
 * state: it looks up the analytics manager for each outcome and drops the outcome when there is
 * none.
 */
#include "telemetry/engagement/engagement_manager.h"

#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include "platform/engagement_sdk.h"
#include "telemetry/analytics/analytics_manager.h"

namespace telemetry {

namespace {
/// The manager that the SDK's receiver calls; a relaunch starts the next before the last goes.
EngagementManager* gReceiving = nullptr;
}  // namespace

EngagementManager::~EngagementManager() {
  // If A starts and then B, destroying A finds B here and leaves B's callbacks in place. A manager
  // that never started also returns.
  if (gReceiving != this) return;
  gReceiving = nullptr;
  platform::EngagementSdk::SetReceiver({});
}

void EngagementManager::Start(const std::string& userId) {
  gReceiving = this;
  platform::EngagementSdk::SetCurrentUser(userId);
  // The callbacks capture this, so the manager must stay alive until its destructor or a newer
  // Start replaces them.
  platform::EngagementSdk::SetReceiver(
      {[this](const std::string& text) { NotificationReceived(text); },
       [this](const std::string& text) { PushNotificationReceived(text); },
       [this](const std::string& text) { PushNotificationOpened(text); }});
}

void EngagementManager::PushNotificationReceived(const std::string& text) {
  spdlog::info("push notification received : \n{}", text);
}

void EngagementManager::PushNotificationOpened(const std::string& text) {
  spdlog::info("push notification opened : \n{}", text);
}

std::string DocumentServiceSyncResult::ToTelemetryString() const {
  return "Result: " + Result + " Error: " + Error + " ExceptionMsg: " + ExceptionMessage;
}

namespace {
AnalyticsManager* Telemetry() { return AnalyticsManager::Instance(); }
}  // namespace

void UserProfileSyncAnalyticsHandler::OnGetProfileFailed(const DocumentServiceSyncResult& result,
                                                         const std::string& operation) {
  if (auto* telemetry = Telemetry())
    telemetry->GetDocumentError(operation, result.ToTelemetryString());
}

void UserProfileSyncAnalyticsHandler::OnPutProfileFailed(const DocumentServiceSyncResult& result,
                                                         const std::string& operation) {
  if (auto* telemetry = Telemetry())
    telemetry->PutDocumentError(operation, result.ToTelemetryString());
}

void UserProfileSyncAnalyticsHandler::OnFixConflictFailed(const DocumentServiceSyncResult& result,
                                                          const std::string& operation) {
  if (auto* telemetry = Telemetry()) {
    telemetry->DocumentFixConflictError(operation, result.ToTelemetryString());
  }
}

void UserProfileSyncAnalyticsHandler::OnSaveOnEventDone(const DocumentServiceSyncResult& result,
                                                        const std::string& eventName) {
  AnalyticsManager* telemetry = Telemetry();
  if (telemetry == nullptr) return;
  // Only the exact result name "Error" counts as a failure; any other name is reported as a
  // success.
  if (result.IsError()) {
    telemetry->UserProfileSaveOnEventError(eventName, result.ToTelemetryString());
  } else {
    telemetry->UserProfileSaveOnEventSuccess(eventName);
  }
}

void UserProfileSyncAnalyticsHandler::OnCompareDetails(
    const std::vector<std::string>& differences) {
  if (differences.empty()) return;
  // The whole list goes out as one text: differences a and b become the JSON array ["a","b"].
  if (auto* telemetry = Telemetry())
    telemetry->OnSaveFileDifference(nlohmann::json(differences).dump());
}

}  // namespace telemetry
