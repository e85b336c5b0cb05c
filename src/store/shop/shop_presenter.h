#pragma once

#include <functional>
#include <vector>

#include "core/launchables.h"
#include "engine/container.h"
#include "engine/node.h"
#include "engine/owner.h"
#include "level/economy/reward_entities.h"
#include "player_data/save/user_record.h"
#include "store/shop/shop_data_source.h"
#include "store/shop/shop_offers.h"

namespace core {
class IPopup;
class PopupManager;
}  // namespace core

namespace store {

class ShopScreen;

/// Finds the shop screens, fills them after every catalogue refresh, opens the shop a short
/// player needs, shows the bought rewards flying to their counters, and records when a shop
/// opens and closes.
class ShopPresenter : public engine::Owner, public core::ILaunchable, public engine::IDisposable {
 public:
  /// Claims the hourly chest and shows it.
  using HourlyChest = std::function<void()>;
  /// The player's hourly chest record, which a claim renews.
  using HourlyRecord = std::function<player_data::UserHourlyChestData()>;

  ShopPresenter(ShopDataSource& dataSource, core::PopupManager& popups, IShopOffers* offers,
                HourlyChest showHourlyChest, HourlyRecord hourlyRecord);

  engine::Task<> OnLaunch() override;
  void Dispose() override;

  void RefreshShops();
  /// The coins shop for coins, the energy shop for energy; nothing for anything else.
  void ShowShopByEntity(const level::RewardEntityPtr& entity);
  void ShowFlyingRewardPopup(std::vector<level::RewardEntityPtr> rewards);
  core::IPopup* WaitPopup() const { return _waitPopup; }

 private:
  void RefreshShop(ShopScreen& screen, bool withOffers, const StoreProducts& products);
  void OnStoreOpened();
  void OnStoreClosed();
  void OnChestClaimed();
  std::vector<core::IPopup*> Screens() const;

  ShopDataSource& _dataSource;
  core::PopupManager& _popups;
  IShopOffers* _offers;
  HourlyChest _showHourlyChest;
  HourlyRecord _hourlyRecord;
  // The screens belong to the popups scene, which a relaunch rebuilds.
  engine::NodeHandle<ShopScreen> _shopScreen;
  engine::NodeHandle<ShopScreen> _shopPopup;
  engine::NodeHandle<ShopScreen> _energyShop;
  core::IPopup* _flyingRewards = nullptr;
  core::IPopup* _waitPopup = nullptr;
  bool _launched = false;
};

}  // namespace store
