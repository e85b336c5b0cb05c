/*
 * Flies copies of an icon from a spawn point to a target and reports the arrivals and the end of
 * the run. Targets sit in the controller's map while enabled, and an emitter looks one up by kind
 * when a run starts. Initialize() sets count, spawn point and actions, StartEmit() opens the run,
 * and Emit() builds one tween sequence per icon, whose last callback reaches OnArrival().
 * Complete() closes the run, either from an arrival or from StopEmit(). The methods share _run,
 * _totalCreatedCount and _finishedCount, so a change to one has to respect the others.
 */
#include "rewards/reward_emitters.h"

#include <algorithm>

#include "engine/looks_random.h"
#include "engine/node_tweens.h"

namespace rewards {

bool RewardEmitterController::RegisterEmitterTarget(RewardEmitterTarget& target) {
  (*_rewardEmitterTargets)[target.TargetType()].push_back(&target);
  return true;
}

// The kind's entry goes with its last target, so lookups find no empty list. That branch does not
// compare pointers: the caller must pass a registered target, which OnDisable() ensures through
// _isRegistered.
void RewardEmitterController::UnregisterEmitterTarget(RewardEmitterTarget& target) {
  auto found = _rewardEmitterTargets->find(target.TargetType());
  if (found == _rewardEmitterTargets->end()) return;
  if (found->second.size() > 1) {
    std::erase(found->second, &target);
  } else {
    _rewardEmitterTargets->erase(found);
  }
}

const std::vector<RewardEmitterTarget*>* RewardEmitterController::GetEmitterTargets(
    RewardEmitterTargetType kind) const {
  auto found = _rewardEmitterTargets->find(kind);
  return found == _rewardEmitterTargets->end() ? nullptr : &found->second;
}

RewardEmitterTarget* RewardEmitterController::GetEmitterTarget(RewardEmitterTargetType kind) const {
  const auto* targets = GetEmitterTargets(kind);
  // The newest wins: with A then B registered, icons fly to B, and to A again once B is disabled.
  return targets && !targets->empty() ? targets->back() : nullptr;
}

RewardEmitterTarget::RewardEmitterTarget(std::string name, RewardEmitterTargetType type,
                                         RewardEmitterController& registry)
    : Node(std::move(name)), _targetType(type), _registry(registry), _alive(registry.Registry()) {}

void RewardEmitterTarget::OnEnable() {
  if (!_isRegistered && !_alive.expired()) _isRegistered = _registry.RegisterEmitterTarget(*this);
}

void RewardEmitterTarget::OnDisable() {
  if (!_isRegistered) return;
  // Cleared before the registry check, so the OnDisable() that OnDestroy() repeats returns early.
  _isRegistered = false;
  // The registry may have gone first, with the services of a relaunch.
  if (!_alive.expired()) _registry.UnregisterEmitterTarget(*this);
}

void RewardEmitterTarget::OnDestroy() { OnDisable(); }

RewardEmitter::RewardEmitter(std::string name, RewardEmitterController& registry)
    : Node(std::move(name)), _registry(registry) {}

void RewardEmitter::Initialize(int count, std::function<void()> completion, StepAction step) {
  const glm::vec2 from =
      _emitterPosition ? glm::vec2(_emitterPosition->WorldPosition()) : glm::vec2(WorldPosition());
  Initialize(count, from, std::move(completion), std::move(step));
}

void RewardEmitter::Initialize(int count, glm::vec2 spawnPoint, std::function<void()> completion,
                               StepAction step) {
  _emissionCount = count;
  _emissionVector = spawnPoint;
  _onSequenceComplete = std::move(completion);
  _onSequenceStepDone = std::move(step);
}

void RewardEmitter::StartEmit() {
  // Looked up first, so a missing target leaves the state, lists and counts as they were.
  _emitterTarget = _registry.GetEmitterTarget(_targetType);
  if (!_emitterTarget) return;
  _moveSequences.clear();
  _rewardItems.clear();
  _state = RewardEmitterState::Animating;
  _totalCreatedCount = 0;
  Emit();
}

engine::Task<> RewardEmitter::Emit() {
  // Identifies this run. If StopEmit() raises _run from 1 to 2 while the loop waits out an
  // interval, the check on waking sees 1 != 2 and creates nothing more.
  const int run = ++_run;
  if (_emissionCount == 1) {
    CreateSequenceForEmission(0);
    ++_totalCreatedCount;
    co_return;
  }
  for (int i = 0; i < _emissionCount; ++i) {
    if (run != _run) co_return;
    CreateSequenceForEmission(i);
    ++_totalCreatedCount;
    if (_emissionIntervalMilliseconds > 0) co_await engine::DelayMs(_emissionIntervalMilliseconds);
  }
}

engine::Node& RewardEmitter::GetItem() {
  engine::Node* item = nullptr;
  if (_rewardItem) {
    item = &Adopt(_rewardItem->Clone());
  } else {
    item = &AddChild<engine::Node>("RewardItem");
  }
  item->SetAsFirstSibling();
  AdjustItemTransform(*item);
  item->SetWorldPosition(_emissionVector);
  return *item;
}

void RewardEmitter::AdjustItemTransform(engine::Node& item) {
  auto& random = engine::LooksRandom::Shared();
  // Scale and rotation are written even with randomizing off, so a clone's own values give way to
  // 1 and 0.
  item.SetScale(_randomizeScale ? random.Range(_scaleFactor_Min, _scaleFactor_Max) : 1.0f);
  item.SetRotation(_randomizeRotation ? random.Range(_rotationAngle_Min, _rotationAngle_Max) : 0);
}

engine::Task<> RewardEmitter::RemoveItem(engine::NodeHandle<> item) {
  co_await engine::Delay(_delayBeforeRemove);
  // A handle is kept across the wait because StopEmit() may destroy the icon meanwhile.
  if (auto* node = item.Get()) node->Destroy();
}

engine::Tween RewardEmitter::MoveToTarget(engine::Node& item) {
  // Fixed when the sequence is built, hence before any pop or jump plays; a target that moves
  // later is not followed. Needs the non-null _emitterTarget that StartEmit() checks for.
  const glm::vec2 target = glm::vec2(_emitterTarget->TargetPosition().WorldPosition());
  auto move = engine::MoveTo(item, target, _moveDuration);
  move.SetEase(_moveEase);
  return move;
}

engine::Tween RewardEmitter::BuildMoveSequence(int, engine::Node& item) {
  return MoveToTarget(item);
}

void RewardEmitter::CreateSequenceForEmission(int index) {
  engine::Node& item = GetItem();
  item.SetActive(false);
  _rewardItems.emplace_back(item);
  engine::NodeHandle<> handle(item);
  engine::Sequence sequence(*this);
  sequence.AppendCallback([handle] {
    if (auto* node = handle.Get()) node->SetActive(true);
  });
  sequence.Append(BuildMoveSequence(index, item));
  // RemoveItem() is started, not awaited: the arrival counts at landing, while the icon lingers
  // for _delayBeforeRemove.
  sequence.AppendCallback([this, handle] {
    RemoveItem(handle);
    OnArrival();
  });
  // The icon's whole sequence is what a stop kills: the flight nested in it cannot be killed
  // on its own.
  _moveSequences.push_back(sequence);
  _currentSequence = sequence;
}

void RewardEmitter::OnArrival() {
  // With three icons created together, the step action gets 1, 2 and 3, and the third arrival, 3
  // >= 3, completes the run.
  ++_finishedCount;
  if (_onSequenceStepDone) _onSequenceStepDone(_finishedCount);
  // A stop completes the run itself, once, after the last flight it finished.
  if (_finishedCount >= _totalCreatedCount && !_stopping) Complete();
}

void RewardEmitter::Complete() {
  _state = RewardEmitterState::Idle;
  if (_finishedCount < 1 && _onSequenceStepDone) _onSequenceStepDone(1);
  // Reset before the completion action, which may then start a new run that counts from one.
  _finishedCount = 0;
  if (_onSequenceComplete) _onSequenceComplete();
}

void RewardEmitter::StopEmit() {
  // The emission goes no further, even where the run has completed early and icons still come.
  ++_run;
  const bool running = _state == RewardEmitterState::Animating;
  // Each flight ends as if it had run its course: its icon lands and its arrival is counted.
  std::vector<engine::Tween> sequences = std::move(_moveSequences);
  _moveSequences.clear();
  // Keeps OnArrival() from completing mid-loop: with three created and one landed, the kills
  // report 2 and 3, and Complete() follows once below.
  _stopping = true;
  for (auto& sequence : sequences) sequence.Kill(true);
  if (_currentSequence.IsValid()) _currentSequence.Kill(true);
  _stopping = false;
  for (auto& item : _rewardItems) {
    if (auto* node = item.Get()) node->Destroy();
  }
  _rewardItems.clear();
  if (running) {
    Complete();
  } else {
    // The run completed before: its count still ends here, so the next run counts from one.
    _finishedCount = 0;
  }
}

engine::Tween PopInPooledRewardEmitter::BuildMoveSequence(int, engine::Node& item) {
  engine::Sequence sequence(item);
  // Replaces the scale from AdjustItemTransform() while the icon is still hidden, so it is not
  // shown at that size first.
  item.SetScale(_initialScale);
  auto pop = engine::ScaleTo(item, _targetScale, _scaleDuration);
  pop.SetEase(_popInEase);
  sequence.Append(pop).Append(MoveToTarget(item));
  return sequence;
}

engine::Tween RandomPositionJumpPooledRewardEmitter::BuildMoveSequence(int, engine::Node& item) {
  auto& random = engine::LooksRandom::Shared();
  const glm::vec2 start = glm::vec2(item.WorldPosition());
  // The ranges are offsets: from x = 100 with -50 to 50, the hop lands between 50 and 150. The
  // flight is appended, so it follows the hop.
  const glm::vec2 to = start + glm::vec2(random.Range(_minimumRange_X, _maximumRange_X),
                                         random.Range(_minimumRange_Y, _maximumRange_Y));
  engine::Sequence sequence(item);
  auto jump = engine::JumpTo(item, to, _jumpPower, _jumpCount, _jumpTime);
  jump.SetEase(_jumpEase);
  sequence.Append(jump).Append(MoveToTarget(item));
  return sequence;
}

}  // namespace rewards
