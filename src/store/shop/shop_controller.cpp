#include "store/shop/shop_controller.h"

#include <spdlog/spdlog.h>

#include "core/popups/popup.h"
#include "engine/enum_names.h"
#include "engine/json.h"
#include "player_data/save/user_model.h"
#include "rewards/reward_entity_resolver.h"
#include "telemetry/analytics/analytics_manager.h"
#include "telemetry/analytics/analytics_utils.h"
#include "wallet/currencies_controller.h"
#include "wallet/economy_service_controller.h"
#include "wallet/internal_payment_controller.h"

namespace store {
namespace {

using level::RewardDataEntityType;
using telemetry::StoreAnalyticsData;

/// The page types whose purchases are the shop's.
bool IsShopPage(int64_t pageTypeId) {
  return pageTypeId == 24 || pageTypeId == ShopDataSource::kAdventureShopPage ||
         pageTypeId == ShopDataSource::kEnergyShopPage ||
         pageTypeId == ShopDataSource::kBattlegroundsShopPage;
}

void SetMadePurchase() {
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    analytics->StoreAnalytics().MadePurchase = true;
  }
}

std::string RewardsAnalytic(const level::EconomyRewardArray& bundle) {
  return telemetry::AnalyticsUtils::GetHashtableArrayFromRewardsArray(bundle).dump();
}

}  // namespace

ShopController::ShopController(ShopControllerServices services) : _s(std::move(services)) {}

void ShopController::Initialize() {
  if (_initialized) return;
  _initialized = true;
  _s.Store.OnNewProductsRegistered.Add(*this, &ShopController::OnNewProductsRegistered);
  _s.Store.ProductPurchaseSucceed.Add(*this, &ShopController::OnProductPurchaseSucceed);
  _s.Store.ProductPurchaseFailed.Add(*this, &ShopController::OnProductPurchaseFailed);
}

void ShopController::Dispose() {
  if (!_initialized) return;
  _initialized = false;
  _s.Store.OnNewProductsRegistered.Remove(*this, &ShopController::OnNewProductsRegistered);
  _s.Store.ProductPurchaseSucceed.Remove(*this, &ShopController::OnProductPurchaseSucceed);
  _s.Store.ProductPurchaseFailed.Remove(*this, &ShopController::OnProductPurchaseFailed);
}

engine::Task<> ShopController::OnLaunch() { return Fetch(true); }

void ShopController::OnNewProductsRegistered() { _s.Presenter.RefreshShops(); }

// --- The catalogue -------------------------------------------------------------------------------

engine::Task<> ShopController::Fetch(bool isForced) {
  if (_isFetching) co_return;
  const engine::DateTime now = _s.Now();
  // A catalogue that lacks its regular or energy items is asked for again at once, even when a
  // complete one came less than two minutes before it (a purchase's refetch that failed, say).
  const bool complete = !RegularShopItems().empty() && !EnergyShopItems().empty();
  if (!isForced && complete &&
      (now - _lastTimePaymentPageFetched).TotalMinutes() < MinutesToReloadPaymentPage) {
    co_return;
  }
  _isFetching = true;
  try {
    co_await _s.DataSource.Fetch();
  } catch (const engine::Cancelled&) {
    throw;
  } catch (const std::exception& error) {
    spdlog::error("Fetch store data failed.\n{}", error.what());
  }
  _isFetching = false;
  // A catalogue without regular or energy items is asked for again at the next show.
  if (!RegularShopItems().empty() && !EnergyShopItems().empty()) {
    _lastTimePaymentPageFetched = now;
  }
  if (core::IPopup* wait = _s.Presenter.WaitPopup()) wait->Hide();
  _s.Presenter.RefreshShops();
  OnUpdated.Invoke();
}

engine::Task<> ShopController::RefetchAfterPurchase() {
  co_await engine::DelayMs(WaitForSegmentsToBeProcessedDelayMs);
  co_await Fetch(true);
}

// --- Real money ----------------------------------------------------------------------------------

void ShopController::BuyShopItem(std::shared_ptr<level::ShopIapItemData> item) {
  if (!item) return;
  BuyForRealMoney(std::move(item));
}

engine::Task<> ShopController::BuyForRealMoney(std::shared_ptr<level::ShopIapItemData> item) {
  // A player who pays gets an easier chapter, whatever the outcome of the buy.
  if (_s.IncreaseLoseProgression) _s.IncreaseLoseProgression(_s.User.GetLastOpennedChapter());
  auto data = GetPurchaseData(*item, 0);
  bool started = false;
  try {
    started = co_await _s.Store.BuyConsumable(item->MobileProductName(), std::move(data));
  } catch (const engine::Cancelled&) {
    throw;
  } catch (const std::exception& error) {
    // Nobody awaits this buy: a transaction the server could not create (the session lost at
    // that moment, say) is a buy that did not start. The wait popup is already down.
    spdlog::warn("The purchase of {} did not start: {}", item->MobileProductName(), error.what());
  }
  if (started) _buyingItem = item;
}

void ShopController::OnProductPurchaseSucceed(std::shared_ptr<ShopPurchaseResult> result) {
  if (result) GrantPurchase(std::move(result));
}

engine::Task<> ShopController::GrantPurchase(std::shared_ptr<ShopPurchaseResult> result) {
  const std::string& transaction = result->TransactionId;
  if (!transaction.empty() && _s.User.IsPurchaseGranted(transaction)) {
    // Granted in an earlier run that ended before the store heard of it: the store delivers it
    // again, and the server calls it provided. It is only completed now.
    spdlog::info("The purchase of {} was granted before; it is completed with the store",
                 result->ProductId);
    if (result->SuccessCallback) result->SuccessCallback();
    co_return;
  }
  std::shared_ptr<level::ShopItemData> item;
  if (result->PageTypeId == 0) {
    // Delivered again without a page type: it is the shop's only when the catalogue sells it. It
    // leaves the buying slot to the buy in flight, which is granted as its own item later.
    item = _s.DataSource.GetRecoveredProduct(*result);
    if (!item) co_return;
  } else if (!IsShopPage(result->PageTypeId)) {
    co_return;
  } else if (_buyingItem && _buyingItem->MobileProductName() == result->ProductId) {
    item = _buyingItem;
  } else {
    // The slot holds another buy (or none): the purchase names its own product. Granted as the
    // slot's item, it would record that other item as a one-time purchase the player never made.
    item = _s.DataSource.GetRecoveredProduct(*result);
  }
  SetMadePurchase();
  const auto rewards = result->RewardArray.GetList();
  {
    // The grant and the record that it was made reach the save in one write: a game killed
    // before it grants the purchase at the next start, one killed after only completes it.
    // A grant that fails on the way takes back what it granted and is not recorded: the store
    // keeps the purchase, and it is granted whole at the next start.
    const player_data::UserModel::SaveBatch together = _s.User.BatchSaves();
    // The server's confirmed rewards, not the item's own bundle.
    co_await _s.Resolver.ApplyPurchaseRewards(rewards, transaction);
    if (item && item->ShopItemType() == level::ShopItemType::OneTime &&
        !_s.User.IsOneTimePurchaseMade(item->MobileProductName())) {
      _s.User.TryAddOneTimePurchase(item->MobileProductName());
    }
    if (!transaction.empty()) _s.User.RecordGrantedPurchase(transaction);
  }
  _s.Presenter.ShowFlyingRewardPopup(rewards);
  if (result->SuccessCallback) result->SuccessCallback();
  if (item) ReleaseBuyingItem(item);
  co_await RefetchAfterPurchase();
}

void ShopController::OnProductPurchaseFailed(std::string, int64_t pageTypeId) {
  if (core::IPopup* wait = _s.Presenter.WaitPopup()) wait->Hide();
  if (pageTypeId == ShopDataSource::kAdventureShopPage ||
      pageTypeId == ShopDataSource::kBattlegroundsShopPage ||
      pageTypeId == ShopDataSource::kEnergyShopPage) {
    _buyingItem.reset();
  }
}

void ShopController::ReleaseBuyingItem(const std::shared_ptr<level::ShopItemData>& item) {
  if (_buyingItem == item) _buyingItem.reset();
}

// --- The game's own currency ---------------------------------------------------------------------

void ShopController::BuyShopItem(std::shared_ptr<level::ShopScItemData> item,
                                 std::function<void()> onPurchased) {
  if (!item) return;
  BuyForSoftCurrency(std::move(item), std::move(onPurchased));
}

engine::Task<> ShopController::BuyForSoftCurrency(std::shared_ptr<level::ShopScItemData> item,
                                                  std::function<void()> onPurchased) {
  if (!CheckBalance(item->PriceTag)) co_return;
  _buyingItem = item;
  std::shared_ptr<core::Awaiter<wallet::InternalPaymentController::Result>> paying;
  try {
    paying = _s.InternalPayment.Purchase(item->PageAttributeId());
  } catch (const std::exception& failure) {
    // Nothing was asked of the server: the item can be bought again.
    spdlog::error("The purchase could not start: {}", failure.what());
    ReleaseBuyingItem(item);
    co_return;
  }
  const auto [transactionId, status] = co_await *paying;
  if (status != wallet::InternalPaymentStatus::Succeed) {
    ReleaseBuyingItem(item);
    co_return;
  }
  // The handler grants this buy's item, whatever the shared slot holds by then.
  OnSoftPurchaseSucceed(item, transactionId);
  if (onPurchased) onPurchased();
}

engine::Task<> ShopController::OnSoftPurchaseSucceed(std::shared_ptr<level::ShopScItemData> item,
                                                     int64_t transactionId) {
  const auto rewards = item->RewardArray().GetList();
  if (item->PriceTag) co_await _s.Resolver.DeductRewardEntity(item->PriceTag, true);
  co_await _s.Resolver.ApplyRewardEntity(rewards, false);
  _s.Presenter.ShowFlyingRewardPopup(rewards);
  ReleaseBuyingItem(item);
  SetMadePurchase();
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    analytics->AddSoftCurPurchaseEvent(GetPurchaseData(*item, transactionId));
  }
  co_await RefetchAfterPurchase();
}

// --- Balances
// --------------------------------------------------------------------------------------

float ShopController::Balance(const level::RewardDataEntity& entity) const {
  using Currency = level::RewardDataEntityTypes;
  switch (entity.RewardEntityType()) {
    case RewardDataEntityType::CoinsReward:
      return _s.Wallet.GetCurrency(Currency::Coin);
    case RewardDataEntityType::EnergyReward:
      return _s.Wallet.GetCurrency(Currency::Energy);
    case RewardDataEntityType::StarsReward:
      return _s.Wallet.GetCurrency(Currency::Star);
    case RewardDataEntityType::MedalsReward:
      return _s.Economy ? static_cast<float>(_s.Economy->GetCurrencyByType(Currency::Medal)) : 0;
    default:
      return 0;
  }
}

bool ShopController::CheckBalance(const level::RewardEntityPtr& entity) {
  // An item without a price tag costs nothing.
  if (!entity) return true;
  const float balance = Balance(*entity);
  if (balance < static_cast<float>(entity->RewardCount())) _s.Presenter.ShowShopByEntity(entity);
  return balance >= static_cast<float>(entity->RewardCount());
}

// --- Purchase data
// ---------------------------------------------------------------------------------

StoreAnalyticsData::PurchaseData ShopController::GetPurchaseData(const level::ShopScItemData& item,
                                                                 int64_t transactionId) {
  StoreAnalyticsData::PurchaseData data;
  data.MobileProductName = item.MobileProductName();
  data.ProductName = item.ItemSpriteName();
  data.Price = std::to_string(item.Cost());
  data.USD_Price = 0;
  data.TransactionId = std::to_string(transactionId);
  data.PageAttributeId = item.PageAttributeId();
  data.PageTypeId = item.PageTypeId();
  for (const auto& reward : item.RewardArray().GetList()) {
    if (!reward) continue;
    switch (reward->RewardEntityType()) {
      case RewardDataEntityType::CoinsReward:
        data.RewardsList.emplace_back("Coins", reward->RewardCount());
        break;
      case RewardDataEntityType::EnergyReward:
        data.RewardsList.emplace_back("Energy", reward->RewardCount());
        break;
      case RewardDataEntityType::BoosterReward: {
        const auto& booster = static_cast<const level::BoosterRewardEntity&>(*reward);
        data.RewardsList.emplace_back("Booster_" + std::string(engine::EnumName(booster.Booster())),
                                      reward->RewardCount());
        break;
      }
      default:
        break;
    }
  }
  data.RewardsListAnalytic = RewardsAnalytic(item.RewardArray());
  data.ActionType = StoreAnalyticsData::ActionType::Open;
  return data;
}

StoreAnalyticsData::PurchaseData ShopController::GetPurchaseData(const level::ShopIapItemData& item,
                                                                 int64_t transactionId) {
  StoreAnalyticsData::PurchaseData data;
  data.MobileProductName = item.MobileProductName();
  data.ProductName = item.ItemSpriteName();
  data.Price = "0";
  data.USD_Price = item.UsdPrice();
  data.TransactionId = std::to_string(transactionId);
  data.PageAttributeId = item.PageAttributeId();
  data.PageTypeId = item.PageTypeId();
  data.RewardsList = telemetry::AnalyticsUtils::GetRewardsDictionary(item.RewardArray().GetList());
  data.RewardsListAnalytic = RewardsAnalytic(item.RewardArray());
  data.ActionType = StoreAnalyticsData::ActionType::Open;
  return data;
}

}  // namespace store
