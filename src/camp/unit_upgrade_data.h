#pragma once

#include <cstdint>

#include "level/elements/color_type.h"

namespace camp {

/// One unit colour's upgrade as the camp's unit views pass it around: the colour, its tier now,
/// what the next tier costs and how much harder it hits. Fixed once made.
class UnitUpgradeData {
 public:
  UnitUpgradeData(level::ColorType unitColor, int32_t currentLevel, int32_t cost,
                  int32_t damageDiff)
      : _unitColor(unitColor), _currentLevel(currentLevel), _cost(cost), _damageDiff(damageDiff) {}

  level::ColorType UnitColor() const { return _unitColor; }
  int32_t CurrentLevel() const { return _currentLevel; }
  int32_t Cost() const { return _cost; }
  int32_t DamageDiff() const { return _damageDiff; }

 private:
  level::ColorType _unitColor;
  int32_t _currentLevel;
  int32_t _cost;
  int32_t _damageDiff;
};

}  // namespace camp
