/*
 * Turns the board's orders to a unit (switch on, move, attack, hint, switch off) into one-shot rig
 * clips, nearly all started through StartAnimation. A clip wakes the rig, and its end freezes the
 * rig again unless another clip has taken over by then. Idles and hints are coroutines that can't
 * be cancelled from outside. Each one holds a run number and quits when it wakes to find the
 * counter moved on. The flags for attacking, moving and anticipating also end the idle routine,
 * and SwitchOn starts a new one.
 */
#include "battle_view/skeletal_unit_view.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "battle_view/bullet.h"
#include "battle_view/element_util.h"
#include "core/audio/audio_manager.h"
#include "core/event_aggregator.h"
#include "engine/input.h"
#include "engine/looks_random.h"
#include "engine/rig/after_image.h"
#include "engine/rig/rig.h"
#include "engine/visual.h"
#include "level/pvp/relayed_events.h"

namespace battle_view {

namespace {
constexpr const char* kTargetBone = "Target";
constexpr const char* kBodyBone = "body";
constexpr const char* kBodyCenteredBone = "body2";
constexpr const char* kFirstIdle = "idle_1";
// Speeds the idle of a switched-off unit to its end almost at once, so the rig soon freezes again:
// a 2 s clip takes 0.02 s.
constexpr float kParkedIdleSpeed = 100;
/// Idles: the first after 5 to 14 s, the next ones 5 to 29 s apart.
constexpr int kFirstIdleWait = 5;
constexpr int kFirstIdleSpread = 9;
constexpr int kIdleWait = 5;
constexpr int kIdleSpread = 24;
const engine::Color kOutlineTint{1.0f, 0.93f, 0.62f, 1.0f};
constexpr float kAfterImageAlpha = 0.6f;

// Both ends can be drawn: 5 plus a draw from 0 to 9 gives the first wait of 5 to 14 s.
int SkeletalUnitViewDraw(int min, int max) { return engine::LooksRandom::Shared().Int(min, max); }
}  // namespace

StandartElementSkeletalView::StandartElementSkeletalView(std::string name,
                                                         std::shared_ptr<const engine::RigData> rig,
                                                         float cellsPerPixel)
    : UnitView(std::move(name), level::ElementType{}), _moveView(*this), _effectView(*this) {
  // Without a rig the animator stays null, so the methods that use it test it first; moves, drags
  // and overlays work regardless.
  if (rig) {
    _skeletonAnimator = &AddChild<engine::Rig>("Skeleton", std::move(rig));
    _skeletonAnimator->SetYUp(true);
    _skeletonAnimator->SetScale(cellsPerPixel);
    _skeletonAnimator->SetFrozen(true);
    // Every unit carries the after-image of a boosted attack; it stays off until one plays.
    BoostedAttackTrail =
        &_skeletonAnimator->AddChild<engine::AfterImage>("BoostedAttackTrail", *_skeletonAnimator);
    BoostedAttackTrail->Tint = kOutlineTint.WithAlpha(kAfterImageAlpha);
  }
  _dragView.OnSwiped.Add(*this, &StandartElementSkeletalView::Swiped);
}

void StandartElementSkeletalView::Start() {
  // A view made to strike at once (a combo's extra unit) keeps its attack.
  if (!_isAttack) StartAnimation(kFirstIdle, false, 1);
}

// The pointer form of any_cast gives null for data of another type instead of throwing, so such
// data leaves the colour and skin as they were. Colour value 3 selects the skin "Color3".
void StandartElementSkeletalView::Initialize(const std::any& data) {
  if (const auto* color = std::any_cast<level::ColorType>(&data)) {
    _elementColor = *color;
    if (_skeletonAnimator) {
      _skeletonAnimator->SetSkin(fmt::format("Color{}", static_cast<int>(*color)));
    }
  }
  SetLook(UnitLook::Origin);
  // An earlier attack may have left the bone at an enemy's place, so a reused unit gets it back at
  // the origin.
  if (_skeletonAnimator) _skeletonAnimator->SetBonePosition(kTargetBone, {0, 0});
}

void StandartElementSkeletalView::SwitchOn() {
  _isAttack = false;
  // A new unit stands on the elements' layer from the start, above the floors.
  SetLayerAndOrder(layers::kElements, 0);
  if (_skeletonAnimator) _skeletonAnimator->SetBonePosition(kTargetBone, {0, 0});
  RestartIdle();
}

// The order matters: the hide effect reads the unit's position, so it has to come before PlaceAt
// moves the unit to the parking spot.
void StandartElementSkeletalView::SwitchOff() {
  if (Trail) Trail->SetActive(false);
  if (PowerTileTrail) PowerTileTrail->SetActive(false);
  if (BoostedAttackTrail) BoostedAttackTrail->SetOn(false);
  if (_showHideUnitVfx) {
    // A leaping unit's body can be away from its node, so the effect follows the body bone; a
    // ranger stays put and its node will do.
    const glm::vec2 at =
        ElementUtil::IsRanger(_elementColor) ? glm::vec2(WorldPosition()) : BoneWorld(kBodyBone);
    CreateHideVFX(glm::vec3(at, 0));
  }
  SetLook(UnitLook::Origin);
  StopIdle();
  SetLayerAndOrder(layers::kElements, 0);
  _effectView.Clear();
  _moveView.StopMove();
  // Forced, because a unit outside the current stage would otherwise leave its rig frozen in the
  // old pose.
  StartAnimation(kFirstIdle, true, kParkedIdleSpeed);
  // A released unit waits far off the board; the pool's shelf keeps it switched off until it is
  // taken again, which switches it on.
  PlaceAt(kParkedPosition);
}

// Raising the counter as well as clearing the flag stops a hint routine still asleep, even if the
// hint is enabled again before it wakes.
void StandartElementSkeletalView::OnDisable() {
  _isAnticipating = false;
  ++_anticipation;
}

void StandartElementSkeletalView::SetRenderState(bool isActive) {
  if (!_skeletonAnimator) return;
  for (engine::Node* part : _skeletonAnimator->Children()) {
    if (auto* visual = dynamic_cast<engine::Visual*>(part)) visual->SetShown(isActive);
  }
}

void StandartElementSkeletalView::SetLayerAndOrder(const std::string& layer, int order) {
  _sortingLayer = layer;
  _sortingOrder = order;
  if (_skeletonAnimator) _skeletonAnimator->OverrideSorting(layer, order);
}

// For a unit that is neither visible nor forced the clip is still set, but a frozen rig stays
// frozen.
void StandartElementSkeletalView::StartAnimation(const std::string& name, bool isForce,
                                                 float scale) {
  if (!_skeletonAnimator) return;
  if (_isVisible || isForce) _skeletonAnimator->SetFrozen(false);
  if (engine::RigEntryPtr entry = _skeletonAnimator->Play(name, false, 0)) {
    entry->OnComplete = [this, name] { StopSkeletalUpdate(name); };
  }
  _skeletonAnimator->SetTimeScale(scale);
}

// Waiting for the end of the frame lets a clip started in the same frame take over. If "idle_1"
// ends and an attack begins, the current clip no longer matches and the rig stays awake.
engine::Task<> StandartElementSkeletalView::StopSkeletalUpdate(std::string name) {
  co_await engine::EndOfFrame();
  engine::RigEntryPtr current = _skeletonAnimator->Current(0);
  if (current && current->Clip == name) _skeletonAnimator->SetFrozen(true);
}

// The conditions are read only on waking. With run 1 asleep, SwitchOff raises the counter to 2 and
// SwitchOn starts run 3, so run 1 wakes, sees 3 and ends without playing.
engine::Task<> StandartElementSkeletalView::IdleChanger(int run) {
  co_await engine::Delay(kFirstIdleWait + SkeletalUnitViewDraw(0, kFirstIdleSpread));
  while (run == _idleRun && !_isAttack && !_isMove && !_isAnticipating) {
    StartAnimation(fmt::format("idle_{}", SkeletalUnitViewDraw(1, CountIdleAnim() - 1)), false, 1);
    co_await engine::Delay(kIdleWait + SkeletalUnitViewDraw(0, kIdleSpread));
  }
}

void StandartElementSkeletalView::StartMoveTo(glm::vec3 target, float time,
                                              std::function<void()> onFinish) {
  _moveView.EndMove.Add(*this, &StandartElementSkeletalView::OnEndMove);
  _moveView.StartMoveTo(target, time, std::move(onFinish));
  StartAnimation(kFirstIdle, false, 1);
  _isMove = true;
}

void StandartElementSkeletalView::StartMovePath() {
  _moveView.EndMove.Add(*this, &StandartElementSkeletalView::OnEndMove);
  _moveView.MovePath();
  _isMove = true;
}

// Drops the subscription made when the move began, as each start adds it anew.
void StandartElementSkeletalView::OnEndMove() {
  _moveView.EndMove.Remove(*this, &StandartElementSkeletalView::OnEndMove);
  _isMove = false;
}

void StandartElementSkeletalView::EnableAnticipate(level::GridCell) {
  _isAnticipating = true;
  AnticipateAction(++_anticipation);
}

void StandartElementSkeletalView::DisableAnticipate() {
  _isAnticipating = false;
  ++_anticipation;
}

engine::Task<> StandartElementSkeletalView::AnticipateAction(int run) {
  while (_isAnticipating && run == _anticipation) {
    co_await engine::Delay(kTipWaitSeconds);
    // Checked again after the wait, since the hint may have been disabled or restarted during
    // those 5 s.
    if (!_isAnticipating || run != _anticipation) co_return;
    StartAnimation("tips", false, 1);
    co_await engine::Delay(kTipShowSeconds);
  }
}

void StandartElementSkeletalView::StartAttack(glm::vec2 target, float time, float scale) {
  Attack(target, time, scale, false);
}

void StandartElementSkeletalView::StartPowerTileAttack(glm::vec2 target, float time, float scale) {
  Attack(target, time, scale, true);
}

// The boosted look wins over the power-tile one, and that over the plain one. A look whose trail
// is absent is skipped, leaving the current look in place.
void StandartElementSkeletalView::Attack(glm::vec2 target, float time, float scale,
                                         bool powerTile) {
  const bool boosted = _isBoostedAttackActive && BoostedAttackTrail;
  if (boosted) {
    SetLook(UnitLook::OutlineTint);
    BoostedAttackTrail->SetOn(true);
  } else if (powerTile && PowerTileTrail) {
    PowerTileTrail->SetActive(true);
    SetLook(UnitLook::OriginPowertile);
  } else if (!powerTile && Trail) {
    SetLook(UnitLook::Stencil);
  }
  if (!powerTile && Trail && ElementUtil::IsRanger(_elementColor)) Trail->SetActive(true);
  // Keeps idles from replacing the attack clip; it stays set until SwitchOn.
  _isAttack = true;
  // The clips aim at the target bone: a knight leaps there and back, a shooter stays put. The
  // bone stands a little short of the target, so that a knight lands against it from any distance.
  if (_skeletonAnimator) {
    const glm::vec2 from(WorldPosition());
    const float distance = glm::distance(from, target);
    // From (0,0) to a target at (3,0), the factor is 0.45 / 3 = 0.15 and the aim is (2.55,0).
    // Within 0.45 the target itself is used, which also avoids dividing by a zero distance.
    const glm::vec2 aim = ElementUtil::IsRanger(_elementColor) || distance <= kStrikeDistance
                              ? target
                              : target - (target - from) * (kStrikeDistance / distance);
    _skeletonAnimator->MoveBoneTo(kTargetBone, aim);
  }
  // A shooter without a trail of its own shows its shot as the plain bullet, landing with the hit
  // (which comes sooner at a faster attack, as in the thief phase).
  if (ElementUtil::IsRanger(_elementColor) && !Trail && _isVisible) {
    // The flight shrinks with the clip: 0.6 s at scale 1.5 becomes 0.4 s. A scale of zero or less
    // keeps the given time.
    ThrowPlainBullet(glm::vec3(BodyBoneCentered(), 0), target, scale > 0 ? time / scale : time);
  }
  StartAnimation(fmt::format("Color{}_{}", static_cast<int>(_elementColor),
                             powerTile ? "attack_powertile" : "attack"),
                 false, scale);
  SetLayerAndOrder(layers::kAction, kAttackOrder);
  const std::string sound = ElementUtil::GetSingleAttackSoundName(_elementColor);
  if (!sound.empty()) {
    core::AudioManager::PlayAudio(sound, core::AudioPlayMode::Overlay,
                                  ElementUtil::GetAttackVolumeScale());
  }
}

// Only OutlineTint changes the colour; the other looks all draw white and differ just in the value
// that Look() returns.
void StandartElementSkeletalView::SetLook(UnitLook look) {
  _look = look;
  if (!_skeletonAnimator) return;
  const engine::Color tint = look == UnitLook::OutlineTint ? kOutlineTint : engine::Color::White();
  for (engine::Node* part : _skeletonAnimator->Children()) {
    if (auto* picture = dynamic_cast<engine::RigPart*>(part)) picture->SetColor(tint);
  }
}

glm::vec2 StandartElementSkeletalView::BoneWorld(std::string_view bone) const {
  if (!_skeletonAnimator) return glm::vec2(WorldPosition());
  return _skeletonAnimator->BoneWorldPosition(bone);
}

glm::vec2 StandartElementSkeletalView::BodyBoneCentered() const {
  return BoneWorld(kBodyCenteredBone);
}

// Goes through the virtual OnBeginDragAt, so that a scout answers with its rejection instead of
// starting a swipe.
bool StandartElementSkeletalView::OnBeginDrag(const engine::PointerEvent& event) {
  OnBeginDragAt(event.WorldPosition());
  return true;
}

void StandartElementSkeletalView::OnBeginDragAt(glm::vec2 world) { _dragView.OnBeginDrag(world); }

bool StandartElementSkeletalView::OnDrag(const engine::PointerEvent& event) {
  if (dynamic_cast<ScoutView*>(this)) return true;  // a scout cannot be swiped
  _dragView.OnDrag(event.WorldPosition());
  return true;
}

// The attack flag stops the idle routine at its next wake, so no idle cuts off "disappearing".
void ScoutView::CollectScout() {
  _isAttack = true;
  StartAnimation("disappearing", false, 1);
}

void ScoutView::OnBeginDragAt(glm::vec2) { SwipeReject(); }

// Started by the same RestartIdle as the base routine, but every wait is 5 to 14 s, where other
// units wait up to 29 s between idles.
engine::Task<> ScoutView::IdleChanger(int run) {
  co_await engine::Delay(kFirstIdleWait + SkeletalUnitViewDraw(0, kFirstIdleSpread));
  while (run == _idleRun && !_isAttack && !_isMove && !_isAnticipating) {
    StartAnimation(fmt::format("idle_{}", SkeletalUnitViewDraw(1, 3)), false, 1);
    co_await engine::Delay(kFirstIdleWait + SkeletalUnitViewDraw(0, kFirstIdleSpread));
  }
}

}  // namespace battle_view
