/*
 * Wipes or resets saved state on the device, from single fields of the player record up to the
 * preferences and save files. The full wipe clears preferences first, then runs the optional
 * logout, then deletes files. The narrower resets share one pattern: load the user model, edit the
 * record it hands out, and let a save or a saving setter store the change.
 */
#include "devtools/clear_progress.h"

#include <filesystem>

#include <spdlog/spdlog.h>

#include "core/event_aggregator.h"
#include "core/events/account_events.h"
#include "core/save_utils.h"
#include "engine/files.h"
#include "engine/preferences.h"
#include "player_data/save/user_model.h"

namespace devtools {
namespace {

/// Deletes the file and its kept copy, which would bring it back, when they exist; an error is
/// thrown to the caller.
void DeleteIfExists(const std::filesystem::path& file) { engine::files::Remove(file); }

}  // namespace

void ClearProgressUtil::ClearProgress(const std::function<void()>& logOutOfFacebook) {
  // Every key, without the save-key prefix.
  engine::Preferences& preferences = engine::Preferences::Current();
  // Preferences are cleared and saved before any file is touched, so a file error thrown later
  // leaves them already gone.
  preferences.DeleteAll();
  preferences.Save();
  if (logOutOfFacebook) logOutOfFacebook();
  RemoveUserData();
  RemoveAnalitycCache();
  spdlog::info("The saved progress of this device was deleted");
}

void ClearProgressUtil::RemoveUserData() {
  using core::SaveUtils;
  DeleteIfExists(SaveUtils::UserModelPath());
  DeleteIfExists(SaveUtils::LevelProgressFilePath());
  DeleteIfExists(SaveUtils::LevelProgressObsoleteFilePath());
  DeleteIfExists(SaveUtils::ActiveEffectsFilePath());
}

void ClearProgressUtil::RemoveAnalitycCache() {
  const std::filesystem::path folder = core::SaveUtils::AnalyticsDirectorySavePath();
  // Iterating a missing folder would throw, so a device without an analytics folder ends here
  // quietly.
  if (!std::filesystem::is_directory(folder)) return;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.is_regular_file()) std::filesystem::remove(entry.path());
  }
}

void ClearProgressUtil::ClearTutorialProgress(player_data::UserModel& user) {
  user.Load();
  player_data::User& record = user.GetUser();
  // A record without tutorial data has nothing to empty, but the hint flag below is still reset.
  if (record.TutorialProgressData) {
    record.TutorialProgressData->PassedStages.clear();
    record.TutorialProgressData->PassedTutorialLevels.clear();
  }
  // Saves the record.
  user.SetHasBeenHintedToLogin(false);
}

void ClearProgressUtil::ClearUnitUpgrades(player_data::UserModel& user,
                                          core::EventAggregator& bus) {
  user.Load();
  player_data::User& record = user.GetUser();
  if (record.UnitsData) record.UnitsData->_unitLevels.clear();
  user.Save();
  // The services hold the old tiers: they start again from the saved record.
  core::SoftRelaunchingEvent relaunch;
  relaunch.SyncProfile = false;
  relaunch.LogoutAll = false;
  // Sent last, because the restart reads the record that Save has just stored; sent earlier, it
  // could bring the old tiers back.
  bus.SendEvent(relaunch);
}

void ClearProgressUtil::ResetLoginHistory(player_data::UserModel& user) {
  user.Load();
  user.SetHasBeenLoginWith(player_data::AuthVendor::Apple, false);
  user.SetHasBeenLoginWith(player_data::AuthVendor::Facebook, false);
}

}  // namespace devtools
