/*
 * Keeps the player's equipped captain and boosters in step between the server and the local
 * preferences. A fetch fills the item and slot caches, equips defaults where a slot has nothing
 * usable, then copies the server's choice into the preferences and raises OnUpdated. An equip goes
 * the other way: it stores the choice first, tells the server, then fetches again. The getters for
 * the equipped types read the preferences, not the caches. Each new fetch or equip cancels the
 * fetch before it, so stale slots do not overwrite a newer choice.
 */
#include "wallet/inventory_service_controller.h"

#include <algorithm>
#include <stdexcept>

#include <spdlog/spdlog.h>

#include "core/save_utils.h"
#include "level/economy/reward_entities.h"

namespace wallet {
namespace {

using Prefs = core::SaveUtils::PlayerPrefs;
using Const = InventoryServiceConst;

/// The stored choice as a member of E: its name or its number; none when it is neither.
template <class E>
std::optional<E> StoredChoice(const char* key) {
  if (!Prefs::HasKey(key)) return std::nullopt;
  const std::string text = Prefs::GetString(key);
  // The name comes first because that is the form this class writes; a number is accepted as well.
  if (auto named = engine::EnumFromName<E>(text)) return named;
  if (auto number = level::SkuDataUtil::ParseSkuId(text)) {
    const auto value = static_cast<E>(*number);
    // The cast accepts any number, so a value without an enumerator name is refused here.
    if (!engine::EnumName(value).empty()) return value;
  }
  return std::nullopt;
}

// The owner pointer must be the very InventoryServiceController the constructor registered, as the
// cast from void checks nothing.
bool AdvancedLookup(const void* owner, level::BoosterType booster) {
  return static_cast<const InventoryServiceController*>(owner)->IsAdvancedBooster(booster);
}

}  // namespace

InventoryServiceController::InventoryServiceController(core::EventAggregator& bus,
                                                       IWalletUserModel& userModel,
                                                       IInventoryServiceDataSource& dataSource)
    : _bus(bus), _userModel(userModel), _dataSource(dataSource) {
  level::BoosterRewardEntity::SetAdvancedLookup(this, &AdvancedLookup);
}

InventoryServiceController::~InventoryServiceController() {
  // The lookup is static and holds a plain pointer to this object, so it has to be withdrawn
  // before the object goes.
  level::BoosterRewardEntity::SetAdvancedLookup(this, nullptr);
  EndOwned();
}

engine::Task<std::optional<GetItemsResponse>> InventoryServiceController::FetchItems() {
  std::optional<GetItemsResponse> answer = co_await _dataSource.GetItems();
  // A rejected answer leaves the previous items in place.
  if (answer) _items = answer->Items;
  co_return answer;
}

engine::Task<std::optional<GetSlotsResponse>> InventoryServiceController::FetchSlots() {
  std::optional<GetSlotsResponse> answer = co_await _dataSource.GetSlots();
  if (answer) {
    // Cleared first, so a slot the server no longer lists disappears instead of keeping its old
    // content.
    _slots.clear();
    for (const auto& [id, slot] : answer->Slots) _slots[id] = slot;
  }
  co_return answer;
}

// Joins the two caches: the slot gives an item id, and the item with that id gives the SKU. If the
// slot holds "i7" and item "i7" has SKU "12", the result is "12". An unknown slot, an empty one,
// or an id missing from the items gives false and leaves skuId untouched.
bool InventoryServiceController::TryGetEquippedSkuId(const std::string& slot,
                                                     std::string& skuId) const {
  auto found = _slots.find(slot);
  if (found == _slots.end()) return false;
  const std::optional<std::string>& equipped = found->second.EquippedItemId;
  for (const InventoryItem& item : _items) {
    if (equipped && item.Id == *equipped) {
      skuId = item.RawItem.SkuId;
      return true;
    }
  }
  return false;
}

// Selects by the slot's allowed item types, not by its list of equipable ids. Inventory order is
// kept, and an unknown slot gives an empty list.
std::vector<InventoryItem> InventoryServiceController::GetSlotItems(const std::string& slot) const {
  std::vector<InventoryItem> result;
  auto found = _slots.find(slot);
  if (slot.empty() || found == _slots.end()) return result;
  const auto& allowed = found->second.AllowedItemTypes;
  for (const InventoryItem& item : _items) {
    if (std::find(allowed.begin(), allowed.end(), item.Type) != allowed.end()) {
      result.push_back(item);
    }
  }
  return result;
}

bool InventoryServiceController::IsAdvancedBooster(level::BoosterType type) const {
  const InventoryItem* item = GetItemByInternalType(type);
  return item != nullptr && item->Type == Const::ItemType::BoosterAdvanced;
}

level::ColorType InventoryServiceController::GetEquippedCaptainType() {
  const auto color = StoredChoice<level::ColorType>(Const::PrefKey::Captain);
  // A stored None counts as no choice, like a missing or unreadable value.
  if (!color || *color == level::ColorType::None) return Const::DefaultEquipment::Captain;
  return *color;
}

level::BoosterType InventoryServiceController::GetEquippedBoosterType() {
  return StoredChoice<level::BoosterType>(Const::PrefKey::Booster)
      .value_or(Const::DefaultEquipment::Booster);
}

level::BoosterType InventoryServiceController::GetSpecialBoosterType() {
  return StoredChoice<level::BoosterType>(Const::PrefKey::BoosterSpecial)
      .value_or(Const::DefaultEquipment::BoosterSpecial);
}

// Cancelling stops a fetch at its next token check. Requests it has already sent still fill the
// caches when they answer.
void InventoryServiceController::CancelFetch() {
  if (_fetchCancellation) _fetchCancellation->Cancel();
}

engine::Task<> InventoryServiceController::Fetch(int delayMs) {
  CancelFetch();
  _fetchCancellation.emplace();
  // The token is copied because a later Fetch replaces the source in the member; this run must go
  // on watching its own.
  const engine::CancellationToken token = _fetchCancellation->Token();
  if (delayMs >= 1) {
    try {
      co_await engine::DelayMs(delayMs, token);
    } catch (...) {
      co_return;
    }
  }
  if (token.IsCancelled()) co_return;
  // Both tasks are started before either is awaited, so the requests run side by side. A failure
  // is noted instead of returned at once, so that the slots are awaited even when the items
  // failed.
  engine::Task<std::optional<GetItemsResponse>> items = FetchItems();
  engine::Task<std::optional<GetSlotsResponse>> slots = FetchSlots();
  // Both answers are taken in whenever they come; a failure of either, or a rejected answer
  // (already logged by its request), ends this fetch: no defaults are equipped over the
  // player's choice and the stored choice keeps its value.
  bool failed = false;
  try {
    if (!co_await items) failed = true;
  } catch (const std::exception& error) {
    spdlog::error("The inventory items could not be fetched: {}", error.what());
    failed = true;
  }
  try {
    if (!co_await slots) failed = true;
  } catch (const std::exception& error) {
    spdlog::error("The inventory slots could not be fetched: {}", error.what());
    failed = true;
  }
  if (failed) co_return;
  if (token.IsCancelled()) co_return;
  TryEquipDefaults();
  // Equipping a default cancels this very fetch. Going on would be wrong then: the cached slot is
  // still empty, so Reconcile would delete the choice just stored. The equip starts its own fetch
  // once the server has answered.
  if (token.IsCancelled()) co_return;
  Reconcile();
  OnUpdated.Invoke();
}

// If the default item is not in the inventory, the equip throws before it cancels anything; that
// failure is dropped and the fetch goes on to Reconcile.
void InventoryServiceController::TryEquipDefaults() {
  std::string sku;
  if (!TryGetEquippedSkuId(Const::SlotType::Captain, sku)) {
    EquipCaptain(Const::DefaultEquipment::Captain).IgnoreFailure();
  }
  if (!TryGetEquippedSkuId(Const::SlotType::Booster, sku)) {
    EquipBooster(Const::DefaultEquipment::Booster).IgnoreFailure();
  }
}

// The server's slot wins over the stored choice. With nothing equipped the key is removed, so the
// getters fall back to their defaults. Otherwise the SKU is turned into the enumerator's name and
// written only if it differs or the key is missing.
template <class T>
void InventoryServiceController::ReconcileSlot(const char* slot, const char* key) {
  std::string sku;
  if (!TryGetEquippedSkuId(slot, sku)) {
    Prefs::DeleteKey(key);
    return;
  }
  const auto value = level::SkuDataUtil::GetTypeFromSkuIdText<T>(sku);
  const std::string text = value ? std::string(engine::EnumName(*value)) : std::string();
  if (!Prefs::HasKey(key) || Prefs::GetString(key) != text) Prefs::SetString(key, text);
}

void InventoryServiceController::Reconcile() {
  ReconcileSlot<level::ColorType>(Const::SlotType::Captain, Const::PrefKey::Captain);
  ReconcileSlot<level::BoosterType>(Const::SlotType::Booster, Const::PrefKey::Booster);
  ReconcileSlot<level::BoosterType>(Const::SlotType::BoosterSpecial,
                                    Const::PrefKey::BoosterSpecial);
}

// The order matters: an item that is not owned throws before anything is stored, and the choice is
// stored and announced before the request, so listeners need not wait for the server.
engine::Task<EmptyResponse> InventoryServiceController::EquipCaptain(level::ColorType color) {
  const std::string sku = std::to_string(level::SkuDataUtil::GetSkuIdFromType(color));
  auto item = std::find_if(_items.begin(), _items.end(),
                           [&](const InventoryItem& i) { return i.RawItem.SkuId == sku; });
  if (item == _items.end()) {
    throw std::invalid_argument("No captain of colour " + std::string(engine::EnumName(color)) +
                                " in the inventory");
  }
  // Copied out of the item, since a fetch answer may replace _items during the await and
  // invalidate the iterator.
  const std::string itemId = item->Id;
  // An item with a blank id cannot be named to the server, so nothing is stored or sent and the
  // answer keeps its Pending status.
  if (itemId.empty() || itemId.find_first_not_of(" \t") == std::string::npos)
    co_return EmptyResponse{};
  Prefs::SetString(Const::PrefKey::Captain, engine::EnumName(color));
  OnUpdated.Invoke();
  // A fetch begun earlier may carry the old slot, and its Reconcile would undo the choice stored
  // above.
  CancelFetch();
  EmptyResponse answer = co_await _dataSource.EquipCaptain(itemId);
  Fetch(delayUnitInMs).IgnoreFailure();
  co_return answer;
}

// Takes the same steps in the same order as EquipCaptain, with the booster's key and request, so a
// change to one usually belongs in both.
engine::Task<EmptyResponse> InventoryServiceController::EquipBooster(level::BoosterType type) {
  const std::string sku = std::to_string(level::SkuDataUtil::GetSkuIdFromType(type));
  auto item = std::find_if(_items.begin(), _items.end(),
                           [&](const InventoryItem& i) { return i.RawItem.SkuId == sku; });
  if (item == _items.end()) {
    throw std::invalid_argument("No booster " + std::string(engine::EnumName(type)) +
                                " in the inventory");
  }
  const std::string itemId = item->Id;
  if (itemId.empty() || itemId.find_first_not_of(" \t") == std::string::npos)
    co_return EmptyResponse{};
  Prefs::SetString(Const::PrefKey::Booster, engine::EnumName(type));
  OnUpdated.Invoke();
  CancelFetch();
  EmptyResponse answer = co_await _dataSource.EquipBooster(itemId);
  Fetch(delayUnitInMs).IgnoreFailure();
  co_return answer;
}

// The caches are not touched, so a cached slot's unseen flag keeps its value until the next fetch.
engine::Task<EmptyResponse> InventoryServiceController::MarkItemAsSeen(std::string itemId) {
  return _dataSource.MarkItemAsSeen(std::move(itemId));
}

// Waits two delay units in all, one here and one inside Fetch. The flag is set before the first
// wait, so a profile sync during it already triggers a fetch of its own.
engine::Task<> InventoryServiceController::FetchAfterUpgrade() {
  _upgradeAwaitingUpload = true;
  co_await engine::DelayMs(delayUnitInMs);
  Fetch(delayUnitInMs).IgnoreFailure();
}

engine::Task<> InventoryServiceController::OnLaunch() {
  Fetch(0).IgnoreFailure();
  return engine::CompletedTask();
}

void InventoryServiceController::Initialize() {
  _bus.Add(*this, &InventoryServiceController::OnRefreshInventory);
  _bus.Add(*this, &InventoryServiceController::OnExitGameMode);
  _bus.Add(*this, &InventoryServiceController::OnProfileSynced);
  // The connections are kept because Dispose needs them to detach these lambdas.
  _unitUpgraded = _userModel.UnitUpgraded().Add(*this, [this] { FetchAfterUpgrade(); });
  _boosterUpgraded = _userModel.BoosterUpgraded().Add(*this, [this] { FetchAfterUpgrade(); });
}

void InventoryServiceController::Dispose() {
  _bus.Remove(*this, &InventoryServiceController::OnRefreshInventory);
  _bus.Remove(*this, &InventoryServiceController::OnExitGameMode);
  _bus.Remove(*this, &InventoryServiceController::OnProfileSynced);
  _userModel.UnitUpgraded().Remove(_unitUpgraded);
  _userModel.BoosterUpgraded().Remove(_boosterUpgraded);
  // Without these keys the getters give the defaults until an equip or a reconcile writes them
  // again.
  Prefs::DeleteKey(Const::PrefKey::Captain);
  Prefs::DeleteKey(Const::PrefKey::Booster);
}

void InventoryServiceController::OnRefreshInventory(core::RefreshInventoryEvent& event) {
  Fetch(event.Delay).IgnoreFailure();
}

void InventoryServiceController::OnExitGameMode(core::ExitGameModeEvent&) {
  Fetch(delayUnitInMs).IgnoreFailure();
}

void InventoryServiceController::OnProfileSynced(core::UserProfileSyncedEvent&) {
  if (!_upgradeAwaitingUpload) return;
  // Cleared before fetching, so several upgrades ahead of one sync share a single fetch and later
  // syncs without an upgrade start none.
  _upgradeAwaitingUpload = false;
  Fetch(0).IgnoreFailure();
}

}  // namespace wallet
