#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "level/elements/color_type.h"
#include "level/elements/element_overlay_type.h"
#include "level/elements/element_type.h"
#include "level/elements/enum_names.h"
#include "level/elements/map_element.h"
#include "level/elements/obstacles.h"
#include "level/elements/standard_element.h"
#include "level/model/feature_data.h"
#include "level/tiles/barricade.h"

namespace level {
class ElementOverlay;
class Enemy;
class IView;
}  // namespace level

namespace battle_view {
class IView;
}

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
  /// A new unit of a kind that spawns during play: a standard unit or a firework. Any other kind
  /// throws std::invalid_argument "Unsupported type for spawn <kind>".
  template <class T = level::MapElement>
  static std::shared_ptr<T> GetUnitDataByType(level::ElementType elementType,
                                              level::ColorType elementColor) {
    if (elementType == level::ElementType::Standard) {
      return GenerateUnit<level::StandardElement>(elementColor);
    }
    if (elementType == level::ElementType::Fireworks) {
      return GenerateUnit<level::FireworksElement>(elementColor);
    }
    throw std::invalid_argument("Unsupported type for spawn " + level::NameOrNumber(elementType));
  }

  /// A new enemy of the kind, colourless; kinds that cannot be spawned during play throw
  /// std::logic_error "not implemented".
  static std::shared_ptr<level::Enemy> GenerateEnemy(level::ElementType elementType);

  /// A barricade (0) or a mountain (1) on a vertical or horizontal edge, initialised; other kinds
  /// throw std::logic_error "not implemented".
  static std::shared_ptr<level::Mountain> GenerateBarricade(level::BarricadeType barricade,
                                                            bool isVertical);
  /// A new overlay of the kind and tier, initialised (its starting health set). Only a box keeps
  /// the colour; kinds that are never made during play throw std::logic_error "not implemented".
  static std::shared_ptr<level::ElementOverlay> GenerateOverlay(level::ElementOverlayType type,
                                                                int tier,
                                                                level::ColorType colorType);

  /// The view for a board item: a released one of its template's file name, made visible again,
  /// or a new one; switched on or off as asked. Null when no board pool is up or the template is
  /// unknown (logged once as "<name> in absence").
  static battle_view::IView* GetOrCreateItemView(const level::IPrefable& item,
                                                 bool isActiveAtStart);
  static battle_view::IView* GetOrCreateItemView(std::string_view prefabPath, bool isActiveAtStart);
  /// "Prefabs/GameField/<folder>/<id>" of an item.
  static std::string TemplatePathOf(const level::IPrefable& item);

  /// One weighted colour of the table's standard-unit entries: one float draw in [0, total] on
  /// the battle generator; the first entry whose running sum reaches the roll, else the last.
  /// `None` when the table holds no standard unit.
  static level::ColorType GetRandomColor(const std::vector<level::UnitRandomizeData>& table);

  /// Returns a board view to the board's pool. Nothing for null, for a view that no pool made, or
  /// without a pool; a view returned twice is filed once.
  static void DestroyItemView(level::IView* view);
};

}  // namespace battle
