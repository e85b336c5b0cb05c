#pragma once

#include <string>

#include "battle_view/base_view.h"

namespace battle_view {

/// Base of every overlay, zone and bar: it sits inside the item or tile view that carries it
/// (SetPosition is local), plays its death sound when it is switched off, and passes touches on
/// to the board as if its cell were touched.
class SimpleOverlayView : public BaseView, public IOverlayView {
 public:
  explicit SimpleOverlayView(std::string name = "Overlay");

  /// The sound played when the overlay leaves; none here.
  virtual std::string DeathSound() const { return {}; }
  void SetEffectLevel(int level) override { (void)level; }
  virtual void SetEffectHealth(float health) { (void)health; }
  void RemoveEffect(int level) override { (void)level; }
  virtual void DeathSFX();

  /// Places the overlay within its carrier.
  void SetPosition(glm::vec3 target) override { engine::Node::SetPosition(target); }
  void SwitchOn() override {}
  void SwitchOff() override { DeathSFX(); }

  /// The cell a touch on the overlay stands for: that of the view carrying it, which follows its
  /// item as it moves; its own for an overlay that no view carries.
  level::GridCell TouchedCell() const;

 protected:
  bool OnPointerClick(const engine::PointerEvent& event) override;
  bool OnPointerEnter(const engine::PointerEvent& event) override;
  bool OnPointerDown(const engine::PointerEvent& event) override;
  bool OnPointerUp(const engine::PointerEvent& event) override;
};

}  // namespace battle_view
