#pragma once

#include <map>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/node.h"
#include "engine/owner.h"
#include "engine/task.h"
#include "map/world/bonus_box.h"

namespace core {
class EventAggregator;
}
namespace level {
class IEconomySource;
}
namespace player_data {
class LevelsProgressController;
struct LevelStarsUpdate;
class UserModel;
}  // namespace player_data

namespace map {

class BonusBoxView;

/// Shows a reached building's reward (the bonus wheel) and completes when it has closed.
class IBonusBoxRewardPresenter {
 public:
  virtual ~IBonusBoxRewardPresenter() = default;
  virtual engine::Task<> ShowBonusBoxReward(BonusBox& box, int totalStars) = 0;
};

/// Points the player at a building's levels on the map.
class IBuildingLevelsHighlighter {
 public:
  virtual ~IBuildingLevelsHighlighter() = default;
  /// Throws std::out_of_range when a level of the range has no button on the page shown.
  virtual void HighlightBuildingsLevels(const std::vector<int>& levelIds) = 0;
};

/// The buildings of the chapter maps: makes one box per building id for the container's life,
/// binds each page's building views to them, steps a building's counter after a won level, opens
/// a finished building's reward and unlocks the next building. One per container.
class BonusBoxController : public engine::Owner {
 public:
  static constexpr int StepDelay = 500;
  static constexpr int AutomaticOpenDelay = 250;

  BonusBoxController(player_data::LevelsProgressController& levelsProgress,
                     IBonusBoxRewardPresenter& rewardController,
                     IBuildingLevelsHighlighter& levelController, player_data::UserModel& userModel,
                     core::EventAggregator& bus, level::IEconomySource& economy);

  /// Makes the view's box when its id has none, binds the view and keeps it under its id.
  void RegisterBox(BonusBoxView& bonusBoxView);
  /// Listens for goals reached by every box known now (each once).
  void Init();
  void DeInit();
  /// After a return from a level: unlocks the next building and steps the counter of the level's.
  engine::Task<> TryUpdateBonusBoxProgress();
  /// Opens the building of the level last updated, as a tap would.
  engine::Task<> TryOpenNextBonusBox();
  /// The position of the building whose last level is `currentLevel`.
  bool TryGetBonusBoxPosition(int currentLevel, glm::vec3& position) const;
  /// The registered view of a building, or null.
  BonusBoxView* GetBoxRectTransform(int id) const;

  int CurrentChapterId = 0;

  /// The box of an id, or null.
  BonusBox* Find(int id) const;

 private:
  void Refresh(BonusBox& box);
  bool TryReachGoal(BonusBox& box, int completed);
  int CompletedCount(const BonusBox& box) const;
  BonusBox* BoxContaining(int levelId) const;
  engine::Task<> UpdateProgressByStep(BonusBox* box, int newProgress);
  void OnReachedGoal(BonusBox& box);
  void OnLevelStarsUpdated(player_data::LevelStarsUpdate update);
  void OnBonusBoxClicked(BonusBox& box);
  engine::Task<> HandleClick(int boxId);
  BonusBoxState SavedState(int id) const;

  player_data::LevelsProgressController& _levelsProgress;
  IBonusBoxRewardPresenter& _rewardController;
  IBuildingLevelsHighlighter& _levelController;
  player_data::UserModel& _userModel;
  core::EventAggregator& _bus;
  level::IEconomySource& _economy;
  std::map<int, std::unique_ptr<BonusBox>> _bonusBoxes;
  /// The map order of the buildings: the order in which their views were first registered.
  std::vector<int> _order;
  std::map<int, engine::NodeHandle<BonusBoxView>> _bonusBoxViews;
  /// The boxes whose GoalReached Init subscribed to.
  std::vector<int> _goalSubscriptions;
  bool _isLevelCountUpdated = false;
  int _countUpdatedLevelId = 0;
};

}  // namespace map
