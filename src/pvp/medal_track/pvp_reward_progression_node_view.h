#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/draw/image.h"
#include "engine/node.h"
#include "engine/task.h"
#include "engine/text/text.h"
#include "engine/tween.h"
#include "engine/ui/button.h"
#include "pvp/medal_track/pvp_progress_data.h"

namespace core {
class EventAggregator;
class InspectableItem;
class PopupManager;
}  // namespace core
namespace rewards {
class RewardEntityResolver;
}

namespace pvp {

class PVPRewardProgressionGauge;
class PvpRewardProgressionController;
class PrepooledRewardListPreview;
class PreviewableChest;

/// One node of the medal track: a gauge segment that fills with medals over a lighter ghost
/// fill, the node's rewards or a chest that previews them, a lock or a checkmark, the medals
/// still missing, and a claim button. A claim goes through the track's controller and grants
/// what the server answered.
class PvpRewardProgressionGaugeDev : public engine::Node {
 public:
  static constexpr float CLAIMED_ALPHA = 0.6f;
  static constexpr float kWidth = 960;

  explicit PvpRewardProgressionGaugeDev(std::string name);

  float _lerpDuration = 0.5f;
  float _minimumGaugeSize = 300;
  float _gaugeSizePerMedal = 10;

  /// `initialModel` is the node as the screen showed it before (null: `newModel`); the fill
  /// starts from it.
  void Initialize(rewards::RewardEntityResolver* resolver,
                  PvpRewardProgressionController& controller,
                  std::shared_ptr<PvpRewardProgressionNodeData> newModel,
                  std::shared_ptr<PvpRewardProgressionNodeData> initialModel,
                  core::EventAggregator& bus, core::PopupManager& popups);
  void UpdateVisuals();
  /// The fill to `newProgress`, then the unlock when the node became claimable; all paused.
  std::vector<engine::Sequence> CreateTransitionSequence(float newProgress, bool newlyClaimable);
  /// The next claim of this node ends with the back-to-battle popup.
  void HasNewReward() { _showBackToBattle = true; }
  void OnClaimClicked();

  float GaugeSize() const { return _gaugeSize; }
  const std::shared_ptr<PvpRewardProgressionNodeData>& Model() const { return _model; }
  const std::shared_ptr<PvpRewardProgressionNodeData>& InitialModel() const {
    return _initialModel;
  }

  engine::Image& FillImage() { return *_fill; }
  engine::Button& ClaimButton() { return *_claimButton; }
  engine::Node& ClaimContainer() { return *_claimContainer; }
  engine::Node& NodeObject() { return *_node; }
  engine::Node& LockIcon();
  engine::Node& CheckmarkIcon() { return *_checkmark; }
  PreviewableChest& Chest() { return *_chest; }
  PVPRewardProgressionGauge& Animation() { return *_animation; }
  engine::Node* Part(std::string_view name) const { return FindChild(name); }

 protected:
  void OnDestroy() override;

 private:
  engine::Task<> Claim();
  void Build();
  void LayOut();

  float _gaugeSize = 300;
  std::shared_ptr<PvpRewardProgressionNodeData> _initialModel;
  std::shared_ptr<PvpRewardProgressionNodeData> _model;
  rewards::RewardEntityResolver* _resolver = nullptr;
  PvpRewardProgressionController* _controller = nullptr;
  core::EventAggregator* _bus = nullptr;
  core::PopupManager* _popups = nullptr;
  bool _showBackToBattle = false;
  bool _registered = false;

  engine::Node* _node = nullptr;
  engine::Node* _gauge = nullptr;
  engine::Image* _gaugeBack = nullptr;
  engine::Image* _fill = nullptr;
  engine::Image* _ghostFill = nullptr;
  engine::Node* _bottomEnd = nullptr;
  engine::Node* _marker = nullptr;
  engine::Node* _checkmark = nullptr;
  core::InspectableItem* _lock = nullptr;
  engine::Text* _missingMedals = nullptr;
  engine::Node* _claimContainer = nullptr;
  engine::Button* _claimButton = nullptr;
  engine::Node* _topBorder = nullptr;
  engine::Text* _topLabel = nullptr;
  engine::Text* _topClaimableLabel = nullptr;
  engine::Node* _border = nullptr;
  engine::Text* _label = nullptr;
  engine::Text* _claimableLabel = nullptr;
  engine::Node* _nodeContainer = nullptr;
  PreviewableChest* _chest = nullptr;
  PrepooledRewardListPreview* _rewardList = nullptr;
  PVPRewardProgressionGauge* _animation = nullptr;
};

}  // namespace pvp
