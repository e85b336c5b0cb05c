/*
 * Builds the node trees of a map building, its counter and its rewards hint, and keeps them
 * matching one BonusBox. The constructors lay out the pictures; Init then binds the box,
 * subscribes to four of its signals and paints its present state, after which the Show methods
 * redraw on events. Taps on the building or on its hint end in OnTap, which hands the box to
 * BonusBoxClicked. The hint has to be instantiated before SetupRewardsHint and Init, since both
 * skip a missing one.
 */
#include "map/world/bonus_box_view.h"

#include <algorithm>

#include "core/popups/popup_manager.h"
#include "core/widgets/widgets.h"
#include "engine/camera.h"
#include "engine/node_tweens.h"
#include "engine/screen.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "map/world/view_utils.h"
#include "rewards/active_effects/active_effects_utils.h"

namespace map {
namespace {

namespace widgets = core::widgets;

constexpr glm::vec2 kCounterSize{150, 64};
constexpr float kAnticipatedScale = 1.25f;
constexpr glm::vec2 kHintSize{260, 130};
constexpr double kRepairSeconds = 1.5;

}  // namespace

// --- counter -------------------------------------------------------------------------------------

BonusBoxCounterView::BonusBoxCounterView(std::string name) : Node(std::move(name)) {
  SetPivot({0.5f, 0.5f});
  SetSize(kCounterSize);
  _vfxHolder = &widgets::AddImage(*this, "Glow", "ui/bar_fill",
                                  {kCounterSize.x + 24, kCounterSize.y + 20}, true);
  _vfxHolder->SetAlpha(0.6f);
  _vfxHolder->SetActive(false);
  // The counter's picture has its star on the left; the count sits right of it.
  widgets::AddImage(*this, "Back", "map/box_counter", kCounterSize);
  _countText = &widgets::AddLabel(*this, "Count", "0/0", {kCounterSize.x - 56, kCounterSize.y}, 38,
                                  widgets::LabelStyle::Number);
  _countText->SetPosition(glm::vec2(22, -2));
}

void BonusBoxCounterView::UpdateProgress(const std::string& progress) {
  _countText->SetText(progress);
}

void BonusBoxCounterView::Anticipate(bool forward, int duration) {
  if (_vfxHolder) _vfxHolder->SetActive(forward);
  // Ends a tween still running, so that two of them never drive the scale at once when the
  // direction flips midway.
  if (_scale.IsValid()) _scale.Kill();
  // Dividing by 1000.0 rather than 1000 keeps the fraction: 250 ms gives 0.25 s, where
  // whole-number division would give 0.
  _scale = engine::ScaleTo(*this, forward ? kAnticipatedScale : 1.0f, duration / 1000.0);
}

// --- rewards hint --------------------------------------------------------------------------------

BonusBoxRewardsHintView::BonusBoxRewardsHintView(std::string name) : Node(std::move(name)) {
  SetPivot({0.5f, 0.5f});
  SetSize(kHintSize);
  _holderObject = &AddChild<engine::Button>("Holder");
  _holderObject->SetPivot({0.5f, 0.5f});
  _holderObject->SetSize(kHintSize);
  widgets::AddImage(*_holderObject, "Bubble", "ui/tooltip", kHintSize, true);
  widgets::AddImage(*_holderObject, "Arrow", "ui/tooltip_arrow", {48, 30})
      .SetPosition(glm::vec2(0, kHintSize.y / 2 + 10));
  _layoutRectTransform = &_holderObject->AddChild<engine::Node>("Layout");
  _layoutRectTransform->SetPivot({0.5f, 0.5f});
  _layoutRectTransform->SetSize({kHintSize.x - 30, kHintSize.y - 30});
  // What a building pays before the economy says more: a chest of coins and stars.
  const char* sprites[kEntityViews] = {"ui/icons/coin", "ui/icons/star", "ui/icons/energy"};
  // The sprites array needs one picture per view: raising kEntityViews alone still compiles but
  // leaves null pointers at its end.
  for (int i = 0; i < kEntityViews; ++i) {
    auto& entry = widgets::AddImage(*_layoutRectTransform, "Entity" + std::to_string(i), sprites[i],
                                    {70, 70});
    // Centres at x = -80, 0 and 80 leave gaps of 10 between the 70-wide pictures, so the row takes
    // 230, the layout's full width.
    entry.SetPosition(glm::vec2(-80 + 80 * i, -4));
    _entityViews.push_back(&entry);
  }
  _holderObject->OnClick.Add(*this, [this] {
    OnShow.Invoke();
    KeepOnScreen();
  });
}

// Keeps the whole list in _items but shows only what the views can hold. Two items fill views 0
// and 1 and hide view 2; of five items the last two get no picture; an empty list hides every
// view.
void BonusBoxRewardsHintView::InitRewardViews(const std::vector<BonusBoxHintItem>& items) {
  _items = items;
  for (std::size_t i = 0; i < _entityViews.size(); ++i) {
    const bool used = i < items.size();
    _entityViews[i]->SetActive(used);
    if (!used) continue;
    if (auto* image = dynamic_cast<engine::Image*>(_entityViews[i])) {
      image->SetSprite(items[i].Sprite);
    }
  }
}

// Waits for the end of the frame before measuring, so changes made by OnShow's handlers during the
// click are already in place. Without a camera, or with the layout fully visible, the bubble stays
// where it is.
engine::Task<> BonusBoxRewardsHintView::KeepOnScreen() {
  co_await engine::EndOfFrame();
  if (!_renderCamera) co_return;
  const glm::vec2 screen = engine::kReferenceSize;
  if (RendererUtils::IsFullyVisibleFrom(*_layoutRectTransform, *_renderCamera, screen)) co_return;
  // Only the horizontal part of the way back onto the screen is applied.
  const glm::vec2 offset =
      RendererUtils::GetFullyVisibleOffset(*_layoutRectTransform, *_renderCamera, screen);
  // Converting two screen points and subtracting them turns the pixel offset into a world
  // distance; the camera's own position cancels out.
  const glm::vec2 from = _renderCamera->ScreenToWorld(glm::vec2(0, 0));
  const glm::vec2 to = _renderCamera->ScreenToWorld(glm::vec2(offset.x, 0));
  SetPosition(Position() + glm::vec3(to.x - from.x, 0, 0));
}

// --- building ------------------------------------------------------------------------------------

BonusBoxView::BonusBoxView(std::string name, int id, core::PopupManager& popupManager,
                           BonusBoxArt art)
    : Node(std::move(name)), _id(id), _popupManager(popupManager) {
  SetPivot({0.5f, 0.5f});
  SetSize(art.Size);
  // The repair: dust and a hammer over the ruin while the building starts its repair.
  _vfxHolderUnlocked = &AddChild<engine::Node>("RepairVfx");
  widgets::AddImage(*_vfxHolderUnlocked, "Dust", "map/vfx_repair_dust", art.Size * 0.9f);
  widgets::AddImage(*_vfxHolderUnlocked, "Hammer", "map/vfx_hammer", {110, 110})
      .SetPosition(glm::vec2(art.Size.x * 0.3f, -art.Size.y * 0.3f));
  _claimButton = &AddChild<engine::Button>("Claim");
  _claimButton->SetPivot({0.5f, 0.5f});
  _claimButton->SetSize(art.Size);
  // Both pictures lie in the button at the same size and ShowStage leaves one of them active.
  // Missing art falls back to a plain card, half transparent for the ruin so that the two still
  // differ.
  _boxNormal = &widgets::AddImage(*_claimButton, "Normal",
                                  art.Normal.empty() ? "ui/card" : art.Normal, art.Size);
  _boxCorrupted = &widgets::AddImage(*_claimButton, "Corrupted",
                                     art.Corrupted.empty() ? "ui/card" : art.Corrupted, art.Size);
  if (art.Corrupted.empty()) _boxCorrupted->SetAlpha(0.5f);
  auto& placeholder = AddChild<engine::Node>(CounterName);
  placeholder.SetPosition(art.CounterOffset);
  // The reward waits: a chest in rays over the building.
  _vfxHolderReached = &AddChild<engine::Node>("ReachedVfx");
  // On the building, under its counter.
  _vfxHolderReached->SetPosition(glm::vec2(0, -art.Size.y * 0.1f));
  widgets::AddImage(*_vfxHolderReached, "Rays", "map/vfx_chest_rays", {220, 220});
  widgets::AddImage(*_vfxHolderReached, "Chest", "map/vfx_chest", {130, 130});

  _claimButton->OnClick.Add(*this, &BonusBoxView::OnTap);
  _vfxHolderUnlocked->SetActive(false);
  _vfxHolderReached->SetActive(false);
  _vfxHolderReached->SetAsLastSibling();
}

void BonusBoxView::InstantiateNewCounter() {
  if (_counterView) return;
  // Looked up before the counter is added, because both bear the same name and a later search
  // could find the new node instead.
  engine::Node* placeholder = FindChild(CounterName);
  auto& counter = AddChild<BonusBoxCounterView>(CounterName);
  if (placeholder) {
    TransformUtil::CopyRectTransformValuesFrom(counter, *placeholder);
    placeholder->Destroy();
  }
  counter.SetAsLastSibling();
  // Made after the page took its camera's layer: it joins the building's.
  counter.SetLayerInChildren(Layer());
  _counterView = &counter;
  _counterHolder = &counter;
}

void BonusBoxView::InstantiateRewardsHintView(engine::Camera* renderCamera) {
  if (_rewardsHint) return;
  auto& hint = AddChild<BonusBoxRewardsHintView>("RewardsHint");
  // Where the reached chest shows, on the building itself: the pages keep buildings clear of the
  // level buttons, while a hint over the counter would cover the buttons above the building.
  TransformUtil::CopyRectTransformValuesFrom(hint, *_vfxHolderReached);
  hint.InitCamera(renderCamera);
  hint.SetLayerInChildren(Layer());
  // Stays hidden until Init or ShowState sees a Locked or Unlocked box.
  hint.SetActive(false);
  _rewardsHint = &hint;
}

void BonusBoxView::SetupRewardsHint(const std::vector<level::RewardEntityPtr>& rewards) {
  if (!_rewardsHint) return;
  std::vector<rewards::RewardItem> items;
  for (const level::RewardEntityPtr& reward : rewards)
    items.push_back(rewards::RewardItem::From(reward));
  std::vector<BonusBoxHintItem> shown;
  for (const rewards::RewardItem& item :
       rewards::ActiveEffectsUtils::OrderRewardListByAscendingActiveEffectTime(std::move(items),
                                                                               true)) {
    shown.push_back({item.Sprite, item.Text});
  }
  _rewardsHint->InitRewardViews(shown);
}

// Drops the node's depth: the result has z = 0 whatever layer order the position carries.
glm::vec3 BonusBoxView::AnchoredPosition() const { return glm::vec3(glm::vec2(Position()), 0); }

void BonusBoxView::Init(BonusBox& bonusBox) {
  InstantiateNewCounter();
  // On a second binding the old box is let go first, or its events would go on redrawing this
  // view. The ids are removed by index, so this order must match that of the push_back calls
  // below: progress, stage, state, goal.
  if (_bonusBox) {
    _bonusBox->ProgressUpdated.Remove(_boxSubscriptions.at(0));
    _bonusBox->OnBuildingStageUpdated.Remove(_boxSubscriptions.at(1));
    _bonusBox->OnBonusBoxStateUpdated.Remove(_boxSubscriptions.at(2));
    _bonusBox->GoalReached.Remove(_boxSubscriptions.at(3));
    _boxSubscriptions.clear();
  }
  _bonusBox = &bonusBox;
  // The subscriptions end with the view; the boxes outlive every page.
  _boxSubscriptions.push_back(
      bonusBox.ProgressUpdated.Add(*this, [this](int progress) { ShowProgress(progress); }));
  _boxSubscriptions.push_back(bonusBox.OnBuildingStageUpdated.Add(
      *this, [this](BuildingStage stage) { ShowStage(stage); }));
  _boxSubscriptions.push_back(bonusBox.OnBonusBoxStateUpdated.Add(
      *this, [this](BonusBoxState state) { ShowState(state); }));
  _boxSubscriptions.push_back(
      bonusBox.GoalReached.Add(*this, [this](BonusBox& box) { OnGoalReached(box); }));
  if (_rewardsHint) _rewardsHint->OnShow.Add(*this, &BonusBoxView::OnTap);

  // The signals report only changes, so the present values are painted by hand. ShowState is not
  // called here, which keeps a box that is already Unlocked from playing its repair effect each
  // time it is bound.
  ShowProgress(bonusBox.Progress());
  ShowStage(bonusBox.Stage());
  const BonusBoxState state = bonusBox.State();
  _vfxHolderReached->SetActive(state == BonusBoxState::Reached);
  // Has to follow ShowStage, which turns the counter on for every stage but Inactive and knows
  // nothing of a Collected box.
  _counterView->SetActive(state != BonusBoxState::Collected &&
                          bonusBox.Stage() != BuildingStage::Inactive);
  if (_rewardsHint) {
    _rewardsHint->SetActive(state == BonusBoxState::Locked || state == BonusBoxState::Unlocked);
  }
}

void BonusBoxView::ShowProgress(int progress) {
  if (!_bonusBox) return;
  _counterView->UpdateProgress(std::to_string(progress) + "/" +
                               std::to_string(_bonusBox->TotalGoal));
}

void BonusBoxView::ShowStage(BuildingStage stage) {
  _counterView->SetActive(stage != BuildingStage::Inactive);
  _boxNormal->SetActive(stage == BuildingStage::Normal);
  // Every stage except Normal shows the ruin, Inactive included, so exactly one of the two
  // pictures is active.
  _boxCorrupted->SetActive(stage != BuildingStage::Normal);
}

void BonusBoxView::ShowState(BonusBoxState state) {
  // A building that starts its repair while the player looks shows the work for a moment.
  if (state == BonusBoxState::Unlocked && _bonusBox &&
      _bonusBox->Stage() != BuildingStage::Normal) {
    _vfxHolderUnlocked->SetActive(true);
    // Cancels the pending switch-off when the effect restarts. Otherwise a second start 1 s after
    // the first would be cut off after 0.5 s by the earlier call.
    if (_repair.IsValid()) _repair.Kill();
    _repair = engine::DelayedCall(*this, kRepairSeconds,
                                  [this] { _vfxHolderUnlocked->SetActive(false); });
  }
  if (state == BonusBoxState::Collected) {
    _vfxHolderReached->SetActive(false);
    _counterView->SetActive(false);
  }
  if (_rewardsHint) {
    _rewardsHint->SetActive(state == BonusBoxState::Locked || state == BonusBoxState::Unlocked);
  }
}

// Only turns the chest on; ShowState turns it off once the box is Collected.
void BonusBoxView::OnGoalReached(BonusBox&) { _vfxHolderReached->SetActive(true); }

void BonusBoxView::OnTap() {
  // Ignores taps before Init has bound a box and while the popup manager reports another screen
  // than the map.
  if (!_bonusBox || !_popupManager.IsInMapScreen()) return;
  BonusBoxClicked.Invoke(*_bonusBox);
}

}  // namespace map
