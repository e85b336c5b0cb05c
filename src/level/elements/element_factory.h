#pragma once

#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "engine/json_fwd.h"

#include "level/elements/element_overlay.h"
#include "level/elements/map_element.h"

namespace level {

/// Makes the board item of a level-file record: the class chosen by "unit_id", then filled from
/// the same object ("tier", "color_id", "overlays" and the keys of its kind). A key that is
/// missing keeps the class's default; a value of the wrong type or out of range throws a JSON
/// error whose path names the key ("overlays[1].tier: expected an integer, found a string").
class MapElementFabricConverter {
 public:
  /// A new element of the kind; an id outside the file's table throws LevelFileError
  /// "Unknown id {0}" with the kind's name, or the number when it has none.
  static std::shared_ptr<MapElement> CreateFromID(int id);
  /// Null for a JSON null; otherwise the element made and filled from `record`.
  static std::shared_ptr<MapElement> Read(const nlohmann::ordered_json& record);
  /// Fills an element from a record's keys.
  static void Fill(MapElement& element, const nlohmann::ordered_json& record);
};

/// Makes an overlay of a level-file record: the class chosen by "id", then "tier", "color_id"
/// and the keys of its kind.
class ElementOverlayFabricConverter {
 public:
  /// A new overlay of the kind; an id outside the file's table throws LevelFileError.
  static std::shared_ptr<ElementOverlay> CreateFromID(int id);
  static std::shared_ptr<ElementOverlay> Read(const nlohmann::ordered_json& record);
  static void Fill(ElementOverlay& overlay, const nlohmann::ordered_json& record);
};

}  // namespace level

/// Members declared as elements or overlays are read through the converters above.
template <>
struct engine::json::Converter<std::shared_ptr<level::MapElement>> {
  static void Read(const nlohmann::ordered_json& json, std::shared_ptr<level::MapElement>& out);
};

template <>
struct engine::json::Converter<std::shared_ptr<level::ElementOverlay>> {
  static void Read(const nlohmann::ordered_json& json, std::shared_ptr<level::ElementOverlay>& out);
};
