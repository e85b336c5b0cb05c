#pragma once

#include <vector>

#include "battle_view/base_view.h"
#include "engine/task.h"

namespace engine {
class Image;
class Trail;
}  // namespace engine

namespace battle_view {

/// A projectile thrown from an attacker to a target, stepped frame by frame, and back in the pool
/// 0.2 s after it lands.
class Bullet : public BaseView {
 public:
  static constexpr double kLingerSeconds = 0.2;

  explicit Bullet(std::string name = "Bullet");

  /// Flies to `target` (board coordinates) over `time` seconds of game time.
  void Throw(glm::vec3 target, float time);

  void SwitchOn() override {}
  void SwitchOff() override { ++_flight; }

 protected:
  virtual engine::Task<> MoveTo(glm::vec3 target, float time);
  /// Called 0.2 s after landing: back to the pool.
  virtual void EndMoveAction();
  /// Called each step with the distance risen from the start.
  virtual void OnStep(float risen) { (void)risen; }
  virtual void OnFlightStart() {}

  /// Bumped at each switch-off, so that a flight of an earlier use stops.
  int _flight = 0;
};

/// Throws the plain shot ("Bullets/bullet" of the "Action" folder) from `from` to `target` over
/// `time` seconds: what ranged units and enemies fire. Nothing without a board pool.
void ThrowPlainBullet(glm::vec3 from, glm::vec2 target, float time);

/// The arrow-rain arrow: its trails stop once it has risen 10.5 units; it flies on.
class ArrowRainBullet : public Bullet {
 public:
  static constexpr float kTrailRise = 10.5f;
  using Bullet::Bullet;

 protected:
  void OnFlightStart() override;
  void OnStep(float risen) override;

 private:
  std::vector<engine::Trail*> _hiddenTrails;
  bool _isEmmiting = false;
};

/// A boss's shot: it leaves a spawn flash where it ends.
class BossBullet : public Bullet {
 public:
  using Bullet::Bullet;
  void SwitchOff() override;
};

/// The shot that turns a unit into a fireworks barrel.
class SpawnModifierBullet : public Bullet {
 public:
  using Bullet::Bullet;
  void SwitchOff() override;
};

/// A shot drawn in the colour of the unit that fires it.
class ComboBullet : public Bullet {
 public:
  using Bullet::Bullet;
  /// One sprite per colour, index 0 unused (colours are 1 to 6).
  std::vector<std::string> Sprites;
  virtual void SetColor(level::ColorType color);
};

/// The lightning bolt stays where it arrived; its owner releases it.
class LightningBoltBullet : public Bullet {
 public:
  using Bullet::Bullet;

 protected:
  void EndMoveAction() override {}
};

/// The coins that fly off the thief when it is hit: they play, then go back after 1 s.
class ThiefGoldView : public BaseView {
 public:
  static constexpr double kShowSeconds = 1;
  using BaseView::BaseView;
  void SwitchOn() override;
  void SwitchOff() override {}
};

}  // namespace battle_view
