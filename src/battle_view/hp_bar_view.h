#pragma once

#include <string>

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
  void CreateHealBarVFX();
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

}  // namespace battle_view
