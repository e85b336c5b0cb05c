#pragma once

#include <string>
#include <vector>

#include "battle_view/simple_overlay_view.h"
#include "engine/task.h"
#include "engine/tween.h"

namespace engine {
class Image;
}

namespace battle_view {

/// The bar over a damaged enemy, obstacle or zone.
class IHealthBar {
 public:
  /// Moves the bar to `to` (0 to 1) and shows `damage` as a floating number.
  virtual void ApplyValue(float to, int damage, bool isCrit, const level::Tile* damager) = 0;
  virtual void SetShieldActive(bool isActive) = 0;

 protected:
  ~IHealthBar() = default;
};

/// The name of the floating number for a hit: by splash, boost, power tile and crit.
std::string DamageTextTemplate(const level::Tile* damager, bool isCrit);

/// One slider with a 0.4 s tween, hidden once it is full again. Numbers of a quick series of hits
/// come 150 ms apart.
class HpBarView : public SimpleOverlayView, public IHealthBar {
 public:
  static constexpr double kTweenSeconds = 0.4;
  static constexpr int kNumberSpacingMs = 150;
  static constexpr int kSplashDelayMs = 200;

  explicit HpBarView(std::string name = "HpBar");

  /// A boxed bool: true for a unit or enemy bar, false for an object bar. Full, default back.
  void Initialize(const std::any& data) override;
  void ApplyValue(float to, int damage, bool isCrit, const level::Tile* damager) override;
  void SetShieldActive(bool isActive) override;
  /// Sets the bar at once; a full bar hides.
  void SetCurrentValue(float value);
  /// Stretches the bar over `cells` cells (a horizontal log).
  void SetWidthInCells(float cells);
  void SwitchOff() override;

  float Value() const { return _value; }
  bool IsShieldShown() const { return _shielded; }

 private:
  void Show(float value);
  engine::Task<> ShowActionText(int damage, int delayMs, bool isCrit, const level::Tile* damager);

  engine::Image* _backImage = nullptr;
  engine::Image* _fillImage = nullptr;
  engine::Node* _shieldObj = nullptr;
  float _value = 1;
  bool _unitsBar = true;
  bool _shielded = false;
  int _countOfCreatedHp = 0;
  engine::Tween _tweener;
};

/// A boss's bar for two lives of health: in Double the second slider holds the first half of the
/// health and the first slider the rest.
class DoubleHpBar : public SimpleOverlayView, public IHealthBar {
 public:
  enum class BarState { Single = 0, Double = 1 };
  static constexpr float kLerpStart = 0.01f;
  static constexpr float kLerpStep = 0.04f;
  static constexpr int kLerpStepMs = 10;
  static constexpr int kLerpRestMs = 250;

  explicit DoubleHpBar(std::string name = "DoubleHpBar", BarState state = BarState::Single);

  void SetCurrentBarState(BarState state);
  void SwitchState(BarState state);
  void ApplyValue(float to, int damage, bool isCrit, const level::Tile* damager) override;
  void SetShieldActive(bool) override {}
  void SwitchOn() override { SwitchState(_currentBarState); }

  float FirstValue() const { return _firstValue; }
  float SecondValue() const { return _secondValue; }
  bool SecondShown() const;

 private:
  /// Which slider a lerp moves.
  enum class Slider { First, Second };
  engine::Task<> HealthLerp(float to, Slider slider);
  engine::Task<> ShowActionText(int damage, int delayMs, bool isCrit, const level::Tile* damager);
  void SetSlider(Slider slider, float value);

  engine::Image* _firstSlider = nullptr;
  engine::Image* _secondSlider = nullptr;
  float _firstValue = 1;
  float _secondValue = 1;
  BarState _currentBarState;
  int _countOfCreatedHp = 0;
};

/// A row of segments, one per point of health; health beyond the row laps over it in the second
/// sprite.
class SegmentedHpBarView : public SimpleOverlayView, public IHealthBar {
 public:
  explicit SegmentedHpBarView(std::string name = "HpBarSegmented", int segments = 5);
  void ApplyHealth(int health);
  void ApplyValue(float, int, bool, const level::Tile*) override {}
  void SetShieldActive(bool) override {}

  std::string _segmSprite1;
  std::string _segmSprite2;
  const std::vector<engine::Image*>& Segments() const { return _segments; }
  /// Which sprite a segment shows: 1 or 2, 0 when it is off.
  int SegmentLap(std::size_t index) const { return _laps.at(index); }

 private:
  std::vector<engine::Image*> _segments;
  std::vector<int> _laps;
};

}  // namespace battle_view
