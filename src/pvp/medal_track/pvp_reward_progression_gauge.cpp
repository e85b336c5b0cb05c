/*
 * Drives the look of one reward node on the track: locked, unlocking, claimable or claimed. Two
 * mechanisms run side by side: tween sequences scale, rotate and fade the parts, while Update
 * widens or narrows the background card from the _nodeBgAnim fields. The methods that build a
 * sequence first store the card's target and duration, and a callback in the sequence then calls
 * StartNodeBgAnimation so that both move together. Parts may be null, in which case their steps
 * are left out.
 */
#include "pvp/medal_track/pvp_reward_progression_gauge.h"

#include <cmath>

#include "engine/node_tweens.h"
#include "engine/scheduler.h"
#include "pvp/medal_track/pvp_reward_progression_node_view.h"

namespace pvp {
namespace {

// Scale 0 hides a part while its node stays active, so a tween can grow it back.
constexpr glm::vec2 kHidden{0, 0};
constexpr glm::vec2 kFull{1, 1};
constexpr glm::vec2 kNodeSmall{0.8f, 0.8f};
/// A claimed node fades to the node view's claimed look.
constexpr float kClaimedAlpha = PvpRewardProgressionGaugeDev::CLAIMED_ALPHA;

// The colour is replaced, not just its alpha, so a tint set elsewhere on the image is lost.
void SetImageAlpha(engine::Image* image, float alpha) {
  if (!image) return;
  image->SetColor(engine::Color{1, 1, 1, alpha});
}

void ShowPart(engine::Node* node, bool shown) {
  if (node) node->SetActive(shown);
}

void ScalePart(engine::Node* node, glm::vec2 scale) {
  if (node) node->SetScale(scale);
}

}  // namespace

PVPRewardProgressionGauge::PVPRewardProgressionGauge(std::string name,
                                                     RewardProgressionGaugeParts parts)
    : Node(std::move(name)), _parts(parts) {
  SetNodeBackgroundOffset(0);
}

void PVPRewardProgressionGauge::Update() {
  // A duration above 0 is what marks the card animation as running; the check also keeps the
  // division below from meeting zero.
  if (_nodeBgAnimDuration <= 0) return;
  if (_nodeBgAnimTime < 1) {
    _nodeBgAnimTime =
        static_cast<float>(_nodeBgAnimTime + engine::kStepSeconds / _nodeBgAnimDuration);
    const float t = std::min(_nodeBgAnimTime, 1.0f);
    // The step starts from the offset just written, not from a fixed start, so the motion is not
    // linear. From 0 towards 275, t = 0.25 gives 68.75 and a following t = 0.5 gives 171.875. The
    // clamp to 1 makes the last step land on the target.
    SetNodeBackgroundOffset(_nodeBgOffset + (_nodeBgAnimTargetValue - _nodeBgOffset) * t);
  } else {
    // Reached on the call after the last step. Clearing the time matters because
    // StartNodeBgAnimation sets only the duration.
    _nodeBgAnimDuration = 0;
    _nodeBgAnimTime = 0;
  }
}

void PVPRewardProgressionGauge::SetNodeBackgroundOffset(float offset) {
  _nodeBgOffset = offset;
  if (!_parts.NodeBackground) return;
  // The card keeps its left edge: it grows to the right only. Its pictures widen with it, or
  // they would slide right, out from under the rewards.
  const float width = kBackgroundBaseWidth + offset;
  const glm::vec2 size = _parts.NodeBackground->Size();
  _parts.NodeBackground->SetSize({width, size.y});
  // The x position works out to offset / 2: at offset 275 the card is 275 wider and its centre
  // sits at 137.5, which leaves the left edge at -kBackgroundBaseWidth / 2.
  _parts.NodeBackground->SetPosition(
      glm::vec2(-kBackgroundBaseWidth / 2 + width / 2, _parts.NodeBackground->Position().y));
  for (engine::Node* picture : _parts.NodeBackground->Children()) {
    picture->SetSize({width, picture->Size().y});
  }
}

// Colour is chosen by alpha on both the normal and the top pair, while ActivateTopNodeBg and
// ActivateNormalNodeBg choose the pair by active flag. The two choices are independent, so
// switching the pair keeps the colour.
void PVPRewardProgressionGauge::ShowBeigeNodeBg() {
  SetImageAlpha(_parts.GreenBackground, 0);
  SetImageAlpha(_parts.BeigeBackground, 1);
  SetImageAlpha(_parts.GreenTopBackground, 0);
  SetImageAlpha(_parts.BeigeTopBackground, 1);
}

void PVPRewardProgressionGauge::ShowGreenNodeBg() {
  SetImageAlpha(_parts.GreenBackground, 1);
  SetImageAlpha(_parts.BeigeBackground, 0);
  SetImageAlpha(_parts.GreenTopBackground, 1);
  SetImageAlpha(_parts.BeigeTopBackground, 0);
}

// Goes straight to the end pose without a sequence; only the card still moves, since setting the
// duration here lets the next Update start widening it.
void PVPRewardProgressionGauge::ShowClaimableState() {
  HideLock();
  ShowPart(_parts.ClaimContainer, true);
  ShowPart(_parts.Checkmark, true);
  ScalePart(_parts.Checkmark, kFull);
  ScalePart(_parts.ClaimButton, kFull);
  ShowClaimNotification();
  ScaleUpNode();
  HideSparkles();
  if (_parts.ClaimContainer) _parts.ClaimContainer->SetAlpha(1);
  if (_parts.NodeContainer) _parts.NodeContainer->SetAlpha(1);
  _nodeBgAnimDuration = 0.1f;
  _nodeBgAnimTime = 0;
  _nodeBgAnimTargetDuration = 0.1f;
  _nodeBgAnimTargetValue = 275;
}

void PVPRewardProgressionGauge::PlayHideNode() {
  _nodeBgAnimDuration = 2;
  // A time of 1 counts as finished, so an Update that comes now clears the duration and time
  // instead of moving the card. The narrowing to 0 is left to StartNodeBgAnimation when the
  // sequence starts.
  _nodeBgAnimTime = 1;
  _nodeBgAnimTargetDuration = 2;
  _nodeBgAnimTargetValue = 0;
  if (!_parts.NodeContainer) return;
  engine::Sequence hide(*this);
  hide.Append(engine::ScaleTo(*_parts.NodeContainer, kNodeSmall, 0.3));
  if (_parts.ClaimContainer) hide.Join(engine::FadeTo(*_parts.ClaimContainer, 0, 0.3));
  // The joined fades start with the shrink; this one lasts 1 against 0.3 for the others, so it
  // sets the length of the sequence.
  hide.Join(engine::FadeTo(*_parts.NodeContainer, kClaimedAlpha, 1));
  hide.OnStart([this] { StartNodeBgAnimation(); });
}

// Sets the locked starting pose at once, then adds the steps in order: lock, checkmark, node,
// claim button, notification. With appear set, the card also turns from beige to green, the button
// and notification come together, and a shine crosses the node at the end.
void PVPRewardProgressionGauge::BuildUnlock(engine::Sequence& sequence, bool appear) {
  const double r = _lockRockingSpeed;
  const double d = _lockDisappearSpeed;
  ShowPart(_parts.Lock, true);
  if (!appear) ShowPart(_parts.ClaimContainer, true);
  ShowPart(_parts.Checkmark, true);
  ScalePart(_parts.Lock, kFull);
  ScalePart(_parts.Checkmark, kHidden);
  HideSparkles();
  HideClaimButton();
  HideClaimNotification();
  ScaleDownNode();
  // Only the targets are stored here; the card waits until the node starts to scale up, and
  // without a NodeContainer that start does not come.
  _nodeBgAnimTargetDuration = appear ? 1 : 2;
  _nodeBgAnimTargetValue = 275;
  if (appear) ShowBeigeNodeBg();

  if (_parts.Lock) {
    engine::Node& lock = *_parts.Lock;
    // The lock rocks, less each time, and comes to rest.
    sequence.Append(engine::RotateTo(lock, 43, r));
    for (float angle : {-30.0f, 13.0f, -6.0f, 2.0f, 0.0f}) {
      sequence.Append(engine::RotateTo(lock, angle, 2 * r));
    }
    sequence.Append(engine::ScaleTo(lock, glm::vec2(1.4f, 1.4f), d).SetDelay(d));
    sequence.Append(
        engine::ScaleTo(lock, kHidden, 3 * d).OnComplete([this] { ShowGreenCheckmark(); }));
  }
  if (_parts.Checkmark) {
    engine::Node& check = *_parts.Checkmark;
    sequence.Append(
        engine::ScaleTo(check, glm::vec2(1.08f, 1.08f), 2 * d).SetDelay(d).OnComplete([this] {
          HideLock();
        }));
    sequence.Append(engine::ScaleTo(check, kFull, 5 * d));
  }
  if (_parts.NodeContainer) {
    sequence.Append(engine::ScaleTo(*_parts.NodeContainer, kFull, 0.3).OnStart([this] {
      StartNodeBgAnimation();
    }));
    // Green fades in while beige is still at full alpha; beige fades out later, with the claim
    // button, so the card is not left half transparent between the two colours.
    if (appear) {
      if (_parts.GreenBackground) {
        sequence.Join(engine::FadeColorTo(*_parts.GreenBackground, 1, 0.5));
      }
      if (_parts.GreenTopBackground) {
        sequence.Join(engine::FadeColorTo(*_parts.GreenTopBackground, 1, 0.5));
      }
    }
  }
  if (_parts.ClaimButton) {
    auto grow = engine::ScaleTo(*_parts.ClaimButton, kFull, 0.5).SetEase(engine::Ease::OutElastic);
    // The sparkles start with the button's growth when appearing, but wait for the button to
    // settle in the paused unlock sequence.
    if (appear) {
      grow.OnStart([this] { ShowSparkles(); });
    } else {
      grow.OnComplete([this] { ShowSparkles(); });
    }
    sequence.Append(grow);
    if (appear) {
      if (_parts.BeigeBackground) {
        sequence.Join(engine::FadeColorTo(*_parts.BeigeBackground, 0, 0.5));
      }
      if (_parts.BeigeTopBackground) {
        sequence.Join(engine::FadeColorTo(*_parts.BeigeTopBackground, 0, 0.5));
      }
    }
  }
  if (_parts.ClaimNotification) {
    auto pop =
        engine::ScaleTo(*_parts.ClaimNotification, kFull, 0.5).SetEase(engine::Ease::OutElastic);
    if (appear) {
      sequence.Join(pop);
    } else {
      sequence.Append(pop);
    }
  }
  if (appear && _parts.NodeShine && _parts.NodeContainer) {
    _parts.NodeShine->SetActive(true);
    // The target depends on the container's width, so the shine travels further on a wider node: a
    // width of 700 gives x = 1285.
    const float to = std::round(_parts.NodeContainer->Size().x + 585);
    sequence.Append(
        engine::MoveLocalTo(*_parts.NodeShine, glm::vec2(to, _parts.NodeShine->Position().y), 0.5));
  }
}

// The steps wait for the caller to resume the sequence, but BuildUnlock applies the starting pose
// during this call, so the node looks locked and small from now on.
engine::Sequence PVPRewardProgressionGauge::CreatePausedUnlockSequence() {
  engine::Sequence sequence(*this);
  sequence.Pause();
  BuildUnlock(sequence, false);
  return sequence;
}

void PVPRewardProgressionGauge::PlayNodeClaimAppear() {
  engine::Sequence sequence(*this);
  BuildUnlock(sequence, true);
}

void PVPRewardProgressionGauge::ShowClaimNotification() {
  ScalePart(_parts.ClaimNotification, kFull);
}
void PVPRewardProgressionGauge::HideClaimNotification() {
  ScalePart(_parts.ClaimNotification, kHidden);
}
void PVPRewardProgressionGauge::ScaleUpNode() { ScalePart(_parts.NodeContainer, kFull); }
void PVPRewardProgressionGauge::ScaleDownNode() { ScalePart(_parts.NodeContainer, kNodeSmall); }
void PVPRewardProgressionGauge::HideClaimButton() { ScalePart(_parts.ClaimButton, kHidden); }
void PVPRewardProgressionGauge::ShowSparkles() { ShowPart(_parts.Sparkles, true); }
void PVPRewardProgressionGauge::HideSparkles() { ShowPart(_parts.Sparkles, false); }
void PVPRewardProgressionGauge::ShowGreenCheckmark() { ShowPart(_parts.Checkmark, true); }
void PVPRewardProgressionGauge::HideLock() { ShowPart(_parts.Lock, false); }
// Jumps to the alpha that PlayHideNode fades to, leaving the scale and the card width unchanged.
void PVPRewardProgressionGauge::FadeOutNode() {
  if (_parts.NodeContainer) _parts.NodeContainer->SetAlpha(kClaimedAlpha);
}

void PVPRewardProgressionGauge::ActivateTopNodeBg() {
  ShowPart(_parts.GreenTopBackground, true);
  ShowPart(_parts.BeigeTopBackground, true);
  ShowPart(_parts.GreenBackground, false);
  ShowPart(_parts.BeigeBackground, false);
}

void PVPRewardProgressionGauge::ActivateNormalNodeBg() {
  ShowPart(_parts.GreenTopBackground, false);
  ShowPart(_parts.BeigeTopBackground, false);
  ShowPart(_parts.GreenBackground, true);
  ShowPart(_parts.BeigeBackground, true);
}

// Progress continues from _nodeBgAnimTime, which Update has put back to 0 if the previous run
// finished.
void PVPRewardProgressionGauge::StartNodeBgAnimation() {
  _nodeBgAnimDuration = _nodeBgAnimTargetDuration;
}

}  // namespace pvp
