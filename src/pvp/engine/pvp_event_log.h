#pragma once

// How a match's components write a bus event to the client log: one line of JSON, so that a
// disputed total or turn can be traced. Included only by the components that log.

#include "engine/json.h"

namespace core {
class EventData;
}
namespace level {
class Tile;
}
namespace battle {
class UnitMatchedEventData;
}

namespace pvp {

/// The start of an event's line: the bus's three base properties, "EventDataType" first, then
/// "IsLocalEvent" and "SequentialId"; the event's own fields follow.
engine::json::Value EventLogBase(const core::EventData& event);

/// A board object by its cell, [x, y]; null for none.
engine::json::Value EventLogCell(const level::Tile* tile);

/// A matched figure's own fields: "Count", "UnitType" and its "CenterTile".
void EventLogFields(engine::json::Value& json, const battle::UnitMatchedEventData& event);

}  // namespace pvp
