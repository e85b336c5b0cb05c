#pragma once

#include <memory>
#include <vector>

#include "level/elements/color_type.h"
#include "level/elements/element_type.h"
#include "level/model/feature_data.h"

namespace level {
class Enemy;
class IView;
}  // namespace level

namespace battle {

/// The one factory of board item data.
class ItemGenerator {
 public:
  /// A new T of the colour, initialised.
  template <class T>
  static std::shared_ptr<T> GenerateUnit(level::ColorType elementColor) {
    auto unit = std::make_shared<T>();
    unit->SetColorType(elementColor);
    unit->Initialize();
    return unit;
  }
  template <class T>
  static std::shared_ptr<T> GetUnitData(level::ColorType elementColor) {
    return GenerateUnit<T>(elementColor);
  }

  /// A new enemy of the kind, colourless; kinds that cannot be spawned during play throw
  /// std::logic_error "not implemented".
  static std::shared_ptr<level::Enemy> GenerateEnemy(level::ElementType elementType);

  /// One weighted colour of the table's standard-unit entries: one float draw in [0, total] on
  /// the battle generator; the first entry whose running sum reaches the roll, else the last.
  /// `None` when the table holds no standard unit.
  static level::ColorType GetRandomColor(const std::vector<level::UnitRandomizeData>& table);

  /// Returns a board view to the board's pool. Nothing for null, for a view that no pool made, or
  /// without a pool; a view returned twice is filed once.
  static void DestroyItemView(level::IView* view);
};

}  // namespace battle
