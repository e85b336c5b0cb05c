#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/ease.h"
#include "engine/node.h"
#include "engine/task.h"
#include "engine/tween.h"

namespace engine {
class Image;
class ParticleSystem;
}  // namespace engine

namespace level_ui {

/// What a reward icon flies to in the HUD, and the flash it makes there.
class ISlotRewardTarget {
 public:
  virtual ~ISlotRewardTarget() = default;
  virtual engine::Node& TargetTransform() = 0;
  virtual void PlayAnimation() = 0;
};

/// A HUD element that reward icons fly into: a burst of sparks on each hit, hidden again a moment
/// after the last one.
class SlotRewardTarget : public engine::Node, public ISlotRewardTarget {
 public:
  static constexpr double kDefaultParticleSeconds = 1.5;
  /// Placed over `flyTarget` (the counter the icons land in).
  SlotRewardTarget(std::string name, engine::Node& flyTarget);

  engine::Node& TargetTransform() override { return _flyTarget; }
  void PlayAnimation() override;
  void Hide();

 private:
  engine::Node& _flyTarget;
  engine::Node* _vfxHolder = nullptr;
  engine::ParticleSystem* _particleSystem = nullptr;
  double _particleDuration = kDefaultParticleSeconds;
  engine::Tween _hideTimer;
};

/// One kind of icon of a reward flight (the view layer's record, not the economy's reward row).
struct SlotRewardData {
  ISlotRewardTarget* SlotRewardTarget = nullptr;
  std::string Sprite;
  /// Icons wanted.
  int Count = 0;
  /// Where the icons appear, in world units.
  glm::vec3 StartPos{0};
};

/// One flying icon: the picture with a glow before it flies and a trail while it flies.
class SlotRewardItemView : public engine::Node {
 public:
  explicit SlotRewardItemView(std::string name);
  void Init(const std::string& sprite, bool isActive);
  void PrepareToFly(bool isFlying);
  void Hide();
  engine::Node& IconTransform() const;

 private:
  engine::Image* _icon = nullptr;
  engine::Node* _vfxGlow = nullptr;
  engine::Node* _vfxTrail = nullptr;
};

/// Makes the flying icons, one view per icon (none are pooled).
class SlotRewardItemFactory {
 public:
  SlotRewardItemView& Create(engine::Node& parent) const;
};

enum class SlotEmitterState { Idle = 0, Initialized = 1, Animating = 2 };

/// The flight's settings, shared by every single emitter.
struct SlotFlightSettings {
  float _randomJumpX = 100;
  float _randomJumpMinY = 0;
  float _randomJumpMaxY = 75;
  float _jumpPower = 100;
  int _jumpCount = 1;
  double _jumpTime = 0.5;
  engine::Ease _jumpEase = engine::Ease::OutCubic;
  engine::Ease _moveEase = engine::Ease::InBack;
  double FlyDuration = 0.5;
};

/// One flight at a time: the icons of a reward, burst by burst, from the machine into the HUD.
class SlotRewardSingleEmitter : public engine::Owner {
 public:
  using StepEnd = std::function<void(int arrived)>;

  SlotRewardSingleEmitter(engine::Node& transform, SlotFlightSettings settings);

  void Init(std::vector<SlotRewardData> rewardData, std::function<void()> onFlyToGoalEnd,
            glm::vec3 emitterPosition, StepEnd onFlyToStepEnd, double maxEmissionTime,
            int emissionCount);
  engine::Task<> StartEmit();
  /// Ends the flight now: the icons in the air go, and the ends are reported.
  void StopSequence();
  SlotEmitterState State() const { return _state; }
  double EmissionsInterval() const { return _emissionsInterval; }
  int Created() const { return _created; }

 private:
  void FlyOne(const SlotRewardData& item, bool withOffset);
  void OnArrived();
  void EndFlight();

  engine::Node& _transform;
  SlotFlightSettings _settings;
  SlotRewardItemFactory _factory;
  SlotEmitterState _state = SlotEmitterState::Idle;
  double _emissionsInterval = 0.05;
  int EmissionCount = 4;
  double _maxEmissionTime = 1;
  int _total = 0;
  int _arrived = 0;
  int _created = 0;
  bool _firstReported = false;
  /// Numbers the flights, so that the bursts of a stopped one never resume.
  int _generation = 0;
  std::vector<SlotRewardData> _items;
  std::function<void()> _onGoalEnd;
  StepEnd _onStepEnd;
  std::vector<engine::Tween> _sequences;
  std::vector<engine::NodeHandle<SlotRewardItemView>> _views;
};

/// The machine's four emitters: a reward flies on the first idle one.
class SlotRewardEmitter : public engine::Node {
 public:
  static constexpr int NB_OF_EMITTERS = 4;
  explicit SlotRewardEmitter(std::string name);
  ~SlotRewardEmitter() override;

  void EmitOnAvailableEmitter(std::vector<SlotRewardData> rewardData,
                              std::function<void()> onFlyToGoalEnd,
                              SlotRewardSingleEmitter::StepEnd onFlyToStepEnd,
                              double maxEmissionTime, int emissionCount);
  void StopSequence();
  bool HasAnimationRunning() const;
  const SlotRewardSingleEmitter& Emitter(int index) const { return *_emitters.at(index); }

 private:
  std::vector<std::unique_ptr<SlotRewardSingleEmitter>> _emitters;
};

}  // namespace level_ui
