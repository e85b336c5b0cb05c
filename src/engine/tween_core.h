#pragma once

// The inner workings of tweens, shared by tween.cpp and the tweens of other engine parts (node
// motion, rigs). Game code uses tween.h.

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/ease.h"
#include "engine/owner.h"
#include "engine/scheduler.h"
#include "engine/task.h"
#include "engine/tween.h"

namespace engine::detail {

/// One tween's timing, loops, callbacks and lifetime. Subclasses say what a point in time means:
/// a value between two ends, or the parts of a sequence.
class TweenCore : public Binding, public std::enable_shared_from_this<TweenCore> {
 public:
  TweenCore() = default;
  virtual ~TweenCore() = default;

  /// Links to the owner and, for a standalone tween, to the runner of its scheduler.
  void Launch(const Owner& owner);

  // Settings.
  double _delay = 0;
  double _duration = 0;
  int _loops = 1;
  LoopType _loopType = LoopType::Restart;
  Ease _ease = kDefaultEase;
  EaseParams _easeParams;
  TimeKind _timeKind = TimeKind::Scaled;
  bool _relative = false;

  // Callbacks.
  std::function<void()> _onStart, _onUpdate, _onStepComplete, _onComplete, _onKill;

  // State.
  bool IsAlive() const { return !_killed && !_ownerEnded; }
  bool IsNested() const { return _nested; }
  bool IsStarted() const { return _started; }
  bool IsCompleted() const { return _completed; }
  bool IsPaused() const { return _paused; }
  double Position() const { return _position; }
  int Loop() const { return _loop; }
  double LoopsDuration() const;  ///< all loops, no delay; infinite for endless loops
  double FullDuration() const { return _delay + LoopsDuration(); }
  const Owner* BoundOwner() const { return _owner; }

  void SetPaused(bool paused) { _paused = paused; }
  void MarkNested() { _nested = true; }

  /// Moves to `position` (seconds since the start, delay included), applying values and firing the
  /// callbacks of everything passed on the way.
  void GotoPosition(double position);
  /// Advances by one step of its clock (standalone tweens; the runner calls it).
  void Step(double seconds) { GotoPosition(_position + seconds); }
  /// Back to the state before the start: start values applied, loops and position reset.
  void Rewind();
  /// Stops it; with `complete` it first jumps to the end.
  void Kill(bool complete);
  Task<> Completion();

  /// Captures the start value and applies the From value now (value tweens only).
  virtual void MakeFrom() {}
  /// The owner ended: stop without calling anything.
  void End() override;

 protected:
  /// Reads the start value. Called once, when the delay has passed.
  virtual void Capture() {}
  /// Shows loop `loop` at `eased` progress (0..1, overshoot allowed) or, for sequences, at time
  /// `local` within the loop.
  virtual void Apply(float eased, double local, int loop) = 0;
  /// A new loop is about to run forward from its start.
  virtual void BeginLoop(int /*loop*/) {}
  /// Shows the start values again (after the start).
  virtual void ApplyStart() { Apply(Evaluate(_ease, 0, _easeParams), 0, 0); }

  void Finish();
  void FireKill();
  void ShowLoop(int loop, double local);

  bool _started = false;
  bool _completed = false;
  bool _killed = false;
  bool _ownerEnded = false;
  bool _paused = false;
  bool _nested = false;
  double _position = 0;
  int _loop = 0;
  const Owner* _owner = nullptr;
  std::optional<TaskSource<>> _completion;
};

/// A tween of a value between a start (read when it starts) and an end.
template <class T>
class ValueTweenCore : public TweenCore {
 public:
  ValueTweenCore(std::function<T()> get, std::function<void(const T&)> set, T end)
      : _get(std::move(get)), _set(std::move(set)), _end(end) {}

  void MakeFrom() override {
    Capture();
    std::swap(_from, _to);
    _set(_from);
  }

 protected:
  void Capture() override {
    if (_captured) return;
    _captured = true;
    _from = _get ? _get() : T{};
    _to = _relative ? _from + _end : _end;
  }
  void Apply(float eased, double, int loop) override {
    const T change = _to - _from;
    T value = _from + change * eased;
    if (_loopType == LoopType::Incremental) value = value + change * static_cast<float>(loop);
    _set(value);
  }

  std::function<T()> _get;
  std::function<void(const T&)> _set;
  T _end;
  T _from{};
  T _to{};
  bool _captured = false;
};

/// A tween whose value at each point is computed from the start value by `shape`.
template <class T>
class ShapedTweenCore : public TweenCore {
 public:
  using Shape = std::function<T(const T& start, float eased, int loop)>;
  ShapedTweenCore(std::function<T()> get, std::function<void(const T&)> set, Shape shape)
      : _get(std::move(get)), _set(std::move(set)), _shape(std::move(shape)) {}

 protected:
  void Capture() override { _start = _get ? _get() : T{}; }
  void Apply(float eased, double, int loop) override { _set(_shape(_start, eased, loop)); }

  std::function<T()> _get;
  std::function<void(const T&)> _set;
  Shape _shape;
  T _start{};
};

/// The timeline of a Sequence.
class SequenceCore : public TweenCore {
 public:
  SequenceCore() { _ease = Ease::Linear; }

  struct Item {
    double start = 0;
    std::shared_ptr<TweenCore> tween;  // or:
    std::function<void()> callback;
  };
  void Add(double start, std::shared_ptr<TweenCore> tween, std::function<void()> callback);
  /// Moves every item later by `seconds`.
  void ShiftAll(double seconds);
  double LastStart() const { return _lastStart; }
  void SetLastStart(double start) { _lastStart = start; }

 protected:
  void Apply(float eased, double local, int loop) override;
  void BeginLoop(int loop) override;
  void ApplyStart() override;

 public:
  void End() override;

 private:
  std::vector<Item> _items;
  double _lastStart = 0;
  double _previous = -1;  // the last time shown within the current loop
};

/// Advances the standalone tweens of the current thread's scheduler once per fixed step.
class TweenRunner final : public Wakeup {
 public:
  static TweenRunner& Instance();
  void Add(std::shared_ptr<TweenCore> tween);
  void KillBoundTo(const Owner& owner, bool complete);
  std::size_t CountActive() const;
  void Fire() override;

 private:
  void Arm();
  std::vector<std::shared_ptr<TweenCore>> _tweens;
};

}  // namespace engine::detail
