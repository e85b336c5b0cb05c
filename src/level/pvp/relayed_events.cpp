/*
 * Rebuilds a move sent by the other client from its JSON text. EventDataConverter checks the
 * nesting, parses the text and chooses the event class by "EventDataType"; the small helpers check
 * each value's type and range. A wrong or missing required value throws JsonError, while an
 * unknown class gives a null event, so callers have to handle both. Absent optional members leave
 * the event's defaults.
 */
#include "level/pvp/relayed_events.h"

#include <spdlog/spdlog.h>

#include "engine/json.h"
#include "level/boosters/booster_item.h"
#include "level/file/json_depth.h"

namespace level {
namespace {

using engine::json::JsonError;

// The deepest record read here takes three levels: the event, its "TilePositions" list and a cell.
constexpr size_t kMaxNesting = 8;
using Json = engine::json::Value;

// For required members. The result refers into the object, so the parsed document must outlive it.
const Json& Member(const Json& object, std::string_view key) {
  const auto found = object.find(key);
  if (found == object.end()) throw JsonError("\"" + std::string(key) + "\" is missing");
  return *found;
}

int Int(const Json& value, std::string_view key) {
  if (!value.is_number_integer()) {
    throw JsonError("\"" + std::string(key) + "\" must be an integer");
  }
  // Read at 64 bits first, so 3000000000 is refused instead of wrapping to a negative number.
  const auto number = value.get<int64_t>();
  if (number < INT32_MIN || number > INT32_MAX) {
    throw JsonError("\"" + std::string(key) + "\" must be a 32-bit integer");
  }
  return static_cast<int>(number);
}

// An integer pair: only "x" and "y" are read.
GridCell Cell(const Json& value, std::string_view key) {
  // A missing coordinate keeps the default of GridCell: {"x": 3} sets X alone.
  if (!value.is_object()) throw JsonError("\"" + std::string(key) + "\" must be an {x, y} pair");
  GridCell cell;
  if (value.contains("x")) cell.X = Int(value["x"], "x");
  if (value.contains("y")) cell.Y = Int(value["y"], "y");
  return cell;
}

// Both base properties are optional, but one that is present with the wrong type rejects the whole
// event.
void ReadBase(const Json& json, core::EventData& event) {
  if (json.contains("IsLocalEvent")) {
    if (!json["IsLocalEvent"].is_boolean())
      throw JsonError("\"IsLocalEvent\" must be true or false");
    event.IsLocalEvent = json["IsLocalEvent"].get<bool>();
  }
  if (json.contains("SequentialId")) event.SequentialId = Int(json["SequentialId"], "SequentialId");
}

}  // namespace

std::shared_ptr<BoosterItem> BoosterItemConverter::Create(BoosterType type) {
  return BoosterFactory::Create(type);
}

// Reads an item on its own. Only "Type" counts, and the item is built anew from that kind.
std::shared_ptr<BoosterItem> BoosterItemConverter::Read(std::string_view itemJson) {
  engine::json::Json parsed = engine::json::Parse(itemJson);
  const Json& item = parsed;
  if (!item.is_object()) throw JsonError("a booster item must be an object");
  return Create(static_cast<BoosterType>(Int(Member(item, "Type"), "Type")));
}

std::shared_ptr<core::EventData> EventDataConverter::Read(std::string_view text,
                                                          const BoosterItemFactory& boosters) {
  // A relayed move is a few flat records; anything nested deeper comes from no client.
  if (JsonNestingDepth(text) > kMaxNesting) throw JsonError("a relayed event nests too deep");
  // Parsed only after the depth check on the raw text, so text nested too deep never reaches the
  // parser.
  engine::json::Json parsed = engine::json::Parse(text);
  const Json& json = parsed;
  if (!json.is_object()) throw JsonError("a relayed event must be an object");
  const Json& type = Member(json, "EventDataType");
  if (!type.is_string()) throw JsonError("\"EventDataType\" must be a text");
  const auto name = type.get<std::string>();
  if (name == "ValidSwipeStartEvent") {
    auto event = std::make_shared<ValidSwipeStartEvent>();
    ReadBase(json, *event);
    if (json.contains("MapIndex")) event->MapIndex = Cell(json["MapIndex"], "MapIndex");
    if (json.contains("Direction")) event->Direction = Cell(json["Direction"], "Direction");
    return event;
  }
  if (name == "PVPBoosterStartedUsingEvent") {
    auto event = std::make_shared<PVPBoosterStartedUsingEvent>();
    ReadBase(json, *event);
    // Null and absent both leave the list empty.
    if (json.contains("TilePositions") && !json["TilePositions"].is_null()) {
      const Json& cells = json["TilePositions"];
      if (!cells.is_array()) throw JsonError("\"TilePositions\" must be a list");
      // Cells keep their order; one malformed cell throws and discards the event.
      for (const Json& cell : cells) event->TilePositions.push_back(Cell(cell, "TilePositions"));
    }
    if (json.contains("BoosterItem") && !json["BoosterItem"].is_null()) {
      const Json& item = json["BoosterItem"];
      if (!item.is_object()) throw JsonError("\"BoosterItem\" must be an object");
      const auto kind = static_cast<BoosterType>(Int(Member(item, "Type"), "Type"));
      // Tested only when an item is present, so swipes and booster events without an item can be
      // read with no factory bound.
      if (!boosters) throw JsonError("no booster factory is bound");
      event->BoosterItem = boosters(kind);
    }
    return event;
  }
  // Any other class carries no move: the message is dropped, not delivered half-read.
  spdlog::error("EventDataConverter - Couldn't deserialize EventData object.");
  return nullptr;
}

}  // namespace level
