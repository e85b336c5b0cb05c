/*
 * Runs a picture unit's moves, attacks, tip hint and drags by handing them to its move, effect and
 * drag helpers. Both kinds of move listen for the end of the motion once, and that end fires the
 * animator's stop trigger. The hint is a coroutine tied to a run number, so starting or stopping
 * it outdates the loop already waiting.
 */
#include "battle_view/elements/standard_element_view.h"

#include "battle_view/bullet.h"
#include "battle_view/element_util.h"
#include "battle_view/view_pool.h"
#include "core/event_aggregator.h"
#include "engine/animator.h"
#include "engine/draw/image.h"
#include "engine/input.h"
#include "level/pvp/relayed_events.h"

namespace battle_view {

StandardElementView::StandardElementView(std::string name, level::ElementType type)
    : UnitView(std::move(name), type), _moveView(*this), _effectView(*this) {
  _dragView.OnSwiped.Add(*this, &StandardElementView::Swiped);
}

void StandardElementView::Initialize(const std::any& data) {
  // The pointer form of any_cast gives null for another type, so data that is no colour leaves the
  // unit as it was.
  if (const auto* color = std::any_cast<level::ColorType>(&data)) SetColor(*color);
}

void StandardElementView::SwitchOff() {
  if (engine::Image* renderer = Renderer()) {
    // Undoes the layer raised by StartAttack and the mask setting dropped by EnableAnticipate,
    // neither of which is reset when a move ends.
    renderer->SetSorting(layers::kElements, kRestOrder);
    renderer->SetMaskInteraction(engine::Visual::MaskInteraction::VisibleInsideMask);
  }
  _effectView.Clear();
  _moveView.StopMove();
}

void StandardElementView::StartAttack(glm::vec2 target, float time, float) {
  if (ElementUtil::IsRanger(_elementColor)) {
    ThrowPlainBullet(WorldPosition(), target, time);
    return;
  }
  if (engine::Image* renderer = Renderer()) {
    renderer->SetSorting(layers::kAction, kMeleeAttackOrder);
  }
  // The flight takes half the attack time: 0.4 s gives a move of 0.2 s.
  StartMoveTo({target.x, target.y, 0}, time * kMeleeTimeShare, {});
}

void StandardElementView::StartMoveTo(glm::vec3 target, float time,
                                      std::function<void()> onFinish) {
  // Removing before adding keeps a single subscription when a new move starts before the last one
  // has ended; otherwise the stop trigger would fire twice.
  _moveView.EndMove.Remove(*this, &StandardElementView::OnEndMove);
  _moveView.EndMove.Add(*this, &StandardElementView::OnEndMove);
  _moveView.StartMoveTo(target, time, std::move(onFinish));
}

void StandardElementView::StartMovePath() {
  _moveView.EndMove.Remove(*this, &StandardElementView::OnEndMove);
  _moveView.EndMove.Add(*this, &StandardElementView::OnEndMove);
  _moveView.MovePath();
}

void StandardElementView::OnEndMove() {
  _moveView.EndMove.Remove(*this, &StandardElementView::OnEndMove);
  if (engine::Animator* animator = GetAnimator()) animator->SetTrigger(_animationStopParameterKey);
}

engine::Animator* StandardElementView::GetAnimator() {
  // The flag also remembers a failed search, so a template without an animator is searched once.
  if (!_animatorLooked) {
    _animator = FindOfType<engine::Animator>();
    _animatorLooked = true;
  }
  return _animator;
}

void StandardElementView::SetMaskInteraction(bool insideMask) {
  if (engine::Image* renderer = Renderer()) {
    renderer->SetMaskInteraction(insideMask ? engine::Visual::MaskInteraction::VisibleInsideMask
                                            : engine::Visual::MaskInteraction::None);
  }
}

void StandardElementView::EnableAnticipate(level::GridCell) {
  _isAnticipating = true;
  SetMaskInteraction(false);
  AnticipateAction(++_anticipation);
}

void StandardElementView::DisableAnticipate() {
  _isAnticipating = false;
  SetMaskInteraction(true);
  ++_anticipation;
  if (engine::Animator* animator = GetAnimator()) animator->SetBool(_animationParameterKey, false);
}

engine::Task<> StandardElementView::AnticipateAction(int run) {
  while (_isAnticipating && run == _anticipation) {
    co_await engine::Delay(kTipWaitSeconds);
    if (!_isAnticipating || run != _anticipation) co_return;
    if (engine::Animator* animator = GetAnimator()) animator->SetBool(_animationParameterKey, true);
    co_await engine::Delay(kTipShowSeconds);
    // The run number is enough here, since DisableAnticipate raises it too and has already lowered
    // the animator flag itself.
    if (run != _anticipation) co_return;
    if (engine::Animator* animator = GetAnimator())
      animator->SetBool(_animationParameterKey, false);
  }
}

bool StandardElementView::OnBeginDrag(const engine::PointerEvent& event) {
  _dragView.OnBeginDrag(event.WorldPosition());
  return true;
}

bool StandardElementView::OnDrag(const engine::PointerEvent& event) {
  _dragView.OnDrag(event.WorldPosition());
  return true;
}

}  // namespace battle_view
