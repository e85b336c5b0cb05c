#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/popups/popup.h"
#include "engine/task.h"
#include "engine/ui/button.h"
#include "engine/ui/scroll_view.h"
#include "pvp/medal_track/pvp_progress_data.h"

namespace core {
class EventAggregator;
class TooltipsContextToggledEvent;
}  // namespace core
namespace rewards {
class RewardEntityResolver;
}

namespace pvp {

class CompoundSequence;
class PvpRewardProgressionController;
class PvpRewardProgressionGaugeDev;

/// The medal track as a ladder, the first node at the bottom: it fetches the track when shown,
/// scrolls to the current progress and plays what changed since it was last open, node by node
/// (gauges fill or drain, nodes that became claimable unlock). Its back button returns to the
/// PVP main screen.
class PVPRewardProgressionPopup : public core::AbstractPopupBase {
 public:
  PVPRewardProgressionPopup(core::PopupManager& popups, core::EventAggregator& bus,
                            PvpRewardProgressionController& controller,
                            rewards::RewardEntityResolver* resolver);
  core::PopupType Type() const override { return core::PopupType::PVP_Progression; }

  /// The share of the screen's height kept below the current progress.
  float _lookBehindPerc = 0.3f;

  void UpdateState(std::shared_ptr<PVPProgressData> view);
  void UpdateCachedDatas(std::shared_ptr<PVPProgressData> view);
  void ClearProgressView();
  void TeleportToCurrentProgress();
  void PlayAnimationTransitions();
  void OnClickedBackButton();
  void CloseAllTooltips();
  void OnShowGoBackToBattlePopup(const std::string& nodeId);
  void ShowTooltipsBackButton(bool visible);

  /// Top first: the last node of the track is the first view.
  const std::vector<PvpRewardProgressionGaugeDev*>& Nodes() const { return _nodes; }
  engine::Button& BackButton() { return *_backButton; }

 protected:
  void OnShow() override;
  void OnHide() override;

 private:
  void RegisterEvents();
  void UnregisterEvents();
  engine::Task<> Refresh();
  engine::Task<> PlayAutomaticSequence();
  PvpRewardProgressionGaugeDev& SpawnRewardNode(
      std::shared_ptr<PvpRewardProgressionNodeData> node,
      std::shared_ptr<PvpRewardProgressionNodeData> initial);
  std::vector<engine::Sequence> CreateSingleNodeAnimation(std::size_t nodeIndex);
  PvpRewardProgressionGaugeDev* GetCurrentNodeUI() const;
  void OnTooltipsClosedEvent(core::TooltipsContextToggledEvent& event);
  void LayOutNodes();

  core::EventAggregator& _bus;
  PvpRewardProgressionController& _controller;
  rewards::RewardEntityResolver* _resolver;
  engine::Button* _backButton = nullptr;
  engine::Button* _tooltipsBackButton = nullptr;
  engine::ScrollView* _scroll = nullptr;
  engine::Node* _scrollView = nullptr;
  engine::Node* _emptyLabel = nullptr;
  std::shared_ptr<PVPProgressData> _previousData;
  std::shared_ptr<PVPProgressData> _newData;
  std::vector<PvpRewardProgressionGaugeDev*> _nodes;
  std::shared_ptr<CompoundSequence> _chain;
  bool _registered = false;
};

}  // namespace pvp
