#pragma once

#include <string>
#include <vector>

#include "core/tooltips/inspectable_item.h"
#include "engine/node.h"
#include "level/economy/reward_entities.h"

namespace rewards {
class RewardEntityView;
}

namespace pvp {

/// A fixed row of reward views; the rewards past its size are not shown.
class PrepooledRewardListPreview : public engine::Node {
 public:
  PrepooledRewardListPreview(std::string name, int poolSize, float viewSize, float spacing);

  /// Shows the rewards in order on the pooled views; hides the views left over.
  void InitializeRewards(const std::vector<level::RewardEntityPtr>& rewards);
  /// Hides every view and the list itself.
  void HideSelf();
  void HideAllRewards();
  const std::vector<rewards::RewardEntityView*>& Views() const { return _pool; }

 private:
  std::vector<rewards::RewardEntityView*> _pool;
};

/// A chest that shows what it holds in a tooltip, two rewards a row, while it is held.
class PreviewableChest : public engine::Node {
 public:
  static constexpr int REWARDS_PER_ROW = 2;

  PreviewableChest(std::string name, std::string_view chestSprite);

  void RegisterEvents(core::EventAggregator* bus);
  void UnregisterEvents(core::EventAggregator* bus);
  /// One row per two rewards, made as needed.
  void ResetRewards(const std::vector<level::RewardEntityPtr>& rewards);
  const std::vector<PrepooledRewardListPreview*>& Rows() const { return _rows; }
  core::InspectableItem& Button() { return *_chestButton; }
  engine::Node& Tooltip() { return *_tooltip; }

 private:
  PrepooledRewardListPreview& AddRow();

  core::InspectableItem* _chestButton = nullptr;
  engine::Node* _tooltip = nullptr;
  engine::Node* _extraRowRoot = nullptr;
  std::vector<PrepooledRewardListPreview*> _rows;
};

}  // namespace pvp
