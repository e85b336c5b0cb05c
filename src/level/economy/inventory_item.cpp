/*
 * Maps the PVP values of an item to and from JSON under wire names that differ from the member
 * names. Both directions use the same key constants, so they cannot drift apart. Reading tolerates
 * missing members, while writing puts out all six.
 */
#include "level/economy/inventory_item.h"

#include "engine/json.h"

namespace {

constexpr const char* kTimeToNext = "timeToNextMs";
constexpr const char* kAmount = "pvpAmount";
constexpr const char* kPower = "pvpPower";
constexpr const char* kMaxPoints = "pvpMaxPointsToFill";
constexpr const char* kMatchPoints = "pvpMatchPointsTable";
constexpr const char* kChainPoints = "pvpChainPointsTable";

// An absent key leaves `out` as the caller had it. A failed read is rethrown with the key added,
// so the error tells which member was bad.
template <class T>
void InventoryItemReadMember(const nlohmann::ordered_json& json, const char* key, T& out) {
  auto found = json.find(key);
  if (found == json.end()) return;
  try {
    engine::json::Read(*found, out);
  } catch (engine::json::JsonError& error) {
    error.PrependMember(key);
    throw;
  }
}

}  // namespace

void engine::json::Converter<level::MetaData>::Read(const nlohmann::ordered_json& json,
                                                    level::MetaData& out) {
  // Null resets all members to their defaults, unlike an empty object, which changes none.
  if (json.is_null()) {
    out = {};
    return;
  }
  // Without this check an array or number would pass as an object without members, because find()
  // on a non-object returns end().
  if (!json.is_object()) throw JsonError("expected an object");
  InventoryItemReadMember(json, kTimeToNext, out.TimeToNextMs);
  InventoryItemReadMember(json, kAmount, out.Amount);
  InventoryItemReadMember(json, kPower, out.Attack);
  InventoryItemReadMember(json, kMaxPoints, out.MaxPointsToFill);
  InventoryItemReadMember(json, kMatchPoints, out.MatchPointsTable);
  InventoryItemReadMember(json, kChainPoints, out.ChainCascadeBonusTable);
}

nlohmann::ordered_json engine::json::Converter<level::MetaData>::Write(
    const level::MetaData& value) {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json[kTimeToNext] = engine::json::Write(value.TimeToNextMs);
  json[kAmount] = value.Amount;
  json[kPower] = engine::json::Write(value.Attack);
  json[kMaxPoints] = value.MaxPointsToFill;
  json[kMatchPoints] = engine::json::Write(value.MatchPointsTable);
  json[kChainPoints] = engine::json::Write(value.ChainCascadeBonusTable);
  return json;
}
