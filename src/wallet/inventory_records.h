#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>

#include <nlohmann/json_fwd.hpp>

#include "engine/json_fwd.h"
#include "engine/ordered_map.h"
#include "level/boosters/booster_type.h"
#include "level/elements/color_type.h"

namespace wallet {

/// The slots, item types, stored preference keys and defaults of the server inventory.
struct InventoryServiceConst {
  struct SlotType {
    static constexpr const char* Captain = "captain";
    static constexpr const char* Booster = "booster";
    static constexpr const char* BoosterSpecial = "special-booster";
  };
  struct ItemType {
    static constexpr const char* Cat = "cat";
    static constexpr const char* BoosterBasic = "basic-booster";
    static constexpr const char* BoosterAdvanced = "advanced-booster";
    static constexpr const char* BoosterSpecial = "special-booster";
  };
  struct PrefKey {
    static constexpr const char* Captain = "__inventory_equipped_captain";
    static constexpr const char* Booster = "__inventory_equipped_booster";
    static constexpr const char* BoosterSpecial = "__inventory_special_booster";
  };
  struct DefaultEquipment {
    static constexpr level::ColorType Captain = level::ColorType::Color1;
    static constexpr level::BoosterType Booster = level::BoosterType::RollingReinforcements;
    static constexpr level::BoosterType BoosterSpecial = level::BoosterType::ColorBomb;
  };
};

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
  /// One of InventoryServiceConst::ItemType.
  std::string Type;
  bool Seen = false;
  wallet::MetaData MetaData;
  double UnlockTimestamp = 0;
  RawItemData RawItem;
};
BOOST_DESCRIBE_STRUCT(InventoryItem, (), (Id, Type, Seen, MetaData, UnlockTimestamp, RawItem))

/// One equip slot.
struct InventorySlot {
  std::string Id;
  std::optional<std::string> EquippedItemId;
  std::vector<std::string> EquipableItemIds;
  std::vector<std::string> AllowedItemTypes;
  bool CanBeCleared = false;
  bool HasUnseenEquipableItems = false;

  /// "[id| A: types E: ids C: True H: False]", for logs.
  std::string ToString() const;
};
BOOST_DESCRIBE_STRUCT(InventorySlot, (),
                      (Id, EquippedItemId, EquipableItemIds, AllowedItemTypes, CanBeCleared,
                       HasUnseenEquipableItems))

struct GetItemsResponse {
  std::vector<InventoryItem> Items;
};
BOOST_DESCRIBE_STRUCT(GetItemsResponse, (), (Items))

struct GetSlotsResponse {
  engine::OrderedMap<std::string, InventorySlot> Slots;
  /// Not used.
  std::vector<std::string> UnknownSlotId;
};
BOOST_DESCRIBE_STRUCT(GetSlotsResponse, (), (Slots, UnknownSlotId))

enum class FetchingStatus { Pending = 0, Success = 1, Error = 2 };
BOOST_DESCRIBE_ENUM(FetchingStatus, Pending, Success, Error)

/// The answer of equip, clear and seen; the game does not read it.
struct EmptyResponse {
  wallet::FetchingStatus FetchingStatus = wallet::FetchingStatus::Pending;
};
BOOST_DESCRIBE_STRUCT(EmptyResponse, (), (FetchingStatus))

}  // namespace wallet

/// MetaData's members go by their wire names.
template <>
struct engine::json::Converter<wallet::MetaData> {
  static void Read(const nlohmann::ordered_json& json, wallet::MetaData& out);
  static nlohmann::ordered_json Write(const wallet::MetaData& value);
};
