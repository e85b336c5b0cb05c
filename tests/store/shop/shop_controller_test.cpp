// The shop controller: the catalogue's refresh rule, real-money and soft-currency buys, what each
// confirmed purchase grants, and the balance check, over stand-ins for the store and the pages.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include "core/popups/popup_manager.h"
#include "core/screen_fixture.h"
#include "engine/app.h"
#include "net/api/payments/payment_records.h"
#include "player_data/save/user_model.h"
#include "player_data/save_fixture.h"
#include "rewards/rewards_fixture.h"
#include "store/shop/shop_controller.h"
#include "wallet/internal_payment_controller.h"
#include "wallet/wallet_fixture.h"

namespace store {
namespace {

using core::testing::Frames;
using wallet::testing::RecordingPopup;

// Stands in for the store and keeps a record of what the shop asks of it. A buy here only answers
// whether it started and raises no confirmation or failure by itself, so a test plays the rest of
// the purchase by invoking the inherited ProductPurchaseSucceed or ProductPurchaseFailed signal.
class FakeShopStore : public IShopStore {
 public:
  bool IsInitialized() const override { return initialized; }
  // The lookup ignores the initialized flag and gives null for an id that was not added. When the
  // store is not ready, an empty product list must therefore come from the data source's own
  // check, not from here.
  std::shared_ptr<const StoreProduct> GetProductByType(const std::string& id) override {
    auto found = products.find(id);
    return found == products.end() ? nullptr : found->second;
  }
  engine::Task<bool> BuyConsumable(std::string id,
                                   telemetry::StoreAnalyticsData::PurchaseData data) override {
    // The request is noted before its outcome is chosen, so a buy that does not start or that
    // fails still counts in buys and purchaseData.
    buys.push_back(id);
    purchaseData.push_back(std::move(data));
    if (failsBuys) return Failing();
    return engine::FromResult(startsBuys);
  }
  // The error sits inside a finished task instead of being thrown from BuyConsumable, so it
  // reaches the controller only where the task's result is taken.
  static engine::Task<bool> Failing() {
    engine::TaskSource<bool> source;
    source.SetException(std::make_exception_ptr(std::runtime_error("Authentication is required.")));
    return source.GetTask();
  }

  bool initialized = true;
  bool startsBuys = true;
  bool failsBuys = false;
  std::map<std::string, std::shared_ptr<StoreProduct>> products;
  std::vector<std::string> buys;
  std::vector<telemetry::StoreAnalyticsData::PurchaseData> purchaseData;
};

// Stands in for the payment pages and answers inside the call, before it returns. A page type that
// was never added is a success with a null page, which is a different road from the error given
// for types in the failing set.
class FakeShopPages : public IShopPaymentPages {
 public:
  void FetchPaymentPageByType(int type,
                              std::function<void(const net::payments::PaymentPage*)> onSuccess,
                              std::function<void(std::exception_ptr)> onError) override {
    // Counted before the failure check, so failed requests are part of the totals the tests
    // compare: a whole fetch adds three entries even when one page is down.
    asked.push_back(type);
    if (failing.count(type)) {
      onError(std::make_exception_ptr(std::runtime_error("page is down")));
      return;
    }
    auto found = pages.find(type);
    onSuccess(found == pages.end() ? nullptr : &found->second);
  }

  // Builds a page from pairs of product name and attribute id, with the same price of 1.99 for
  // each option, and replaces any page already stored for that type.
  void Add(int type, std::vector<std::pair<std::string, int64_t>> options) {
    net::payments::PaymentPage page;
    page.pageTypeId = type;
    for (const auto& [product, attribute] : options) {
      net::payments::Option option;
      option.cost = 1.99;
      option.currencyId = 1;
      option.mobileProductName = product;
      option.pageAttributeId = attribute;
      page.options.push_back(option);
    }
    pages[type] = page;
  }

  std::map<int, net::payments::PaymentPage> pages;
  std::set<int> failing;
  std::vector<int> asked;
};

// Answers a soft-currency payment within the call and keeps the attribute id of each request. An
// empty list afterwards proves that the controller or the payment layer stopped before reaching
// the payment source.
class FakeSoftPayments : public wallet::IInternalPaymentDataSource {
 public:
  void Purchase(std::int64_t attribute, std::int64_t,
                std::function<void(const wallet::PurchaseResponse&)> onSuccess,
                std::function<void(std::exception_ptr)> onError) override {
    asked.push_back(attribute);
    if (refuses) {
      onError(std::make_exception_ptr(std::runtime_error("refused")));
    } else {
      onSuccess({});
    }
  }
  bool refuses = false;
  std::vector<int64_t> asked;
};

// Kept as a base class because bases are built before the fixture's members and destroyed after
// them: the popup manager and the app must exist for as long as the popups, payments, presenter
// and controller that refer to them.
struct WindowlessApp {
  core::testing::ScreenEnvironment environment;
  core::PopupManager popups;
  engine::App app{{.Windowless = true}};
};

level::EconomyRewardArray Bundle(std::vector<level::RewardEntityPtr> rewards) {
  level::EconomyRewardArray bundle;
  bundle.AddRewards(rewards);
  return bundle;
}

class ShopControllerTest : public ::testing::Test,
                           public WindowlessApp,
                           public rewards::testing::RewardsFixture {
 protected:
  // The popups and pages are in place before the presenter and controller start. Initialize asks
  // for no page by itself, which is why the first test can expect exactly three requests after its
  // first Fetch.
  ShopControllerTest() {
    player.Load();
    for (RecordingPopup* popup : {&shopPopup, &energyShop, &flying, &wait, &simple}) {
      popups.RegisterPopup(*popup);
    }
    pages.Add(300, {{"energy.small", 301}});
    pages.Add(200, {{"coins.small", 201}, {"starter", 202}});
    pages.Add(700, {{"battle.pack", 701}});
    presenter.OnLaunch();
    controller.Initialize();
  }
  // Runs while all members are still alive, so the controller can let go of the store, presenter
  // and player it refers to before any of them is destroyed.
  ~ShopControllerTest() override { controller.Dispose(); }

  void Fetch(bool forced) {
    controller.Fetch(forced);
    Frames(app, 1);
  }
  // Makes the confirmation the store would send. The callback counts in completed how many
  // purchases the controller finished, so a test can tell a purchase that was handled from one
  // that was ignored. A page of 0 plays a delivery that carries no page type.
  std::shared_ptr<ShopPurchaseResult> Confirmed(std::string product, int64_t page,
                                                std::vector<level::RewardEntityPtr> rewards) {
    auto result = std::make_shared<ShopPurchaseResult>();
    result->ProductId = std::move(product);
    result->PageTypeId = page;
    result->RewardArray = Bundle(std::move(rewards));
    result->SuccessCallback = [this] { ++completed; };
    return result;
  }
  // A soft-currency item on page 701. Price, attribute and rewards vary, and the attribute is what
  // FakeSoftPayments records, so two items need different attributes to be told apart.
  std::shared_ptr<level::ShopScItemData> SoftItem(level::RewardEntityPtr price, int64_t attribute,
                                                  std::vector<level::RewardEntityPtr> rewards) {
    return std::make_shared<level::ShopScItemData>(
        std::move(price), 701, attribute, Bundle(std::move(rewards)), "booster_pack",
        level::SalesType::Battlegrounds, level::ShopItemType::Default,
        level::ShortShopOrder::Default, 0, 0);
  }

  RecordingPopup shopPopup{core::PopupType::ShopPopup};
  RecordingPopup energyShop{core::PopupType::EnergyShop};
  RecordingPopup flying{core::PopupType::FlyingRewards};
  RecordingPopup wait{core::PopupType::Wait};
  RecordingPopup simple{core::PopupType::Simple};
  player_data::testing::SaveFolder saves;
  // The clock is read through the fixture at each call, not copied, so moving now forward in a
  // test moves time for the player model and the controller together.
  player_data::UserModel player{player_data::UserModelSettings{.Now = [this] { return now; }}};
  FakeShopStore store;
  FakeShopPages pages;
  FakeSoftPayments softPayments;
  // Read by the payment controller's lambda at each call, so a test can change it after
  // construction. It is declared before payments so that it is still there for as long as the
  // lambda is.
  std::string userId = "42";
  wallet::InternalPaymentController payments{popups, softPayments, [this] { return userId; },
                                             [] { return std::chrono::system_clock::now(); }};
  ShopDataSource dataSource{store, pages};
  ShopPresenter presenter{dataSource, popups, nullptr, {}, {}};
  std::vector<int> easedChapters;
  // Declared after the services it holds by reference, so it is built once they exist and
  // destroyed before they are.
  ShopController controller{ShopControllerServices{
      .DataSource = dataSource,
      .Presenter = presenter,
      .User = player,
      .Wallet = wallet,
      .IncreaseLoseProgression = [this](int chapter) { easedChapters.push_back(chapter); },
      .InternalPayment = payments,
      .Store = store,
      .Resolver = resolver,
      .Now = [this] { return now; },
  }};
  int completed = 0;
};

TEST_F(ShopControllerTest, TheCatalogueIsFetchedAgainOnlyAfterTwoMinutesOfACompleteOne) {
  int updates = 0;
  // Counts one notice for a whole fetch, not one for each page: three pages are asked for and the
  // count rises by one.
  controller.OnUpdated.Add(controller, [&updates] { ++updates; });
  Fetch(true);
  EXPECT_EQ(pages.asked, (std::vector<int>{300, 200, 700}));
  EXPECT_EQ(controller.EnergyShopItems().size(), 1u);
  EXPECT_EQ(controller.RegularShopItems().size(), 3u);
  EXPECT_EQ(dataSource.AllShopItems().front()->MobileProductName(), "energy.small");
  EXPECT_EQ(updates, 1);

  // The limit is inclusive. At 119 seconds an unforced fetch asks for nothing and the total stays
  // 3; one more second makes 120, and the three pages are asked for again, giving 6.
  now = now + engine::TimeSpan::FromSeconds(119);
  Fetch(false);
  EXPECT_EQ(pages.asked.size(), 3u);
  EXPECT_EQ(updates, 1);
  now = now + engine::TimeSpan::FromSeconds(1);
  Fetch(false);
  EXPECT_EQ(pages.asked.size(), 6u);
  EXPECT_EQ(updates, 2);

  // A refresh that left the energy list empty does not count: a show a minute later asks again.
  now = now + engine::TimeSpan::FromMinutes(5);
  // With only the energy page down, the regular list still fills with its three items and
  // OnUpdated is still raised. The forced fetch brings the requests to 9 and the unforced one a
  // minute later to 12, though two minutes have not passed.
  pages.failing.insert(300);
  Fetch(true);
  now = now + engine::TimeSpan::FromMinutes(1);
  EXPECT_TRUE(controller.EnergyShopItems().empty());
  EXPECT_EQ(controller.RegularShopItems().size(), 3u);
  Fetch(false);
  EXPECT_EQ(pages.asked.size(), 12u);
  EXPECT_EQ(updates, 4);

  // So does one that failed a moment after a complete one (a purchase's refetch).
  pages.failing.clear();
  now = now + engine::TimeSpan::FromMinutes(5);
  Fetch(true);
  EXPECT_EQ(controller.EnergyShopItems().size(), 1u);
  pages.failing.insert(300);
  // The last complete fetch is only 64 seconds old at the unforced one, so counting from it would
  // skip the refresh. The failed fetch in between must cancel that wait: requests go from 12 to
  // 15, 18 and then 21.
  now = now + engine::TimeSpan::FromSeconds(4);
  Fetch(true);
  pages.failing.clear();
  now = now + engine::TimeSpan::FromSeconds(60);
  Fetch(false);
  EXPECT_EQ(pages.asked.size(), 21u);
  EXPECT_EQ(controller.EnergyShopItems().size(), 1u);
}

TEST_F(ShopControllerTest, ProductsComeFromTheStoreOnlyWhenItIsReady) {
  // The catalogue lists four products but the store knows only this one, so GetProducts must leave
  // out those without a store product instead of returning null entries.
  store.products["coins.small"] = std::make_shared<StoreProduct>(
      StoreProduct{.Id = "coins.small", .LocalizedPrice = 1.09, .IsoCurrencyCode = "EUR"});
  Fetch(true);
  ASSERT_EQ(dataSource.GetProducts().size(), 1u);
  EXPECT_EQ(dataSource.GetProducts().front()->Id, "coins.small");
  store.initialized = false;
  EXPECT_TRUE(dataSource.GetProducts().empty());
}

TEST_F(ShopControllerTest, ARealMoneyBuyEasesTheChapterAndHoldsTheItemOnceStarted) {
  Fetch(true);
  player.SetCurrentOpenedChapter(3);
  const auto item = controller.RegularShopItems().front();
  // The chapter is eased even though the store declines to start the buy, while the item is held
  // only after a start. Easing therefore belongs to the attempt and holding to its success.
  store.startsBuys = false;
  controller.BuyShopItem(item);
  Frames(app, 1);
  EXPECT_EQ(easedChapters, std::vector<int>{3});
  EXPECT_FALSE(controller.BuyingItem());
  store.startsBuys = true;
  controller.BuyShopItem(item);
  Frames(app, 1);
  EXPECT_EQ(controller.BuyingItem(), item);
  ASSERT_EQ(store.purchaseData.size(), 2u);
  EXPECT_EQ(store.purchaseData.back().MobileProductName, "coins.small");
  EXPECT_EQ(store.purchaseData.back().TransactionId, "0");
  EXPECT_DOUBLE_EQ(store.purchaseData.back().USD_Price, 1.99);
}

TEST_F(ShopControllerTest, ARealMoneyBuyWhoseTransactionFailsIsABuyThatDidNotStart) {
  Fetch(true);
  const auto item = controller.RegularShopItems().front();
  std::ostringstream log;
  // The sink writes into the local stream by reference, so it has to leave the shared default
  // logger before the test ends, or later log lines would go to a stream that no longer exists.
  auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(log);
  spdlog::default_logger()->sinks().push_back(sink);
  store.failsBuys = true;
  controller.BuyShopItem(item);
  // The frames give a dropped task's error time to be reported. Finding no such report in the log
  // shows that the controller took the exception itself.
  Frames(app, 3);
  spdlog::default_logger()->sinks().pop_back();
  sink->flush();
  EXPECT_EQ(log.str().find("nobody awaited"), std::string::npos) << log.str();
  EXPECT_FALSE(controller.BuyingItem());
}

TEST_F(ShopControllerTest, AConfirmedPurchaseGrantsTheServersRewardsOnceAndCompletesIt) {
  Fetch(true);
  // The starting 10 coins make each step visible: page 500 leaves 10, the known product without a
  // page adds 500 to make 510, and the unknown one leaves 510.
  user.coins = 10;
  // Another feature's page: nothing happens here.
  store.ProductPurchaseSucceed.Invoke(
      Confirmed("piggy", 500, {std::make_shared<level::CoinsRewardEntity>(900, 0)}));
  Frames(app, 2);
  EXPECT_EQ(user.coins, 10);
  EXPECT_EQ(completed, 0);
  // Delivered again without a page type, for a product the catalogue sells.
  store.ProductPurchaseSucceed.Invoke(
      Confirmed("coins.small", 0, {std::make_shared<level::CoinsRewardEntity>(500, 0)}));
  Frames(app, 2);
  EXPECT_EQ(user.coins, 510);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(flying.shows, 1);
  // An unknown product without a page type is left alone.
  store.ProductPurchaseSucceed.Invoke(
      Confirmed("unknown", 0, {std::make_shared<level::CoinsRewardEntity>(500, 0)}));
  Frames(app, 2);
  EXPECT_EQ(user.coins, 510);
  EXPECT_EQ(completed, 1);
  // Four seconds after a purchase the catalogue is fetched again, forced.
  const auto asked = pages.asked.size();
  // Four seconds at 60 frames each, with a few frames to spare, pass on the app's scheduler while
  // now stands still. An unforced fetch would be skipped here because the catalogue is still
  // fresh, so three more requests prove that this one is forced.
  Frames(app, 60 * 4 + 5);
  EXPECT_EQ(pages.asked.size(), asked + 3);
}

TEST_F(ShopControllerTest, TheOneTimeRecordFollowsTheConfirmedProductNotTheHeldItem) {
  Fetch(true);
  auto oneTime = std::make_shared<level::ShopIapItemData>(
      1.99, 0, "starter", 200, 202, Bundle({}), "starter_pack", level::SalesType::Starter,
      level::ShopItemType::OneTime, level::ShortShopOrder::Default, 0, 0);
  auto other = controller.RegularShopItems().front();
  controller.SetBuyingItem(other);
  // The confirmation names the one-time product while the slot holds another buy: the slot's
  // item is not recorded as bought, and it stays held for its own confirmation.
  controller.SetBuyingItem(oneTime);
  store.ProductPurchaseSucceed.Invoke(
      Confirmed("coins.small", 200, {std::make_shared<level::CoinsRewardEntity>(5, 0)}));
  Frames(app, 2);
  EXPECT_FALSE(player.IsOneTimePurchaseMade("starter"));
  EXPECT_EQ(controller.BuyingItem(), oneTime);
  // The same confirmation twice is completed twice: with the coins purchase before it that makes
  // 3. The one-time record simply stays set, and the second delivery finds the slot already empty.
  store.ProductPurchaseSucceed.Invoke(Confirmed("starter", 200, {}));
  store.ProductPurchaseSucceed.Invoke(Confirmed("starter", 200, {}));
  Frames(app, 2);
  EXPECT_TRUE(player.IsOneTimePurchaseMade("starter"));
  EXPECT_FALSE(controller.BuyingItem());
  EXPECT_EQ(completed, 3);
}

TEST_F(ShopControllerTest, AFailedShopPurchaseLetsGoOfItsItemButAnOffersIsKept) {
  auto item = std::make_shared<level::ShopIapItemData>(
      1.99, 0, "offer", 24, 9, Bundle({}), "", level::SalesType::Super,
      level::ShopItemType::Default, level::ShortShopOrder::Default, -1, 0);
  controller.SetBuyingItem(item);
  wait.Show();
  // The wait popup closes on a failure from any of the pages tried here, but page 24 is not one of
  // the shop's, so the held item stays.
  store.ProductPurchaseFailed.Invoke("offer", 24);
  EXPECT_FALSE(wait.shown);
  EXPECT_EQ(controller.BuyingItem(), item);
  // This failure names another product than the held one, yet it frees the slot because it comes
  // from a shop page. Letting go follows the page of the failure, not the held item's name.
  store.ProductPurchaseFailed.Invoke("coins.small", 200);
  EXPECT_FALSE(controller.BuyingItem());
}

TEST_F(ShopControllerTest, ASoftBuyChecksTheBalancePaysThenGrantsItsOwnItem) {
  user.coins = 50;
  auto tooDear = SoftItem(std::make_shared<level::CoinsRewardEntity>(100, 0), 7011,
                          {std::make_shared<level::EnergyRewardEntity>(5, 0)});
  int purchased = 0;
  controller.BuyShopItem(tooDear, [&purchased] { ++purchased; });
  Frames(app, 1);
  EXPECT_EQ(shopPopup.shows, 1) << "short of coins: the coins shop";
  EXPECT_TRUE(softPayments.asked.empty());

  // Stars have no shop: a buy that lacks them opens nothing.
  EXPECT_FALSE(controller.CheckBalance(std::make_shared<level::StarsRewardEntity>(3, 0)));
  EXPECT_EQ(shopPopup.shows + energyShop.shows, 1);
  EXPECT_FALSE(controller.CheckBalance(std::make_shared<level::EnergyRewardEntity>(3, 0)));
  EXPECT_EQ(energyShop.shows, 1);

  user.coins = 250;
  auto first = SoftItem(std::make_shared<level::CoinsRewardEntity>(100, 0), 7011,
                        {std::make_shared<level::EnergyRewardEntity>(5, 0)});
  auto second = SoftItem(std::make_shared<level::CoinsRewardEntity>(100, 0), 7012,
                         {std::make_shared<level::EnergyRewardEntity>(7, 0)});
  // Both buys begin before any frame runs, so the second takes the slot while the first may still
  // be under way. Reading the item back from the slot would grant 7 energy twice; the right
  // outcome is 250 - 100 - 100 = 50 coins and 5 + 7 = 12 energy.
  controller.BuyShopItem(first, [&purchased] { ++purchased; });
  controller.BuyShopItem(second, [&purchased] { ++purchased; });
  Frames(app, 3);
  // Each buy pays and grants its own item, whichever held the slot last.
  EXPECT_EQ(softPayments.asked, (std::vector<int64_t>{7011, 7012}));
  EXPECT_EQ(purchased, 2);
  EXPECT_EQ(user.coins, 50);
  EXPECT_FLOAT_EQ(user.energy, 12);
  EXPECT_FALSE(controller.BuyingItem());

  // A refused payment takes and grants nothing.
  softPayments.refuses = true;
  controller.BuyShopItem(first, [&purchased] { ++purchased; });
  Frames(app, 3);
  EXPECT_EQ(purchased, 2);
  EXPECT_EQ(user.coins, 50);
  EXPECT_FALSE(controller.BuyingItem());
}

TEST_F(ShopControllerTest, ASoftBuyThatCannotStartLetsGoOfItsItem) {
  user.coins = 250;
  // No transaction id can be made from a user id this long: the payment never starts.
  userId = "123456789";
  auto item = SoftItem(std::make_shared<level::CoinsRewardEntity>(100, 0), 7011,
                       {std::make_shared<level::EnergyRewardEntity>(5, 0)});
  int purchased = 0;
  // The payment source is never asked, so neither of its callbacks can free the slot. The
  // controller has to do it on this road too, without taking coins or running the purchase
  // callback.
  controller.BuyShopItem(item, [&purchased] { ++purchased; });
  Frames(app, 3);
  EXPECT_TRUE(softPayments.asked.empty());
  EXPECT_EQ(purchased, 0);
  EXPECT_EQ(user.coins, 250);
  EXPECT_FALSE(controller.BuyingItem()) << "the item can be bought again";
}

TEST_F(ShopControllerTest, PurchaseDataNamesTheItemAndItsRewards) {
  auto item = SoftItem(std::make_shared<level::MedalsRewardEntity>(25, 0), 7132,
                       {std::make_shared<level::BoosterRewardEntity>(
                            level::BoosterType::RollingReinforcements, 3, 0),
                        std::make_shared<level::CoinsRewardEntity>(100, 0),
                        std::make_shared<level::StarsRewardEntity>(1, 0)});
  // The price is the bare amount as text, 25 for 25 medals, without its currency, and the
  // transaction id is written out in decimal.
  const auto data = ShopController::GetPurchaseData(*item, 2612281200042);
  EXPECT_EQ(data.ProductName, "booster_pack");
  EXPECT_EQ(data.Price, "25");
  EXPECT_EQ(data.TransactionId, "2612281200042");
  EXPECT_EQ(data.PageAttributeId, 7132);
  EXPECT_EQ(data.PageTypeId, 701);
  // The list has an order of its own: coins come first though the item names the booster first.
  // The booster's type is joined to a prefix, and the star reward is left out.
  const std::vector<std::pair<std::string, int>> rewards = {{"Coins", 100},
                                                            {"Booster_RollingReinforcements", 3}};
  EXPECT_EQ(data.RewardsList, rewards);
}

}  // namespace
}  // namespace store
