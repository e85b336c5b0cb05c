#pragma once

#include <functional>

namespace core {
class EventAggregator;
}
namespace player_data {
class UserModel;
}

namespace devtools {

/// Resets of the saved state, for developers. The file deletions stop at the first error, which
/// reaches the caller; what was deleted before it stays deleted.
class ClearProgressUtil {
 public:
  /// Deletes every stored preference, logs out of Facebook (when `logOutOfFacebook` is given),
  /// then removes the save files and the analytics cache.
  static void ClearProgress(const std::function<void()>& logOutOfFacebook = {});
  /// Deletes the player save, the level progress (the current and the obsolete file) and the
  /// active effects, where they exist.
  static void RemoveUserData();
  /// Deletes every file directly inside the analytics folder; its sub-folders stay.
  static void RemoveAnalitycCache();

  /// Forgets the passed tutorial stages and levels and the login hint; saves.
  static void ClearTutorialProgress(player_data::UserModel& user);
  /// Empties the unit tiers and experience, saves, and asks for a soft relaunch so that every
  /// service starts again from the reset record.
  static void ClearUnitUpgrades(player_data::UserModel& user, core::EventAggregator& bus);
  /// Records that the player has signed in neither with Apple nor with Facebook; saves.
  static void ResetLoginHistory(player_data::UserModel& user);
};

}  // namespace devtools
