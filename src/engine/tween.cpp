/*
 * Moves values over time: a TweenCore turns a position in seconds into a loop number and an eased
 * progress, and its subclasses apply these to a value, a path or a list of parts. Launch hands the
 * core to the thread's TweenRunner, which advances it by a fixed time per scheduler step and drops
 * it once it is dead or nested. A sequence sets the positions of its nested parts itself, so it
 * can play them backwards or again. Callbacks may kill a tween in the middle of a step, so IsAlive
 * is asked again after them.
 */
#include "engine/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include <spdlog/spdlog.h>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/tween_core.h"

namespace engine {
namespace detail {
namespace {
// Positions are sums of 1/60 s steps, which doubles do not hold exactly.
constexpr double kTimeTolerance = 1e-9;
// The length of an endless tween, so that no position ever reaches its end.
constexpr double kInfinite = std::numeric_limits<double>::infinity();
}  // namespace

// ---------------------------------------------------------------------------------------------
// TweenCore

void TweenCore::Launch(const Owner& owner) {
  // shared_from_this below needs a core already held by a shared_ptr, as make_shared gives; a core
  // on the stack would throw there.
  BindTo(owner);
  _owner = &owner;
  TweenRunner::Instance().Add(shared_from_this());
}

double TweenCore::LoopsDuration() const {
  if (_loops < 0) return kInfinite;
  return _duration * std::max(1, _loops);
}

void TweenCore::ShowLoop(int loop, double local) {
  // A tween of no length shows its end value at once, and the division by zero is avoided.
  double progress = _duration > 0 ? std::clamp(local / _duration, 0.0, 1.0) : 1.0;
  // The progress is mirrored before the ease, so a yoyo loop retraces the same curve backwards.
  // With a duration of 2, local time 0.5 in loop 1 is progress 0.25, turned into 0.75, which a
  // linear ease maps to 1.5 seconds.
  if (_loopType == LoopType::Yoyo && loop % 2 == 1) progress = 1 - progress;
  const float eased = Evaluate(_ease, static_cast<float>(progress), _easeParams);
  // Sequences place their parts by this time: keep it exact where the ease leaves it unchanged.
  const double easedLocal =
      _ease == Ease::Linear ? progress * _duration : static_cast<double>(eased) * _duration;
  Apply(eased, easedLocal, loop);
}

// Brings the tween to any position, forwards or backwards, with the delay counted in it. The start
// value is captured when the delay is first over, the ends of skipped loops are shown one by one,
// and Finish runs once at the end until a Rewind clears _completed.
void TweenCore::GotoPosition(double position) {
  if (!IsAlive()) return;
  _position = std::max(0.0, position);
  if (_position + kTimeTolerance < _delay) {
    if (_started) {
      // Rewind sets _position to 0, so the position asked for is saved and put back.
      const double kept = _position;
      Rewind();
      _position = kept;
    }
    return;
  }
  if (!_started) {
    _started = true;
    // Capture comes before the callback and before the first Apply, which builds on the captured
    // start. _started stays set after a Rewind, so neither Capture nor _onStart runs a second
    // time.
    Capture();
    if (_onStart) _onStart();
    if (!IsAlive()) return;
  }
  const double time = _position - _delay;
  const int loops = _loops < 0 ? std::numeric_limits<int>::max() : std::max(1, _loops);
  int loop = 0;
  double local = 0;
  if (_duration <= 0) {
    loop = _loops < 0 ? 0 : loops - 1;
  } else {
    // The tolerance lets a sum of steps just short of a boundary count as having reached it:
    // 0.4999999999 of a 0.5 second loop is loop 1. The max below then turns the slightly negative
    // rest into 0.
    const double whole = std::floor((time + kTimeTolerance) / _duration);
    if (whole >= loops) {
      // The end is the last loop at its full duration and not the start of a loop after it, which
      // would jump back to the start value.
      loop = loops - 1;
      local = _duration;
    } else {
      loop = static_cast<int>(whole);
      local = std::max(0.0, time - whole * _duration);
    }
  }
  // A large step may pass several loops. With duration 1, three loops and a time of 2.5, loops 0
  // and 1 are each shown at their end with a step callback, then loop 2 is shown at 0.5. The
  // callback of the last loop comes from Finish.
  while (_loop < loop) {
    ShowLoop(_loop, _duration);
    if (_onStepComplete) _onStepComplete();
    if (!IsAlive()) return;
    ++_loop;
    BeginLoop(_loop);
  }
  // Going back sets the loop directly, with no step callbacks for the loops undone.
  if (_loop > loop) {
    _loop = loop;
    BeginLoop(loop);
  }
  ShowLoop(loop, local);
  if (_onUpdate) _onUpdate();
  if (!IsAlive()) return;
  const bool atEnd = _loops >= 0 && time + kTimeTolerance >= LoopsDuration();
  if (atEnd && !_completed) Finish();
}

void TweenCore::Rewind() {
  _position = 0;
  _loop = 0;
  _completed = false;
  // Before the start nothing has been captured, so there is no value to put back.
  if (_started) ApplyStart();
}

// Runs the callbacks first, then resolves the task, then ends the tween. A nested tween stays
// alive, because its sequence may rewind it and play it again.
void TweenCore::Finish() {
  _completed = true;
  if (_onStepComplete) _onStepComplete();
  if (_onComplete) _onComplete();
  // A callback above may have killed the tween and so resolved the task already; it must not be
  // resolved twice.
  if (_completion && !_completion->IsDone()) _completion->SetResult();
  if (!_nested && !_killed && !_ownerEnded) {
    _killed = true;
    FireKill();
  }
}

void TweenCore::FireKill() {
  // Code awaiting a killed tween goes on as if it had completed; cancellation is kept for the end
  // of the owner.
  if (_completion && !_completion->IsDone()) _completion->SetResult();
  if (_onKill) {
    // The callable is moved into a local, so it outlives its own call even if it replaces _onKill.
    auto callback = std::move(_onKill);
    callback();
  }
}

void TweenCore::Kill(bool complete) {
  // A part belongs to its sequence and cannot be killed by itself.
  if (!IsAlive() || _nested) return;
  if (complete && !_completed) {
    const double end = _loops < 0 ? _delay + (_loop + 1) * _duration : FullDuration();
    GotoPosition(end + kTimeTolerance);
    // GotoPosition finishes only tweens with a counted number of loops, so an endless one is
    // finished here.
    if (IsAlive() && !_completed) Finish();
  }
  if (IsAlive()) {
    _killed = true;
    FireKill();
  }
}

// Called when the owner ends: no callback runs, the pointer to the owner is dropped and awaiting
// code is cancelled.
void TweenCore::End() {
  _ownerEnded = true;
  _owner = nullptr;
  if (_completion && !_completion->IsDone()) _completion->SetCancelled();
}

// The task is made at the first request, so a tween that nobody awaits has none. A late request is
// settled from the flags. A completed part of a sequence is left pending, as it may play again.
Task<> TweenCore::Completion() {
  if (!_completion) {
    _completion.emplace();
    if (_ownerEnded) {
      _completion->SetCancelled();
    } else if (_killed || (_completed && !_nested)) {
      _completion->SetResult();
    }
  }
  return _completion->GetTask();
}

// ---------------------------------------------------------------------------------------------
// SequenceCore

void SequenceCore::Add(double start, std::shared_ptr<TweenCore> tween,
                       std::function<void()> callback) {
  double end = start;
  if (tween) {
    // The part was launched like any other tween and is still in the runner's list. This mark
    // makes the runner skip it and drop it, so that it is not advanced twice per step.
    tween->MarkNested();
    if (tween->_loops < 0) tween->_loops = 1;  // a timeline has an end
    end = start + tween->FullDuration();
  }
  _items.push_back({start, std::move(tween), std::move(callback)});
  // Parts may overlap, so the length is the latest end: a part of 1 second put at 1.5 makes a
  // timeline of 2 seconds 2.5 long.
  _duration = std::max(_duration, end);
}

void SequenceCore::ShiftAll(double seconds) {
  for (Item& item : _items) item.start += seconds;
  // The last start moves along with the items, so a later Join still lines up with the same part.
  _lastStart += seconds;
  _duration += seconds;
}

// Brings the parts to the eased time `local`, which can also run backwards in a yoyo loop or under
// an ease that overshoots. _previous holds the time of the last call and gives the direction and
// the callbacks passed.
void SequenceCore::Apply(float, double local, int) {
  const bool forward = local >= _previous;
  auto visit = [&](Item& item) {
    if (item.callback) {
      // One end of the interval is open, so a callback fires once per crossing. With a start of 1,
      // the step from 0.9 to 1.0 fires it and the step from 1.0 to 1.1 does not.
      const bool crossed = forward ? (_previous < item.start && item.start <= local)
                                   : (local <= item.start && item.start < _previous);
      if (crossed) item.callback();
      return;
    }
    TweenCore& tween = *item.tween;
    if (!tween.IsAlive()) return;
    const double inner = local - item.start;
    const double full = tween.FullDuration();
    if (inner >= 0) {
      // A part that has ended and stays ended needs no work.
      if (tween.IsCompleted() && inner >= full && _previous - item.start >= full) return;
      // A part is held at its own end once the timeline is past it, so the step that passes the
      // end still shows the final value.
      tween.GotoPosition(std::min(inner, full));
    } else if (tween.IsStarted()) {
      // The timeline has gone back to before this part, so its start value is put back.
      tween.Rewind();
    }
  };
  if (forward) {
    for (std::size_t i = 0; i < _items.size() && IsAlive(); ++i) visit(_items[i]);
  } else {
    // Backwards the items are visited last to first, so where two parts move one value, the
    // earlier one has the last word. A callback may kill the sequence, which stops the loop.
    for (std::size_t i = _items.size(); i-- > 0 && IsAlive();) visit(_items[i]);
  }
  _previous = local;
}

void SequenceCore::BeginLoop(int) {
  // A yoyo loop begins where the last one ended, so the parts must keep their state. Other loops
  // start again from the beginning.
  if (_loopType == LoopType::Yoyo) return;
  ApplyStart();
}

void SequenceCore::ApplyStart() {
  // In reverse order, so that of several parts on one value the first added restores its start
  // last.
  for (std::size_t i = _items.size(); i-- > 0;) {
    if (_items[i].tween && _items[i].tween->IsAlive()) _items[i].tween->Rewind();
  }
  // A time before 0, so that a callback placed at 0 counts as crossed by the next Apply.
  _previous = -1;
}

void SequenceCore::End() {
  TweenCore::End();
  for (Item& item : _items) {
    if (item.tween && item.tween->IsAlive()) {
      // Each part was bound by its own Launch, perhaps to another owner, so it is unlinked as well
      // as ended.
      item.tween->Unlink();
      item.tween->End();
    }
  }
}

// ---------------------------------------------------------------------------------------------
// TweenRunner

TweenRunner& TweenRunner::Instance() {
  // Each thread has its own list, so killing and counting reach only the tweens started on the
  // calling thread.
  thread_local TweenRunner runner;
  return runner;
}

void TweenRunner::Add(std::shared_ptr<TweenCore> tween) {
  _tweens.push_back(std::move(tween));
  Arm();
}

void TweenRunner::Arm() {
  // Already waiting for the next step; adding it twice must not happen. With no scheduler the
  // tweens stay listed, and the next Add tries again.
  if (IsLinked()) return;
  if (Scheduler* scheduler = Scheduler::CurrentOrNull()) scheduler->AddNextStep(*this);
}

// Advances the listed tweens by one fixed step, whatever real time has passed. Nothing is erased
// until the loop is over, so the indices hold while callbacks add or kill tweens.
void TweenRunner::Fire() {
  Scheduler& scheduler = Scheduler::Current();
  const double scaled = kStepSeconds * scheduler.TimeScale();
  // Tweens started during this step begin at the next one.
  const std::size_t count = _tweens.size();
  for (std::size_t i = 0; i < count; ++i) {
    // A copy of the pointer: a callback that starts a tween may make the vector reallocate, and
    // one that kills this tween must not destroy it during its own step.
    std::shared_ptr<TweenCore> tween = _tweens[i];
    if (!tween->IsAlive() || tween->IsNested() || tween->IsPaused()) continue;
    try {
      tween->Step(tween->_timeKind == TimeKind::Scaled ? scaled : kStepSeconds);
    } catch (const std::exception& error) {
      spdlog::error("A tween failed and was stopped: {}", error.what());
      tween->Kill(false);
    }
  }
  std::erase_if(_tweens, [](const std::shared_ptr<TweenCore>& tween) {
    return !tween->IsAlive() || tween->IsNested();
  });
  // AddNextStep covers a single step, so the runner asks again as long as tweens are left.
  if (!_tweens.empty()) Arm();
}

void TweenRunner::KillBoundTo(const Owner& owner, bool complete) {
  // The matches are collected first, because callbacks run by Kill may start tweens and so change
  // _tweens during the walk.
  std::vector<std::shared_ptr<TweenCore>> bound;
  for (const auto& tween : _tweens) {
    if (tween->IsAlive() && !tween->IsNested() && tween->BoundOwner() == &owner) {
      bound.push_back(tween);
    }
  }
  for (const auto& tween : bound) tween->Kill(complete);
}

std::size_t TweenRunner::CountActive() const {
  // Dead and nested tweens stay listed until the end of the next Fire, so the size of the list
  // would count too many.
  return static_cast<std::size_t>(std::ranges::count_if(
      _tweens, [](const auto& tween) { return tween->IsAlive() && !tween->IsNested(); }));
}

// ---------------------------------------------------------------------------------------------
// Special shapes

namespace {

/// A small generator of its own, the same on every platform (the standard distributions are not).
class ShakeRandom {
 public:
  // The shifts and xors in Signed would turn a state of 0 into 0 for ever, so a seed of 0 is
  // replaced.
  explicit ShakeRandom(uint32_t seed) : _state(seed ? seed : 0x9E3779B9u) {}
  float Signed() {
    _state ^= _state << 13;
    _state ^= _state >> 17;
    _state ^= _state << 5;
    // The top 24 bits fit a float exactly. The result runs from -1 up to, but not including, 1: a
    // shifted state of 0 gives -1 and one of 1 << 23 gives 0.
    return static_cast<float>(_state >> 8) / static_cast<float>(1u << 24) * 2 - 1;
  }

 private:
  uint32_t _state;
};

template <class T>
T RandomOffset(ShakeRandom& random, const T& strength) {
  if constexpr (std::is_same_v<T, float>) {
    return strength * random.Signed();
  } else {
    T result{};
    // Each component draws its own number in order, so a vec2 uses up two and a float one.
    for (int i = 0; i < T::length(); ++i) result[i] = strength[i] * random.Signed();
    return result;
  }
}

class PathTweenCore : public TweenCore {
 public:
  PathTweenCore(std::function<glm::vec2()> get, std::function<void(const glm::vec2&)> set,
                std::vector<glm::vec2> points, PathType type)
      : _get(std::move(get)), _set(std::move(set)), _points(std::move(points)), _type(type) {}

 protected:
  // Turns the points into a polyline with the running length at each sample. The value at the
  // start of the tween is the first node, so the path leaves from where the object is then.
  void Capture() override {
    std::vector<glm::vec2> nodes;
    nodes.push_back(_get ? _get() : glm::vec2{});
    nodes.insert(nodes.end(), _points.begin(), _points.end());
    _samples.clear();
    _samples.push_back(nodes.front());
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
      if (_type == PathType::Linear) {
        _samples.push_back(nodes[i + 1]);
        continue;
      }
      // A Catmull-Rom segment runs from p1 to p2 and is bent by its neighbours. At either end of
      // the path the missing neighbour is replaced by the end node itself.
      const glm::vec2 p0 = nodes[i == 0 ? 0 : i - 1];
      const glm::vec2 p1 = nodes[i];
      const glm::vec2 p2 = nodes[i + 1];
      const glm::vec2 p3 = nodes[std::min(i + 2, nodes.size() - 1)];
      for (int step = 1; step <= kPathResolution; ++step) {
        const float t = static_cast<float>(step) / kPathResolution;
        const float t2 = t * t;
        const float t3 = t2 * t;
        _samples.push_back(0.5f * ((2.0f * p1) + (-p0 + p2) * t +
                                   (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3));
      }
    }
    _lengths.assign(1, 0.0f);
    for (std::size_t i = 1; i < _samples.size(); ++i) {
      _lengths.push_back(_lengths.back() + glm::distance(_samples[i - 1], _samples[i]));
    }
  }
  void Apply(float eased, double, int) override {
    // No points, or all of them in one place: there is no length to travel along.
    if (_samples.size() < 2 || _lengths.back() <= 0) {
      _set(_samples.empty() ? glm::vec2{} : _samples.back());
      return;
    }
    // Progress is measured along the length, so speed does not depend on how the points are
    // spaced. With lengths 0, 3 and 7, an eased 0.5 looks for 3.5, finds index 2 and lands 0.125
    // of the way along that span. Eases that overshoot stop at the ends.
    const float target = std::clamp(eased, 0.0f, 1.0f) * _lengths.back();
    const auto it = std::ranges::lower_bound(_lengths, target);
    const std::size_t index =
        std::clamp<std::size_t>(it - _lengths.begin(), 1, _lengths.size() - 1);
    const float span = _lengths[index] - _lengths[index - 1];
    const float part = span > 0 ? (target - _lengths[index - 1]) / span : 1.0f;
    _set(_samples[index - 1] + (_samples[index] - _samples[index - 1]) * part);
  }

 private:
  std::function<glm::vec2()> _get;
  std::function<void(const glm::vec2&)> _set;
  std::vector<glm::vec2> _points;
  PathType _type;
  std::vector<glm::vec2> _samples;
  std::vector<float> _lengths;
};

template <class Core>
Tween LaunchTween(const Owner& owner, std::shared_ptr<Core> core, double duration) {
  // A negative duration becomes 0. Launch only puts the core in the runner's list, so settings
  // chained on the returned Tween apply before its first step.
  core->_duration = std::max(0.0, duration);
  core->Launch(owner);
  return Tween(std::move(core));
}

}  // namespace
}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Tween

bool Tween::IsActive() const { return _core && _core->IsAlive() && !_core->IsCompleted(); }
bool Tween::IsPlaying() const { return IsActive() && !_core->IsPaused(); }
bool Tween::IsComplete() const { return _core && _core->IsCompleted(); }
double Tween::Duration() const { return _core ? _core->_duration : 0; }
double Tween::FullDuration() const { return _core ? _core->FullDuration() : 0; }
double Tween::Elapsed() const { return _core ? _core->Position() : 0; }
int Tween::CompletedLoops() const {
  if (!_core) return 0;
  // _loop is an index and stops at the last loop, so three finished loops read 2 there; the count
  // is taken from _loops.
  return _core->IsCompleted() ? std::max(1, _core->_loops) : _core->Loop();
}

Tween& Tween::SetEase(Ease ease, EaseParams params) {
  if (_core) {
    _core->_ease = ease;
    _core->_easeParams = params;
  }
  return *this;
}
Tween& Tween::SetDelay(double seconds) {
  if (_core) _core->_delay = std::max(0.0, seconds);
  return *this;
}
Tween& Tween::SetLoops(int count, LoopType type) {
  if (_core) {
    // Any negative count means endless and is stored as -1; 0 becomes one loop.
    _core->_loops = count < 0 ? -1 : std::max(1, count);
    _core->_loopType = type;
  }
  return *this;
}
Tween& Tween::SetTimeKind(TimeKind kind) {
  if (_core) _core->_timeKind = kind;
  return *this;
}
Tween& Tween::SetRelative(bool relative) {
  if (_core) _core->_relative = relative;
  return *this;
}
Tween& Tween::From() {
  if (_core && _core->IsAlive()) _core->MakeFrom();
  return *this;
}
Tween& Tween::OnStart(std::function<void()> callback) {
  if (_core) _core->_onStart = std::move(callback);
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> callback) {
  if (_core) _core->_onUpdate = std::move(callback);
  return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> callback) {
  if (_core) _core->_onStepComplete = std::move(callback);
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
  if (_core) _core->_onComplete = std::move(callback);
  return *this;
}
Tween& Tween::OnKill(std::function<void()> callback) {
  if (_core) _core->_onKill = std::move(callback);
  return *this;
}
Tween& Tween::Pause() {
  if (_core) _core->SetPaused(true);
  return *this;
}
Tween& Tween::Play() {
  if (_core) _core->SetPaused(false);
  return *this;
}
void Tween::Restart() {
  // Finish kills a tween outside a sequence, so this restarts one still running or paused, not one
  // that has finished. The position of a part is its sequence's business.
  if (!_core || !_core->IsAlive() || _core->IsNested()) return;
  _core->Rewind();
  _core->SetPaused(false);
}
void Tween::Kill(bool complete) {
  if (_core) _core->Kill(complete);
}
Task<> Tween::Completion() const {
  if (!_core) return CompletedTask();
  return _core->Completion();
}

// ---------------------------------------------------------------------------------------------
// Sequence

Sequence::Sequence(const Owner& owner) {
  auto core = std::make_shared<detail::SequenceCore>();
  // The runner advances the sequence from the next step on, so it is to be filled in the step that
  // makes it.
  core->Launch(owner);
  _core = std::move(core);
}

detail::SequenceCore& Sequence::Timeline() const {
  // The constructor stores a SequenceCore, which is what makes this cast valid.
  return static_cast<detail::SequenceCore&>(*_core);
}

Sequence& Sequence::Append(Tween tween) {
  if (!tween.IsValid()) return *this;
  // Read before Add, which makes the duration longer.
  const double start = _core->_duration;
  Timeline().SetLastStart(start);
  Timeline().Add(start, tween.Core(), nullptr);
  return *this;
}
Sequence& Sequence::Join(Tween tween) {
  // Starts with the part placed last: after appending 2 seconds and then 1 second, a joined tween
  // starts at 2. The last start stays, so several can be joined in a row.
  if (tween.IsValid()) Timeline().Add(Timeline().LastStart(), tween.Core(), nullptr);
  return *this;
}
Sequence& Sequence::Insert(double at, Tween tween) {
  if (!tween.IsValid()) return *this;
  Timeline().SetLastStart(std::max(0.0, at));
  Timeline().Add(std::max(0.0, at), tween.Core(), nullptr);
  return *this;
}
Sequence& Sequence::Prepend(Tween tween) {
  if (!tween.IsValid()) return *this;
  // The shift comes first, or the new part would be moved along with the others.
  Timeline().ShiftAll(tween.FullDuration());
  Timeline().Add(0, tween.Core(), nullptr);
  return *this;
}
Sequence& Sequence::AppendInterval(double seconds) {
  // The last start is the beginning of the pause, so a tween joined next runs during it. No item
  // is added; only the length grows.
  Timeline().SetLastStart(_core->_duration);
  _core->_duration += std::max(0.0, seconds);
  return *this;
}
Sequence& Sequence::PrependInterval(double seconds) {
  Timeline().ShiftAll(std::max(0.0, seconds));
  return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  Timeline().SetLastStart(_core->_duration);
  Timeline().Add(_core->_duration, nullptr, std::move(callback));
  return *this;
}
Sequence& Sequence::InsertCallback(double at, std::function<void()> callback) {
  // The last start is left alone, so a Join after this still goes with the tween before it.
  Timeline().Add(std::max(0.0, at), nullptr, std::move(callback));
  return *this;
}

// ---------------------------------------------------------------------------------------------
// Makers

template <class T>
Tween TweenTo(const Owner& owner, std::function<T()> get, std::function<void(const T&)> set, T to,
              double duration) {
  return detail::LaunchTween(
      owner, std::make_shared<detail::ValueTweenCore<T>>(std::move(get), std::move(set), to),
      duration);
}

Tween TweenValue(const Owner& owner, float from, float to, double duration,
                 std::function<void(float)> set) {
  return TweenTo<float>(
      owner, [from] { return from; }, [set = std::move(set)](const float& value) { set(value); },
      to, duration);
}

Tween DelayedCall(const Owner& owner, double seconds, std::function<void()> callback,
                  TimeKind kind) {
  // A tween that sets nothing; the call is its completion. Killing it plainly drops the call, and
  // killing it with `complete` makes the call at once.
  Tween tween = TweenValue(owner, 0, 1, seconds, [](float) {});
  tween.SetEase(Ease::Linear).SetTimeKind(kind).OnComplete(std::move(callback));
  return tween;
}

Tween PathTo(const Owner& owner, std::function<glm::vec2()> get,
             std::function<void(const glm::vec2&)> set, std::vector<glm::vec2> points,
             double duration, PathType type) {
  return detail::LaunchTween(owner,
                             std::make_shared<detail::PathTweenCore>(std::move(get), std::move(set),
                                                                     std::move(points), type),
                             duration);
}

Tween JumpTo(const Owner& owner, std::function<glm::vec2()> get,
             std::function<void(const glm::vec2&)> set, glm::vec2 to, float power, int jumps,
             double duration, glm::vec2 up) {
  jumps = std::max(1, jumps);
  auto shape = [to, power, jumps, up](const glm::vec2& start, float eased, int) {
    const float along = eased * static_cast<float>(jumps);
    const float hop = eased >= 1 ? 0 : along - std::floor(along);
    // 4 * hop * (1 - hop) is a parabola from 0 up to 1 and back. With two jumps, an eased 0.25
    // gives a hop of 0.5: full height, a quarter of the way along.
    return start + (to - start) * eased + up * (power * 4 * hop * (1 - hop));
  };
  auto core = std::make_shared<detail::ShapedTweenCore<glm::vec2>>(std::move(get), std::move(set),
                                                                   std::move(shape));
  core->_ease = Ease::Linear;
  return detail::LaunchTween(owner, std::move(core), duration);
}

template <class T>
Tween Punch(const Owner& owner, std::function<T()> get, std::function<void(const T&)> set, T punch,
            double duration, int vibrato, float elasticity) {
  vibrato = std::max(1, vibrato);
  elasticity = std::clamp(elasticity, 0.0f, 1.0f);
  auto shape = [punch, vibrato, elasticity](const T& start, float eased, int) {
    if (eased >= 1) return start;
    // `vibrato` counts half swings, each second one to the other side and scaled by the
    // elasticity. With vibrato 3 and elasticity 0.5, halfway gives a sine of -1, then -0.5, and
    // the fade leaves -0.25 of the punch.
    float swing = std::sin(eased * static_cast<float>(vibrato) * std::numbers::pi_v<float>);
    if (swing < 0) swing *= elasticity;
    return start + punch * (swing * (1 - eased));
  };
  auto core = std::make_shared<detail::ShapedTweenCore<T>>(std::move(get), std::move(set),
                                                           std::move(shape));
  core->_ease = Ease::Linear;
  return detail::LaunchTween(owner, std::move(core), duration);
}

template <class T>
Tween Shake(const Owner& owner, std::function<T()> get, std::function<void(const T&)> set,
            T strength, double duration, int vibrato, bool fadeOut, uint32_t seed) {
  const int shakes = std::max(1, vibrato);
  // The offsets are drawn once, here, so each loop repeats the same shake and one seed always
  // gives the same one. Copies of the lambda share them through the pointer.
  auto points = std::make_shared<std::vector<T>>();
  detail::ShakeRandom random(seed);
  // The first and last offsets are zero, so the shake leaves from the start value and comes back
  // to it.
  points->push_back(T{});
  for (int i = 1; i < shakes; ++i) {
    const float fade = fadeOut ? 1 - static_cast<float>(i) / static_cast<float>(shakes) : 1;
    points->push_back(detail::RandomOffset(random, strength) * fade);
  }
  points->push_back(T{});
  auto shape = [points, shakes](const T& start, float eased, int) {
    const float along = std::clamp(eased, 0.0f, 1.0f) * static_cast<float>(shakes);
    // At the end `along` equals `shakes`; the limit keeps index + 1 on the last point. With 4
    // shakes, an eased 0.625 gives 2.5, midway between points 2 and 3.
    const int index = std::min(static_cast<int>(along), shakes - 1);
    const float part = along - static_cast<float>(index);
    const T& from = (*points)[index];
    const T& to = (*points)[index + 1];
    return start + from + (to - from) * part;
  };
  auto core = std::make_shared<detail::ShapedTweenCore<T>>(std::move(get), std::move(set),
                                                           std::move(shape));
  core->_ease = Ease::Linear;
  return detail::LaunchTween(owner, std::move(core), duration);
}

void KillTweens(const Owner& owner, bool complete) {
  detail::TweenRunner::Instance().KillBoundTo(owner, complete);
}

std::size_t ActiveTweenCount() { return detail::TweenRunner::Instance().CountActive(); }

#define TW_INSTANTIATE(T)                                                                       \
  template Tween TweenTo<T>(const Owner&, std::function<T()>, std::function<void(const T&)>, T, \
                            double);                                                            \
  template Tween Punch<T>(const Owner&, std::function<T()>, std::function<void(const T&)>, T,   \
                          double, int, float);                                                  \
  template Tween Shake<T>(const Owner&, std::function<T()>, std::function<void(const T&)>, T,   \
                          double, int, bool, uint32_t);
// The templates are defined in this source file, so other sources can link only to the types
// listed here. A new value type needs its own line.
TW_INSTANTIATE(float)
TW_INSTANTIATE(glm::vec2)
TW_INSTANTIATE(glm::vec3)
TW_INSTANTIATE(glm::vec4)
#undef TW_INSTANTIATE

}  // namespace engine
