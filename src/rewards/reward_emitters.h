#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/ease.h"
#include "engine/node.h"
#include "engine/task.h"
#include "engine/tween.h"

namespace rewards {

enum class RewardEmitterTargetType {
  Invalid = 0,
  CurrencyHUD_CoinIcon = 1,
  CurrencyHUD_EnergyIcon = 2,
  CurrencyHUD_StarIcon = 3,
  PiggyBank_PiggyIcon = 10,
};

enum class RewardEmitterState { Idle = 0, Initialized = 1, Animating = 2 };

class RewardEmitterTarget;

/// Where icons can fly: the targets enabled now, by kind, in the order they registered.
class RewardEmitterController {
 public:
  using Targets = std::map<RewardEmitterTargetType, std::vector<RewardEmitterTarget*>>;

  bool RegisterEmitterTarget(RewardEmitterTarget& target);
  void UnregisterEmitterTarget(RewardEmitterTarget& target);
  const std::vector<RewardEmitterTarget*>* GetEmitterTargets(RewardEmitterTargetType kind) const;
  /// The last registered target of the kind, or null.
  RewardEmitterTarget* GetEmitterTarget(RewardEmitterTargetType kind) const;
  /// The registry's list, which a target may outlive (a screen torn down after the services).
  std::weak_ptr<Targets> Registry() const { return _rewardEmitterTargets; }

 private:
  std::shared_ptr<Targets> _rewardEmitterTargets = std::make_shared<Targets>();
};

/// A place icons fly to (a HUD counter's icon), registered while it is enabled.
class RewardEmitterTarget : public engine::Node {
 public:
  RewardEmitterTarget(std::string name, RewardEmitterTargetType type,
                      RewardEmitterController& registry);
  RewardEmitterTargetType TargetType() const { return _targetType; }
  /// The point the icons fly to: this node unless another is set.
  engine::Node& TargetPosition() { return _targetPosition ? *_targetPosition : *this; }
  void SetTargetPosition(engine::Node* node) { _targetPosition = node; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  RewardEmitterTargetType _targetType;
  engine::Node* _targetPosition = nullptr;
  RewardEmitterController& _registry;
  std::weak_ptr<RewardEmitterController::Targets> _alive;
  bool _isRegistered = false;
};

/// Sends copies of an icon from its position to a target, one tween sequence each, reporting
/// every arrival and the end. It only animates: what the icons stand for was granted already.
class RewardEmitter : public engine::Node {
 public:
  using StepAction = std::function<void(int arrivals)>;

  RewardEmitter(std::string name, RewardEmitterController& registry);

  // What a scene sets; the defaults apply otherwise.
  RewardEmitterTargetType _targetType = RewardEmitterTargetType::Invalid;
  engine::Node* _emitterPosition = nullptr;
  /// The icon that is copied (a template outside the scene, or a hidden node).
  engine::Node* _rewardItem = nullptr;
  float _moveDuration = 0.5f;
  engine::Ease _moveEase = engine::Ease::InBack;
  float _delayBeforeRemove = 0.5f;
  int _emissionCount = 0;
  int _emissionIntervalMilliseconds = 0;
  bool _randomizeScale = false;
  float _scaleFactor_Min = 1, _scaleFactor_Max = 1;
  bool _randomizeRotation = false;
  float _rotationAngle_Min = 0, _rotationAngle_Max = 0;

  void Initialize(int count, std::function<void()> completion, StepAction step);
  void Initialize(int count, glm::vec2 spawnPoint, std::function<void()> completion,
                  StepAction step);
  /// Does nothing without a registered target of its kind (the actions are never called).
  void StartEmit();
  /// Ends a run at once: no more icons leave, each flying one lands at once (its arrival counted
  /// as the step action's next number) and is removed, then the run completes, once (the step
  /// action sees 1 when nothing had arrived). A run that has completed does not complete again.
  void StopEmit();
  RewardEmitterState State() const { return _state; }
  int CreatedCount() const { return _totalCreatedCount; }

 protected:
  virtual engine::Node& GetItem();
  virtual void AdjustItemTransform(engine::Node& item);
  virtual engine::Task<> RemoveItem(engine::NodeHandle<> item);
  virtual void CreateSequenceForEmission(int index);
  virtual engine::Tween BuildMoveSequence(int index, engine::Node& item);
  engine::Tween MoveToTarget(engine::Node& item);

  RewardEmitterController& _registry;
  RewardEmitterTarget* _emitterTarget = nullptr;

 private:
  engine::Task<> Emit();
  void OnArrival();
  void Complete();

  RewardEmitterState _state = RewardEmitterState::Idle;
  glm::vec2 _emissionVector{0, 0};
  std::vector<engine::NodeHandle<>> _rewardItems;
  /// Each icon's sequence, from its showing to its arrival.
  std::vector<engine::Tween> _moveSequences;
  engine::Tween _currentSequence;
  int _totalCreatedCount = 0;
  int _finishedCount = 0;
  std::function<void()> _onSequenceComplete;
  StepAction _onSequenceStepDone;
  int _run = 0;
  bool _stopping = false;
};

/// The plain emitter over a pool of icons (here: copies, as the base makes them).
class PooledRewardEmitter : public RewardEmitter {
 public:
  using RewardEmitter::RewardEmitter;
};

/// Icons pop in before they fly.
class PopInPooledRewardEmitter : public PooledRewardEmitter {
 public:
  using PooledRewardEmitter::PooledRewardEmitter;
  glm::vec2 _initialScale{0, 0};
  glm::vec2 _targetScale{1, 1};
  float _scaleDuration = 0.5f;
  engine::Ease _popInEase = engine::Ease::OutBounce;

 protected:
  engine::Tween BuildMoveSequence(int index, engine::Node& item) override;
};

/// Icons hop to a random point near the start before they fly.
class RandomPositionJumpPooledRewardEmitter : public PooledRewardEmitter {
 public:
  using PooledRewardEmitter::PooledRewardEmitter;
  float _minimumRange_X = 0, _maximumRange_X = 0, _minimumRange_Y = 0, _maximumRange_Y = 0;
  float _jumpPower = 5;
  int _jumpCount = 1;
  float _jumpTime = 0.5f;
  engine::Ease _jumpEase = engine::Ease::Linear;

 protected:
  engine::Tween BuildMoveSequence(int index, engine::Node& item) override;
};

}  // namespace rewards
