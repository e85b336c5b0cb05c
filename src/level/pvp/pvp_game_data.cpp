/*
 * Answers lookups on a PVP player's equipment and balances, builds the local match model from a
 * game-created message, and converts relayed moves to and from JSON. The model shares its player
 * records with the message but holds its own game data and state. Missing units and balances count
 * as 0, while a missing slot item or player throws.
 */
#include "level/pvp/pvp_game_data.h"

#include <cmath>
#include <stdexcept>

#include <spdlog/spdlog.h>

#include "level/boosters/booster_item.h"
#include "level/pvp/pvp_game_data_io.h"
#include "level/pvp/relayed_events.h"

namespace level {
namespace {

constexpr std::int32_t kUnitSkuBase = 4500400;

// Drops the fraction and saturates at the int32 limits, since casting an out-of-range double is
// undefined: 12.9 gives 12, -12.9 gives -12 and 3e9 gives INT32_MAX. NaN and both infinities give
// 0.
std::int32_t Truncated(double value) {
  if (!std::isfinite(value)) return 0;
  const double whole = std::trunc(value);
  if (whole >= 2147483647.0) return INT32_MAX;
  if (whole <= -2147483648.0) return INT32_MIN;
  return static_cast<std::int32_t>(whole);
}

// Ids are compared as decimal text, so the colour numbered 2 looks for "4500402". The first match
// wins, and the pointer stays valid only while the inventory's Cats is unchanged.
const InventoryItem* FindCat(const PVPPlayerInventory& inventory, ColorType colour) {
  const std::string sku = std::to_string(kUnitSkuBase + static_cast<std::int32_t>(colour));
  for (const InventoryItem& cat : inventory.Cats) {
    if (cat.RawItem.SkuId == sku) return &cat;
  }
  return nullptr;
}

// The returned reference points into the player's own inventory, so replacing that inventory
// invalidates it.
const InventoryItem& SlotOf(const PVPPlayerData& player, const char* slot) {
  if (!player.Inventory) {
    throw std::out_of_range("The PVP player " + player.UserId + " has no inventory");
  }
  const auto found = player.Inventory->Slots.Find(slot);
  if (found == player.Inventory->Slots.end()) {
    throw std::out_of_range("The PVP player " + player.UserId + " has no item in the slot " + slot);
  }
  return found->second;
}

engine::json::Value CellJson(const GridCell& cell) {
  engine::json::Value json = engine::json::Value::object();
  json["x"] = cell.X;
  json["y"] = cell.Y;
  return json;
}

}  // namespace

std::int32_t PVPPlayerInventory::GetCatDamage(ColorType colour) const {
  if (const InventoryItem* cat = FindCat(*this, colour)) return Truncated(cat->MetaData.Attack);
  spdlog::error("Couldn't GetCatDamage for {0}", engine::EnumName(colour));
  return 0;
}

const InventoryItem& PVPPlayerData::Booster() const { return SlotOf(*this, PVPSlots::Booster); }
const InventoryItem& PVPPlayerData::Captain() const { return SlotOf(*this, PVPSlots::Captain); }
const InventoryItem& PVPPlayerData::SpecialBooster() const {
  return SlotOf(*this, PVPSlots::SpecialBooster);
}

std::int32_t PVPPlayerData::MedalCount() const {
  const auto found = Economy.Find(std::to_string(kMedalSkuId));
  return found == Economy.end() ? 0 : Truncated(found->second);
}

std::int32_t PVPPlayerData::GetCatDamage(ColorType colour) const {
  const InventoryItem* cat = Inventory ? FindCat(*Inventory, colour) : nullptr;
  if (!cat) {
    spdlog::info("Couldn't GetCatDamage for {0}. Inventory is invalid.", engine::EnumName(colour));
    return 0;
  }
  return Truncated(cat->MetaData.Attack);
}

std::shared_ptr<PVPGameModel> PVPGameCreatedMessagePayload::GetPVPGameModel(
    const std::string& localUserId) {
  // The first successful call decides who is local; later calls return that model whatever id they
  // pass.
  if (_model) return _model;
  const auto local = Players.Find(localUserId);
  if (local == Players.end() || !local->second) {
    throw std::runtime_error("The PVP game " + GameId + " has no player " + localUserId);
  }
  std::shared_ptr<PVPPlayerData> remote;
  std::string remoteId;
  // The rival is the first other player with a record, in the map's order. Null entries are
  // skipped.
  for (const auto& [userId, player] : Players) {
    if (userId != localUserId && player) {
      remote = player;
      remoteId = userId;
      break;
    }
  }
  if (!remote) throw std::runtime_error("The PVP game " + GameId + " has no rival");

  // The game data and state are copies: a message is a value that is copied on its way (into
  // events, among others), so there is no one message object to share them with, and whoever
  // keeps the model writes each later state into it (the players, held by pointer, are shared).
  auto model = std::make_shared<PVPGameModel>();
  model->Game = Game;
  // These two values arrive on the message itself, not inside Game, so they must be written after
  // the copy above, which would overwrite them.
  model->Game.GameId = GameId;
  model->Game.OpponentReadyTimeoutMs = OpponentReadyTimeoutMs;
  model->GameState = GameState;
  model->Players = Players;
  model->LocalPlayer = local->second;
  // LocalPlayer and RemotePlayer point to the same records as the Players map, so the ids and
  // flags set here also show through the map and the message.
  model->LocalPlayer->UserId = localUserId;
  model->LocalPlayer->IsLocalPlayer = true;
  model->RemotePlayer = remote;
  model->RemotePlayer->UserId = remoteId;
  model->RemotePlayer->IsLocalPlayer = false;
  // Cached only once complete: a call that throws leaves nothing behind, and the next call tries
  // again.
  _model = model;
  return _model;
}

// Each event gets the three common fields; swipes and booster clicks add their own. Another class
// is written with the common fields alone, and a null event becomes JSON null.
engine::json::Value WriteRelayedEvent(const core::EventData* event) {
  if (!event) return nullptr;
  engine::json::Value json = engine::json::Value::object();
  json["EventDataType"] = event->EventDataType();
  json["IsLocalEvent"] = event->IsLocalEvent;
  json["SequentialId"] = event->SequentialId;
  if (const auto* swipe = dynamic_cast<const SwipeGesturedEvent*>(event)) {
    json["MapIndex"] = CellJson(swipe->MapIndex);
    json["Direction"] = CellJson(swipe->Direction);
  } else if (const auto* booster = dynamic_cast<const BoosterClickEvent*>(event)) {
    engine::json::Value tiles = engine::json::Value::array();
    for (const GridCell& cell : booster->TilePositions) tiles.push_back(CellJson(cell));
    json["TilePositions"] = std::move(tiles);
    // Of the booster item only its type number is written.
    if (booster->BoosterItem) {
      engine::json::Value item = engine::json::Value::object();
      item["Type"] = static_cast<std::int32_t>(booster->BoosterItem->Type());
      json["BoosterItem"] = std::move(item);
    } else {
      json["BoosterItem"] = nullptr;
    }
  }
  return json;
}

}  // namespace level

void engine::json::Converter<level::PVPEventMessageActionPayload>::Read(
    const engine::json::Value& json, level::PVPEventMessageActionPayload& out) {
  // Cleared first so that a reused payload does not keep its old event when the JSON holds none.
  out.Event = nullptr;
  if (json.is_null()) return;
  if (!json.is_object()) detail::ThrowExpected("an object", json);
  const engine::json::Value* event = nullptr;
  for (const auto& [key, value] : json.items()) {
    // An exact "Event" key beats one that differs in case, wherever it stands; among case variants
    // alone, the first is taken.
    if (key == "Event" || (!event && engine::EqualsIgnoreCase(key, "Event"))) event = &value;
  }
  if (!event || event->is_null()) return;
  try {
    // The converter takes text, so the parsed value is serialised again.
    out.Event = level::EventDataConverter::Read(event->dump());
  } catch (JsonError& error) {
    // Adds the member name to the error's path, then rethrows the same exception object.
    error.PrependMember("Event");
    throw;
  }
}

engine::json::Value engine::json::Converter<level::PVPEventMessageActionPayload>::Write(
    const level::PVPEventMessageActionPayload& value) {
  engine::json::Value json = engine::json::Value::object();
  json["Event"] = level::WriteRelayedEvent(value.Event.get());
  return json;
}
