#pragma once

#include <string>
#include <vector>

#include "battle_view/base_view.h"

namespace engine {
class Image;
}

namespace battle_view {

/// Base of every unit, enemy and boss view: its colour, the attack and hit entry points (which do
/// nothing here), and the pointer handlers that report board input for its cell.
class UnitView : public BaseView, public IUnitView, public IAtackable, public IDamageable {
 public:
  explicit UnitView(std::string name = "UnitView", level::ElementType unitType = {});

  level::ElementType UnitType() const override { return _unitType; }
  level::ColorType ElementColor() const override { return _elementColor; }

  /// The x and y of the view's world position.
  glm::vec2 DamagePosition() const override;
  void StartAttack(float time) override { (void)time; }
  void StartAttack(glm::vec2 target, float time, float scale) override;
  void StartPowerTileAttack(glm::vec2 target, float time, float scale) override;
  void GetDamage(float percent, int damage, bool isCrit, const level::Tile* damager) override;

  /// Stores the colour and shows its entry of `Sprites` (colours are 1 to 6).
  virtual void SetColor(level::ColorType color);
  /// The hide flash of a unit leaving the board, at `position`.
  virtual void CreateHideVFX(glm::vec3 position);

  void SetRenderState(bool isActive) override;
  void SetLayerAndOrder(const std::string& layer, int order) override;
  /// Resting units draw on the elements layer.
  void SetInitialLayerAndOrder() override { SetLayerAndOrder(layers::kElements, 0); }

  /// One sprite path per colour index.
  std::vector<std::string> Sprites;
  /// The picture that shows the unit; the first picture below the view when not set.
  engine::Image* Renderer();
  void SetRenderer(engine::Image* renderer) { _renderer = renderer; }

 protected:
  bool OnPointerClick(const engine::PointerEvent& event) override;
  bool OnPointerEnter(const engine::PointerEvent& event) override;
  bool OnPointerDown(const engine::PointerEvent& event) override;
  bool OnPointerUp(const engine::PointerEvent& event) override;
  /// Reports a swipe from this unit's cell (the drag views' OnSwiped).
  void Swiped(level::GridCell direction);

  level::ColorType _elementColor = level::ColorType::None;
  level::ElementType _unitType;

 private:
  engine::Image* _renderer = nullptr;
};

}  // namespace battle_view
