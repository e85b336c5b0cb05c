#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/launchables.h"
#include "engine/container.h"
#include "engine/dates.h"
#include "engine/owner.h"
#include "engine/signal.h"
#include "level/economy/reward_entities.h"
#include "level/economy/shop_item_data.h"
#include "store/shop/shop_data_source.h"
#include "store/shop/shop_presenter.h"
#include "store/shop/shop_screen.h"
#include "store/shop/shop_store.h"
#include "telemetry/analytics/meta_analytics.h"

namespace player_data {
class UserModel;
}
namespace rewards {
class RewardEntityResolver;
}
namespace wallet {
class CurrenciesController;
class EconomyServiceController;
class InternalPaymentController;
}  // namespace wallet

namespace store {

/// What the shop controller works with. `IncreaseLoseProgression` eases the dynamic difficulty
/// of a chapter for a player who pays (the battle's controller, which lives above the store).
struct ShopControllerServices {
  ShopDataSource& DataSource;
  ShopPresenter& Presenter;
  player_data::UserModel& User;
  wallet::CurrenciesController& Wallet;
  wallet::EconomyServiceController* Economy = nullptr;
  std::function<void(int chapter)> IncreaseLoseProgression;
  wallet::InternalPaymentController& InternalPayment;
  IShopStore& Store;
  rewards::RewardEntityResolver& Resolver;
  std::function<engine::DateTime()> Now;
};

/// The shop's logic: the catalogue refresh with its two-minute rule, buying for real money
/// through the store and for the game's own currency through the soft-currency payment, the
/// balance check that opens the matching shop, granting what was bought, and the purchase
/// telemetry. Main thread.
class ShopController : public engine::Owner,
                       public IShopActions,
                       public engine::IInitializable,
                       public engine::IDisposable,
                       public core::ILaunchable {
 public:
  static constexpr int MinutesToReloadPaymentPage = 2;
  static constexpr int WaitForSegmentsToBeProcessedDelayMs = 4000;

  explicit ShopController(ShopControllerServices services);

  void Initialize() override;
  void Dispose() override;
  engine::Task<> OnLaunch() override;

  /// Raised at the end of every catalogue refresh that ran.
  engine::Signal<> OnUpdated;

  engine::Task<> Fetch(bool isForced) override;
  void BuyShopItem(std::shared_ptr<level::ShopIapItemData> item) override;
  /// `onPurchased` runs once the server has accepted the payment, while the rewards are granted.
  void BuyShopItem(std::shared_ptr<level::ShopScItemData> item,
                   std::function<void()> onPurchased = {});
  /// Whether the player can pay `entity`; when not, the matching shop opens.
  bool CheckBalance(const level::RewardEntityPtr& entity);

  const ShopItems& RegularShopItems() const { return _s.DataSource.RegularShopItems(); }
  const ShopItems& EnergyShopItems() const { return _s.DataSource.EnergyShopItems(); }
  const std::shared_ptr<level::ShopItemData>& BuyingItem() const { return _buyingItem; }
  void SetBuyingItem(std::shared_ptr<level::ShopItemData> item) { _buyingItem = std::move(item); }
  bool IsFetching() const { return _isFetching; }

  static telemetry::StoreAnalyticsData::PurchaseData GetPurchaseData(
      const level::ShopScItemData& item, int64_t transactionId);
  static telemetry::StoreAnalyticsData::PurchaseData GetPurchaseData(
      const level::ShopIapItemData& item, int64_t transactionId);

 private:
  engine::Task<> BuyForRealMoney(std::shared_ptr<level::ShopIapItemData> item);
  engine::Task<> BuyForSoftCurrency(std::shared_ptr<level::ShopScItemData> item,
                                    std::function<void()> onPurchased);
  engine::Task<> OnSoftPurchaseSucceed(std::shared_ptr<level::ShopScItemData> item,
                                       int64_t transactionId);
  void OnProductPurchaseSucceed(std::shared_ptr<ShopPurchaseResult> result);
  engine::Task<> GrantPurchase(std::shared_ptr<ShopPurchaseResult> result);
  void OnProductPurchaseFailed(std::string productId, int64_t pageTypeId);
  void OnNewProductsRegistered();
  engine::Task<> RefetchAfterPurchase();
  /// Clears the buying slot when it still holds `item`.
  void ReleaseBuyingItem(const std::shared_ptr<level::ShopItemData>& item);
  float Balance(const level::RewardDataEntity& entity) const;

  ShopControllerServices _s;
  std::shared_ptr<level::ShopItemData> _buyingItem;
  engine::DateTime _lastTimePaymentPageFetched{};
  bool _isFetching = false;
  bool _initialized = false;
};

}  // namespace store
