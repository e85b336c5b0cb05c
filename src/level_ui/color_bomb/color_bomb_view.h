#pragma once

#include <string>

#include "engine/node.h"
#include "engine/owner.h"
#include "engine/signal.h"
#include "engine/task.h"
#include "engine/tween.h"

namespace engine {
class Animator;
class Button;
class Image;
class ParticleSystem;
class Trail;
}  // namespace engine

namespace level_ui {

/// The colour bomb's round gauge: a ring that fills with the charge, and a spark that rides its
/// rim while it fills. Never shows more than 95 % until the bomb is exactly full.
class ColorBombProgressBarView : public engine::Node {
 public:
  /// Seconds of one fill.
  static constexpr float FillingTime = 0.3f;

  ColorBombProgressBarView(std::string name, float diameter);

  void SetProgress(int maxValue, float currentValue);
  float FillAmount() const;
  bool IsTipShown() const;

 private:
  void SmoothFill(float value);

  engine::Image* _progressImage = nullptr;
  engine::Node* _vfxHolder = nullptr;
  engine::Trail* _trail = nullptr;
  engine::Tween _fill;
};

/// The colour bomb in the level HUD: the gauge, the bomb's picture, the use button with its glow
/// once the bomb is full, a flash as charge arrives, a reminder every few seconds while the full
/// bomb waits, and a lock while the bomb is switched off.
class ColorBombView : public engine::Node {
 public:
  static constexpr float kDiameter = 150;
  /// How long the filling flash holds after it starts.
  static constexpr double kFillingSeconds = 0.6;
  static constexpr double kRemindSeconds = 5;
  static constexpr const char* Ready = "Ready";
  static constexpr const char* Remind = "Remind";
  static constexpr const char* Filling = "Filling";

  explicit ColorBombView(std::string name);

  /// A tap on the use button.
  engine::Signal<> OnUseBombClicked;

  void SetProgressBarValue(int maxValue, float currentValue);
  void SetUseButtonVisible(bool isVisible);
  /// The filling flash, `awaitingTime` seconds from now.
  void ShowFilling(float awaitingTime);
  void SetBlockActive(bool isActive);

  ColorBombProgressBarView& ProgressBar() const { return *_progressBarView; }
  engine::Button& UseButton() const { return *_useButton; }
  engine::Node& Blocker() const { return *_blockObject; }
  bool IsFilled() const { return _isFilled; }
  /// The triggers set so far, in order (what the widget's animation was asked to play).
  const std::vector<std::string>& Triggers() const { return _triggers; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void SetTrigger(const char* trigger);
  engine::Task<> RemindRoutine(int generation);
  engine::Task<> FillingRoutine(float awaitingTime);
  void StopReminder() { ++_remindGeneration; }

  ColorBombProgressBarView* _progressBarView = nullptr;
  engine::Image* _bombIcon = nullptr;
  engine::Button* _useButton = nullptr;
  engine::Animator* _animator = nullptr;
  engine::Node* _vfxGlow = nullptr;
  engine::Node* _vfxGlowAboveHolder = nullptr;
  engine::ParticleSystem* _vfxFilling = nullptr;
  engine::ParticleSystem* _vfxFillingAboveHolder = nullptr;
  engine::Node* _blockObject = nullptr;
  std::vector<std::string> _triggers;
  int _remindGeneration = 0;
  bool _isFilled = false;
};

}  // namespace level_ui
