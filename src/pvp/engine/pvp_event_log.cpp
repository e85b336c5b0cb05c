/*
 * Builds the JSON of a logged bus event in two steps: a base object is made first, then the
 * event's own fields are added to it in place.
 */
#include "pvp/engine/pvp_event_log.h"

#include "battle/attacks/attack_events.h"
#include "core/event_data.h"
#include "level/elements/enum_names.h"
#include "level/tiles/tile.h"

namespace pvp {

engine::json::Value EventLogBase(const core::EventData& event) {
  engine::json::Value json = engine::json::Value::object();
  json["EventDataType"] = event.EventDataType();
  json["IsLocalEvent"] = event.IsLocalEvent;
  json["SequentialId"] = event.SequentialId;
  return json;
}

// The tile's matrix index is written X first: X 3, Y 5 gives [3,5].
engine::json::Value EventLogCell(const level::Tile* tile) {
  if (!tile) return nullptr;
  return engine::json::Value::array({tile->IndexInMatrix.X, tile->IndexInMatrix.Y});
}

void EventLogFields(engine::json::Value& json, const battle::UnitMatchedEventData& event) {
  json["Count"] = event.Count;
  json["UnitType"] = level::NameOrNumber(event.UnitType);
  json["CenterTile"] = EventLogCell(event.CenterTile);
}

}  // namespace pvp
