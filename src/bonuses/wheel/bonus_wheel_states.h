#pragma once

#include <string>
#include <vector>

#include "bonuses/wheel/bonus_wheel_records.h"
#include "core/simple_component_state_machine.h"
#include "engine/signal.h"
#include "engine/tween.h"
#include "level/economy/reward_entities.h"

namespace core {
class IPopup;
class PopupManager;
}  // namespace core
namespace engine {
class Button;
class Image;
}  // namespace engine
namespace rewards {
class RewardEntityView;
}

namespace bonuses {

class BonusWheelPopup;

// --- wedges
// ---------------------------------------------------------------------------------------

/// The states of a wedge only record where it is; its look is switched on its layers.
class BonusWheelWedgeIdleRegularState : public core::SimpleComponentStateBase {
 public:
  using SimpleComponentStateBase::SimpleComponentStateBase;
};
class BonusWheelWedgeIdleGoldenState : public core::SimpleComponentStateBase {
 public:
  using SimpleComponentStateBase::SimpleComponentStateBase;
};
class BonusWheelWedgeRewardRegularState : public core::SimpleComponentStateBase {
 public:
  using SimpleComponentStateBase::SimpleComponentStateBase;
};
class BonusWheelWedgeRewardGoldenState : public core::SimpleComponentStateBase {
 public:
  using SimpleComponentStateBase::SimpleComponentStateBase;
};

/// One wedge of a ring: a 45 degree slice whose tip is the ring's centre, drawn as a light or a
/// dark slice (alternating round the ring) with a golden one over it, and the reward it pays.
/// Its animations: "SpinFinished" (a highlight; a golden pulse when "isJackpot" is set),
/// "GetOffer" (the slice turns golden with a shine) and "ReverseGolden" (the gold fades away).
class BonusWheelWedgeStateMachine : public core::SimpleComponentStateMachine {
 public:
  /// `radius`: the slice's length; the reward sits at `rewardDistance` from the tip.
  BonusWheelWedgeStateMachine(std::string name, float radius, float rewardDistance,
                              float rewardSize);

  void InitializeWedge(int index, level::RewardEntityPtr reward, bool isGolden);
  void SetWedgeRegularType();
  void SetToLight();
  void SetToDark();
  void SetToGolden();
  void SetWedgeRewardVisual();
  void SetWedgeVisual(bool isGolden);
  /// The light or dark slice with the golden one shown over it.
  void SetWedgeVisualForGoldenAnimation();
  void TransformToGoldenState();
  void ApplyResult(bool isGolden);
  void SetAnimatorTrigger(const std::string& name);
  void SetAnimatorBool(const std::string& name, bool value);

  int WedgeIndex = 0;
  bool IsGolden = false;
  level::RewardEntityPtr Reward;

  engine::Image& Light() const { return *_wedgeLight; }
  engine::Image& Dark() const { return *_wedgeDark; }
  engine::Image& Golden() const { return *_wedgeGolden; }
  engine::Image& Highlight() const { return *_highlight; }
  rewards::RewardEntityView& RewardView() const { return *_reward; }
  /// The triggers fired since the wedge was laid out, oldest first.
  const std::vector<std::string>& FiredTriggers() const { return _fired; }

 private:
  engine::Image* _wedgeLight = nullptr;
  engine::Image* _wedgeDark = nullptr;
  engine::Image* _wedgeGolden = nullptr;
  engine::Image* _highlight = nullptr;
  rewards::RewardEntityView* _reward = nullptr;
  bool _isJackpot = false;
  std::vector<std::string> _fired;
  engine::Tween _look;
};

// --- rings
// ----------------------------------------------------------------------------------------

/// Waits for the spin button: the popup's spin request is its one listener. The screen's one
/// button serves both rings, so the ring that begins waiting last holds it.
class BonusWheelWaitForSpinState : public core::SimpleComponentStateBase {
 public:
  BonusWheelWaitForSpinState(core::PopupManager& popups, engine::Button& spinButton,
                             engine::Node* shineVFX);
  void Initialize(core::SimpleComponentStateMachine& machine) override;
  void OnBegin(const std::type_info* previous) override;
  void OnEnd(const std::type_info* next) override;

 private:
  core::PopupManager& _popupManager;
  engine::Button& _spinButton;
  engine::Node* _shineVFX;
  BonusWheelPopup* _bonusWheelPopup = nullptr;
};

class BonusWheelSpinStartState : public core::SimpleComponentStateBase {
 public:
  using SimpleComponentStateBase::SimpleComponentStateBase;
  void OnBegin(const std::type_info* previous) override;
  int _delay = 0;  ///< milliseconds before the fast phase

 private:
  engine::Task<> Run();
};

/// The fast phase: whole turns with an ease-in-back start.
class BonusWheelSpinLoopState : public core::SimpleComponentStateBase {
 public:
  BonusWheelSpinLoopState(std::string name, engine::Node& wheel, engine::Node* clicker);
  void OnBegin(const std::type_info* previous) override;
  /// The time the fast phase's average speed needs for `degrees`.
  float GetMatchingDuration(float degrees) const;
  /// Ticks the pointer once per wedge, never while its last tick still plays.
  void UpdateClicker(engine::Node& ring, engine::Node* pointer);

  float _spinDirectionModifier = 1;  ///< 1 clockwise, -1 counter-clockwise
  float _spinDuration = 3;           ///< seconds
  int _spinCount = 5;
  float _easeOvershoot = 1.2f;

 private:
  engine::Node& _wheelTransform;
  engine::Node* _clickerTransform;
  engine::Tween _spin;
  engine::Tween _tick;
};

/// The landing: onto the wedge of the ring's `Result`, at the fast phase's average speed.
class BonusWheelSpinEndState : public core::SimpleComponentStateBase {
 public:
  BonusWheelSpinEndState(std::string name, engine::Node& wheel, engine::Node* clicker);
  void OnBegin(const std::type_info* previous) override;

  float _spinDirectionModifier = 1;
  int _extraSpinCount = 1;

 private:
  void OnSpinComplete();

  engine::Node& _wheelTransform;
  engine::Node* _clickerTransform;
  engine::Tween _spin;
};

/// Shows the result; on the ring that presents, it then runs the offer step when the flying
/// rewards close.
class BonusWheelResultState : public core::SimpleComponentStateBase {
 public:
  BonusWheelResultState(std::string name, core::PopupManager& popups, bool showRewardPopup);
  void OnBegin(const std::type_info* previous) override;

  bool _showRewardPopup = false;

 private:
  void RewardPopup_OnClosePopup();
  engine::Task<> Present();
  engine::Task<> AfterRewards();

  core::PopupManager& _popupManager;
  BonusWheelPopup* _bonusWheelPopup = nullptr;
  core::IPopup* _flyingRewardsPopup = nullptr;
  engine::SubscriptionId _closeSubscription = 0;
};
class BonusWheelResultRegularState : public BonusWheelResultState {
 public:
  using BonusWheelResultState::BonusWheelResultState;
};
class BonusWheelResultGoldenState : public BonusWheelResultState {
 public:
  using BonusWheelResultState::BonusWheelResultState;
};

/// One ring: its wedges in ring order (wedge k lies 45 degrees times k counter-clockwise from the
/// pointer, so wedge 0 is under it at rest) and the states that spin it onto `Result`.
class BonusWheelStateMachine : public core::SimpleComponentStateMachine {
 public:
  /// Which ring presents the result: exactly one, the one that stops last.
  BonusWheelStateMachine(std::string name, core::PopupManager& popups, engine::Node& wheel,
                         engine::Node* clicker, engine::Button& spinButton, bool showRewardPopup);

  /// Lays the ring out from the server's wedges: each wedge's first reward and its type. A list
  /// shorter than the ring, or a wedge without a reward, is an error (std::out_of_range).
  void InitializeWheel(const std::vector<BonusWheelWedgeDetails>& wedges);
  void AddWedge(BonusWheelWedgeStateMachine& wedge) { _wedges.push_back(&wedge); }

  int Result = 1;
  const std::vector<BonusWheelWedgeStateMachine*>& Wedges() const { return _wedges; }
  engine::Node& WheelTransform() const { return _wheel; }
  BonusWheelSpinLoopState& LoopPhase() const { return *_loop; }
  BonusWheelSpinEndState& EndPhase() const { return *_end; }

 private:
  engine::Node& _wheel;
  std::vector<BonusWheelWedgeStateMachine*> _wedges;
  BonusWheelSpinStartState* _start = nullptr;
  BonusWheelSpinLoopState* _loop = nullptr;
  BonusWheelSpinEndState* _end = nullptr;
};

/// A ring's angle on screen, clockwise, in the range 0 to 360.
float RingAngle(const engine::Node& ring);

}  // namespace bonuses
