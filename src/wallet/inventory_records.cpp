/*
 * Formats an equip slot as one line of log text; the currently equipped item is not part of it.
 */
#include "wallet/inventory_records.h"

#include <fmt/format.h>

#include "engine/json.h"

namespace wallet {

// Each list entry brings its own leading space: type "cat" and item "7" give "A:  cat E:  7".
std::string InventorySlot::ToString() const {
  const auto list = [](const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += " " + item;
    return text;
  };
  return fmt::format("[{0}| A: {1} E: {2} C: {3} H: {4}]", Id, list(AllowedItemTypes),
                     list(EquipableItemIds), CanBeCleared ? "True" : "False",
                     HasUnseenEquipableItems ? "True" : "False");
}

}  // namespace wallet
