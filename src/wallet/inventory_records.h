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
#include "level/economy/inventory_item.h"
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

// The item records (MetaData, ItemSkuData, RawItemData, InventoryItem) live with the level
// records, since a PVP match reads its players' items too.
using level::InventoryItem;
using level::ItemSkuData;
using level::MetaData;
using level::RawItemData;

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
