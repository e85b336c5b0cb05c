/*
 * Moves a clip's time forward in steps and writes the sampled values to the nodes its tracks name.
 * Update scales the step and hands it to Advance, which fires events, looks for a transition and
 * finally applies the values. Enter is the common way into a state; Play and PlayClip also stop a
 * running cross-fade and apply at once. The controller is shared and read-only, while time,
 * triggers, bools and fade values belong to the single animator. Names that cannot be resolved are
 * logged once and otherwise skipped.
 */
#include "engine/animator.h"

#include <cmath>

#include <spdlog/spdlog.h>

namespace engine {
namespace {

// Gives the node's present value as a float, so that Snapshot can store every kind of property in
// one map. Active becomes 1 or 0.
float Read(const Node& node, AnimatedProperty property) {
  switch (property) {
    case AnimatedProperty::PositionX:
      return node.Position().x;
    case AnimatedProperty::PositionY:
      return node.Position().y;
    case AnimatedProperty::Rotation:
      return node.Rotation();
    case AnimatedProperty::ScaleX:
      return node.Scale().x;
    case AnimatedProperty::ScaleY:
      return node.Scale().y;
    case AnimatedProperty::Alpha:
      return node.Alpha();
    case AnimatedProperty::SizeX:
      return node.Size().x;
    case AnimatedProperty::SizeY:
      return node.Size().y;
    case AnimatedProperty::Active:
      return node.IsActiveSelf() ? 1.0f : 0.0f;
  }
  return 0;
}

void Write(Node& node, AnimatedProperty property, float value) {
  switch (property) {
    case AnimatedProperty::PositionX: {
      // The position is read and written back as a whole so that the other coordinates keep their
      // values. The scale and size cases do the same for their second axis.
      glm::vec3 position = node.Position();
      position.x = value;
      node.SetPosition(position);
      return;
    }
    case AnimatedProperty::PositionY: {
      glm::vec3 position = node.Position();
      position.y = value;
      node.SetPosition(position);
      return;
    }
    case AnimatedProperty::Rotation:
      node.SetRotation(value);
      return;
    case AnimatedProperty::ScaleX:
      node.SetScale(glm::vec2(value, node.Scale().y));
      return;
    case AnimatedProperty::ScaleY:
      node.SetScale(glm::vec2(node.Scale().x, value));
      return;
    case AnimatedProperty::Alpha:
      node.SetAlpha(value);
      return;
    case AnimatedProperty::SizeX:
      node.SetSize(glm::vec2(value, node.Size().y));
      return;
    case AnimatedProperty::SizeY:
      node.SetSize(glm::vec2(node.Size().x, value));
      return;
    case AnimatedProperty::Active:
      // In a fade from active (1) to inactive (0), the node stays on until the blend passes one
      // half: at 0.4 the value is 0.6, at 0.6 it is 0.4.
      node.SetActive(value >= 0.5f);
      return;
  }
}

}  // namespace

// Returns a pointer into Clips, and an animator keeps it across steps. Clips must therefore not be
// added or removed while an animator uses the controller. With duplicate names the first one wins.
const AnimationClip* AnimatorController::FindClip(std::string_view name) const {
  for (const AnimationClip& clip : Clips) {
    if (clip.Name == name) return &clip;
  }
  return nullptr;
}

const AnimatorState* AnimatorController::FindState(std::string_view name) const {
  for (const AnimatorState& state : States) {
    if (state.Name == name) return &state;
  }
  return nullptr;
}

Animator::Animator(std::string name, std::shared_ptr<const AnimatorController> controller)
    : Node(std::move(name)), _controller(std::move(controller)) {
  // An empty controller replaces null, so the other methods can use _controller without a check.
  if (!_controller) _controller = std::make_shared<AnimatorController>();
  const std::string first = !_controller->DefaultState.empty() ? _controller->DefaultState
                            : _controller->States.empty()      ? std::string()
                                                               : _controller->States.front().Name;
  if (!first.empty()) Enter(first, 0);
}

// A clone shares the controller and the speed but starts over in the first state. Triggers, bools,
// fade values and cached nodes are not taken over; the cached handles would point into the
// original's subtree.
Animator::Animator(const Animator& other)
    : Node(other), _controller(other._controller), _speed(other._speed) {
  const std::string first = !_controller->DefaultState.empty() ? _controller->DefaultState
                            : _controller->States.empty()      ? std::string()
                                                               : _controller->States.front().Name;
  if (!first.empty()) Enter(first, 0);
}

std::unique_ptr<Node> Animator::CloneThis() const {
  // The copy constructor is protected, so make_unique could not call it.
  return std::unique_ptr<Node>(new Animator(*this));
}

void Animator::ReportOnce(std::string_view what, std::string_view name) const {
  // The kind is part of the key, so a missing clip and a missing state of the same name are each
  // reported.
  std::string key = std::string(what) + ":" + std::string(name);
  if (_reported.insert(key).second) {
    spdlog::warn("Animator \"{}\" has no {} \"{}\"", Name(), what, name);
  }
}

// Triggers form a set: setting one twice before it is used still allows just one transition.
void Animator::SetTrigger(std::string_view name) { _triggers.emplace(name); }
void Animator::ResetTrigger(std::string_view name) {
  if (auto it = _triggers.find(name); it != _triggers.end()) _triggers.erase(it);
}
void Animator::SetBool(std::string_view name, bool value) {
  auto it = _bools.find(name);
  if (it == _bools.end()) {
    _bools.emplace(std::string(name), value);
  } else {
    it->second = value;
  }
}
bool Animator::GetBool(std::string_view name) const {
  // A bool that was never set reads as false, so an IfFalse condition on it holds.
  auto it = _bools.find(name);
  return it != _bools.end() && it->second;
}

double Animator::ClipLength(std::string_view clip) const {
  const AnimationClip* found = _controller->FindClip(clip);
  return found ? found->Duration : 0;
}

const AnimationClip* Animator::DefaultClip() const {
  const std::string& first = !_controller->DefaultState.empty() ? _controller->DefaultState
                             : _controller->States.empty()      ? std::string()
                                                                : _controller->States.front().Name;
  const AnimatorState* state = first.empty() ? nullptr : _controller->FindState(first);
  return state ? _controller->FindClip(state->Clip) : nullptr;
}

double Animator::NormalizedTime() const {
  // Without a clip, or with one of no length, the state counts as finished. A transition waiting
  // for exit time 1 can then leave it at once.
  if (!_clip || _clip->Duration <= 0) return 1;
  return _time / _clip->Duration;
}

// Here time is in seconds; Play has already multiplied its normalized time by the clip's length.
// An unknown state leaves everything as it was.
void Animator::Enter(const std::string& state, double time) {
  const AnimatorState* found = _controller->FindState(state);
  if (!found) {
    ReportOnce("state", state);
    return;
  }
  _state = found->Name;
  _clip = found->Clip.empty() ? nullptr : _controller->FindClip(found->Clip);
  if (!found->Clip.empty() && !_clip) ReportOnce("clip", found->Clip);
  _time = std::max(0.0, time);
  // Events fire strictly after this time. Starting at 0 uses -1 so that an event at time 0 still
  // fires; starting later skips the events at or before that point.
  _eventsFrom = _time > 0 ? _time : -1;
  // Tells a FireEvents call that is still running that its clip has been replaced.
  ++_generation;
}

void Animator::Play(std::string_view state, double normalizedTime) {
  const AnimatorState* found = _controller->FindState(state);
  if (!found) {
    ReportOnce("state", state);
    return;
  }
  const AnimationClip* clip = _controller->FindClip(found->Clip);
  _fadeLeft = 0;
  Enter(found->Name, clip ? normalizedTime * clip->Duration : 0);
  // Writes the new values right away, so the nodes don't show the old state until the next step.
  Apply();
}

void Animator::PlayClip(std::string_view clip) {
  const AnimationClip* found = _controller->FindClip(clip);
  if (!found) {
    ReportOnce("clip", clip);
    return;
  }
  _fadeLeft = 0;
  // An empty state name marks a clip playing by itself. Advance then uses state speed 1, and
  // any-state transitions can still lead back into the states.
  _state.clear();
  _clip = found;
  _time = 0;
  _eventsFrom = -1;
  ++_generation;
  Apply();
}

bool Animator::IsPlaying() const {
  // The small margin makes up for rounding in the summed time, so a one-shot counts as ended on
  // the step that reaches its length.
  return _clip && (_clip->Loop || _time + 1e-9 < _clip->Duration);
}

bool Animator::Holds(const AnimatorTransition& transition) const {
  // Without an explicit exit time, a transition without conditions waits for 1, and one with
  // conditions gets -1, meaning no wait. An ExitTime of 0.5 on a 0.6 s clip holds from 0.3 s on.
  // Later rounds of a loop don't wait again, since the normalized time keeps growing.
  const double exit = transition.ExitTime.value_or(transition.Conditions.empty() ? 1.0 : -1.0);
  if (exit >= 0 && NormalizedTime() + 1e-9 < exit) return false;
  for (const AnimatorCondition& condition : transition.Conditions) {
    switch (condition.Test) {
      case AnimatorCondition::Mode::Trigger:
        if (!_triggers.contains(condition.Parameter)) return false;
        break;
      case AnimatorCondition::Mode::IfTrue:
        if (!GetBool(condition.Parameter)) return false;
        break;
      case AnimatorCondition::Mode::IfFalse:
        if (GetBool(condition.Parameter)) return false;
        break;
    }
  }
  return true;
}

const AnimatorTransition* Animator::FindTransition() const {
  for (const AnimatorTransition& transition : _controller->Transitions) {
    // Skipping transitions into the current state keeps an any-state transition whose bool stays
    // true from restarting its target on every step.
    if (transition.From.empty() && transition.To != _state && Holds(transition)) {
      return &transition;
    }
  }
  for (const AnimatorTransition& transition : _controller->Transitions) {
    // Transitions are tried in list order, so the earlier one wins when several hold.
    if (transition.From == _state && Holds(transition)) return &transition;
  }
  return nullptr;
}

// Shows the values of the starting point before time has moved; the constructor enters the state
// without applying it.
void Animator::Start() { Apply(); }

void Animator::Update() {
  const Scheduler* scheduler = Scheduler::CurrentOrNull();
  const double scale = scheduler ? scheduler->TimeScale() : 1;
  Advance(kStepSeconds * scale * _speed);
}

void Animator::Advance(double seconds) {
  const AnimatorState* state = _state.empty() ? nullptr : _controller->FindState(_state);
  // The state's speed affects the clip's time but not the cross-fade below, which counts the
  // seconds passed in.
  const double speed = state ? std::max(0.0f, state->Speed) : 1.0;
  _time += seconds * speed;
  // Runs before the transition check, so events reached in this step still fire before the clip is
  // left. A handler may set a trigger or call Play, and the check then sees the result.
  FireEvents();
  if (_fadeLeft > 0) _fadeLeft = std::max(0.0, _fadeLeft - seconds);
  if (const AnimatorTransition* transition = FindTransition()) {
    for (const AnimatorCondition& condition : transition->Conditions) {
      // Consumes just the triggers this transition tested; others stay set for later transitions.
      if (condition.Test == AnimatorCondition::Mode::Trigger) ResetTrigger(condition.Parameter);
    }
    const std::string to = transition->To;
    const double fade = transition->Duration;
    Enter(to, 0);
    _fadeLength = fade;
    _fadeLeft = fade;
    // Must come after Enter, because it goes through the new clip's tracks, and before Apply,
    // because the nodes must still hold the old values.
    if (fade > 0) Snapshot();
  }
  Apply();
}

void Animator::FireEvents() {
  if (!_clip || _clip->Events.empty()) return;
  const double duration = _clip->Duration;
  // Times are sums of 1/60 s steps: an event on a step's time must not wait for the next step.
  constexpr double kTolerance = 1e-9;
  const double from = _eventsFrom;
  const double to = _time + kTolerance;
  // The next window starts exactly where this one ends, tolerance included, so no event fires
  // twice or falls between steps. It is stored before the handlers run, so a start point set by
  // Play inside a handler is not overwritten.
  _eventsFrom = to;
  const int generation = _generation;
  // A looping clip passes its events once a round.
  const int firstRound = _clip->Loop && duration > 0
                             ? static_cast<int>(std::floor(std::max(0.0, from) / duration))
                             : 0;
  const int lastRound =
      _clip->Loop && duration > 0 ? static_cast<int>(std::floor(to / duration)) : 0;
  // A step may cross the end of a loop. With length 0.6, going from 0.55 to 0.65 covers rounds 0
  // and 1: an event at 0.58 fires in round 0, and one at 0.02 fires in round 1 as 0.62. Within a
  // round, events fire in list order, not sorted by time.
  for (int round = firstRound; round <= lastRound; ++round) {
    const double offset = round * duration;
    for (const AnimationEvent& event : _clip->Events) {
      const double at = event.Time + offset;
      if (at > from && at <= to && (_clip->Loop || event.Time <= duration)) {
        OnEvent.Invoke(event.Name);
        if (generation != _generation) return;  // the event changed the state
      }
    }
  }
}

Node* Animator::Target(const std::string& path) {
  if (path.empty()) return this;
  auto it = _targets.find(path);
  // A handle that no longer gives a node falls through to a new search. Failed searches are not
  // cached, so a node added later under that path is found.
  if (it != _targets.end() && it->second) return it->second.Get();
  Node* node = Find(path);
  if (!node) {
    ReportOnce("node", path);
    return nullptr;
  }
  _targets[path] = NodeHandle<>(node);
  return node;
}

void Animator::Snapshot() {
  _fadeFrom.clear();
  if (!_clip) return;
  for (const AnimationTrack& track : _clip->Tracks) {
    if (Node* node = Target(track.Path)) {
      // Stores start values for the tracks of the clip being entered. A track whose node is
      // missing gets no entry, and Apply then uses its value unblended.
      _fadeFrom[{track.Path, track.Property}] = Read(*node, track.Property);
    }
  }
}

void Animator::Apply() {
  if (!_clip) return;
  const double duration = _clip->Duration;
  double at = _time;
  // A loop wraps its time, so 1.5 s in a 0.6 s clip samples at 0.3 s. A one-shot stays on its last
  // value after its end.
  if (duration > 0) at = _clip->Loop ? std::fmod(_time, duration) : std::min(_time, duration);
  // Grows from 0 to 1 over the fade. With 0.15 s left of 0.2 s it is 0.25, so a value going from
  // 100 to 200 is written as 125.
  const float blend =
      _fadeLeft > 0 && _fadeLength > 0 ? static_cast<float>(1 - _fadeLeft / _fadeLength) : 1.0f;
  for (const AnimationTrack& track : _clip->Tracks) {
    Node* node = Target(track.Path);
    if (!node || track.Keys.empty()) continue;
    float value = SampleCurve(track.Keys, at)[0];
    if (blend < 1) {
      auto from = _fadeFrom.find({track.Path, track.Property});
      if (from != _fadeFrom.end()) value = from->second + (value - from->second) * blend;
    }
    Write(*node, track.Property, value);
  }
}

}  // namespace engine
