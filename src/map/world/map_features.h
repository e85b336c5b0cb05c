#pragma once

// What the map needs of the chapter's progress reward, which the rewards feature implements and
// the composition binds; when it is absent the chapter reward is skipped.

#include <functional>

#include "engine/signal.h"

namespace map {

/// The reward paid once for a finished chapter.
class IChapterRewards {
 public:
  virtual ~IChapterRewards() = default;
  /// Shows the chapter's progress reward; `claimed` runs once it is claimed. False when the
  /// chapter has no such reward (nothing is shown and `claimed` never runs).
  virtual bool ShowChapterProgressReward(int chapterId, std::function<void()> claimed) = 0;
  /// Raised after a quest chest's reward is granted.
  virtual engine::Signal<>& QuestRewardClaimed() = 0;
};

}  // namespace map
