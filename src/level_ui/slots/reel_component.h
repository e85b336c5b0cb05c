#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/key_curve.h"
#include "engine/node.h"
#include "engine/signal.h"
#include "engine/tween.h"
#include "level/economy/economy_reward_array.h"
#include "level/economy/meta_economies.h"

namespace engine {
class Image;
}

namespace level_ui {

class SlotsPopup;

/// A speed or shape curve over 0..1.
using SlotCurve = std::vector<engine::CurveKey<1>>;
float Sample(const SlotCurve& curve, float at);

/// A spin's completion, carried from the rules to the popup: pays and presents the result.
struct CallBackOnWeelStop {
  std::function<void(level::EconomyRewardArray, level::ReelsContainer)> callback;
  std::optional<level::EconomyRewardArray> rewardData;
  level::ReelsContainer winNumbers;

  /// Calls the completion with the reward and the result; logs and does nothing without them.
  void Invoke() const;
};

/// One symbol view of a reel, with a streak behind it that shows the reel's motion blur.
class SlotElement : public engine::Node {
 public:
  SlotElement(std::string name, glm::vec2 size);

  const std::string& Sprite() const { return _sprite; }
  /// An empty sprite, or the one already shown, changes nothing.
  void SetSprite(const std::string& sprite);
  /// Applies the stored sprite again.
  void SetSprite();
  engine::Image& Image() const { return *_image; }
  void SetSize(float scale) { SetScale(glm::vec2(scale)); }
  /// 0 sharp, 1 fully smeared along the reel.
  void SetBlur(float blur);

 private:
  engine::Image* _image = nullptr;
  engine::Image* _streak = nullptr;
  std::string _sprite;
};

/// One reel of the slot machine: a strip of four symbol views that scrolls while the machine
/// spins and stops on the symbol the rules drew. It decides nothing; it reports when it has
/// started and when it rests. positions are along the reel with y up, as the strip moves down.
class ReelComponent : public engine::Node {
 public:
  enum class SpinStopType { Abrupt = 0, SlowBreak = 1 };

  static constexpr int kElementCount = 4;

  /// Settings the popup shares with its reels.
  struct Settings {
    float reelSpeed = 4500;
    /// x: the strip's offset at rest; y: one icon lower, where it wraps.
    glm::vec2 positions{10, -170};
    SlotCurve speedCurveStart;
    SlotCurve speedCurveFinish;
  };

  ReelComponent(std::string name, SlotsPopup& popup, int reelId, glm::vec2 windowSize);

  int ReelId() const { return _reelId; }
  bool IsLastReel() const;
  SpinStopType CurrentSpinStopType() const { return _currentSpinStopType; }
  float Moving() const { return _moving; }
  float Offset() const { return _y; }
  int DisplayId() const { return _displayId; }
  /// The strip index element k shows.
  int IndexOfElement(int k) const;
  const SlotElement& Element(int k) const { return *_elements.at(k); }
  bool IsPulsing() const { return _pulse.IsValid() && _pulse.IsActive(); }

  /// The display strip of the current configuration (written by the popup).
  std::vector<level::ReelElement> reelListIds;

  /// Starts spinning; `started` receives the reel index at once.
  void StartMove(const std::function<void(int)>& started);
  /// One frame of free scrolling along `curve`.
  void Moving(const SlotCurve& curve);
  /// Begins stopping on the result's symbol; `rested` receives the reel index once at rest.
  void StopReel(std::function<void(int)> rested, std::optional<SpinStopType> forcedSpinStopType);
  /// One frame of a slow break; nothing for an abrupt stop.
  void RollDown(const SlotCurve& curve);
  void InstantlyStopReel();
  void KillStopAnimations();
  void PlayPulse();
  void UpdateReelElementView();
  void AddReelsAudioListeners();
  void RemoveReelsAudioListeners();
  /// Stops this reel's two spin loops.
  void StopSpinSounds();

  /// Raised every frame of free scrolling while the speed factor is below one half.
  engine::Signal<> RollingSlow;

 private:
  float RestOffset() const;
  float WrapThreshold() const;
  int Wrap(int index) const;
  void Scroll(float distance);
  void Apply();
  void ApplySizes();
  void ApplyBlur();
  void AbruptStop();
  void SlowBreak();
  void MoveBack();
  void FinishRotate();
  /// A strip index holding `symbol`, uniformly among them; none when the strip has none.
  std::optional<int> RandomIndexOf(level::ReelElement symbol) const;
  level::ReelElement ResultSymbol() const;
  void PlayRandomStopSound() const;
  std::string FastSound() const;
  std::string SlowSound() const;
  void OnRollingSlow();

  SlotsPopup& _popup;
  const int _reelId;
  engine::Node* _container = nullptr;
  std::array<SlotElement*, kElementCount> _elements{};
  SlotCurve _scaleMuveCurve;
  SlotCurve _scalePulseCurve;
  /// The base symbol scale, the pulse's length, one symbol's height and a slow break's overshoot.
  float _ratio = 1.2f;
  float duration = 2.0f;
  int iconHeight = 180;
  float shift = 50;
  float _y = 0;
  int _displayId = 0;
  float _startDistance = 0;
  float _remainingDistance = 0;
  float _moving = 0;
  float _BlurIntencity = 0;
  SpinStopType _currentSpinStopType = SpinStopType::Abrupt;
  std::function<void()> MoveReelBack;
  std::vector<std::function<void(int)>> ReelFinishRotate;
  bool _slowSoundHooked = false;
  bool _restSoundHooked = false;
  bool _audioListeners = false;
  bool _drawStopped = false;
  engine::Tween _moveBack;
  engine::Tween _pulse;
  engine::Tween _abruptStop;
};

}  // namespace level_ui
