#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "core/event_data.h"
#include "engine/owner.h"
#include "engine/task.h"
#include "level/boosters/booster_type.h"
#include "level/economy/reward_entities.h"
#include "level/economy/shop_item_data.h"
#include "wallet/modules_common_util.h"
#include "wallet/server_platform.h"

namespace core {
class EventAggregator;
}

namespace store {

using net::payments::Option;
using net::payments::PaymentPage;

/// The server's page type ids: one per place of sale.
struct PaymentPageTypes {
  static constexpr std::int32_t Unknown = 0;
  static constexpr std::int32_t PersonalOffers = 24;
  static constexpr std::int32_t AdventureShop = 200;
  static constexpr std::int32_t EnergyShop = 300;
  static constexpr std::int32_t ChestDailyBonusExtraPick = 400;
  static constexpr std::int32_t PiggyBank = 500;
  static constexpr std::int32_t GoldenLuckySpin = 600;
  static constexpr std::int32_t BattlegroundsShop = 700;

  /// The page type of each booster's page in the PVP booster shop.
  class BoosterPages {
   public:
    /// Throws std::out_of_range for a booster that has no page.
    std::int32_t at(level::BoosterType booster) const;
    bool contains(level::BoosterType booster) const;
    std::size_t size() const;
  };
  static const BoosterPages PVPBoosters;
};

/// One app-store product found on a payment page.
struct ProductModel {
  std::string MobileProductName;
  std::int64_t PageAttributeId = 0;
  std::int64_t PageTypeId = 0;
};

/// Store products announced by a received payment page, in the page's order.
class RegisterProductsEvent : public core::EventData {
 public:
  std::vector<ProductModel> Products;
};

// The display record's enumerations are the shop items' own.
using level::SalesType;
using level::ShopItemType;
using level::ShortShopOrder;

/// The display record of one option, read from its additional data.
struct PaymentPageAdditionalData {
  std::string name;
  std::string iconId;
  ShopItemType shopItemType = ShopItemType::Default;
  std::int32_t sortId = 0;
  std::int32_t discountPercentage = 0;
  ShortShopOrder shortShopOrder = ShortShopOrder::Default;
  SalesType salesType = SalesType::Starter;
  std::string notificationId;
  std::string description;
};
BOOST_DESCRIBE_STRUCT(PaymentPageAdditionalData, (),
                      (name, iconId, shopItemType, sortId, discountPercentage, shortShopOrder,
                       salesType, notificationId, description))

/// What one page option costs, grants and shows.
class PaymentPageUtils {
 public:
  /// Currency ids above this are SKU ids of an in-game currency.
  static constexpr std::int32_t kSoftCurrencyThreshold = 100000;

  static bool IsUsedSoftCurrency(const Option* option);
  /// The in-game price as a reward entity (count: the price, old count: the former price); null
  /// for a store option or none.
  static level::RewardEntityPtr ParsePriceTag(const Option* option);
  /// The option's rewards; bundle entries that cannot be read are logged and skipped.
  static std::vector<level::RewardEntityPtr> ParseProducts(const Option* option);
  /// Never null: defaults when the option has no object of additional data.
  static PaymentPageAdditionalData ParseAdditionalData(const Option* option);
};

using wallet::IPaymentPageService;
using PageCallback = std::function<void(const PaymentPage*)>;
using ErrorCallback = std::function<void(std::exception_ptr)>;

/// The payment page client of the server platform. Every received page announces its store
/// products (RegisterProductsEvent) before the caller hears of it; a 204 is a page that does not
/// exist.
class PaymentPageKIVService : public engine::Owner, public IPaymentPageService {
 public:
  PaymentPageKIVService(std::shared_ptr<const wallet::IServerPlatform> platform,
                        core::EventAggregator& bus);
  ~PaymentPageKIVService() override;

  void FetchPaymentPageById(std::int32_t pageId, PageCallback onSuccess,
                            ErrorCallback onError) override;
  void FetchPaymentPageByTypeId(std::int32_t pageTypeId, PageCallback onSuccess,
                                ErrorCallback onError) override;

  /// Announces the store products of `page` (stops at the first option without one).
  void ProcessPaymentPage(const PaymentPage* page);

 private:
  net::payments::IPaymentPageApiService& GetService();
  engine::Task<> Deliver(engine::Task<PaymentPage> fetch, PageCallback onSuccess,
                         ErrorCallback onError);

  std::shared_ptr<const wallet::IServerPlatform> _platform;
  core::EventAggregator& _bus;
  std::unique_ptr<net::payments::IPaymentPageApiService> _client;
};

class IPaymentPageDataSource {
 public:
  virtual ~IPaymentPageDataSource() = default;
  virtual void FetchPaymentPageById(std::int32_t pageId, PageCallback onSuccess,
                                    ErrorCallback onError) = 0;
  virtual void FetchPaymentPageByType(std::int32_t pageTypeId, PageCallback onSuccess,
                                      ErrorCallback onError) = 0;
};

/// Forwards to the page client unchanged.
class PaymentPageKIVDataSource : public IPaymentPageDataSource {
 public:
  explicit PaymentPageKIVDataSource(IPaymentPageService& service) : _service(service) {}
  void FetchPaymentPageById(std::int32_t pageId, PageCallback onSuccess,
                            ErrorCallback onError) override;
  void FetchPaymentPageByType(std::int32_t pageTypeId, PageCallback onSuccess,
                              ErrorCallback onError) override;

 private:
  IPaymentPageService& _service;
};

/// The shop's way to its pages; forwards to the data source.
class PaymentPageController {
 public:
  explicit PaymentPageController(IPaymentPageDataSource& dataSource) : _dataSource(dataSource) {}
  void FetchPaymentPageById(std::int32_t pageId, PageCallback onSuccess, ErrorCallback onError);
  void FetchPaymentPageByType(std::int32_t pageTypeId, PageCallback onSuccess,
                              ErrorCallback onError);

 private:
  IPaymentPageDataSource& _dataSource;
};

}  // namespace store
