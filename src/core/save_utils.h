#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/json_fwd.h"

namespace core {

/// The names of the app's local storage: the save files of the persistent data folder, how they
/// are written, and the stored preferences, reached through `SaveUtils::PlayerPrefs`. An optional
/// prefix goes in front of every file name built here and every key of the wrapper; nothing sets
/// it in play.
class SaveUtils {
 public:
  static constexpr std::string_view _userModelFileName = "userData.data";
  static constexpr std::string_view _documentServiceFileName = "documentData.data";
  static constexpr std::string_view _levelProgressFileName = "progressData.data";
  static constexpr std::string_view _activeEffectsFileName = "activeEffects.data";
  static constexpr std::string_view _analyticsDirectoryName = "Analytics";
  static constexpr std::string_view _analyticsVerticaLogFileName = "analytics_log_gces.json";
  static constexpr std::string_view _analyticsDataVerticaFileName = "analytics_data_gces.json";
  static constexpr std::string_view _analyticsDataAppsFlyerFileName =
      "analytics_data_appsflyer.json";
  static constexpr std::string_view _levelProgressObsoleteFileName = "progress.json";
  /// Also named through GetSaveFilePath by their owners.
  static constexpr std::string_view ClientLogFileName = "log.data";
  static constexpr std::string_view AccountLibraryFolderName = "._kiv";

  /// The key under which a save file names the class of a record whose class differs from the
  /// declared one. Only the system's own save types are accepted when reading.
  static constexpr std::string_view TypeNameKey = "$type";
  /// Save files written indented (level progress, the telemetry data files, bonus-box checks).
  static engine::json::WriteOptions SerializerSettings();
  /// Save files written on one line (the profile sync state and game data, the local
  /// configuration store, the sync telemetry).
  static engine::json::WriteOptions SerializerSettingsMinimal();

  /// The app's persistent data folder, set once at start.
  static void SetPersistentDataPath(std::filesystem::path folder);
  static const std::filesystem::path& PersistentDataPath();

  static void SetSaveKeyPrefix(std::string prefix);
  static const std::string& GetSaveKeyPrefix();
  /// The prefix followed by the name when a prefix is set, else the name.
  static std::string GetSaveFilePath(std::string_view fileName);

  static std::filesystem::path UserModelPath();
  static std::filesystem::path DocumentServicePath();
  static std::filesystem::path LevelProgressFilePath();
  static std::filesystem::path ActiveEffectsFilePath();
  static std::filesystem::path AnalyticsDirectorySavePath();
  static std::filesystem::path AnalyticsLogVerticaFilePath();
  static std::filesystem::path AnalyticsDataVerticaFilePath();
  static std::filesystem::path AnalyticsDataAppsFlyerFilePath();
  static std::filesystem::path LevelProgressObsoleteFilePath();
  /// A level won whose result is still being completed.
  static std::filesystem::path WonLevelFilePath();
  /// A wheel prize paid whose presentation the player has not yet seen.
  static std::filesystem::path UnseenWheelPrizeFilePath();
  /// A match begun whose result the player has not yet seen.
  static std::filesystem::path UnfinishedMatchFilePath();
  static std::filesystem::path RaffleChosenFilePath();

  /// The stored preferences (engine::Preferences::Current()), each key behind the prefix.
  class PlayerPrefs {
   public:
    static int GetInt(std::string_view key, int fallback = 0);
    static float GetFloat(std::string_view key, float fallback = 0);
    static std::string GetString(std::string_view key, std::string_view fallback = {});
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    /// Writes pending changes to storage.
    static void Save();
    /// Erases every stored preference.
    static void DeleteAll();
  };
};

/// The preference keys of the app, with their owners.
namespace prefs {
inline constexpr std::string_view PolicyPopup = "policy_popup";      // PolicyPopup: 1 = accepted
inline constexpr std::string_view IdfaCount = "idfa_count";          // IDFAPopupController
inline constexpr std::string_view IdfaLastTime = "idfa_lastime";     // Unix seconds
inline constexpr std::string_view AudioMute = "audio_mute";          // + 0 sound, 1 music
inline constexpr std::string_view VibrationMute = "vibration_mute";  // 1 = off
inline constexpr std::string_view UserABGroup = "UserABGroup";       // ABGroupManager
inline constexpr std::string_view RewardedVideoData = "RewardedVideoData";  // JSON record
inline constexpr std::string_view RewardedVideoLastTimeWatched = "RewardedVideo_LastTimeWatched_";
inline constexpr std::string_view NotificationSavesDatas = "NotificationSavesDatas";  // JSON list
inline constexpr std::string_view NotificationID = "NotificationID";    // -1 when absent
inline constexpr std::string_view LoseProgression = "LoseProgression";  // difficulty losses
inline constexpr std::string_view InventoryEquippedCaptain = "__inventory_equipped_captain";
inline constexpr std::string_view InventoryEquippedBooster = "__inventory_equipped_booster";
inline constexpr std::string_view InventorySpecialBooster = "__inventory_special_booster";
inline constexpr std::string_view AppleUserCredentialsKey = "AppleUserCredentialsKey";  // secure
inline constexpr std::string_view DisableInApps = "DisableInApps";          // developer panel
inline constexpr std::string_view DisableSlots = "DisableSlots";            // developer panel
inline constexpr std::string_view PrintoutEventLogs = "PrintoutEventLogs";  // developer panel
/// These two go to the preferences directly, without the prefix.
inline constexpr std::string_view LoginMethod = "KIV.login.method";
inline constexpr std::string_view SetupUserKIVId = "Setup_UserKIVId";
}  // namespace prefs

}  // namespace core
