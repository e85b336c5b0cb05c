#pragma once

#include <string>
#include <vector>

namespace telemetry {

/// Tells the engagement SDK who the player is, and writes the push messages it receives to the
/// log.
class EngagementManager {
 public:
  EngagementManager() = default;
  /// Stops receiving, unless a newer manager has started: a message then goes nowhere.
  ~EngagementManager();
  EngagementManager(const EngagementManager&) = delete;
  EngagementManager& operator=(const EngagementManager&) = delete;

  /// Sets the SDK's current user and becomes its receiver.
  void Start(const std::string& userId);
  void NotificationReceived(const std::string&) {}
  void PushNotificationReceived(const std::string& text);
  void PushNotificationOpened(const std::string& text);
};

/// What the profile sync hands the adapter: the outcome of one step.
struct DocumentServiceSyncResult {
  /// The result's name ("Success", "Error", ...).
  std::string Result;
  /// The error's name ("None" when there is none).
  std::string Error = "None";
  /// The message of the attached exception; empty when there is none.
  std::string ExceptionMessage;
  bool IsError() const { return Result == "Error"; }
  /// "Result: {0} Error: {1} ExceptionMsg: {2}".
  std::string ToTelemetryString() const;
};

/// The profile sync's outcomes as telemetry events.
class UserProfileSyncAnalyticsHandler {
 public:
  void OnGetProfileFailed(const DocumentServiceSyncResult& result, const std::string& operation);
  void OnPutProfileFailed(const DocumentServiceSyncResult& result, const std::string& operation);
  void OnFixConflictFailed(const DocumentServiceSyncResult& result, const std::string& operation);
  void OnSaveOnEventDone(const DocumentServiceSyncResult& result, const std::string& eventName);
  /// Nothing for an empty list.
  void OnCompareDetails(const std::vector<std::string>& differences);
};

}  // namespace telemetry
