#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/owner.h"
#include "engine/task.h"
#include "player_data/error_telemetry.h"
#include "player_data/profile_repository.h"

namespace core {
class EventAggregator;
class FeatureUtils;
}  // namespace core

namespace level {
class IEconomySource;
}

namespace player_data {

class LevelsProgressController;
class UserModel;

/// What the profile sync reports to the telemetry; the composition binds the telemetry's handler.
class IUserProfileSyncTelemetry {
 public:
  virtual ~IUserProfileSyncTelemetry() = default;
  virtual void OnGetProfileFailed(const DocumentServiceSyncResult& result,
                                  const std::string& memberName) = 0;
  virtual void OnPutProfileFailed(const DocumentServiceSyncResult& result,
                                  const std::string& memberName) = 0;
  virtual void OnFixConflictFailed(const DocumentServiceSyncResult& result,
                                   const std::string& memberName) = 0;
  /// After each upload that an event asked for, successful or not.
  virtual void OnSaveOnEventDone(const DocumentServiceSyncResult& result,
                                 const std::string& triggerName) = 0;
  /// The fields in which the local and the server profile differ; only called when there are any.
  virtual void OnCompareDetails(const std::vector<std::string>& fields) = 0;
};

/// The player record's fields that the launch comparison looks at.
struct UserProfileSyncConfig {
  std::vector<std::string> UserDataFieldToCompare = {"Energy",
                                                     "Coins",
                                                     "Stars",
                                                     "TotalStars",
                                                     "LastLevelUnlocked",
                                                     "LastTimePurchased",
                                                     "ABGroup",
                                                     "GameVersion",
                                                     "LastOpenedChapter",
                                                     "LifetimeValue"};
};

struct UserProfileSyncDependencies {
  const core::FeatureUtils& Features;
  UserModel& User;
  UserProfileRepository& Repository;
  core::EventAggregator& Bus;
  level::IEconomySource& Economy;
  /// Null: the level progress is not held while a downloaded profile waits for the relaunch.
  LevelsProgressController* Progress = nullptr;
  IUserProfileSyncTelemetry* SyncTelemetry = nullptr;
  IErrorTelemetry* Telemetry = nullptr;
};

/// Keeps the cloud profile in step with the local save files: uploads the profile a debounced
/// while after every progress event; on a version conflict the profile with more progress wins
/// (pushed over the server's, or downloaded, after which the app relaunches through
/// SoftRelaunchingEvent). At start-up the loading stage calls Init, then
/// ValidateGameFileIsCorrect, and on false DownloadProgress, after which it loads the player
/// model, the active effects and the level progress again.
class UserProfileSyncController : public engine::Owner {
 public:
  static constexpr const char* Feature = "UserProfile";
  static constexpr int kMinimumDelayMs = 1000;

  explicit UserProfileSyncController(UserProfileSyncDependencies dependencies,
                                     UserProfileSyncConfig config = {});
  ~UserProfileSyncController() override;

  /// Once: the debounce delay from the global economy (at least 1000 ms), the version file, the
  /// upload triggers. A failure (no global economy) fails the task and leaves uploads and
  /// downloads off.
  engine::Task<> Init();
  bool IsInit() const { return _isInit; }
  bool CanUpload() const;
  bool CanDownload() const;
  int DelayMs() const { return _delayMs; }

  /// Whether the local progress is at least the server's. True when there is no server document;
  /// false for any other failure.
  engine::Task<bool> ValidateGameFileIsCorrect();
  /// Fetches the server's profile and writes it over the local files, but only when it holds more
  /// progress than them (a download after a failed check must not overwrite newer local files).
  /// Saves of the player model and the level progress wait for their next load from then on.
  engine::Task<std::shared_ptr<UserProfileTypedGetResult>> DownloadProgress();
  /// One upload; a conflict is fixed. Null when the conflict ended in a download and a relaunch.
  engine::Task<std::shared_ptr<UserProfilePutResult>> UploadProgress();
  /// The full launch comparison with the first upload and the conflict fix.
  engine::Task<> LaunchSequence();

  /// The wallet's coins, energy and stars notifications, bound by the composition.
  void OnCurrencyChanged();

 private:
  engine::Task<std::shared_ptr<UserProfilePutResult>> FixConflictPushLocalSaveFile(
      std::uint64_t serverVersion);
  engine::Task<> ScheduleUpload(std::string trigger);
  void Subscribe();
  void Unsubscribe();
  void LogResult(const DocumentServiceSyncResult* result, const std::string& memberName) const;
  /// Whether every part of the progress of `local` is at least that of `server`.
  static bool IsLocalAtLeast(const User& local, const User& server);

  template <class E>
  void OnEvent(E&);

  UserProfileSyncDependencies _deps;
  UserProfileSyncConfig _config;
  int _delayMs = kMinimumDelayMs;
  bool _isInit = false;
  std::optional<engine::CancellationSource> _pendingUpload;
  std::vector<engine::SubscriptionId> _subscriptions;
};

}  // namespace player_data
