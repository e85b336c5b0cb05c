#pragma once

// Key-frame animation of a node subtree, driven by states that change on triggers and bools.
//
//   auto controller = std::make_shared<AnimatorController>();
//   controller->Clips.push_back({.Name = "Pulse", .Duration = 0.6, .Loop = true, .Tracks = {...}});
//   controller->States = {{.Name = "Idle", .Clip = "Idle"}, {.Name = "Remind", .Clip = "Pulse"}};
//   controller->Transitions = {{.From = "Idle", .To = "Remind", .Conditions = {{"Remind"}}}};
//   Animator& animator = panel.AddChild<Animator>("Animator", controller);
//   animator.SetTrigger("Remind");
//
// The animator is a node; its tracks name nodes by their path below it ("" is the animator
// itself). Each fixed step it moves the current state's clip on, fires the clip's key-frame
// events, takes the first transition whose conditions hold (any-state transitions first) and
// applies the clip's values, cross-fading for a transition's duration.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/key_curve.h"
#include "engine/node.h"
#include "engine/signal.h"

namespace engine {

/// What a track of a clip drives.
enum class AnimatedProperty {
  PositionX,
  PositionY,
  Rotation,
  ScaleX,
  ScaleY,
  Alpha,
  SizeX,
  SizeY,
  Active,  ///< on when the value is 0.5 or more
};

struct AnimationTrack {
  std::string Path;  ///< of the node below the animator; "" for the animator itself
  AnimatedProperty Property = AnimatedProperty::PositionX;
  std::vector<CurveKey<1>> Keys;
};

struct AnimationEvent {
  double Time = 0;
  std::string Name;
};

struct AnimationClip {
  std::string Name;
  double Duration = 0;
  bool Loop = false;
  std::vector<AnimationTrack> Tracks;
  std::vector<AnimationEvent> Events;
};

struct AnimatorState {
  std::string Name;
  std::string Clip;  ///< empty: a state that animates nothing
  float Speed = 1;
};

struct AnimatorCondition {
  enum class Mode { Trigger, IfTrue, IfFalse };
  std::string Parameter;
  Mode Test = Mode::Trigger;
};

struct AnimatorTransition {
  std::string From;  ///< empty: from any state (but not into the state it leads to)
  std::string To;
  std::vector<AnimatorCondition> Conditions;
  /// Waits until this much of the state's clip has played (1 is its end). A transition without
  /// conditions always waits, until its end by default.
  std::optional<double> ExitTime;
  double Duration = 0;  ///< seconds of cross-fade
};

/// The states, clips and transitions that animators share.
struct AnimatorController {
  std::vector<AnimationClip> Clips;
  std::vector<AnimatorState> States;
  std::vector<AnimatorTransition> Transitions;
  std::string DefaultState;  ///< the first state when empty

  const AnimationClip* FindClip(std::string_view name) const;
  const AnimatorState* FindState(std::string_view name) const;
};

class Animator : public Node {
 public:
  Animator(std::string name, std::shared_ptr<const AnimatorController> controller);

  /// Sets a trigger; it stays set until a transition uses it or it is reset.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;

  /// Jumps to a state (no cross-fade) at a point of its clip (0..1). An unknown state is reported
  /// once and ignored.
  void Play(std::string_view state, double normalizedTime = 0);
  /// Plays a clip by itself, outside the states (a closing animation of a popup); a transition or
  /// Play returns to the states. An unknown clip is reported once and ignored.
  void PlayClip(std::string_view clip);
  /// True while a clip plays: a loop, or a one-shot short of its end.
  bool IsPlaying() const;
  /// The current state; empty while a clip plays by itself.
  const std::string& CurrentState() const { return _state; }
  /// How much of the current clip has played: 1 at its end, more after loops.
  double NormalizedTime() const;
  bool IsInTransition() const { return _fadeLeft > 0; }
  /// The length of a clip in seconds, 0 for an unknown one.
  double ClipLength(std::string_view clip) const;
  /// The clip of the state it starts in (the default state, else the first), or null.
  const AnimationClip* DefaultClip() const;

  float Speed() const { return _speed; }
  void SetSpeed(float speed) { _speed = speed < 0 ? 0 : speed; }

  /// A key-frame event of the playing clip, by name.
  Signal<std::string_view> OnEvent;

  /// Applies the current values now, without moving time on.
  void Apply();

 protected:
  void Start() override;
  void Update() override;
  std::unique_ptr<Node> CloneThis() const override;
  Animator(const Animator& other);

 private:
  void Enter(const std::string& state, double normalizedTime);
  const AnimatorTransition* FindTransition() const;
  bool Holds(const AnimatorTransition& transition) const;
  void Advance(double seconds);
  void FireEvents();
  void Snapshot();
  Node* Target(const std::string& path);
  void ReportOnce(std::string_view what, std::string_view name) const;

  std::shared_ptr<const AnimatorController> _controller;
  std::string _state;
  const AnimationClip* _clip = nullptr;
  double _time = 0;
  float _speed = 1;
  std::map<std::string, bool, std::less<>> _bools;
  std::set<std::string, std::less<>> _triggers;
  // The values the cross-fade starts from, by (path, property).
  std::map<std::pair<std::string, AnimatedProperty>, float> _fadeFrom;
  double _fadeLeft = 0;
  double _fadeLength = 0;
  double _eventsFrom = -1;  // events after this time of the clip are still to fire
  int _generation = 0;      // counts state changes, so that an event can end the firing
  std::map<std::string, NodeHandle<>, std::less<>> _targets;
  mutable std::set<std::string, std::less<>> _reported;
};

}  // namespace engine
