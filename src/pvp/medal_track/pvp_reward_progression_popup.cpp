/*
 * Shows the medal track as a scrolling ladder and animates what changed between two fetched
 * snapshots. OnShow registers the handlers and starts a fetch; its result goes to UpdateState,
 * which shifts the cached snapshots, rebuilds the node views and, one frame later, scrolls to the
 * current progress and starts the transitions. The views are listed top first, the reverse of the
 * track's order, and both the scrolling and the animation order depend on that. OnHide undoes the
 * registrations but keeps the snapshots, which lets the next opening animate from them.
 */
#include "pvp/medal_track/pvp_reward_progression_popup.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "core/event_aggregator.h"
#include "core/events/map_events.h"
#include "core/tooltips/inspectable_item.h"
#include "core/widgets/widgets.h"
#include "engine/localization.h"
#include "engine/screen.h"
#include "engine/ui/layout.h"
#include "pvp/hud/compound_sequence.h"
#include "pvp/medal_track/pvp_reward_progression_controller.h"
#include "pvp/medal_track/pvp_reward_progression_node_view.h"

namespace pvp {
namespace widgets = core::widgets;
namespace {

// Centred at y 20, the panel runs from -710 to 750. The list starts 200 below the top, at -510,
// and ends 30 above the bottom, at 720, which makes it 980 wide and 1230 high.
constexpr glm::vec2 kPvpRewardProgressionPopupPanelSize{1040, 1460};
/// Below the map HUD's bars and above its tabs.
constexpr float kPanelY = 20;
constexpr float kTitleWidth = 620;
constexpr float kListTopBelowTitle = 200;

std::string PvpRewardProgressionPopupLocalized(std::string_view key) {
  return engine::Localization::Current().Get(key);
}

}  // namespace

PVPRewardProgressionPopup::PVPRewardProgressionPopup(core::PopupManager& popups,
                                                     core::EventAggregator& bus,
                                                     PvpRewardProgressionController& controller,
                                                     rewards::RewardEntityResolver* resolver)
    : AbstractPopupBase("PVPRewardProgressionPopup", popups),
      _bus(bus),
      _controller(controller),
      _resolver(resolver) {
  auto& panel = AddChild<engine::Node>("Panel");
  SetPanel(panel);
  auto& backdrop =
      widgets::AddImage(panel, "Backdrop", "ui/panel", kPvpRewardProgressionPopupPanelSize, true);
  backdrop.SetPosition(glm::vec2(0, kPanelY));
  const float top = kPanelY - kPvpRewardProgressionPopupPanelSize.y / 2;
  widgets::AddRibbon(panel, "Title", PvpRewardProgressionPopupLocalized("pvp_medal_track_title"),
                     kTitleWidth)
      .SetPosition(glm::vec2(0, top));
  _backButton =
      &widgets::AddButton(panel, "BackButton", widgets::ButtonColor::Blue,
                          PvpRewardProgressionPopupLocalized("pvp_track_back"), {170, 100});
  _backButton->SetPosition(glm::vec2(-kPvpRewardProgressionPopupPanelSize.x / 2 + 110, top + 115));
  auto& hint = widgets::AddLabel(
      panel, "Hint", PvpRewardProgressionPopupLocalized("pvp_medal_track_hint"), {620, 90}, 36);
  // Clear of the ribbon above it.
  hint.SetPosition(glm::vec2(60, top + 118));

  const float listTop = top + kListTopBelowTitle;
  const glm::vec2 listSize{kPvpRewardProgressionPopupPanelSize.x - 60,
                           kPanelY + kPvpRewardProgressionPopupPanelSize.y / 2 - 30 - listTop};
  _scroll = &panel.AddChild<engine::ScrollView>("Scroll");
  // With the pivot on the top edge, the position below is the list's top and not its centre.
  _scroll->SetPivot({0.5f, 0.0f});
  _scroll->SetSize(listSize);
  _scroll->SetPosition(glm::vec2(0, listTop));
  auto& column = _scroll->Content().AddChild<engine::ColumnLayout>("Nodes");
  column.SetPivot({0, 0});
  // The height is left at 0 because the column fits its content; LayOutNodes runs the layout and
  // passes the resulting size on to the scroll content.
  column.SetSize({listSize.x, 0});
  column.FitContent = true;
  column.Padding = {0, 110, 0, 60};
  _scrollView = &column;

  auto& empty = widgets::AddLabel(
      panel, "Empty", PvpRewardProgressionPopupLocalized("pvp_medal_track_empty"), {760, 220}, 46);
  empty.SetPosition(glm::vec2(0, kPanelY));
  empty.SetActive(false);
  _emptyLabel = &empty;

  // While a tooltip is open, a tap anywhere closes it.
  _tooltipsBackButton = &AddChild<engine::Button>("TooltipsBackButton");
  _tooltipsBackButton->SetSize(engine::kReferenceSize);
  _tooltipsBackButton->SetActive(false);
}

// The handlers are added before the fetch starts, so the back button already works while the
// answer is awaited.
void PVPRewardProgressionPopup::OnShow() {
  RegisterEvents();
  Refresh();
}

engine::Task<> PVPRewardProgressionPopup::Refresh() {
  std::shared_ptr<PVPProgressData> view;
  try {
    view = co_await _controller.ForceDataUpdate(true);
  } catch (const engine::Cancelled&) {
    throw;
  } catch (const std::exception& error) {
    // The nodes of the last opening stay.
    spdlog::error("The medal track could not be fetched: {}", error.what());
    co_return;
  }
  UpdateState(std::move(view));
}

// The tooltip button is hidden by hand, since the bus handler that would do so has just been
// removed.
void PVPRewardProgressionPopup::OnHide() {
  UnregisterEvents();
  ShowTooltipsBackButton(false);
}

void PVPRewardProgressionPopup::RegisterEvents() {
  // The flag pairs each registration with one removal; without it a repeated show would add the
  // handlers twice and a tap would send its event twice.
  if (_registered) return;
  _registered = true;
  _backButton->OnClick.Add(*this, &PVPRewardProgressionPopup::OnClickedBackButton);
  _tooltipsBackButton->OnClick.Add(*this, &PVPRewardProgressionPopup::CloseAllTooltips);
  _bus.Add(*this, &PVPRewardProgressionPopup::OnTooltipsClosedEvent);
  _controller.ShowGoBackToBattlePopup.Add(*this,
                                          &PVPRewardProgressionPopup::OnShowGoBackToBattlePopup);
}

void PVPRewardProgressionPopup::UnregisterEvents() {
  if (!_registered) return;
  _registered = false;
  _backButton->OnClick.Clear();
  _tooltipsBackButton->OnClick.Clear();
  _bus.Remove(*this, &PVPRewardProgressionPopup::OnTooltipsClosedEvent);
  _controller.ShowGoBackToBattlePopup.Remove(*this,
                                             &PVPRewardProgressionPopup::OnShowGoBackToBattlePopup);
}

// Keeps the last two snapshots. The first view A fills both slots, so nothing appears changed; a
// second view B gives A and B, a third view C gives B and C. If the newest slot is empty, the
// older snapshot stays as it is.
void PVPRewardProgressionPopup::UpdateCachedDatas(std::shared_ptr<PVPProgressData> view) {
  if (!_previousData) {
    _previousData = view;
  } else if (_newData) {
    _previousData = _newData;
  }
  _newData = std::move(view);
}

void PVPRewardProgressionPopup::UpdateState(std::shared_ptr<PVPProgressData> view) {
  UpdateCachedDatas(std::move(view));
  ClearProgressView();
  // Without any view (the server never answered) the screen draws no track; its buttons work.
  _emptyLabel->SetActive(!_newData);
  if (!_newData) return;
  const auto& nodes = _newData->RewardsProgress;
  // The track lists its nodes from the lowest up while the column is filled from the top down,
  // hence the reverse walk.
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    std::shared_ptr<PvpRewardProgressionNodeData> initial =
        _previousData ? _previousData->GetRewardNodeWithID((*it)->NodeId) : nullptr;
    // A node unknown to the earlier snapshot serves as its own starting point and therefore
    // appears in its final state.
    _nodes.push_back(&SpawnRewardNode(*it, initial ? initial : *it));
  }
  LayOutNodes();
  PlayAutomaticSequence();
}

// _nodes holds plain pointers to the column's children, so it is emptied together with destroying
// them. The chain goes too, because its sequences move those same views.
void PVPRewardProgressionPopup::ClearProgressView() {
  _nodes.clear();
  _chain.reset();
  for (engine::Node* child : _scrollView->Children()) child->Destroy();
}

PvpRewardProgressionGaugeDev& PVPRewardProgressionPopup::SpawnRewardNode(
    std::shared_ptr<PvpRewardProgressionNodeData> node,
    std::shared_ptr<PvpRewardProgressionNodeData> initial) {
  auto& view = _scrollView->AddChild<PvpRewardProgressionGaugeDev>("Node_" + node->NodeId);
  view.Initialize(_resolver, _controller, std::move(node), std::move(initial), _bus, Popups());
  return view;
}

// Reads the column's size after running its layout; in the other order the scroll content would
// get the height from before the nodes were added.
void PVPRewardProgressionPopup::LayOutNodes() {
  auto* column = dynamic_cast<engine::ColumnLayout*>(_scrollView);
  if (column) column->Layout();
  _scroll->Content().SetSize(_scrollView->Size());
}

// The scroll position is set before the animations start, so that the changing gauges are in view.
engine::Task<> PVPRewardProgressionPopup::PlayAutomaticSequence() {
  // One frame first, so that the ladder has its sizes.
  co_await engine::NextFrame();
  TeleportToCurrentProgress();
  PlayAnimationTransitions();
}

PvpRewardProgressionGaugeDev* PVPRewardProgressionPopup::GetCurrentNodeUI() const {
  if (!_newData || !_newData->CurrentNode) return nullptr;
  for (auto* view : _nodes) {
    // Compares pointers, not ids: the views hold the very objects of _newData, so CurrentNode is
    // found if it is one of the objects in RewardsProgress.
    if (view->Model() == _newData->CurrentNode) return view;
  }
  return nullptr;
}

// Finds the height of the current progress in the column and scrolls so that it stands at a fixed
// share of the viewport. Without a current node the scroll position is left alone.
void PVPRewardProgressionPopup::TeleportToCurrentProgress() {
  PvpRewardProgressionGaugeDev* current = GetCurrentNodeUI();
  if (!current) return;
  LayOutNodes();
  // How far the current progress lies below the ladder's top.
  float below = _scrollView->Size().y -
                (dynamic_cast<engine::ColumnLayout*>(_scrollView)
                     ? dynamic_cast<engine::ColumnLayout*>(_scrollView)->Padding.Bottom
                     : 0);
  // Climbs from the lowest node and takes off the full height of each one under the current node.
  // With heights 300, 500 and 400 from the top and the middle node half filled, 400 goes here and
  // 250 for the fill below.
  for (auto it = _nodes.rbegin(); it != _nodes.rend(); ++it) {
    if (*it == current) break;
    below -= static_cast<float>(static_cast<int>((*it)->Size().y));
  }
  const float fill = current->Model()->FillAmount();
  below -= fill < 1 ? fill * current->GaugeSize() : current->Size().y;
  const float viewport = _scroll->Size().y;
  const float range = _scroll->Content().Size().y - viewport;
  // A ladder no taller than the viewport has nothing to scroll, and the division below needs a
  // positive range.
  if (range <= 0) return;
  // The progress stands the look-behind share above the visible track's bottom edge, so that some
  // of the way already come shows under it. The track scrolls in a panel under the title, not over
  // the whole screen, so the share is of the panel's visible height.
  const float offset = below - viewport * (1 - _lookBehindPerc);
  // Position 1 is the top of the list and 0 its end. With a viewport of 1230 and a share of 0.3,
  // progress at 1500 gives an offset of 1500 - 861 = 639; over a range of 1000 that is 1 - 0.639 =
  // 0.361. The clamp holds progress near either end inside the list.
  _scroll->SetNormalizedPosition({0, 1 - std::clamp(offset, 0.0f, range) / range});
}

// Both snapshots must be present, which PlayAnimationTransitions checks before it calls this. An
// empty result means that the node has nothing to play.
std::vector<engine::Sequence> PVPRewardProgressionPopup::CreateSingleNodeAnimation(
    std::size_t nodeIndex) {
  PvpRewardProgressionGaugeDev* view = _nodes[nodeIndex];
  const std::string& id = view->Model()->NodeId;
  auto before = _previousData->GetRewardNodeWithID(id);
  // For a node missing from the earlier snapshot both sides become the same, so the comparison
  // below ends without an animation.
  if (!before) before = _newData->GetRewardNodeWithID(id);
  auto after = _newData->GetRewardNodeWithID(id);
  if (!before || !after || before->CurrentMedalsInNode == after->CurrentMedalsInNode) return {};
  // The unlock is added just for a node that turned claimable with this snapshot; one that was
  // claimable before is drawn that way by its view.
  return view->CreateTransitionSequence(after->FillAmount(),
                                        after->IsClaimable && !after->WasAlreadyClaimable);
}

void PVPRewardProgressionPopup::PlayAnimationTransitions() {
  if (!_previousData || !_newData) return;
  // Also covers the first opening, when both slots hold the same snapshot. A change that leaves
  // the medal total alone, such as a claim, plays nothing here.
  if (_previousData->CurrentMedals == _newData->CurrentMedals) return;
  const bool medalsDecreased = _newData->CurrentMedals < _previousData->CurrentMedals;
  // Held in a member so that the chain outlives this call while its sequences are still playing.
  _chain = std::make_shared<CompoundSequence>();
  // Lost medals drain from the top down; won medals fill from the bottom up.
  const std::size_t count = _nodes.size();
  for (std::size_t i = 0; i < count; ++i) {
    // The views are listed top first: with five nodes, lost medals visit 0 to 4 and won medals 4
    // to 0.
    const std::size_t index = medalsDecreased ? i : count - 1 - i;
    _chain->AddSequences(CreateSingleNodeAnimation(index));
  }
  _chain->StartSequences();
}

void PVPRewardProgressionPopup::OnClickedBackButton() {
  _bus.SendEvent(core::PVPBackToMainScreenEvent{});
}

void PVPRewardProgressionPopup::CloseAllTooltips() {
  _bus.SendEvent(core::CloseAllTooltipsEvent{});
}

// Handles opening as well as closing, as the event carries the new state. Tooltips of other
// contexts are ignored, so they do not raise the screen-wide button here.
void PVPRewardProgressionPopup::OnTooltipsClosedEvent(core::TooltipsContextToggledEvent& event) {
  if (event.Context != core::TooltipContext::PVP_RewardProgression) return;
  ShowTooltipsBackButton(event.TooltipsAreActive);
}

void PVPRewardProgressionPopup::ShowTooltipsBackButton(bool visible) {
  _tooltipsBackButton->SetActive(visible);
}

// Marks the view of the given node, whose next claim passes the mark on to the flying rewards
// popup. An id without a view is ignored.
void PVPRewardProgressionPopup::OnShowGoBackToBattlePopup(const std::string& nodeId) {
  for (auto* view : _nodes) {
    if (view->Model() && view->Model()->NodeId == nodeId) {
      view->HasNewReward();
      return;
    }
  }
}

}  // namespace pvp
