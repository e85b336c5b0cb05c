#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/node.h"
#include "engine/signal.h"
#include "engine/tween.h"
#include "level/economy/reward_entities.h"
#include "map/world/bonus_box.h"

namespace core {
class PopupManager;
}
namespace engine {
class Button;
class Camera;
class Image;
class Text;
}  // namespace engine

namespace map {

/// The counter over a building: how many of its levels are won ("3/5").
class BonusBoxCounterView : public engine::Node {
 public:
  explicit BonusBoxCounterView(std::string name);
  void UpdateProgress(const std::string& progress);
  /// Swells (forward) or settles back over `duration` milliseconds, with a glow while it swells.
  void Anticipate(bool forward, int duration);
  engine::Text& CountText() const { return *_countText; }
  engine::Node& VfxHolder() const { return *_vfxHolder; }

 private:
  engine::Text* _countText = nullptr;
  engine::Node* _vfxHolder = nullptr;
  engine::Tween _scale;
};

/// One reward a building pays, as its hint shows it.
struct BonusBoxHintItem {
  std::string Sprite;
  std::string Description;
};

/// A bubble over a building that is not finished yet, showing what it pays; pressing it opens
/// the building as a tap does, and nudges the bubble sideways onto the screen when it sticks out.
class BonusBoxRewardsHintView : public engine::Node {
 public:
  static constexpr int kEntityViews = 3;
  explicit BonusBoxRewardsHintView(std::string name);

  /// Shows up to kEntityViews items, in their order; the views past them are hidden.
  void InitRewardViews(const std::vector<BonusBoxHintItem>& items);
  /// The items last loaded (none while the hint shows its scene's pictures).
  const std::vector<BonusBoxHintItem>& Items() const { return _items; }
  void InitCamera(engine::Camera* renderCamera) { _renderCamera = renderCamera; }
  engine::Signal<> OnShow;
  engine::Button& Button() const { return *_holderObject; }

 private:
  engine::Task<> KeepOnScreen();

  engine::Button* _holderObject = nullptr;
  engine::Camera* _renderCamera = nullptr;
  engine::Node* _layoutRectTransform = nullptr;
  std::vector<engine::Node*> _entityViews;
  std::vector<BonusBoxHintItem> _items;
};

/// The art of one building: its repaired and ruined pictures and its size on the page.
struct BonusBoxArt {
  std::string Normal;
  std::string Corrupted;
  glm::vec2 Size{300, 300};
  /// Where the counter sits, from the building's centre (y down, as on the screen).
  glm::vec2 CounterOffset{0, 170};
};

/// A building on a chapter page. Bound to its box by the controller, it shows the ruined or the
/// repaired art by the box's stage, the counter of won levels, a glow when its reward waits and a
/// hint while it is not started. A tap reaches the controller only on the bare map.
class BonusBoxView : public engine::Node {
 public:
  static constexpr const char* CounterName = "StarCounter";

  BonusBoxView(std::string name, int id, core::PopupManager& popupManager, BonusBoxArt art = {});

  int Id() const { return _id; }
  void Init(BonusBox& bonusBox);
  BonusBox* Box() const { return _bonusBox; }
  engine::Signal<BonusBox&> BonusBoxClicked;

  engine::Node* GetCountHolder() const { return _counterHolder; }
  BonusBoxRewardsHintView* GetRewardsHint() const { return _rewardsHint; }
  engine::Button& GetClaimButton() const { return *_claimButton; }
  engine::Node& GetReachedVfx() const { return *_vfxHolderReached; }
  engine::Node& GetRepairVfx() const { return *_vfxHolderUnlocked; }
  BonusBoxCounterView& CounterView() const { return *_counterView; }
  engine::Image& CorruptedArt() const { return *_boxCorrupted; }

  /// The counter from its template in place of the "StarCounter" placeholder child.
  void InstantiateNewCounter();
  void InstantiateRewardsHintView(engine::Camera* renderCamera);
  /// Loads the hint with one item per reward (its picture and description): attack buffs first,
  /// the longest first, then the other rewards in their order.
  void SetupRewardsHint(const std::vector<level::RewardEntityPtr>& rewards);
  glm::vec3 AnchoredPosition() const;

  /// The claim button's action.
  void OnTap();

 private:
  void ShowProgress(int progress);
  void ShowStage(BuildingStage stage);
  void ShowState(BonusBoxState state);
  void OnGoalReached(BonusBox& box);

  int _id;
  core::PopupManager& _popupManager;
  BonusBox* _bonusBox = nullptr;
  engine::Button* _claimButton = nullptr;
  BonusBoxCounterView* _counterView = nullptr;
  engine::Node* _counterHolder = nullptr;
  engine::Image* _boxNormal = nullptr;
  engine::Image* _boxCorrupted = nullptr;
  engine::Node* _vfxHolderUnlocked = nullptr;
  engine::Node* _vfxHolderReached = nullptr;
  BonusBoxRewardsHintView* _rewardsHint = nullptr;
  std::vector<engine::SubscriptionId> _boxSubscriptions;
  engine::Tween _repair;
};

}  // namespace map
