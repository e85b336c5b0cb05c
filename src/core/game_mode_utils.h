#pragma once

namespace core {

/// The two process-wide flags of the PVP mode. Neither is stored: a new process starts with
/// `IsPVP` false and `ShowPVPMainScreen` true.
struct GameModeUtils {
  /// A PVP match is running: set by the PVP battle when a match starts, cleared by the
  /// single-player battle when a level starts.
  static inline bool IsPVP = false;
  /// The next routing of the map HUD's PVP tab may open the PVP main screen. Cleared when a match
  /// is left and when the match-making screen goes back to the PVP screens; set again at the end
  /// of every tab routing, whatever the tab.
  static inline bool ShowPVPMainScreen = true;
};

}  // namespace core
