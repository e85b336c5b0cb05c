/*
 * Turns payment pages into shop items and keeps them in lists the shop can query. A fetch empties
 * the lists, then asks for the pages in turn, and each answered page is parsed and appended. An
 * item lies in the combined list and in either the energy or the regular list, as one shared
 * object. Product lookups read the combined list, so they find nothing until a page has been
 * answered.
 */
#include "store/shop/shop_data_source.h"

#include <spdlog/spdlog.h>

#include "net/api/payments/payment_records.h"
#include "store/purchases/payment_pages.h"

namespace store {

ShopDataSource::ShopDataSource(IShopStore& store, IShopPaymentPages& pages)
    : _store(store), _pages(pages) {}

void ShopDataSource::ClearData() {
  _allShopItems.clear();
  _regularShopItems.clear();
  _energyShopItems.clear();
}

engine::Task<> ShopDataSource::Fetch() {
  ClearData();
  // The request order fixes the item order: energy items lead the combined list, and adventure
  // items precede battlegrounds items in the regular one.
  co_await FetchPage(kEnergyShopPage, &_energyShopItems);
  co_await FetchPage(kAdventureShopPage, &_regularShopItems);
  co_await FetchPage(kBattlegroundsShopPage, &_regularShopItems);
}

engine::Task<> ShopDataSource::FetchPage(int pageTypeId, ShopItems* target) {
  // One page at a time: each waits for its answer, page or failure, before the next is asked.
  auto answered = std::make_shared<engine::TaskSource<>>();
  // The target points into this object, so the alive check guards it as well as this. The failure
  // callback touches neither and needs no such check.
  _pages.FetchPaymentPageByType(
      pageTypeId,
      [this, alive = std::weak_ptr<bool>(_alive), answered,
       target](const net::payments::PaymentPage* page) {
        // A page that arrives after the data source has gone is dropped.
        if (alive.expired() || answered->IsDone()) return;
        for (auto& item : ParsePaymentPage(page)) {
          _allShopItems.push_back(item);
          target->push_back(std::move(item));
        }
        answered->SetResult();
      },
      [answered, pageTypeId](std::exception_ptr error) {
        // The answer is set once; a second outcome is ignored.
        if (answered->IsDone()) return;
        std::string what = "unknown error";
        // Rethrowing is how the message is read; a null or non-standard exception keeps the
        // default text.
        try {
          if (error) std::rethrow_exception(error);
        } catch (const std::exception& failure) {
          what = failure.what();
        } catch (...) {
        }
        spdlog::error("Failed to fetch Payment Page: {}\n{}", pageTypeId, what);
        // A failure still completes the wait, so Fetch goes on to the next page and the failed one
        // adds no items.
        answered->SetResult();
      });
  co_await answered->GetTask();
}

ShopItems ShopDataSource::ParsePaymentPage(const net::payments::PaymentPage* paymentPage) {
  ShopItems items;
  if (!paymentPage) return items;
  for (const auto& option : paymentPage->options) {
    if (PaymentPageUtils::IsUsedSoftCurrency(&option)) {
      spdlog::error("Soft currency is currently not supported in the payment page type id: {}",
                    paymentPage->pageTypeId);
      continue;
    }
    level::EconomyRewardArray rewards;
    rewards.AddRewards(PaymentPageUtils::ParseProducts(&option));
    const PaymentPageAdditionalData display = PaymentPageUtils::ParseAdditionalData(&option);
    // A missing old cost becomes 0, which the item view treats as having no former price to strike
    // out.
    items.push_back(std::make_shared<level::ShopIapItemData>(
        option.cost, option.oldCost.value_or(0), option.mobileProductName, paymentPage->pageTypeId,
        option.pageAttributeId, std::move(rewards), display.iconId, display.salesType,
        display.shopItemType, display.shortShopOrder, display.sortId, display.discountPercentage));
  }
  return items;
}

StoreProducts ShopDataSource::GetProducts() {
  StoreProducts products;
  if (!_store.IsInitialized()) return products;
  for (const auto& item : _allShopItems) {
    // Items unknown to the store are skipped, so positions here need not match those in the item
    // list.
    if (auto product = _store.GetProductByType(item->MobileProductName())) {
      products.push_back(std::move(product));
    }
  }
  return products;
}

std::shared_ptr<level::ShopIapItemData> ShopDataSource::GetRecoveredProduct(
    const ShopPurchaseResult& purchaseResult) const {
  for (const auto& item : _allShopItems) {
    if (item->MobileProductName() == purchaseResult.ProductId) return item;
  }
  return nullptr;
}

}  // namespace store
