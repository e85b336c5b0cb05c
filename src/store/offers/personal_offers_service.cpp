#include "store/offers/personal_offers_service.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "engine/localization.h"
#include "level/economy/sku_data.h"

namespace store {

net::offers::IPersonalOffersClient& PersonalOffersKIVService::Client() {
  if (!_client) {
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
  if (!answer) co_return co_await FetchActiveOffers();
  co_return co_await BuildRecords(std::move(*answer));
}

engine::Task<std::vector<PersonalOffer>> PersonalOffersKIVDataSource::BuildRecords(
    net::offers::Offers answer) {
  std::vector<PersonalOffer> records;
  if (!answer.Data) co_return records;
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

bool IsBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return std::isspace(c) != 0; });
}

std::string TextOf(const nlohmann::ordered_json& data, const char* key) {
  const auto found = data.find(key);
  return found != data.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::int32_t NumberOf(const nlohmann::ordered_json& data, const char* key) {
  const auto found = data.find(key);
  if (found == data.end() || !found->is_number()) return 0;
  return found->get<std::int32_t>();
}

/// A sale type given by its number or its name; Starter otherwise.
level::SalesType SalesTypeOf(const nlohmann::ordered_json& data) {
  const auto found = data.find("salesType");
  if (found == data.end()) return level::SalesType::Starter;
  if (found->is_number_integer()) {
    const int value = found->get<int>();
    if (value >= 0 && value <= 3) return static_cast<level::SalesType>(value);
  }
  if (found->is_string()) {
    const std::string name = found->get<std::string>();
    for (auto [text, type] : {std::pair{"Starter", level::SalesType::Starter},
                              std::pair{"Super", level::SalesType::Super},
                              std::pair{"Regular", level::SalesType::Regular},
                              std::pair{"Battlegrounds", level::SalesType::Battlegrounds}}) {
      if (name == text) return type;
    }
  }
  return level::SalesType::Starter;
}

}  // namespace

std::optional<PersonalOffer> PersonalOffersKIVDataSource::BuildRecord(
    const net::offers::Offer& offer, const wallet::PaymentPage& page) {
  if (page.options.empty()) return std::nullopt;
  const net::payments::Option& option = page.options.front();
  static const nlohmann::ordered_json kNoData = nlohmann::ordered_json::object();
  const nlohmann::ordered_json& data =
      option.additionalData.Value().is_object() ? option.additionalData.Value() : kNoData;

  PersonalOffer record;
  record.TriggerType = static_cast<PersonalOfferTrigger>(static_cast<std::int32_t>(offer.TriggerId));
  record.Price = static_cast<float>(option.cost);
  record.CrossedOutPrice = option.oldCost ? static_cast<float>(*option.oldCost) : 0.0f;
  const std::int32_t discount = NumberOf(data, "discountPercentage");
  record.Discount =
      discount >= 1 ? discount
                    : ComputeDiscount(record.Price, option.oldCost ? std::optional<float>(
                                                                         record.CrossedOutPrice)
                                                                   : std::nullopt);
  record.SalesID = offer.OfferId;
  record.SalesType = SalesTypeOf(data);
  record.Name = TextOf(data, "name");
  if (IsBlank(record.Name)) record.Name = engine::Localization::Current().Get(kDefaultNameKey);
  record.IconId = TextOf(data, "iconId");
  record.Description = TextOf(data, "description");
  record.NotificationEndID = TextOf(data, "notificationId");
  if (IsBlank(record.NotificationEndID)) record.NotificationEndID = kDefaultNotificationKey;
  record.MobileProductName = option.mobileProductName;
  record.PageAttributeId = option.pageAttributeId;
  record.Duration = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(offer.TimeToFinishInSec, 0, std::numeric_limits<std::int32_t>::max()));
  record.PageTypeId = PersonalOffer::kPageTypeId;
  record.IsShopDisplayed = NumberOf(data, "sortId") > 0;
  record.RewardArray = level::SkuDataUtil::ParseRewardArray(option.bundle);
  return record;
}

}  // namespace store
