/*
 * Lays out rows of reward views and a chest whose tooltip stacks such rows. A row creates its
 * views once, in its constructor; later calls only load, move, show or hide them. New content
 * enters a chest through ResetRewards, which hides the old rows, adds missing ones, gives each row
 * its slice of the rewards and then fits the bubble around them. Rows are kept for reuse, so their
 * number grows to the largest set shown so far.
 */
#include "pvp/medal_track/reward_previews.h"

#include <spdlog/spdlog.h>

#include "core/widgets/widgets.h"
#include "rewards/popups/reward_views.h"

namespace pvp {
namespace widgets = core::widgets;
namespace {

constexpr float kChestSize = 190;
constexpr float kTooltipRewardSize = 130;
constexpr float kTooltipRowHeight = 150;
constexpr float kTooltipWidth = 340;
constexpr int kTooltipSortingOrder = 50;

}  // namespace

PrepooledRewardListPreview::PrepooledRewardListPreview(std::string name, int poolSize,
                                                       float viewSize, float spacing)
    : Node(std::move(name)) {
  const float step = viewSize + spacing;
  // Centres the full row on x = 0. Two views of 130 with spacing 20 give a step of 150 and a first
  // x of -75, so they stand at -75 and 75.
  const float first = -step * static_cast<float>(poolSize - 1) / 2;
  for (int i = 0; i < poolSize; ++i) {
    auto& view = AddChild<rewards::RewardEntityView>("Reward" + std::to_string(i + 1), viewSize);
    view.SetPosition(glm::vec2(first + step * static_cast<float>(i), 0));
    view.SetActive(false);
    _pool.push_back(&view);
  }
}

void PrepooledRewardListPreview::InitializeRewards(
    const std::vector<level::RewardEntityPtr>& rewards) {
  // Too many rewards is logged but not fatal: the minimum taken below drops the surplus from the
  // end.
  if (rewards.size() > _pool.size()) {
    spdlog::error("Error, attempting to showcase more rewards than the pool capacity");
  }
  // The row stays centred on the rewards it shows.
  const std::size_t shown = std::min(rewards.size(), _pool.size());
  const float step = _pool.size() > 1 ? _pool[1]->Position().x - _pool[0]->Position().x : 0;
  // The check for zero matters because `shown` is unsigned: with no rewards, `shown - 1` would
  // wrap to a huge number.
  const float first = -step * static_cast<float>(shown > 0 ? shown - 1 : 0) / 2;
  for (std::size_t i = 0; i < _pool.size(); ++i) {
    if (i < shown) {
      _pool[i]->Load(rewards[i]);
      _pool[i]->SetPosition(glm::vec2(first + step * static_cast<float>(i), 0));
      _pool[i]->SetActive(true);
    } else {
      _pool[i]->SetActive(false);
    }
  }
}

void PrepooledRewardListPreview::HideAllRewards() {
  for (auto* view : _pool) view->SetActive(false);
}

void PrepooledRewardListPreview::HideSelf() {
  HideAllRewards();
  SetActive(false);
}

PreviewableChest::PreviewableChest(std::string name, std::string_view chestSprite)
    : Node(std::move(name)) {
  // The tooltip is made before the button because the button takes it as a constructor argument.
  auto& tooltip = AddChild<engine::Node>("Tooltip");
  _tooltip = &tooltip;
  // ResetRewards finds this image by the name "Bubble" and replaces the height of 200, so the two
  // names must stay the same.
  auto& bubble = widgets::AddImage(tooltip, "Bubble", "ui/tooltip", {kTooltipWidth, 200}, true);
  (void)bubble;
  _extraRowRoot = &tooltip.AddChild<engine::Node>("Rows");
  tooltip.SetActive(false);
  _chestButton = &AddChild<core::InspectableItem>(
      "ChestButton", core::TooltipContext::PVP_RewardProgression, tooltip);
  _chestButton->SetSize({kChestSize, kChestSize});
  widgets::AddImage(*_chestButton, "Icon", chestSprite, {kChestSize, kChestSize});
  // The tooltip opens above the chest and is drawn over the nodes around it.
  tooltip.SetSiblingIndex(1);
  tooltip.OverrideSorting("Default", kTooltipSortingOrder);
}

void PreviewableChest::RegisterEvents(core::EventAggregator* bus) {
  _chestButton->RegisterEvents(bus);
}

void PreviewableChest::UnregisterEvents(core::EventAggregator* bus) {
  _chestButton->UnregisterEvents(bus);
}

PrepooledRewardListPreview& PreviewableChest::AddRow() {
  auto& row = _extraRowRoot->AddChild<PrepooledRewardListPreview>(
      "Row" + std::to_string(_rows.size() + 1), REWARDS_PER_ROW, kTooltipRewardSize, 20);
  // A new row starts hidden; ResetRewards switches it on after filling it.
  row.SetActive(false);
  _rows.push_back(&row);
  return row;
}

void PreviewableChest::ResetRewards(const std::vector<level::RewardEntityPtr>& rewards) {
  for (auto* row : _rows) row->HideSelf();
  // Division rounded up: 3 rewards need (3 + 1) / 2 = 2 rows, and none need 0.
  const std::size_t needed = (rewards.size() + REWARDS_PER_ROW - 1) / REWARDS_PER_ROW;
  while (_rows.size() < needed) AddRow();
  for (std::size_t i = 0; i < needed; ++i) {
    const auto begin = rewards.begin() + static_cast<std::ptrdiff_t>(i * REWARDS_PER_ROW);
    // The end is clamped for a half-filled last row: with 3 rewards, row 1 takes the range from 2
    // to 3, not to 4.
    const auto end = rewards.begin() + static_cast<std::ptrdiff_t>(
                                           std::min(rewards.size(), (i + 1) * REWARDS_PER_ROW));
    _rows[i]->InitializeRewards({begin, end});
    // InitializeRewards switches on only the views, so the row hidden by HideSelf or AddRow must
    // be switched on here.
    _rows[i]->SetActive(true);
  }
  // The bubble holds the rows above the chest.
  const float height =
      kTooltipRowHeight * static_cast<float>(std::max<std::size_t>(needed, 1)) + 40;
  // Leaves a gap of 10 between chest and bubble. Two rows give a height of 340 and a y of -95 -
  // 170 - 10 = -275.
  _tooltip->SetPosition(glm::vec2(0, -kChestSize / 2 - height / 2 - 10));
  if (auto* bubble = dynamic_cast<engine::Image*>(_tooltip->FindChild("Bubble"))) {
    bubble->SetSize({kTooltipWidth, height});
  }
  for (std::size_t i = 0; i < _rows.size(); ++i) {
    // Places row centres inside a margin of 20: at height 340, row 0 sits at -170 + 20 + 75 = -75
    // and row 1 at 75.
    _rows[i]->SetPosition(
        glm::vec2(0, -height / 2 + 20 + kTooltipRowHeight * (static_cast<float>(i) + 0.5f)));
  }
}

}  // namespace pvp
