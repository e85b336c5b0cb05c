/*
 * Turns one option of a server payment page into a price tag, a reward list and a display record,
 * and fetches such pages through a controller, a data source and a service that hand the call
 * down. The service builds its page client at the first fetch and runs both kinds of fetch through
 * one coroutine, which announces the page's store products on the event bus before it answers the
 * caller. A 204 arrives as a null page, other failures go to the error callback, and a cancelled
 * fetch calls neither.
 */
#include "store/purchases/payment_pages.h"

#include <algorithm>
#include <cctype>
#include <map>

#include <nlohmann/json.hpp>

#include <spdlog/spdlog.h>
#include "level/economy/sku_data.h"

#include "core/event_aggregator.h"
#include "engine/json.h"
#include "net/api/api_errors.h"
#include "net/http/http_response.h"

namespace store {
namespace {

using level::BoosterType;

// Built on the first call, so a lookup made while other globals are still being constructed also
// finds a filled table. The ids have gaps (702 is followed by 704, then 711), so a page id can't
// be computed from its neighbour.
const std::map<BoosterType, std::int32_t>& BoosterPageTable() {
  static const std::map<BoosterType, std::int32_t> kTable = {
      {BoosterType::LeaderGang, 701},       {BoosterType::ArrowsRain, 702},
      {BoosterType::ChainLightning, 704},   {BoosterType::BarrelBarrage, 711},
      {BoosterType::SurpriseSkirmish, 712}, {BoosterType::RollingReinforcements, 713},
  };
  return kTable;
}

// Empty text counts as blank too, because all_of is true for an empty range. The unsigned char
// parameter matters: isspace is undefined for negative values, which bytes of UTF-8 text can have
// where char is signed.
bool PaymentPagesIsBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

const PaymentPageTypes::BoosterPages PaymentPageTypes::PVPBoosters{};

std::int32_t PaymentPageTypes::BoosterPages::at(level::BoosterType booster) const {
  return BoosterPageTable().at(booster);
}
bool PaymentPageTypes::BoosterPages::contains(level::BoosterType booster) const {
  return BoosterPageTable().contains(booster);
}
std::size_t PaymentPageTypes::BoosterPages::size() const { return BoosterPageTable().size(); }

// --- one option -------------------------------------------------------------------------------

bool PaymentPageUtils::IsUsedSoftCurrency(const Option* option) {
  // The comparison is strict: id 100000 is still a store option, 100001 is in-game currency. A
  // null option gives false, which is the null check ParsePriceTag relies on.
  return option && option->currencyId > kSoftCurrencyThreshold;
}

level::RewardEntityPtr PaymentPageUtils::ParsePriceTag(const Option* option) {
  if (!IsUsedSoftCurrency(option)) return nullptr;
  level::SkuData sku;
  // The currency id doubles as the SKU id, so the price is built by the same code as a reward. A
  // cost of 80 with a former cost of 100 becomes amount 80 and oldAmount 100.
  sku.skuId = option->currencyId;
  level::SkuAdditionalData data;
  data.amount = option->cost;
  data.oldAmount = option->oldCost;
  sku.additionalData = data;
  return level::SkuDataUtil::BuildEntityFromSkuData(&sku);
}

std::vector<level::RewardEntityPtr> PaymentPageUtils::ParseProducts(const Option* option) {
  std::vector<level::RewardEntityPtr> rewards;
  if (!option) return rewards;
  for (const net::payments::Bundle& bundle : option->bundle) {
    // The try sits inside the loop so that one unreadable entry costs only itself. An entry for
    // which no entity is built is dropped without a log line, so the result can be shorter than
    // the bundle and its indexes need not match.
    try {
      level::SkuData sku;
      sku.skuId = bundle.skuId;
      level::SkuAdditionalData data;
      engine::json::ReadText(bundle.skuData.Text(), data);
      sku.additionalData = data;
      if (level::RewardEntityPtr entity = level::SkuDataUtil::BuildEntityFromSkuData(&sku)) {
        rewards.push_back(std::move(entity));
      }
    } catch (const std::exception& error) {
      spdlog::error("Can't process payment page option for {}:\n{}", option->pageAttributeId,
                    error.what());
    }
  }
  return rewards;
}

PaymentPageAdditionalData PaymentPageUtils::ParseAdditionalData(const Option* option) {
  PaymentPageAdditionalData record;
  // The type is tested before reading, so null, text or an array in this field yields the
  // defaults. Errors from reading an actual object are not caught here and reach the caller.
  if (!option || !option->additionalData.Value().is_object()) return record;
  engine::json::Read(option->additionalData.Value(), record);
  return record;
}

// --- fetching ---------------------------------------------------------------------------------

PaymentPageKIVService::PaymentPageKIVService(
    std::shared_ptr<const wallet::IServerPlatform> platform, core::EventAggregator& bus)
    : _platform(std::move(platform)), _bus(bus) {}

PaymentPageKIVService::~PaymentPageKIVService() = default;

net::payments::IPaymentPageApiService& PaymentPageKIVService::GetService() {
  // The base URL is read once, when the client is made; later fetches reuse that client and don't
  // look at the platform's URL again.
  if (!_client) {
    _client = std::make_unique<net::payments::PaymentPageApiService>(
        net::payments::PaymentsServicesConfiguration::GetPaymentPageServiceUrl(
            _platform->GetBaseUrl()),
        _platform->HttpServiceWithAuth(), _platform->DtoFormatter());
  }
  return *_client;
}

void PaymentPageKIVService::FetchPaymentPageById(std::int32_t pageId, PageCallback onSuccess,
                                                 ErrorCallback onError) {
  Deliver(GetService().GetPaymentPageByIdAsync(pageId, false, engine::CancellationToken()),
          std::move(onSuccess), std::move(onError));
}

void PaymentPageKIVService::FetchPaymentPageByTypeId(std::int32_t pageTypeId,
                                                     PageCallback onSuccess,
                                                     ErrorCallback onError) {
  Deliver(GetService().GetPaymentPageByTypeAsync(pageTypeId, engine::CancellationToken()),
          std::move(onSuccess), std::move(onError));
}

// The task and callbacks are taken by value so that they live in the coroutine's frame while the
// request is pending, after the fetch method's own arguments are gone.
engine::Task<> PaymentPageKIVService::Deliver(engine::Task<PaymentPage> fetch,
                                              PageCallback onSuccess, ErrorCallback onError) {
  std::exception_ptr failure;
  std::optional<PaymentPage> page;
  bool missing = false;
  try {
    page = co_await fetch;
  } catch (const engine::Cancelled&) {
    throw;
  } catch (const net::ApiResponseException& error) {
    // No content: the page does not exist, which is an answer, not a failure.
    if (error.Response() && error.Response()->StatusCode() == 204) {
      missing = true;
    } else {
      // Keeps the exception alive past the handler, so that onError runs after the first try block
      // has ended.
      failure = std::current_exception();
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    if (onError) onError(failure);
    co_return;
  }
  try {
    // With no failure and no 204, the page was assigned by the await, so dereferencing it is
    // valid. Announcing comes first so that a listener can know the products by the time the
    // caller shows them.
    if (!missing) ProcessPaymentPage(&*page);
    // The pointer refers to a local of this coroutine; a callback that needs the page after it
    // returns must copy it.
    if (onSuccess) onSuccess(missing ? nullptr : &*page);
  } catch (const engine::Cancelled&) {
    throw;
  } catch (...) {
    // A failing listener or callback still ends in exactly one answer.
    if (onError) onError(std::current_exception());
  }
}

void PaymentPageKIVService::ProcessPaymentPage(const PaymentPage* page) {
  if (!page) return;
  RegisterProductsEvent event;
  for (const Option& option : page->options) {
    if (PaymentPagesIsBlank(option.mobileProductName)) break;
    // The attribute id identifies the option and the type id its page, so one store product sold
    // on two pages can be told apart.
    event.Products.push_back({option.mobileProductName, option.pageAttributeId, page->pageTypeId});
    spdlog::info("Received {} from PaymentPage {}", option.mobileProductName, page->pageTypeId);
  }
  // A page whose first option has no store product, or that has no options, sends no event at all.
  if (!event.Products.empty()) _bus.SendEvent(event);
}

void PaymentPageKIVDataSource::FetchPaymentPageById(std::int32_t pageId, PageCallback onSuccess,
                                                    ErrorCallback onError) {
  _service.FetchPaymentPageById(pageId, std::move(onSuccess), std::move(onError));
}

void PaymentPageKIVDataSource::FetchPaymentPageByType(std::int32_t pageTypeId,
                                                      PageCallback onSuccess,
                                                      ErrorCallback onError) {
  _service.FetchPaymentPageByTypeId(pageTypeId, std::move(onSuccess), std::move(onError));
}

// Nothing is stored per request: the callbacks are moved on at each step, so overlapping fetches
// don't affect one another here.
void PaymentPageController::FetchPaymentPageById(std::int32_t pageId, PageCallback onSuccess,
                                                 ErrorCallback onError) {
  _dataSource.FetchPaymentPageById(pageId, std::move(onSuccess), std::move(onError));
}

void PaymentPageController::FetchPaymentPageByType(std::int32_t pageTypeId, PageCallback onSuccess,
                                                   ErrorCallback onError) {
  _dataSource.FetchPaymentPageByType(pageTypeId, std::move(onSuccess), std::move(onError));
}

}  // namespace store
