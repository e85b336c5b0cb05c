#pragma once

// Tweens: values that change over time on the scheduler's fixed-step clock.
//
//   Tween move = TweenTo<glm::vec2>(*this, getPosition, setPosition, {100, 0}, 0.5)
//                    .SetEase(Ease::OutBack)
//                    .OnComplete([this] { Land(); });
//   co_await move.Completion();
//
//   Sequence pulse(*this);
//   pulse.Append(grow).Join(fade).AppendInterval(0.2).AppendCallback([this] { Shrink(); });
//
// A tween starts at once and advances once per fixed step (game time by default, or unscaled
// time), so the same steps always give the same values. It captures its start value when its
// delay has passed. It ends with its owner (an engine::Owner, usually the node it moves): then it
// stops without calling anything and whoever awaits its completion sees Cancelled. A tween placed
// in a sequence is driven by that sequence; control the sequence, not its parts. A part whose own
// owner has ended is skipped, so a sequence never touches a destroyed node.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ease.h"
#include "engine/owner.h"
#include "engine/scheduler.h"
#include "engine/task.h"

namespace engine {

/// How a tween with several loops goes round.
enum class LoopType {
  Restart,      ///< each loop starts again from the start value
  Yoyo,         ///< every other loop plays backwards
  Incremental,  ///< each loop goes on from where the last one ended (a sequence restarts)
};

/// The default ease of a tween, as most motion in the game wants it.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

namespace detail {
class TweenCore;
class SequenceCore;
}  // namespace detail

/// A handle to a tween or a sequence. Copies refer to the same tween. Calls on an empty handle, or
/// on a tween that has ended, do nothing.
class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<detail::TweenCore> core) : _core(std::move(core)) {}

  bool IsValid() const { return _core != nullptr; }
  /// True until the tween completes, is killed or its owner ends.
  bool IsActive() const;
  bool IsPlaying() const;
  bool IsComplete() const;
  /// Length of one loop, without the delay.
  double Duration() const;
  /// Delay plus all loops; infinite for endless loops.
  double FullDuration() const;
  /// Time since the tween began, its delay included.
  double Elapsed() const;
  int CompletedLoops() const;

  Tween& SetEase(Ease ease, EaseParams params = {});
  Tween& SetDelay(double seconds);
  /// `count` loops (-1: forever).
  Tween& SetLoops(int count, LoopType type = LoopType::Restart);
  Tween& SetTimeKind(TimeKind kind);
  Tween& SetUnscaled() { return SetTimeKind(TimeKind::Unscaled); }
  /// The end value is an offset from the start value.
  Tween& SetRelative(bool relative = true);
  /// Plays from the given end value back to the current one; jumps to that value now.
  Tween& From();

  // Each keeps one callback: setting it again replaces the one before.
  Tween& OnStart(std::function<void()> callback);
  Tween& OnUpdate(std::function<void()> callback);
  Tween& OnStepComplete(std::function<void()> callback);
  Tween& OnComplete(std::function<void()> callback);
  /// Called when the tween ends by completing or by being killed, not when its owner ends.
  Tween& OnKill(std::function<void()> callback);

  Tween& Pause();
  Tween& Play();
  /// Rewinds to the start and plays again.
  void Restart();
  /// Stops the tween. With `complete`, it first jumps to its end (the end of the current loop for
  /// endless loops) and completes.
  void Kill(bool complete = false);
  void Complete() { Kill(true); }

  /// Succeeds when the tween completes or is killed; Cancelled when its owner ends first.
  Task<> Completion() const;

  const std::shared_ptr<detail::TweenCore>& Core() const { return _core; }

 protected:
  std::shared_ptr<detail::TweenCore> _core;
};

/// A timeline of tweens, intervals and callbacks, itself a tween (it can loop, be delayed, eased,
/// killed and awaited). Build it right after creating it, before its first step.
class Sequence : public Tween {
 public:
  explicit Sequence(const Owner& owner);

  /// Adds `tween` at the end of the timeline.
  Sequence& Append(Tween tween);
  /// Adds `tween` at the start of the item appended or inserted last (a tween, an interval or a
  /// callback).
  Sequence& Join(Tween tween);
  /// Adds `tween` at `at` seconds from the start of the timeline.
  Sequence& Insert(double at, Tween tween);
  /// Moves everything later by the length of `tween` and puts it first.
  Sequence& Prepend(Tween tween);
  Sequence& AppendInterval(double seconds);
  Sequence& PrependInterval(double seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(double at, std::function<void()> callback);

 private:
  detail::SequenceCore& Timeline() const;
};

/// Tweens any value from what `get` returns to `to` over `duration` seconds, writing it through
/// `set`. T is float, glm::vec2, glm::vec3 or glm::vec4 (colours).
template <class T>
Tween TweenTo(const Owner& owner, std::function<T()> get, std::function<void(const T&)> set, T to,
              double duration);

/// Calls `set` with a value going from `from` to `to`, like a tween of something that has no
/// getter (a counter shown on screen, a volume).
Tween TweenValue(const Owner& owner, float from, float to, double duration,
                 std::function<void(float)> set);

/// Calls `callback` once after `seconds` (game time, or unscaled time).
Tween DelayedCall(const Owner& owner, double seconds, std::function<void()> callback,
                  TimeKind kind = TimeKind::Scaled);

/// How a path joins its points.
enum class PathType {
  Linear,      ///< straight segments
  CatmullRom,  ///< a smooth curve through every point, sampled kPathResolution times a segment
};
inline constexpr int kPathResolution = 10;

/// Moves along `points` from the current value, at an even speed over the path's length.
Tween PathTo(const Owner& owner, std::function<glm::vec2()> get,
             std::function<void(const glm::vec2&)> set, std::vector<glm::vec2> points,
             double duration, PathType type = PathType::Linear);

/// Moves to `to` in `jumps` hops that rise `power` above the straight line; `up` is the direction
/// of a rise in the caller's space (screen space has y down, so up is (0, -1)).
Tween JumpTo(const Owner& owner, std::function<glm::vec2()> get,
             std::function<void(const glm::vec2&)> set, glm::vec2 to, float power, int jumps,
             double duration, glm::vec2 up = {0, -1});

/// Swings the value by `punch` and back, `vibrato` swings in all, dying out; it ends where it
/// started. `elasticity` (0..1) is how far each swing goes back past the start.
template <class T>
Tween Punch(const Owner& owner, std::function<T()> get, std::function<void(const T&)> set, T punch,
            double duration, int vibrato = 10, float elasticity = 1);

/// Shakes the value by up to `strength` in random directions, `vibrato` shakes in all, fading out
/// unless told not to; it ends where it started. The shake draws from a generator of its own
/// seeded by `seed`, so it looks the same each time.
template <class T>
Tween Shake(const Owner& owner, std::function<T()> get, std::function<void(const T&)> set,
            T strength, double duration, int vibrato = 10, bool fadeOut = true, uint32_t seed = 1);

/// Kills every standalone tween bound to `owner` (not the parts of sequences).
void KillTweens(const Owner& owner, bool complete = false);
/// The number of running standalone tweens (for tests and diagnostics).
std::size_t ActiveTweenCount();

}  // namespace engine
