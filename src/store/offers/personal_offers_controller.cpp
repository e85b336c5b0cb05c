/*
 * Keeps the list of active offers current by sending triggers and fetches to the data source,
 * replacing the whole list after each fetch that succeeds. Launch, game exits, popup showings and
 * purchases lead to Trigger or Fetch, and Trigger itself finishes with Fetch. Between fetches the
 * second tick counts the shared records down and drops ended ones, while a store product change
 * fills in missing products. _fetching counts the server calls under way, which a caller can poll
 * through FetchingCount.
 */
#include "store/offers/personal_offers_controller.h"

#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include "core/event_aggregator.h"
#include "core/events/stage_events.h"
#include "core/popups/popup_manager.h"
#include "engine/json.h"
#include "player_data/timer.h"
#include "telemetry/analytics/analytics_manager.h"
#include "telemetry/analytics/analytics_utils.h"

namespace store {
namespace {

using core::PopupType;

/// The screens whose showing refreshes the offers.
constexpr PopupType kRefreshingScreens[] = {PopupType::Offer, PopupType::ShopPopup,
                                            PopupType::ShopScreen, PopupType::EnergyShop};

/// The launch's log of the offers: every member of each record, in the record's order.
std::string OffersAsJson(const std::vector<PersonalOfferPtr>& offers) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const PersonalOfferPtr& offer : offers) {
    // Stays JSON null when the store has no product for the offer, so the key is present in each
    // record.
    nlohmann::ordered_json productInfo = nullptr;
    if (offer->ProductInfo) {
      productInfo = {{"LocalizedPrice", offer->ProductInfo->LocalizedPrice},
                     {"IsoCurrencyCode", offer->ProductInfo->IsoCurrencyCode}};
    }
    list.push_back({{"TriggerType", static_cast<int>(offer->TriggerType)},
                    {"SalesType", static_cast<int>(offer->SalesType)},
                    {"SalesID", offer->SalesID},
                    {"MobileProductName", offer->MobileProductName},
                    {"Price", offer->Price},
                    {"CrossedOutPrice", offer->CrossedOutPrice},
                    {"Discount", offer->Discount},
                    {"Duration", offer->Duration},
                    {"PageAttributeId", offer->PageAttributeId},
                    {"PageTypeId", offer->PageTypeId},
                    {"RewardArray", engine::json::Write(offer->RewardArray)},
                    {"ProductInfo", std::move(productInfo)},
                    {"IconId", offer->IconId},
                    {"Name", offer->Name},
                    {"NotificationEndID", offer->NotificationEndID},
                    {"Description", offer->Description},
                    {"QuantityOfView", offer->QuantityOfView},
                    {"LaunchTime", offer->LaunchTime.ToIso8601()},
                    {"IsShopDisplayed", offer->IsShopDisplayed}});
  }
  // dump throws on text that is not valid UTF-8. OnLaunch calls this inside its try, so such a
  // failure is logged there and the launch goes on.
  return list.dump();
}

}  // namespace

// The services are held by reference and must outlive the controller. Nothing is subscribed until
// Initialize.
PersonalOffersController::PersonalOffersController(player_data::TimeTicker& ticker,
                                                   core::PopupManager& popups,
                                                   IPersonalOffersDataSource& dataSource,
                                                   ISaleReminders& reminders,
                                                   core::EventAggregator& bus,
                                                   IStoreFront& products)
    : _ticker(ticker),
      _popups(popups),
      _dataSource(dataSource),
      _reminders(reminders),
      _bus(bus),
      _products(products) {}

void PersonalOffersController::Initialize() {
  _bus.Add(*this, &PersonalOffersController::OnGameExited);
  _ticker.SecondTick.Add(*this, &PersonalOffersController::OnSecondTick);
  _products.OnProductsChanged.Add(*this, &PersonalOffersController::OnStoreProductsChanged);
}

void PersonalOffersController::Dispose() {
  _products.OnProductsChanged.Remove(*this, &PersonalOffersController::OnStoreProductsChanged);
  _ticker.SecondTick.Remove(*this, &PersonalOffersController::OnSecondTick);
  _bus.Remove(*this, &PersonalOffersController::OnGameExited);
}

engine::Task<> PersonalOffersController::OnLaunch() {
  engine::Task<std::vector<PersonalOfferPtr>> login = Trigger(PersonalOfferTrigger::Login);
  // The selling screens refresh the list from now on, also while the login trigger runs.
  SetUpPopupObservers();
  // Only the fetch can bring a server error here, because Trigger logs its own request's failure
  // and fetches anyway. The launch then completes without a new list.
  try {
    const std::vector<PersonalOfferPtr> offers = co_await login;
    spdlog::info("OnPersonalOffersSuccess: {}", OffersAsJson(offers));
  } catch (const engine::Cancelled&) {
    throw;
  } catch (const std::exception& error) {
    spdlog::error("OnPersonalOfferError: {}", error.what());
    if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
      analytics->AddErrorTelemetry("e", FeatureName, error.what());
    }
  }
}

void PersonalOffersController::SetUpPopupObservers() {
  // OnLaunch may run again; the flag keeps the handlers from being added a second time.
  if (_observersSet) return;
  _observersSet = true;
  if (core::IPopup* pvp = _popups.GetPopupByType(PopupType::PVP_MainScreen)) {
    pvp->OnShownLate.Add(*this, [this] {
      if (_pvpScreenSeen) return;
      // Set before the request goes out, so later showings do not repeat the trigger even when
      // this one fails.
      _pvpScreenSeen = true;
      TriggerInBackground(PersonalOfferTrigger::ArrivePVPScreen);
    });
  }
  for (PopupType type : kRefreshingScreens) {
    if (core::IPopup* popup = _popups.GetPopupByType(type)) {
      popup->OnShownLate.Add(*this, [this] { FetchInBackground(); });
    }
  }
}

engine::Task<std::vector<PersonalOfferPtr>> PersonalOffersController::Trigger(
    PersonalOfferTrigger trigger) {
  // Covers the trigger request alone, since Fetch counts itself. A trigger and a popup refresh
  // running at the same time bring the counter to 2.
  ++_fetching;
  try {
    co_await _dataSource.SetTrigger(static_cast<std::int32_t>(trigger));
    --_fetching;
  } catch (const engine::Cancelled&) {
    throw;
  } catch (const std::exception& error) {
    --_fetching;
    spdlog::error("Failed to trigger when {}: {}", TriggerName(trigger), error.what());
  }
  // The list always comes from a fetch of its own, whatever the trigger answered.
  co_return co_await Fetch();
}

engine::Task<std::vector<PersonalOfferPtr>> PersonalOffersController::Fetch() {
  ++_fetching;
  std::vector<PersonalOffer> records;
  try {
    // The result goes into a local first, so a failed call leaves _allOffers as it was.
    records = co_await _dataSource.FetchActiveOffers();
  } catch (...) {
    // Catches everything, cancellation included: a count left raised would keep IsFetching true
    // and hold up whoever polls for 0.
    --_fetching;
    throw;
  }
  --_fetching;
  std::vector<PersonalOfferPtr> offers;
  offers.reserve(records.size());
  for (PersonalOffer& record : records) {
    // Empty while the store does not know the product; OnStoreProductsChanged tries again later.
    // The name must be read before the next statement moves the record away.
    record.ProductInfo = _products.FindProduct(record.MobileProductName);
    // Each fetch makes new objects. Whoever still holds a pointer from the previous list keeps
    // that old record, with its own view count and launch time.
    offers.push_back(std::make_shared<PersonalOffer>(std::move(record)));
  }
  // A copy of the pointers, so later removals by the tick do not shorten the vector returned to
  // the caller, though both share the same records. When fetches overlap, the last to finish
  // decides the list.
  _allOffers = offers;
  // Raised after the list is replaced and the counter lowered, so listeners already read the new
  // state.
  OnUpdated.Invoke();
  co_return offers;
}

// Takes the task by value to keep it alive until it ends. The offers it returns can be dropped
// because Fetch has already stored them.
engine::Task<> PersonalOffersController::LogFailure(
    engine::Task<std::vector<PersonalOfferPtr>> task) {
  try {
    co_await task;
  } catch (const engine::Cancelled&) {
    throw;
  } catch (const std::exception& error) {
    spdlog::warn("The personal offers could not be fetched: {}", error.what());
  }
}

void PersonalOffersController::TriggerInBackground(PersonalOfferTrigger trigger) {
  LogFailure(Trigger(trigger)).IgnoreFailure();
}

void PersonalOffersController::FetchInBackground() { LogFailure(Fetch()).IgnoreFailure(); }

// Completes once the trigger has been started, not answered. The delay itself does not raise
// _fetching, so IsFetching can be false while a trigger is still pending.
engine::Task<> PersonalOffersController::TriggerAfter(int delayMs, PersonalOfferTrigger trigger) {
  co_await engine::DelayMs(delayMs);
  TriggerInBackground(trigger);
}

engine::Task<> PersonalOffersController::FetchAfter(int delayMs) {
  co_await engine::DelayMs(delayMs);
  FetchInBackground();
}

// The trigger outranks the position in the list: with a Login offer first and an AfterAdventure
// offer second, the second is returned. Null when neither kind is present, and the answer can
// change with each tick or fetch.
PersonalOfferPtr PersonalOffersController::AdventureOffer() const {
  for (PersonalOfferTrigger trigger :
       {PersonalOfferTrigger::AfterAdventure, PersonalOfferTrigger::Login}) {
    for (const PersonalOfferPtr& offer : _allOffers) {
      if (offer->TriggerType == trigger) return offer;
    }
  }
  return nullptr;
}

// Same search as AdventureOffer with the PVP triggers, so a Login offer is never returned here.
PersonalOfferPtr PersonalOffersController::BattlegroundsOffer() const {
  for (PersonalOfferTrigger trigger :
       {PersonalOfferTrigger::AfterBattlegrounds, PersonalOfferTrigger::ArrivePVPScreen}) {
    for (const PersonalOfferPtr& offer : _allOffers) {
      if (offer->TriggerType == trigger) return offer;
    }
  }
  return nullptr;
}

void PersonalOffersController::OnSecondTick(engine::DateTime) {
  if (_allOffers.empty()) return;
  // Counts ticks, not clock time, and writes to the shared records, so a holder of the same
  // pointer sees the countdown too.
  for (const PersonalOfferPtr& offer : _allOffers) --offer->Duration;
  // Walks backwards so that erasing is harmless to the walk: erase returns the element after the
  // removed one, which was already checked, and the next decrement reaches an unchecked one. With
  // durations 5, 0, 3 after the countdown, 3 stays, 0 goes, then 5 is checked. An offer with 1
  // second left is removed in this same tick.
  for (auto it = _allOffers.end(); it != _allOffers.begin();) {
    --it;
    if ((*it)->Duration < 1) it = _allOffers.erase(it);
  }
}

void PersonalOffersController::OnStoreProductsChanged() {
  // The offers' payment pages announce their products to the store, which takes them a moment
  // later: an offer fetched in that moment would show its US price until the next fetch, and the
  // price would depend on how fast the start was.
  for (const PersonalOfferPtr& offer : _allOffers) {
    // A product already attached is kept; only the missing ones are looked up.
    if (!offer->ProductInfo) offer->ProductInfo = _products.FindProduct(offer->MobileProductName);
  }
}

void PersonalOffersController::OnGameExited(core::ExitGameModeEvent& event) {
  // Every mode other than PVP counts as an adventure.
  const PersonalOfferTrigger trigger = event.GameMode == core::ExitGameModeEvent::Mode::PVP
                                           ? PersonalOfferTrigger::AfterBattlegrounds
                                           : PersonalOfferTrigger::AfterAdventure;
  TriggerAfter(WaitForSegmentsToBeProcessedDelayMs, trigger).IgnoreFailure();
}

// Compares with the map's offer at the moment of the call, so an offer that has run out or been
// replaced no longer matches.
bool PersonalOffersController::IsAdventureOfferProduct(const std::string& productId,
                                                       std::int64_t pageTypeId) const {
  const PersonalOfferPtr offer = AdventureOffer();
  return offer && pageTypeId == PersonalOffer::kPageTypeId && productId == offer->MobileProductName;
}

// Every purchase schedules a fetch after 4 seconds; buying the map's offer adds another after 8.
void PersonalOffersController::OnProductPurchaseSucceed(const std::string& productId,
                                                        std::int64_t pageTypeId) {
  // A purchase may move the player into another segment, with other offers.
  FetchAfter(WaitForSegmentsToBeProcessedDelayMs).IgnoreFailure();
  if (!IsAdventureOfferProduct(productId, pageTypeId)) return;
  // Cannot be null: the check above has just found it and nothing in between changes the list.
  const PersonalOfferPtr offer = AdventureOffer();
  // Must come before ClearRunTimeFields, which zeroes the view count: an offer seen 3 times would
  // otherwise be reported with 0.
  SendSaleTelemetry(*offer, true);
  offer->ClearRunTimeFields();
  _popups.HidePopupByType(PopupType::Offer);
  _reminders.RemoveSaleNotification();
  FetchAfter(kAfterPurchaseFetchDelayMs).IgnoreFailure();
}

void PersonalOffersController::OnProductPurchaseFailed(const std::string& productId,
                                                       std::int64_t pageTypeId) {
  // A failed purchase is only reported; the popup, the reminder and the record stay as they are.
  if (IsAdventureOfferProduct(productId, pageTypeId)) SendSaleTelemetry(*AdventureOffer(), false);
}

void PersonalOffersController::SendSaleTelemetry(const PersonalOffer& offer, bool succeeded) {
  telemetry::SaleEventData sale;
  sale.SalesID = offer.SalesID;
  sale.IsManualOpened = false;
  sale.OfferOpenCount = offer.QuantityOfView;
  sale.OfferPrice = offer.Price;
  // Both price fields carry the dollar price, not the store's localized one.
  sale.UsdPrice = offer.Price;
  sale.RewardsList = telemetry::AnalyticsUtils::GetRewardsDictionary(offer.RewardArray.GetList());
  sale.IsFromShop = !IsPurchasedFromOfferPopup;
  sale.PurchaseType = telemetry::StoreAnalyticsData::Convert(offer.PageTypeId);
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    if (succeeded) {
      analytics->AddSalesOfferPurchaseSuccess(&sale);
    } else {
      analytics->AddSalesOfferPurchaseFail(&sale);
    }
  }
  // Reset after being read above, even without analytics, so the next sale counts as a shop
  // purchase unless the flag is set again.
  IsPurchasedFromOfferPopup = false;
}

}  // namespace store
