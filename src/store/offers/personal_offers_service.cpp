/*
 * Turns the server's offers into PersonalOffer records. The data source gets an answer from the
 * service, either the active offers or a trigger's result, and joins each offer with its payment
 * page, whose first option supplies price, product and rewards. Offers without a page or an option
 * drop out, so the records can be fewer than the offers. A failed trigger falls back to the active
 * offers, while a failed fetch reaches the caller.
 */
#include "store/offers/personal_offers_service.h"

#include <algorithm>
#include <cctype>

#include <spdlog/spdlog.h>

#include "engine/localization.h"
#include "level/economy/sku_data.h"
#include "store/purchases/payment_pages.h"

namespace store {

net::offers::IPersonalOffersClient& PersonalOffersKIVService::Client() {
  if (!_client) {
    // Created on first use; the base URL is read once, at that moment.
    _client = std::make_unique<net::offers::PersonalOffersClient>(
        _platform->HttpServiceWithAuth(), _platform->DtoFormatter(), _platform->GetBaseUrl());
  }
  return *_client;
}

engine::Task<net::offers::Offers> PersonalOffersKIVService::GetActiveOffers() {
  co_return co_await Client().GetActiveOffersAsync(std::nullopt, engine::CancellationToken());
}

engine::Task<net::offers::Offers> PersonalOffersKIVService::SetTrigger(std::int32_t triggerId) {
  net::offers::Offers answer = co_await Client().TriggerOffersAsync(
      std::nullopt, triggerId, std::nullopt, engine::CancellationToken());
  // A trigger answer without data becomes an empty list, meaning no offers rather than no answer.
  if (!answer.Data) answer.Data.emplace();
  co_return answer;
}

engine::Task<bool> PersonalOffersKIVService::IsTriggerOnCoolDown(std::int32_t triggerId) {
  co_return co_await Client().IsTriggerOnCooldownAsync(triggerId, engine::CancellationToken());
}

engine::Task<std::vector<PersonalOffer>> PersonalOffersKIVDataSource::FetchActiveOffers() {
  net::offers::Offers answer = co_await _service.GetActiveOffers();
  co_return co_await BuildRecords(std::move(answer));
}

engine::Task<std::vector<PersonalOffer>> PersonalOffersKIVDataSource::SetTrigger(
    std::int32_t triggerId) {
  std::optional<net::offers::Offers> answer;
  try {
    answer = co_await _service.SetTrigger(triggerId);
  } catch (const engine::Cancelled&) {
    throw;
  } catch (const std::exception& error) {
    spdlog::warn("The offers trigger {} failed, the active offers follow: {}", triggerId,
                 error.what());
  }
  // Only a failed request leaves the answer empty; a successful one with no offers does not fetch
  // again. The fallback stands outside the handler because C++ forbids co_await inside a catch
  // block.
  if (!answer) co_return co_await FetchActiveOffers();
  co_return co_await BuildRecords(std::move(*answer));
}

engine::Task<std::vector<PersonalOffer>> PersonalOffersKIVDataSource::BuildRecords(
    net::offers::Offers answer) {
  std::vector<PersonalOffer> records;
  if (!answer.Data) co_return records;
  // Pages are fetched one after another, which keeps the server's order. The controller relies on
  // it when it takes the first offer of a trigger.
  for (const net::offers::Offer& offer : *answer.Data) {
    const std::optional<wallet::PaymentPage> page =
        co_await _pageFetcher.FetchPaymentPageById(offer.PaymentPageId, &_pages);
    if (!page) continue;
    std::optional<PersonalOffer> record = BuildRecord(offer, *page);
    if (!record) {
      spdlog::warn("The offer {} is left out: its payment page {} has no option", offer.OfferId,
                   offer.PaymentPageId);
      continue;
    }
    records.push_back(std::move(*record));
  }
  co_return records;
}

namespace {

// True for an empty string as well. The unsigned char parameter matters because std::isspace is
// undefined for negative values.
bool IsBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

std::optional<PersonalOffer> PersonalOffersKIVDataSource::BuildRecord(
    const net::offers::Offer& offer, const wallet::PaymentPage& page) {
  if (page.options.empty()) return std::nullopt;
  const net::payments::Option& option = page.options.front();
  const PaymentPageAdditionalData data = PaymentPageUtils::ParseAdditionalData(&option);

  PersonalOffer record;
  // An id without an enumerator keeps its number: TriggerName gives "Unknown" and neither the map
  // nor the PVP screen picks the offer.
  record.TriggerType =
      static_cast<PersonalOfferTrigger>(static_cast<std::int32_t>(offer.TriggerId));
  record.Price = static_cast<float>(option.cost);
  record.CrossedOutPrice = option.oldCost ? static_cast<float>(*option.oldCost) : 0.0f;
  // The page's own percentage wins from 1 upwards; otherwise it is computed from the prices set
  // just above. A cost of 7 against 8 is a share of 87.5, rounded to 88, which gives 12.
  record.Discount =
      data.discountPercentage >= 1
          ? data.discountPercentage
          : ComputeDiscount(record.Price, option.oldCost
                                              ? std::optional<float>(record.CrossedOutPrice)
                                              : std::nullopt);
  record.SalesID = offer.OfferId;
  record.SalesType = data.salesType;
  record.Name =
      IsBlank(data.name) ? engine::Localization::Current().Get(kDefaultNameKey) : data.name;
  record.IconId = data.iconId;
  record.Description = data.description;
  record.NotificationEndID =
      IsBlank(data.notificationId) ? std::string(kDefaultNotificationKey) : data.notificationId;
  record.MobileProductName = option.mobileProductName;
  record.PageAttributeId = option.pageAttributeId;
  // Clamped before narrowing: 3000000000 becomes 2147483647 instead of wrapping, and a negative
  // time becomes 0, which the next tick removes.
  record.Duration = static_cast<std::int32_t>(std::clamp<std::int64_t>(
      offer.TimeToFinishInSec, 0, std::numeric_limits<std::int32_t>::max()));
  record.PageTypeId = PersonalOffer::kPageTypeId;
  record.IsShopDisplayed = data.sortId > 0;
  record.RewardArray = level::SkuDataUtil::ParseRewardArray(option.bundle);
  return record;
}

}  // namespace store
