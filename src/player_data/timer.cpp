/*
 * Measures repeating intervals against a clock, raises a tick from frame time and writes countdown
 * texts. Timer works out its answers from LastEvent, the rate and the current time, so nothing has
 * to run between calls; TimeExceeded(true) is the call that moves it on to the next interval.
 */
#include "player_data/timer.h"

#include "engine/scheduler.h"
#include "engine/text/text.h"
#include "player_data/time_utils.h"

namespace player_data {

Timer::Timer(engine::TimeSpan rate, engine::DateTime lastEvent, int maxExceededNum, Clock now)
    : _rate(rate), _maxExceededNum(maxExceededNum), _now(std::move(now)) {
  LastEvent = lastEvent == zeroDate ? Now() - rate : lastEvent;
}

engine::DateTime Timer::Now() const { return _now ? _now() : TimeUtils::CurrentTime(); }

std::int64_t Timer::TimeExceeded(bool updateLastEvent) {
  const engine::TimeSpan elapsed = Now() - LastEvent;
  std::int64_t count = elapsed.Ticks / _rate.Ticks;
  if (count > _maxExceededNum) count = _maxExceededNum;
  // Moves by whole intervals so that the rest still counts: a rate of 5 min, LastEvent 12:00 and
  // now 12:17 give 3 and 12:15. Under a cap of 2 it becomes 12:10, and a later call can still
  // return the interval cut off.
  if (count >= 1 && updateLastEvent) LastEvent = LastEvent + engine::TimeSpan{_rate.Ticks * count};
  return count;
}

engine::TimeSpan Timer::TimeLeftUnclamped() const { return (LastEvent + _rate) - Now(); }

engine::TimeSpan Timer::TimeLeft() const {
  const engine::TimeSpan left = TimeLeftUnclamped();
  return left < zeroTime ? zeroTime : left;
}

std::string Timer::TimeLeftString() const { return TimeUtils::TimeSpanToString(TimeLeft()); }

void TimeTicker::Tick() {
  const double now = engine::Scheduler::Current().ScaledSeconds();
  // _lastSeconds starts at -1, so the first frame adds nothing instead of the whole time on the
  // scheduler's clock.
  const double delta = _lastSeconds < 0 ? 0 : now - _lastSeconds;
  _lastSeconds = now;
  Tick(delta);
}

void TimeTicker::Tick(double deltaSeconds) {
  _timer += static_cast<float>(deltaSeconds);
  if (_timer < tickTime) return;
  if (!SecondTick.IsEmpty()) SecondTick.Invoke(TimeUtils::CurrentTime());
  // Frames of 0.4 s reach 1.2 s on the third, which ticks; the count then restarts at 0, not at
  // 0.2.
  _timer = 0;
}

void TimerView::UpdateTimer(const std::string& time) {
  if (_timerText) _timerText->SetText(time);
}

}  // namespace player_data
