/*
 * Tests personal offers from the server's record up to the popup. The first tests build single
 * records and check their defaults, discounts and prices. The controller tests then run the real
 * controller and presenter on a scheduler stepped by hand, with fakes that answer after 50 ms, so
 * a test can stop while a trigger or a fetch is still under way. The last test joins the real data
 * source to the payment pages over the platform fixture.
 */
#include <gtest/gtest.h>

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/event_aggregator.h"
#include "core/events/stage_events.h"
#include "core/popups/popup_manager.h"
#include "player_data/timer.h"
#include "store/offers/personal_offers_presenter.h"
#include "store/purchases/payment_pages.h"
#include "wallet/wallet_fixture.h"

namespace store {
namespace {

using Trigger = PersonalOfferTrigger;

// Makes a page option with one bundle of 900 coins, which becomes the record's single reward. The
// offer's texts, sorting and discount travel in the additional data.
net::payments::Option OptionOf(double cost, std::optional<double> oldCost,
                               nlohmann::ordered_json data) {
  net::payments::Option option;
  option.cost = cost;
  option.oldCost = oldCost;
  option.mobileProductName = "offer.product";
  option.pageAttributeId = 24011;
  option.additionalData = net::AnyJson(data);
  net::payments::Bundle coins;
  coins.skuId = 4500001;
  coins.skuData = net::AnyJson(nlohmann::ordered_json{{"amount", 900}});
  option.bundle.push_back(coins);
  return option;
}

TEST(PersonalOfferRecordTest, TheDiscountIsTheServersOrComputedFromThePrices) {
  struct Case {
    const char* name;
    double cost;
    std::optional<double> oldCost;
    int percentage;
    int discount;
  };
  // A server percentage of 0 counts as not given, so the discount comes from the prices: (9.99 -
  // 4.99) / 9.99 is 50.05 %, which gives 50. A missing or equal former price gives 0, while a
  // percentage from the server wins even with no former price to support it.
  const Case kCases[] = {
      {"computed, halves to even", 4.99, 9.99, 0, 50},
      {"no former price", 4.99, std::nullopt, 0, 0},
      {"former price equal", 4.99, 4.99, 0, 0},
      {"the server's percentage", 4.99, 9.99, 30, 30},
      {"the server's, whatever the prices", 4.99, std::nullopt, 30, 30},
  };
  net::offers::Offer offer;
  offer.OfferId = "offer-1";
  offer.TriggerId = 4;
  offer.TimeToFinishInSec = 1800;
  for (const Case& c : kCases) {
    wallet::PaymentPage page;
    page.options.push_back(OptionOf(c.cost, c.oldCost, {{"discountPercentage", c.percentage}}));
    const auto record = PersonalOffersKIVDataSource::BuildRecord(offer, page);
    ASSERT_TRUE(record) << c.name;
    EXPECT_EQ(record->Discount, c.discount) << c.name;
  }
  // (4.99 - 1.99) / 4.99 is 60.1 %, which gives 60.
  EXPECT_EQ(ComputeDiscount(1.99f, 4.99f), 60);
}

TEST(PersonalOfferRecordTest, BlankTextsTakeTheirDefaultsAndAPageWithoutOptionsGivesNone) {
  net::offers::Offer offer;
  offer.OfferId = "offer-1";
  offer.TriggerId = (std::int64_t{7} << 32) | 3;  // only the low 32 bits are the trigger
  offer.TimeToFinishInSec = 600;
  wallet::PaymentPage page;
  page.options.push_back(OptionOf(1.99, 3.99,
                                  {{"name", "  "},
                                   {"notificationId", ""},
                                   {"sortId", 2},
                                   {"salesType", 1},
                                   {"iconId", "mentor"}}));
  auto record = PersonalOffersKIVDataSource::BuildRecord(offer, page);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->Name, "specialOffer");
  EXPECT_EQ(record->NotificationEndID, "sup_off_nonp_1_not");
  EXPECT_EQ(record->TriggerType, Trigger::Login);
  EXPECT_EQ(record->SalesType, level::SalesType::Super);
  EXPECT_TRUE(record->IsShopDisplayed);
  EXPECT_EQ(record->Duration, 600);
  EXPECT_EQ(record->PageTypeId, 24);
  EXPECT_EQ(record->RewardArray.GetList().size(), 1u);

  // This data also drops sortId, salesType and iconId, and the record is then no longer displayed
  // in the shop.
  page.options[0].additionalData =
      net::AnyJson(nlohmann::ordered_json{{"name", "Pack"}, {"notificationId", "own_key"}});
  record = PersonalOffersKIVDataSource::BuildRecord(offer, page);
  EXPECT_EQ(record->Name, "Pack");
  EXPECT_EQ(record->NotificationEndID, "own_key");
  EXPECT_FALSE(record->IsShopDisplayed);

  page.options.clear();
  // The price and the rewards come from the page's option, so without one there is no record at
  // all.
  EXPECT_FALSE(PersonalOffersKIVDataSource::BuildRecord(offer, page));
}

TEST(PersonalOfferRecordTest, PricesFollowTheStoreAndAZeroPriceHasNoFormerPrice) {
  PersonalOffer offer;
  offer.Price = 2.0f;
  offer.CrossedOutPrice = 5.0f;
  EXPECT_EQ(offer.GetIsoCurrency(), "USD");
  EXPECT_DOUBLE_EQ(offer.GetLocalizedPrice(), 2.0);
  EXPECT_DOUBLE_EQ(offer.GetLocalizedCrossedOutPrice(), 5.0);
  // The store gives only the current price. The former one is scaled by the dollar prices: 5.0 /
  // 2.0 is 2.5, and 2.5 times 1.8 is 4.5.
  offer.ProductInfo = StoreProductPrice{1.8, "EUR"};
  EXPECT_EQ(offer.GetIsoCurrency(), "EUR");
  EXPECT_DOUBLE_EQ(offer.GetLocalizedCrossedOutPrice(), 4.5) << "at the dollar ratio";
  // With a price of 0 the ratio would be a division by zero; the former price comes out as 0 even
  // though the store product is still set.
  offer.Price = 0;
  EXPECT_DOUBLE_EQ(offer.GetLocalizedCrossedOutPrice(), 0) << "no ratio, no former price";
  const auto item = offer.ToShopItem();
  EXPECT_EQ(item->SalesType(), level::SalesType::Regular);
  EXPECT_EQ(item->SortId(), -1);
  EXPECT_EQ(item->PageTypeId(), 24);
}

/// Offers the test sets; every answer comes a little later, as a server's does.
class FakeOffers : public engine::Owner, public IPersonalOffersDataSource {
 public:
  engine::Task<std::vector<PersonalOffer>> FetchActiveOffers() override {
    // Counted before the delay, so fetches tells how many were started, not how many have
    // answered.
    ++fetches;
    co_await engine::DelayMs(50);
    // Read after the delay, so the flag also decides the outcome of a fetch already under way. The
    // exception reaches whoever awaits the task.
    if (failFetch) throw std::runtime_error("offline");
    co_return offers;
  }
  engine::Task<std::vector<PersonalOffer>> SetTrigger(std::int32_t trigger) override {
    triggers.push_back(trigger);
    co_await engine::DelayMs(50);
    // A trigger is not touched by failFetch; it always answers with the list as it is when the
    // delay ends.
    co_return offers;
  }
  engine::Task<bool> IsTriggerOnCoolDown(std::int32_t) override { co_return false; }

  std::vector<PersonalOffer> offers;
  std::vector<std::int32_t> triggers;
  int fetches = 0;
  bool failFetch = false;
};

class FakeReminders : public ISaleReminders {
 public:
  void SetSaleNotification(const PersonalOffer& offer) override { set.push_back(offer.SalesID); }
  void RemoveSaleNotification() override { ++removed; }
  std::vector<std::string> set;
  int removed = 0;
};

class NoStore : public IStoreFront {
 public:
  std::optional<StoreProductPrice> FindProduct(const std::string& id) const override {
    // The id "known" is the one product this store has; any other offer keeps its dollar price.
    if (id == "known") return StoreProductPrice{3.5, "GBP"};
    return std::nullopt;
  }
  void BuyConsumable(const StorePurchaseRequest&) override {}
};

/// A popup whose hiding raises its close event, as the framework's do.
class ClosingPopup : public wallet::testing::RecordingPopup {
 public:
  using RecordingPopup::RecordingPopup;
  // Only arms the cleanup; the handlers are dropped by the next Hide.
  void OnClosePopupAutoCleanupOnce() override { cleanup = true; }
  void Show(std::any args) override {
    RecordingPopup::Show(std::move(args));
    // Raised after the base has recorded the showing, so a listener finds the popup already shown.
    OnShownLate.Invoke();
  }
  void Hide() override {
    // Hiding a hidden popup does nothing, so the close handlers run once for each showing.
    if (!shown) return;
    RecordingPopup::Hide();
    OnClosePopup.Invoke();
    // Cleared after the event, since the handlers still have to run for this close. This drops
    // every handler, not just the one that asked for the cleanup.
    if (cleanup) OnClosePopup.Clear();
    cleanup = false;
  }
  bool cleanup = false;
};

PersonalOffer OfferOf(const char* id, Trigger trigger, int seconds, std::int64_t attribute) {
  PersonalOffer offer;
  offer.SalesID = id;
  offer.TriggerType = trigger;
  offer.Duration = seconds;
  offer.PageAttributeId = attribute;
  // The product follows from the id, so a purchase of "product.level" belongs to the offer
  // "level".
  offer.MobileProductName = std::string("product.") + id;
  return offer;
}

class OffersControllerTest : public ::testing::Test {
 protected:
  OffersControllerTest() {
    // Logging is off for the whole process during these tests, and the destructor sets it back to
    // info.
    spdlog::set_level(spdlog::level::off);
    for (auto* popup : {&offerPopup, &waitPopup, &pvpScreen, &shopPopup}) {
      popups.RegisterPopup(*popup);
    }
    controller.Initialize();
  }
  ~OffersControllerTest() override {
    controller.Dispose();
    spdlog::set_level(spdlog::level::info);
  }
  void Run(double seconds) {
    // A second is 60 steps. Adding 0.5 rounds to the nearest step, so a product that falls just
    // short of a whole number in floating point does not lose one: 0.05 seconds are 3 steps.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) scheduler.Step();
  }
  // Half a second covers the login trigger's 50 ms and the 50 ms of the fetch that follows it, so
  // the list is filled on return.
  void Launch() {
    controller.OnLaunch();
    Run(0.5);
  }

  // Declared first, so it exists before, and outlives, the controller and the fakes whose delays
  // it steps.
  engine::Scheduler scheduler;
  core::PopupManager popups;
  ClosingPopup offerPopup{core::PopupType::Offer};
  ClosingPopup waitPopup{core::PopupType::Wait};
  ClosingPopup pvpScreen{core::PopupType::PVP_MainScreen};
  ClosingPopup shopPopup{core::PopupType::ShopPopup};
  core::EventAggregator bus;
  player_data::TimeTicker ticker;
  FakeOffers source;
  FakeReminders reminders;
  NoStore store;
  PersonalOffersController controller{ticker, popups, source, reminders, bus, store};
  PersonalOffersPresenter presenter{popups, controller, reminders};
};

TEST_F(OffersControllerTest, TheMapAndPvpOffersArePickedByTrigger) {
  Launch();
  // The launch sends the login trigger, which is 3.
  EXPECT_EQ(source.triggers, std::vector<std::int32_t>{3});
  EXPECT_TRUE(controller.AllOffers().empty());
  EXPECT_FALSE(controller.AdventureOffer());
  EXPECT_FALSE(controller.BattlegroundsOffer());

  source.offers = {OfferOf("login", Trigger::Login, 100, 1),
                   OfferOf("level", Trigger::AfterAdventure, 100, 2),
                   OfferOf("known", Trigger::ArrivePVPScreen, 100, 3)};
  source.offers[2].MobileProductName = "known";
  controller.FetchInBackground();
  Run(0.5);
  // The login offer comes first in the list, yet the one for leaving an adventure is picked for
  // the map.
  EXPECT_EQ(controller.AdventureOffer()->SalesID, "level");
  EXPECT_EQ(controller.BattlegroundsOffer()->SalesID, "known");
  EXPECT_EQ(controller.BattlegroundsOffer()->ProductInfo->IsoCurrencyCode, "GBP");
  // Its product is "product.login", which the store does not have.
  EXPECT_FALSE(controller.AllOffers()[0]->ProductInfo);
}

TEST_F(OffersControllerTest, TheLaunchLogsEveryMemberOfEachOffer) {
  std::ostringstream text;
  auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(text);
  // Writes the bare message without time or level, so the rest of the line after the prefix can be
  // parsed as JSON.
  sink->set_pattern("%v");
  spdlog::default_logger()->sinks().push_back(sink);
  // The fixture has switched logging off, so it has to be on while the launch runs.
  spdlog::set_level(spdlog::level::info);
  source.offers = {OfferOf("known", Trigger::Login, 100, 7)};
  source.offers[0].MobileProductName = "known";
  Launch();
  // The sink writes into the local stream, so it must leave the shared logger before this test
  // ends.
  spdlog::default_logger()->sinks().pop_back();
  spdlog::set_level(spdlog::level::off);
  const std::string logged = text.str();
  const std::string prefix = "OnPersonalOffersSuccess: ";
  const size_t at = logged.find(prefix);
  ASSERT_NE(at, std::string::npos) << logged;
  // The length runs from the end of the prefix to the line's end: with the prefix at 0, its 25
  // characters and a line break at 60, 35 characters are taken.
  const std::string line =
      logged.substr(at + prefix.size(), logged.find('\n', at) - at - prefix.size());
  // An ordered_json keeps the keys as they were written, so the comparison below checks their
  // order as well as their names.
  const auto offers = nlohmann::ordered_json::parse(line);
  ASSERT_EQ(offers.size(), 1u);
  std::vector<std::string> keys;
  for (const auto& [key, value] : offers[0].items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{
                      "TriggerType", "SalesType", "SalesID", "MobileProductName", "Price",
                      "CrossedOutPrice", "Discount", "Duration", "PageAttributeId", "PageTypeId",
                      "RewardArray", "ProductInfo", "IconId", "Name", "NotificationEndID",
                      "Description", "QuantityOfView", "LaunchTime", "IsShopDisplayed"}));
  EXPECT_EQ(offers[0]["PageAttributeId"], 7);
  EXPECT_EQ(offers[0]["ProductInfo"]["IsoCurrencyCode"], "GBP");
}

TEST_F(OffersControllerTest, LifetimesRunOutTickByTick) {
  source.offers = {OfferOf("a", Trigger::Login, 1, 1), OfferOf("b", Trigger::Login, 2, 2),
                   OfferOf("c", Trigger::Login, 2, 3)};
  Launch();
  // The first tick ends "a" and leaves 1 second to "b" and "c", which then run out together.
  // Removing two neighbours in one pass must not skip the second.
  ticker.SecondTick.Invoke({});
  ASSERT_EQ(controller.AllOffers().size(), 2u);
  ticker.SecondTick.Invoke({});
  EXPECT_TRUE(controller.AllOffers().empty()) << "both reaching 0 on one tick go";
  // A tick over the empty list has to pass without effect.
  ticker.SecondTick.Invoke({});
}

TEST_F(OffersControllerTest, AFailedFetchKeepsTheListAndTheCounterComesDown) {
  source.offers = {OfferOf("a", Trigger::Login, 100, 1)};
  controller.TriggerInBackground(Trigger::AfterAdventure);
  EXPECT_TRUE(controller.IsFetching());
  // This is 4 steps: three for the trigger's 50 ms and one more for its fetch to begin. IsFetching
  // has to stay true across that change.
  Run(0.05 + 1.0 / 60);  // the trigger has answered, its fetch is under way
  EXPECT_TRUE(controller.IsFetching());
  Run(0.5);
  EXPECT_FALSE(controller.IsFetching());
  ASSERT_EQ(controller.AllOffers().size(), 1u);

  source.failFetch = true;
  // With the source emptied, a list that still has one offer can only be the old one.
  source.offers.clear();
  controller.FetchInBackground();
  Run(0.5);
  // The counter has to come down on the failing path too, or whoever waits for the fetch would
  // wait for ever.
  EXPECT_FALSE(controller.IsFetching());
  EXPECT_EQ(controller.AllOffers().size(), 1u);
}

TEST_F(OffersControllerTest, LeavingALevelOrAMatchTriggersItsOffersLater) {
  core::ExitGameModeEvent pvp(core::ExitGameModeEvent::Mode::PVP);
  core::ExitGameModeEvent pve(core::ExitGameModeEvent::Mode::PVE);
  bus.SendEvent(pvp);
  // The trigger goes out 4 seconds after the event: nothing at 3.9, sent by 4.1. Leaving a match
  // sends 5, leaving a level sends 4.
  Run(3.9);
  EXPECT_TRUE(source.triggers.empty());
  Run(0.2);
  EXPECT_EQ(source.triggers, std::vector<std::int32_t>{5});
  bus.SendEvent(pve);
  Run(4.2);
  EXPECT_EQ(source.triggers, (std::vector<std::int32_t>{5, 4}));
}

TEST_F(OffersControllerTest, ThePvpScreenTriggersOnceAndTheShopsRefresh) {
  // Launch is not used here because it would run the login trigger to its end, and the shop has to
  // open while it is under way.
  controller.OnLaunch();
  shopPopup.Show(std::any());
  Run(0.5);
  EXPECT_EQ(source.fetches, 2) << "a shop shown while the login trigger runs refreshes too";
  shopPopup.Hide();
  // Two showings of the screen give a single trigger 6.
  pvpScreen.Show(std::any());
  pvpScreen.Hide();
  pvpScreen.Show(std::any());
  Run(0.5);
  EXPECT_EQ(source.triggers, (std::vector<std::int32_t>{3, 6}));
  const int before = source.fetches;
  shopPopup.Show(std::any());
  Run(0.5);
  EXPECT_EQ(source.fetches, before + 1);
}

TEST_F(OffersControllerTest, ABuyRefreshesAndTheMapOfferIsClearedAfterItsOwnPurchase) {
  source.offers = {OfferOf("level", Trigger::AfterAdventure, 100, 2)};
  Launch();
  const int before = source.fetches;
  // The product belongs to no offer in the list; the refetch comes all the same.
  controller.OnProductPurchaseSucceed("product.other", 24);
  Run(3.9);
  EXPECT_EQ(source.fetches, before);
  Run(0.5);
  EXPECT_EQ(source.fetches, before + 1) << "any purchase refetches 4 s later";

  offerPopup.Show(std::any(controller.AdventureOffer()));
  // Set above 0 so that the reset after the purchase can be seen.
  controller.AdventureOffer()->QuantityOfView = 2;
  // The product matches but the page type does not, so the popup stays open. It still counts as a
  // buy and brings its own refetch.
  controller.OnProductPurchaseSucceed("product.level", 200);
  EXPECT_TRUE(offerPopup.shown) << "another page type is not the offer's purchase";
  // With product and page type both matching, the popup closes, the reminder goes and the view
  // count returns to 0, all without a step of the scheduler.
  controller.OnProductPurchaseSucceed("product.level", 24);
  EXPECT_FALSE(offerPopup.shown);
  EXPECT_EQ(reminders.removed, 1);
  EXPECT_EQ(controller.AllOffers()[0]->QuantityOfView, 0);
  Run(8.5);
  // The popup's showing, 4 s after each of the two buys, and 8 s after the offer's.
  EXPECT_EQ(source.fetches, before + 1 + 1 + 2 + 1);
}

TEST_F(OffersControllerTest, AnOfferPopsUpOnceBehindTheWaitWhileFetching) {
  // The list is empty, so this ends without a wait popup, an offer or a reminder.
  presenter.TryShowOffer(false);
  Run(0.1);
  EXPECT_EQ(waitPopup.shows, 0) << "nothing to show: no wait";
  EXPECT_TRUE(reminders.set.empty());

  source.offers = {OfferOf("login", Trigger::Login, 900, 7)};
  Launch();
  // Starts a new trigger so that the presenter finds a fetch running and has to wait behind the
  // wait popup.
  controller.TriggerInBackground(Trigger::AfterAdventure);
  engine::Task<> first = presenter.TryShowOffer(false);
  Run(0.05);
  EXPECT_TRUE(waitPopup.shown) << "the trigger's fetch is under way";
  EXPECT_EQ(offerPopup.shows, 0);
  Run(0.5);
  EXPECT_FALSE(waitPopup.shown);
  ASSERT_EQ(offerPopup.shows, 1);
  // The task ends with the popup's close, not with its showing.
  EXPECT_FALSE(first.IsDone());
  offerPopup.Hide();
  Run(0.1);
  EXPECT_TRUE(first.IsDone());
  // One entry in all: the call made with an empty list set no reminder.
  EXPECT_EQ(reminders.set, std::vector<std::string>{"login"});

  // The offer is still in the list, but having been shown it does not open again, and the task
  // ends by itself.
  engine::Task<> again = presenter.TryShowOffer(false);
  Run(0.1);
  EXPECT_TRUE(again.IsDone());
  EXPECT_EQ(offerPopup.shows, 1) << "once per offer";
}

TEST_F(OffersControllerTest, AnOfferOpenedFromItsButtonNoLongerPopsUp) {
  source.offers = {OfferOf("login", Trigger::Login, 900, 7)};
  Launch();
  // Opening the offer by hand counts as its one showing, so the automatic call below finds nothing
  // left to pop up.
  engine::Task<> opened = presenter.ShowOfferPopup(presenter.AdventureOffer());
  Run(0.1);
  offerPopup.Hide();
  Run(0.1);
  EXPECT_TRUE(opened.IsDone());
  engine::Task<> automatic = presenter.TryShowOffer(false);
  Run(0.1);
  EXPECT_TRUE(automatic.IsDone());
  EXPECT_EQ(offerPopup.shows, 1);
}

// The page service and the offers service share one platform, so an offer made by a trigger can be
// matched with its payment page.
class OffersServerTest : public ::testing::Test, public wallet::testing::PlatformFixture {
 protected:
  core::EventAggregator bus;
  PaymentPageKIVService pages{platform, bus};
  PersonalOffersKIVService service{platform};
  PersonalOffersKIVDataSource source{service, pages};
};

TEST_F(OffersServerTest, TheLoginTriggerMakesAnOfferPricedByItsPage) {
  // Nothing is active until a trigger has made an offer.
  EXPECT_TRUE(Wait(source.FetchActiveOffers()).empty());
  const std::vector<PersonalOffer> created = Wait(source.SetTrigger(3));
  ASSERT_EQ(created.size(), 1u);
  const PersonalOffer& offer = created[0];
  EXPECT_EQ(offer.TriggerType, Trigger::Login);
  EXPECT_EQ(offer.Name, "Welcome pack");
  EXPECT_FLOAT_EQ(offer.Price, 1.99f);
  EXPECT_FLOAT_EQ(offer.CrossedOutPrice, 4.99f);
  // Computed as in the record tests: 1.99 against 4.99 gives 60.
  EXPECT_EQ(offer.Discount, 60);
  EXPECT_EQ(offer.MobileProductName, "tarnwick.offer.welcome");
  // The duration is the time left, so the test asks for a lower bound and not for an exact number.
  EXPECT_GT(offer.Duration, 7000);
  EXPECT_EQ(offer.RewardArray.GetList().size(), 3u);
  // Resting, the trigger makes nothing new; the active list still has the offer.
  EXPECT_TRUE(Wait(source.SetTrigger(3)).empty());
  EXPECT_EQ(Wait(source.FetchActiveOffers()).size(), 1u);
}

}  // namespace
}  // namespace store
