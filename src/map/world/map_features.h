#pragma once

// What the map's pages need of features built beside them: the bonus box buildings and the
// chapter's progress reward. Each is a narrow interface that its feature implements and the
// composition binds; a null one is absent (the page then shows its buildings as plain pictures
// and the chapter reward is skipped).

#include <functional>
#include <optional>

#include <glm/vec3.hpp>

#include "engine/task.h"

namespace map {

class BuildingSpot;

/// The bonus box buildings of the shown page.
class IMapBonusBoxes {
 public:
  virtual ~IMapBonusBoxes() = default;
  /// The chapter of the shown page.
  virtual void SetCurrentChapterId(int chapterId) = 0;
  /// A building of a page being built; its views live as long as the spot.
  virtual void RegisterBuilding(BuildingSpot& spot) = 0;
  /// The page position (y up) of the building whose last level is `levelId`.
  virtual std::optional<glm::vec3> TryGetBonusBoxPosition(int levelId) = 0;
  /// The page position of a registered building.
  virtual std::optional<glm::vec3> GetBoxPosition(int boxId) = 0;
};

/// The reward paid once for a finished chapter.
class IChapterRewards {
 public:
  virtual ~IChapterRewards() = default;
  /// Shows the chapter's progress reward; `claimed` runs once it is claimed. False when the
  /// chapter has no such reward (nothing is shown and `claimed` never runs).
  virtual bool ShowChapterProgressReward(int chapterId, std::function<void()> claimed) = 0;
};

}  // namespace map
