#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <boost/describe/class.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/json_fwd.h"
#include "engine/ordered_map.h"

namespace level {

/// The PVP values of an item. On the wire the members are "timeToNextMs", "pvpAmount",
/// "pvpPower", "pvpMaxPointsToFill", "pvpMatchPointsTable" and "pvpChainPointsTable".
struct MetaData {
  /// When the item can be used again, as Unix milliseconds; none: no cool-down.
  std::optional<std::int64_t> TimeToNextMs;
  /// How many the player holds; 0 is out of stock for a booster.
  int Amount = 0;
  float Attack = 0;
  int MaxPointsToFill = 0;
  /// Gauge points per match, keyed by the match's size as decimal text.
  engine::OrderedMap<std::string, int> MatchPointsTable;
  /// Gauge bonus per chain rank, keyed by the rank as decimal text.
  std::optional<engine::OrderedMap<std::string, float>> ChainCascadeBonusTable;
};
BOOST_DESCRIBE_STRUCT(MetaData, (),
                      (TimeToNextMs, Amount, Attack, MaxPointsToFill, MatchPointsTable,
                       ChainCascadeBonusTable))

struct ItemSkuData {
  /// The item's level or tier.
  int Level = 0;
};
BOOST_DESCRIBE_STRUCT(ItemSkuData, (), (Level))

/// The SKU behind an item.
struct RawItemData {
  std::string SkuId;
  ItemSkuData SkuData;
};
BOOST_DESCRIBE_STRUCT(RawItemData, (), (SkuId, SkuData))

/// One owned thing: a cat (by colour) or a booster.
struct InventoryItem {
  std::string Id;
  /// "cat", "basic-booster", "advanced-booster" or "special-booster".
  std::string Type;
  bool Seen = false;
  level::MetaData MetaData;
  double UnlockTimestamp = 0;
  RawItemData RawItem;
};
BOOST_DESCRIBE_STRUCT(InventoryItem, (), (Id, Type, Seen, MetaData, UnlockTimestamp, RawItem))

}  // namespace level

/// MetaData's members go by their wire names.
template <>
struct engine::json::Converter<level::MetaData> {
  static void Read(const nlohmann::ordered_json& json, level::MetaData& out);
  static nlohmann::ordered_json Write(const level::MetaData& value);
};
