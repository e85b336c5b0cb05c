#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/event_aggregator.h"
#include "core/events/account_events.h"
#include "core/events/stage_events.h"
#include "core/launchables.h"
#include "engine/container.h"
#include "engine/enum_names.h"
#include "engine/signal.h"
#include "engine/task.h"
#include "level/economy/sku_data.h"
#include "wallet/inventory_service.h"
#include "wallet/wallet_user_model.h"

namespace wallet {

/// The player's PVP inventory as the server last told it: the cats and boosters with their PVP
/// values, and the equip slots. Equipping is shown at once (stored preferences) and sent after;
/// the lobby screens and the offline PVP games read the choice from those preferences.
///
/// A fetch supersedes every earlier one: only the newest equips defaults, reconciles the
/// preferences with the slots and raises OnUpdated.
class InventoryServiceController : public engine::Owner,
                                   public engine::IInitializable,
                                   public engine::IDisposable,
                                   public core::ILaunchable {
 public:
  static constexpr int delayUnitInMs = 1500;

  InventoryServiceController(core::EventAggregator& bus, IWalletUserModel& userModel,
                             IInventoryServiceDataSource& dataSource);
  ~InventoryServiceController() override;

  const std::vector<InventoryItem>& Items() const { return _items; }
  const std::map<std::string, InventorySlot>& Slots() const { return _slots; }

  engine::Task<std::optional<GetItemsResponse>> FetchItems();
  engine::Task<std::optional<GetSlotsResponse>> FetchSlots();
  /// Fails when no item of that colour or booster exists; nothing is written or sent then.
  engine::Task<EmptyResponse> EquipCaptain(level::ColorType color);
  engine::Task<EmptyResponse> EquipBooster(level::BoosterType type);
  engine::Task<EmptyResponse> MarkItemAsSeen(std::string itemId);

  /// The SKU id of the item equipped in `slot`, when there is one among the items.
  bool TryGetEquippedSkuId(const std::string& slot, std::string& skuId) const;
  /// The items whose type the slot accepts, in list order; none for an unknown slot.
  std::vector<InventoryItem> GetSlotItems(const std::string& slot) const;
  /// The slot items as values of T through their SKU ids, those that map.
  template <class T>
  std::vector<T> GetSlotItemsOfType(const std::string& slot) const {
    std::vector<T> result;
    for (const InventoryItem& item : GetSlotItems(slot)) {
      if (auto value = level::SkuDataUtil::GetTypeFromSkuIdText<T>(item.RawItem.SkuId)) {
        result.push_back(*value);
      }
    }
    return result;
  }
  /// The first item whose SKU id names a member of T with the name of `value`.
  template <class T>
  const InventoryItem* GetItemByInternalType(T value) const {
    const std::string_view name = engine::EnumName(value);
    for (const InventoryItem& item : _items) {
      auto mapped = level::SkuDataUtil::GetTypeFromSkuIdText<T>(item.RawItem.SkuId);
      if (mapped && engine::EnumName(*mapped) == name) return &item;
    }
    return nullptr;
  }
  /// True when the item of that booster has the type "advanced-booster".
  bool IsAdvancedBooster(level::BoosterType type) const;

  /// The choice as stored: Color1, RollingReinforcements and ColorBomb when absent or unreadable.
  static level::ColorType GetEquippedCaptainType();
  static level::BoosterType GetEquippedBoosterType();
  static level::BoosterType GetSpecialBoosterType();

  engine::Task<> OnLaunch() override;
  void Initialize() override;
  void Dispose() override;

  void OnRefreshInventory(core::RefreshInventoryEvent& event);
  void OnExitGameMode(core::ExitGameModeEvent& event);
  /// The server takes the levels of units and boosters from the uploaded profile: the first
  /// upload after an upgrade is followed by a fetch, so that the levels shown (the Arena's) are
  /// the new ones even when the upload came after the upgrade's own fetch.
  void OnProfileSynced(core::UserProfileSyncedEvent& event);

  engine::Signal<> OnUpdated;

 private:
  engine::Task<> Fetch(int delayMs);
  engine::Task<> FetchAfterUpgrade();
  void TryEquipDefaults();
  void Reconcile();
  template <class T>
  void ReconcileSlot(const char* slot, const char* key);
  void CancelFetch();

  core::EventAggregator& _bus;
  IWalletUserModel& _userModel;
  IInventoryServiceDataSource& _dataSource;
  std::vector<InventoryItem> _items;
  std::map<std::string, InventorySlot> _slots;
  std::optional<engine::CancellationSource> _fetchCancellation;
  engine::SubscriptionId _unitUpgraded = 0;
  engine::SubscriptionId _boosterUpgraded = 0;
  bool _upgradeAwaitingUpload = false;
};

}  // namespace wallet
