#pragma once

#include <string>

#include "engine/draw/image.h"
#include "engine/node.h"
#include "engine/tween.h"

namespace pvp {

/// The parts of a track node that its animations move, set by the node view that builds them.
struct RewardProgressionGaugeParts {
  engine::Node* Lock = nullptr;
  engine::Node* Checkmark = nullptr;
  /// The card behind the rewards; its right edge grows to make room for the claim button.
  engine::Node* NodeBackground = nullptr;
  engine::Image* GreenBackground = nullptr;
  engine::Image* BeigeBackground = nullptr;
  engine::Image* GreenTopBackground = nullptr;
  engine::Image* BeigeTopBackground = nullptr;
  engine::Node* NodeContainer = nullptr;
  engine::Node* NodeShine = nullptr;
  engine::Node* Sparkles = nullptr;
  engine::Node* ClaimNotification = nullptr;
  engine::Node* ClaimButton = nullptr;
  engine::Node* ClaimContainer = nullptr;
};

/// The animations of one track node: the unlock (the lock rocks, bursts and gives way to the
/// checkmark, the card opens to the claim button), the claimable state, the claim's hiding and
/// the background colours.
class PVPRewardProgressionGauge : public engine::Node {
 public:
  /// The card's width before its right edge moves.
  static constexpr float kBackgroundBaseWidth = 470;

  PVPRewardProgressionGauge(std::string name, RewardProgressionGaugeParts parts);

  float _lockRockingSpeed = 0.06f;
  float _lockDisappearSpeed = 0.03f;

  void ShowBeigeNodeBg();
  void ShowGreenNodeBg();
  void ShowClaimableState();
  void PlayHideNode();
  /// The unlock, paused: the track screen plays it after the node's fill.
  engine::Sequence CreatePausedUnlockSequence();
  /// The unlock played at once, with the background turning from beige to green.
  void PlayNodeClaimAppear();

  void ShowClaimNotification();
  void HideClaimNotification();
  void ScaleUpNode();
  void ScaleDownNode();
  void HideClaimButton();
  void ShowSparkles();
  void HideSparkles();
  void ShowGreenCheckmark();
  void HideLock();
  void FadeOutNode();
  void ActivateTopNodeBg();
  void ActivateNormalNodeBg();
  void StartNodeBgAnimation();

  /// The right-edge offset of the card (0 closed, 275 open).
  float NodeBackgroundOffset() const { return _nodeBgOffset; }
  const RewardProgressionGaugeParts& Parts() const { return _parts; }

 protected:
  void Update() override;

 private:
  void SetNodeBackgroundOffset(float offset);
  /// The steps the paused and the immediate unlock share.
  void BuildUnlock(engine::Sequence& sequence, bool appear);

  RewardProgressionGaugeParts _parts;
  float _nodeBgAnimDuration = 0;
  float _nodeBgAnimTime = 0;
  float _nodeBgAnimTargetDuration = 1;
  float _nodeBgAnimTargetValue = 275;
  float _nodeBgOffset = 0;
};

}  // namespace pvp
