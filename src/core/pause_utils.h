#pragma once

namespace core {

/// Set by the rewarded-video flows just before they show an ad: the focus loss that the ad
/// causes must not open the pause menu. The back key's handler clears it.
struct PauseUtils {
  static inline bool SkipPause = false;
};

}  // namespace core
