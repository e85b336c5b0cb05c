#pragma once

#include <memory>
#include <vector>

#include "battle/loop/state_component.h"
#include "level/model/level_interfaces.h"

namespace battle {

/// The poison of the enemies' turn. Every item of the stage with a poisoned overlay takes 10
/// forced damage, and every unit with a poisoned weapon has one turn less of it; each overlay goes
/// with its view when its turns run out. Items brought to 0 lose their views 500 ms apart, and a
/// turn that found anything poisoned continues with a refill.
class PoisonTurnComponent : public BaseComponent {
 public:
  static constexpr int DamageValue = 10;
  /// Between the removals of the views of items that the poison killed.
  static constexpr int Timer = 500;
  /// The pause at the end of every pass.
  static constexpr int kEndWaitMilliseconds = 200;

  explicit PoisonTurnComponent(level::IStageMap& stageMap);
  engine::Task<> Run() override;

 private:
  void CheckLayers();
  void DecreasePoisonWeaponOverlay();
  void MakePoisonDamage();

  level::IStageMap& _stageMap;
  std::vector<int> _deadViews;
  std::vector<std::shared_ptr<level::MapElement>> _poisonedElements;
  std::vector<std::shared_ptr<level::MapElement>> _poisonWeaponElements;
};

}  // namespace battle
