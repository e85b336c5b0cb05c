// The inventory service: the player's PVP cats and boosters and the three equip slots.
#include <set>

#include "backend/services.h"

#include <cctype>

namespace backend {
namespace {

// Keeps each player's items and equip slots in two tables filled from the "inventory" rules, and
// answers the inventory routes from them. The route handlers, and the functions that credit, sync
// and read the inventory for other code, call InventorySeed first, so their later statements can
// count on the player's rows. Rows hold what differs per player and rules hold the fixed values;
// the stock number joins the two. Levels arrive from the uploaded profile, amounts through
// credits.
const std::string kInventoryRoot = "/qel-inventory-service/public/inventory";
constexpr std::int64_t kSuccess = 1;  // fetchingStatus Success
/// Far above the last tier of any cat or booster.
constexpr std::int64_t kMaxItemLevel = 1000;

// Derived from the stock number alone, "4500401" giving "item-4500401", so seeding again meets the
// same primary key and inserts nothing twice.
std::string ItemId(const std::string& skuId) { return "item-" + skuId; }

/// Gives the player every item and slot of the rules that it does not hold yet.
void InventorySeed(Services& services, std::int64_t userId) {
  const Json& rules = services.Rule.Get("inventory");
  for (const Json& item : Items(rules, "items")) {
    const std::string sku = item.value("skuId", "");
    // OR IGNORE leaves an existing row's level, amount and seen flag alone, which is why this can
    // run on each request. An item added to the rules reaches an existing player at the next call.
    // New rows start unseen at level 1, with time_to_next left NULL.
    services.Db.Run(
        "INSERT OR IGNORE INTO inventory_items (user_id, item_id, sku_id, type, seen, unlock_ts,"
        " level, amount) VALUES (?, ?, ?, ?, 0, ?, 1, ?)",
        {userId, ItemId(sku), sku, item.value("type", ""), services.Time.NowMs(),
         item.value("pvpAmount", 0)});
  }
  for (const Json& slot : Items(rules, "slots")) {
    // The rules name the equipped item by stock number, so it is turned into an item id; a slot
    // without one starts as NULL, meaning empty.
    Database::Value equipped = nullptr;
    if (slot.contains("equipped")) equipped = ItemId(slot.value("equipped", ""));
    services.Db.Run(
        "INSERT OR IGNORE INTO inventory_slots (user_id, slot_id, equipped_item_id)"
        " VALUES (?, ?, ?)",
        {userId, slot.value("id", ""), equipped});
  }
}

// The result points into `rules` and is valid no longer than that document. Null means that no
// rule has this stock number, which callers must expect.
const Json* RuleItem(const Json& rules, const std::string& skuId) {
  for (const Json& item : Items(rules, "items")) {
    if (item.value("skuId", "") == skuId) return &item;
  }
  return nullptr;
}

const Json* RuleSlot(const Json& rules, const std::string& slotId) {
  for (const Json& slot : Items(rules, "slots")) {
    if (slot.value("id", "") == slotId) return &slot;
  }
  return nullptr;
}

Json ItemBody(Services& services, const Database::Row& row) {
  // Columns: item_id, sku_id, type, seen, unlock_ts, level, amount, time_to_next.
  const std::string sku = AsText(row[1]);
  // A stored row can outlast its rule; the item is then still sent, with zeros and an empty table
  // in place of the rule's values.
  const Json* rule = RuleItem(services.Rule.Get("inventory"), sku);
  Json metadata = Json::object();
  // The stored instant goes out, not the time left: at 5000 a stored 8000 is sent as 8000, and
  // from 8000 on the member is omitted.
  if (!IsNull(row[7]) && AsInt(row[7]) > services.Time.NowMs()) {
    metadata["timeToNextMs"] = AsInt(row[7]);  // Unix milliseconds
  }
  metadata["pvpAmount"] = AsInt(row[6]);
  metadata["pvpPower"] = rule ? rule->value("pvpPower", 0.0) : 0.0;
  metadata["pvpMaxPointsToFill"] = rule ? rule->value("pvpMaxPointsToFill", 0) : 0;
  metadata["pvpMatchPointsTable"] =
      rule ? rule->value("pvpMatchPointsTable", Json::object()) : Json::object();
  // Unlike the match table, this one is left out when the rule has none, not sent empty.
  if (rule && rule->contains("pvpChainPointsTable")) {
    metadata["pvpChainPointsTable"] = (*rule)["pvpChainPointsTable"];
  }
  return Json{{"id", AsText(row[0])},
              {"type", AsText(row[2])},
              {"seen", AsInt(row[3]) != 0},
              {"metadata", metadata},
              {"unlockTimestamp", static_cast<double>(AsInt(row[4]))},
              {"rawItem", {{"skuId", sku}, {"skuData", {{"level", AsInt(row[5])}}}}}};
}

// ItemBody and the routes read these columns by position, so a change of order here must be made
// there too. Sorting by rowid keeps the items in the order they were seeded.
std::vector<Database::Row> ItemRows(Services& services, std::int64_t userId) {
  return services.Db.Query(
      "SELECT item_id, sku_id, type, seen, unlock_ts, level, amount, time_to_next"
      " FROM inventory_items WHERE user_id = ? ORDER BY rowid",
      {userId});
}

/// The slot `slotId` of the player, or a 404.
const Json& RequireSlot(Services& services, const std::string& slotId) {
  const Json* slot = RuleSlot(services.Rule.Get("inventory"), slotId);
  if (!slot) throw ApiError(404, 404, "No such slot");
  return *slot;
}

Json Done() { return Json{{"fetchingStatus", kSuccess}}; }

/// A member of `object` by name, ignoring case; null when absent.
const Json* Member(const Json& object, std::string_view name) {
  // Entries of an uploaded document can be of any type, so a value that is no object simply has no
  // members.
  if (!object.is_object()) return nullptr;
  for (const auto& [key, value] : object.items()) {
    if (key.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < key.size() && same; ++i) {
      // std::tolower is undefined for negative values, which a byte above 127 would be where char
      // is signed; hence the casts.
      same = std::tolower(static_cast<unsigned char>(key[i])) ==
             std::tolower(static_cast<unsigned char>(name[i]));
    }
    if (same) return &value;
  }
  return nullptr;
}

/// The largest number a colour or booster key may give: the item's stock number is its table's
/// base plus it, and any number past the table's few hundred names no item at all.
constexpr std::int64_t kMaxKeyNumber = 9999;

/// A colour or booster key of the profile: its number, or its name among `names`; none for a key
/// that is neither (or a number outside what can name an item).
std::optional<std::int64_t> KeyNumber(const std::string& key,
                                      const std::vector<std::pair<std::string, int>>& names) {
  // Names are tried before numbers, so among the colours both "Color3" and "3" give 3.
  for (const auto& [name, number] : names) {
    if (key == name) return number;
  }
  // ParseInt reports a bad number by throwing. Here that is an ordinary case: the key is skipped
  // and the rest of the profile still counts.
  try {
    const std::int64_t number = ParseInt(key, "key");
    if (number < 0 || number > kMaxKeyNumber) return std::nullopt;
    return number;
  } catch (const ApiError&) {
    return std::nullopt;
  }
}

// Added to the base 4500400 used by SyncInventoryLevels: Color1 is item 4500401.
const std::vector<std::pair<std::string, int>> kColors = {
    {"Color1", 1}, {"Color2", 2}, {"Color3", 3}, {"Color4", 4}, {"Color5", 5}, {"Color6", 6}};
// Added to the base 4500000: ColorBomb is item 4500006 and RollingReinforcements 4500113.
const std::vector<std::pair<std::string, int>> kBoosters = {
    {"ColorBomb", 6},          {"LeaderGang", 101},           {"ArrowsRain", 102},
    {"ManaBoost", 103},        {"ChainLightning", 104},       {"BarrelBarrage", 111},
    {"SurpriseSkirmish", 112}, {"RollingReinforcements", 113}};

// Copies the "Tier" of each entry in `table` to the level of the item it names. With base 4500400,
// {"Color2": {"Tier": 7}} sets item 4500402 to level 7. A null table is accepted, so callers can
// pass on the result of Member unchecked.
void SetLevels(Services& services, std::int64_t userId, const Json* table, std::int64_t skuBase,
               const std::vector<std::pair<std::string, int>>& names) {
  if (!table || !table->is_object()) return;
  // Only the player's items are updated: a document may name thousands of keys, and a write for
  // each held every other request for seconds.
  std::set<std::string> held;
  for (const auto& row :
       services.Db.Query("SELECT sku_id FROM inventory_items WHERE user_id = ?", {userId})) {
    held.insert(AsText(row[0]));
  }
  for (const auto& [key, entry] : table->items()) {
    const std::optional<std::int64_t> number = KeyNumber(key, names);
    const Json* tier = Member(entry, "Tier");
    // The uploaded profile is the player's own; a tier outside what any item can reach is not
    // taken into the inventory.
    if (!number || !tier || !IsIntegerIn(*tier, 0, kMaxItemLevel)) continue;
    const std::string sku = std::to_string(skuBase + *number);
    if (held.count(sku) == 0) continue;
    // The tier replaces the level even when it is lower. If two keys name one item, such as
    // "Color1" and "1", the later one in the table's order wins.
    services.Db.Run("UPDATE inventory_items SET level = ? WHERE user_id = ? AND sku_id = ?",
                    {tier->get<std::int64_t>(), userId, sku});
  }
}

}  // namespace

// Adds `amount`, which may be negative, and stops at zero: 3 held and -5 credited leaves 0. A
// stock number the player has no row for changes nothing and raises no error.
void CreditInventoryItem(Services& services, std::int64_t userId, const std::string& skuId,
                         std::int64_t amount) {
  InventorySeed(services, userId);
  services.Db.Run(
      "UPDATE inventory_items SET amount = MAX(0, amount + ?) WHERE user_id = ? AND sku_id = ?",
      {amount, userId, skuId});
}

Json PVPInventoryOf(Services& services, std::int64_t userId) {
  InventorySeed(services, userId);
  // The game equips these when the player has chosen nothing.
  const std::vector<std::pair<std::string, std::string>> kDefaults = {
      {"captain", "4500401"}, {"booster", "4500113"}, {"special-booster", "4500006"}};
  const std::vector<Database::Row> rows = ItemRows(services, userId);
  // Gives a JSON null for a stock number the player does not hold; the slots below test for it.
  const auto itemOfSku = [&](const std::string& sku) -> Json {
    for (const Database::Row& row : rows) {
      if (AsText(row[1]) == sku) return ItemBody(services, row);
    }
    return nullptr;
  };
  Json slots = Json::object();
  for (const auto& [slotId, fallback] : kDefaults) {
    // The join yields no row both for an empty slot and for an equipped id the player has no item
    // for, so both cases lead to the fallback.
    const auto equipped = services.Db.Query(
        "SELECT i.sku_id FROM inventory_slots s JOIN inventory_items i ON i.user_id = s.user_id"
        " AND i.item_id = s.equipped_item_id WHERE s.user_id = ? AND s.slot_id = ?",
        {userId, slotId});
    Json item = itemOfSku(equipped.empty() ? fallback : AsText(equipped.front()[0]));
    if (item.is_null()) item = itemOfSku(fallback);
    // If the player does not hold the fallback either, the slot is missing from the answer and not
    // null.
    if (!item.is_null()) slots[slotId] = std::move(item);
  }
  Json cats = Json::array();
  for (const Database::Row& row : rows) {
    if (AsText(row[2]) == "cat") cats.push_back(ItemBody(services, row));
  }
  return Json{{"slots", std::move(slots)}, {"cats", std::move(cats)}};
}

// Takes the levels of colours and boosters from a profile document. Any part may be missing, and
// then the levels it would give stay as they are; member names are matched whatever their case,
// while the keys inside the two tables must match exactly.
void SyncInventoryLevels(Services& services, std::int64_t userId, const Json& profileContent) {
  InventorySeed(services, userId);
  const Json* user = Member(profileContent, "userData");
  if (!user) return;
  if (const Json* units = Member(*user, "UnitsData")) {
    SetLevels(services, userId, Member(*units, "_unitLevels"), 4500400, kColors);
  }
  if (const Json* boosters = Member(*user, "BoosterUpgrades")) {
    SetLevels(services, userId, Member(*boosters, "_boostersData"), 4500000, kBoosters);
  }
}

void AddInventoryRoutes(Router& router, Services& services) {
  // The primary keys are what lets the seeding insert ignore rows that exist. A NULL
  // equipped_item_id is an empty slot.
  services.Db.Exec(
      "CREATE TABLE IF NOT EXISTS inventory_items (user_id INTEGER NOT NULL,"
      " item_id TEXT NOT NULL, sku_id TEXT NOT NULL, type TEXT NOT NULL, seen INTEGER NOT NULL,"
      " unlock_ts INTEGER NOT NULL, level INTEGER NOT NULL, amount INTEGER NOT NULL,"
      " time_to_next INTEGER, PRIMARY KEY (user_id, item_id));"
      "CREATE TABLE IF NOT EXISTS inventory_slots (user_id INTEGER NOT NULL,"
      " slot_id TEXT NOT NULL, equipped_item_id TEXT, PRIMARY KEY (user_id, slot_id));");

  router.Add("GET", kInventoryRoot + "/items", [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    InventorySeed(services, session.UserId);
    Json items = Json::array();
    for (const auto& row : ItemRows(services, session.UserId)) {
      items.push_back(ItemBody(services, row));
    }
    return ApiResponse::FromJson(Json{{"items", items}});
  });

  router.Add("GET", kInventoryRoot + "/slots", [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    InventorySeed(services, session.UserId);
    const Json& rules = services.Rule.Get("inventory");
    // Read once and matched against each slot below, which saves a query per slot.
    const auto items = ItemRows(services, session.UserId);
    Json slots = Json::object();
    for (const auto& row :
         services.Db.Query("SELECT slot_id, equipped_item_id FROM inventory_slots WHERE user_id = ?"
                           " ORDER BY rowid",
                           {session.UserId})) {
      const Json* rule = RuleSlot(rules, AsText(row[0]));
      // A slot stored for the player but gone from the rules is not shown.
      if (!rule) continue;
      const Json allowed = rule->value("allowedItemTypes", Json::array());
      Json equipable = Json::array();
      bool unseen = false;
      for (const auto& item : items) {
        // The rule's list holds JSON strings, so the type is wrapped in Json to be compared with
        // them.
        if (std::find(allowed.begin(), allowed.end(), Json(AsText(item[2]))) == allowed.end()) {
          continue;
        }
        equipable.push_back(AsText(item[0]));
        unseen = unseen || AsInt(item[3]) == 0;
      }
      Json slot = Json{{"id", AsText(row[0])}};
      // An empty slot has no such member at all.
      if (!IsNull(row[1])) slot["equippedItemId"] = AsText(row[1]);
      slot["equipableItemIds"] = equipable;
      slot["allowedItemTypes"] = allowed;
      slot["canBeCleared"] = rule->value("canBeCleared", false);
      slot["hasUnseenEquipableItems"] = unseen;
      slots[AsText(row[0])] = slot;
    }
    return ApiResponse::FromJson(Json{{"slots", slots}, {"unknownSlotIds", Json::array()}});
  });

  router.Add("POST", kInventoryRoot + "/slots/{slot}/equip", [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    InventorySeed(services, session.UserId);
    const Json& slot = RequireSlot(services, request.Params.at("slot"));
    const Json body = request.JsonBody();
    // The body is const, and operator[] on a const object needs the key to exist, so contains has
    // to come first.
    if (!body.is_object() || !body.contains("itemId") || !body["itemId"].is_string()) {
      throw ApiError(400, 400, "itemId is missing");
    }
    const std::string itemId = body["itemId"].get<std::string>();
    // Looks among the player's own rows: an item known to the rules but not held is a 404.
    const auto rows =
        services.Db.Query("SELECT type FROM inventory_items WHERE user_id = ? AND item_id = ?",
                          {session.UserId, itemId});
    if (rows.empty()) throw ApiError(404, 404, "No such item");
    const Json allowed = slot.value("allowedItemTypes", Json::array());
    if (std::find(allowed.begin(), allowed.end(), Json(AsText(rows.front()[0]))) == allowed.end()) {
      throw ApiError(400, 400, "The item does not fit the slot");
    }
    services.Db.Run(
        "UPDATE inventory_slots SET equipped_item_id = ? WHERE user_id = ? AND slot_id = ?",
        {itemId, session.UserId, request.Params.at("slot")});
    return ApiResponse::FromJson(Done());
  });

  router.Add("POST", kInventoryRoot + "/slots/{slot}/clear", [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    InventorySeed(services, session.UserId);
    const Json& slot = RequireSlot(services, request.Params.at("slot"));
    // A slot whose rule says nothing about clearing cannot be cleared.
    if (!slot.value("canBeCleared", false)) throw ApiError(400, 400, "The slot cannot be cleared");
    // The row must stay, with NULL in it. Were it deleted, the next InventorySeed would insert it
    // again with the rules' starting item.
    services.Db.Run(
        "UPDATE inventory_slots SET equipped_item_id = NULL WHERE user_id = ? AND slot_id = ?",
        {session.UserId, request.Params.at("slot")});
    return ApiResponse::FromJson(Done());
  });

  router.Add("POST", kInventoryRoot + "/items/{item}/seen", [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    InventorySeed(services, session.UserId);
    // SQLite counts the rows an UPDATE matched, even if the value was already 1, so marking an
    // item twice succeeds and 0 means the player has no such item.
    const int changed =
        services.Db.Run("UPDATE inventory_items SET seen = 1 WHERE user_id = ? AND item_id = ?",
                        {session.UserId, request.Params.at("item")});
    if (changed == 0) throw ApiError(404, 404, "No such item");
    return ApiResponse::FromJson(Done());
  });
}

}  // namespace backend
