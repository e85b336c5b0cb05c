#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/container.h"
#include "engine/dates.h"
#include "engine/node.h"
#include "engine/signal.h"

namespace engine {
class Text;
}

namespace player_data {

/// Counts whole intervals on the game clock, for regenerating resources and turn timers.
class Timer {
 public:
  static constexpr engine::TimeSpan zeroTime{};
  /// The zero date: no time was recorded.
  static constexpr engine::DateTime zeroDate{};

  /// What a timer reads as now.
  using Clock = std::function<engine::DateTime()>;

  /// `rate` must be positive. A `lastEvent` of zeroDate means one whole interval has passed.
  /// Without a clock of its own the timer reads the server-synchronised clock.
  Timer(engine::TimeSpan rate, engine::DateTime lastEvent, int maxExceededNum, Clock now = {});

  /// The whole intervals since LastEvent, at most the cap; negative when LastEvent is an
  /// interval or more ahead. With `updateLastEvent`, LastEvent moves on by them.
  std::int64_t TimeExceeded(bool updateLastEvent);
  /// The end of the interval minus now, not below zero.
  engine::TimeSpan TimeLeft() const;
  engine::TimeSpan TimeLeftUnclamped() const;
  std::string TimeLeftString() const;

  engine::DateTime LastEvent;

 private:
  engine::DateTime Now() const;

  engine::TimeSpan _rate;
  int _maxExceededNum;
  Clock _now;
};

/// Raises SecondTick about once a second of frame time with the game's time; at most one tick a
/// frame, and the part beyond the second is dropped. One per container.
class TimeTicker : public engine::ITickable, public engine::IDisposable {
 public:
  static constexpr int tickTime = 1;

  engine::Signal<engine::DateTime> SecondTick;

  /// Takes the frame's game time from the scheduler.
  void Tick() override;
  void Tick(double deltaSeconds);
  void Dispose() override { SecondTick.Clear(); }

 private:
  float _timer = 0;
  double _lastSeconds = -1;
};

/// A countdown text on a screen.
class TimerView : public engine::Node {
 public:
  /// `timerText` is the text it writes; it belongs to the view's own tree.
  explicit TimerView(engine::Text* timerText = nullptr) : _timerText(timerText) {}
  void Show(bool isEnable) { SetActive(isEnable); }
  void UpdateTimer(const std::string& time);

 private:
  engine::Text* _timerText;
};

/// What the world clock service answered; kept as a record, nothing reads it.
struct WorldClockTime {
  engine::DateTime currentDateTime;
  engine::TimeSpan utcOffset;
  bool isDayLightSavingsTime = false;
  std::string dayOfTheWeek;
  std::string timeZoneName;
  std::int64_t currentFileTime = 0;
};

}  // namespace player_data
