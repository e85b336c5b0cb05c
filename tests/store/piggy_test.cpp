/*
 * Runs the piggy at two depths, from the server's counting up to the controller the game talks to.
 * The first fixture sends requests through a data source and services built on a test platform.
 * The second puts a controller on fakes: an answer set by the test passes from the fake service
 * through a real data source, which joins it with a payment page, and shows in the controller's
 * getters. Fake answers take 10 ms of scheduler time, so their effect is visible only after the
 * test has stepped the scheduler.
 */
#include <gtest/gtest.h>

#include <spdlog/spdlog.h>

#include "core/event_aggregator.h"
#include "core/features/feature_utils.h"
#include "engine/preferences.h"
#include "player_data/save/user_model.h"
#include "player_data/save_fixture.h"
#include "store/piggy/piggy_controller.h"
#include "store/purchases/payment_pages.h"
#include "wallet/currencies_controller.h"
#include "wallet/wallet_fixture.h"

namespace store {
namespace {

using Status = PiggyStatusTypes;

class PiggyServerTest : public ::testing::Test, public wallet::testing::PlatformFixture {
 protected:
  PiggyAnswer Contribute(std::int64_t amount, std::string guid, int tier) {
    return Wait(source.Contribute({amount, std::move(guid), "level_end", tier}));
  }

  core::EventAggregator bus;
  PaymentPageKIVService pages{platform, bus};
  PiggyKIVService service{platform};
  PiggyKIVDataSource source{service, pages};
};

TEST_F(PiggyServerTest, WinsFillThePiggyOncePerEventUpToItsTierAndTheClaimEmptiesIt) {
  const PiggyAnswer fresh = Wait(source.GetStatus());
  ASSERT_TRUE(fresh.Succeeded);
  EXPECT_EQ(fresh.State.PiggyStatus, Status::EMPTY);
  EXPECT_EQ(fresh.State.CoinCount, 0);
  EXPECT_EQ(fresh.State.BundleID, "tarnwick.piggy.open");
  EXPECT_DOUBLE_EQ(fresh.State.USDPrice, 2.99);

  const std::string win = "6f1c2a4e-0b1d-4c55-9d1e-3a7b8c9d0e1f";
  EXPECT_EQ(Contribute(700, win, 1).State.CoinCount, 700);
  // Sent under the same guid, the second 700 adds nothing: the count stays 700 instead of reaching
  // 1400, so a contribution can be repeated when its answer was lost.
  const PiggyAnswer again = Contribute(700, win, 1);
  EXPECT_EQ(again.State.CoinCount, 700) << "one event pays once";
  EXPECT_EQ(again.State.PiggyStatus, Status::IN_PROGRESS);
  // 700 held and 90000 offered would make 90700, but tier 1 stops at 5000 and the status turns
  // FULL in the same answer. The excess is not carried past the claim, which leaves 0.
  const PiggyAnswer full = Contribute(90000, std::string(kZeroGuid), 1);
  EXPECT_EQ(full.State.PiggyStatus, Status::FULL);
  EXPECT_EQ(full.State.CoinCount, 5000) << "the tier's capacity";

  // A claim has to name the current piggy. Another id brings Succeeded false and an Error state,
  // yet the bundle id is still filled in. The piggy itself is untouched, since the claim below
  // still succeeds with its id.
  const PiggyAnswer wrong = Wait(source.Claim({"piggy-of-someone-else"}));
  EXPECT_FALSE(wrong.Succeeded);
  EXPECT_EQ(wrong.State.PiggyStatus, Status::Error);
  EXPECT_EQ(wrong.State.PiggyId, "error");
  EXPECT_EQ(wrong.State.BundleID, "tarnwick.piggy.open") << "the product stays";

  const PiggyAnswer claimed = Wait(source.Claim({full.State.PiggyId}));
  ASSERT_TRUE(claimed.Succeeded);
  EXPECT_EQ(claimed.State.PiggyStatus, Status::EMPTY);
  EXPECT_EQ(claimed.State.CoinCount, 0);
  EXPECT_NE(claimed.State.PiggyId, full.State.PiggyId) << "a bought piggy starts anew";
}

TEST(PiggyStatusTest, StatusNamesAreReadInAnyCase) {
  // The lookup ignores case, and a name outside the known ones, such as "overflowing", gives
  // Locked. A state the client does not know thus leaves the piggy closed.
  const std::pair<const char*, Status> kCases[] = {
      {"full", Status::FULL},     {"IN_PROGRESS", Status::IN_PROGRESS}, {"Empty", Status::EMPTY},
      {"locked", Status::Locked}, {"overflowing", Status::Locked},      {"", Status::Locked},
  };
  for (const auto& [name, status] : kCases) EXPECT_EQ(PiggyStatusFromName(name), status) << name;
}

/// Answers what the test sets, without a server.
class FakePiggyService : public PiggyKIVService {
 public:
  FakePiggyService() : PiggyKIVService(nullptr) {}
  engine::Task<PiggyResponse> GetStatus() override { return Answer(); }
  // This is no coroutine itself: the body is recorded at the moment of the call, even when the
  // answer later fails. Claim works the same way.
  engine::Task<PiggyResponse> Contribute(PiggyContributeRequestBody body) override {
    contributions.push_back(body);
    return Answer();
  }
  engine::Task<PiggyResponse> Claim(PiggyClaimRequestBody body) override {
    claims.push_back(body.piggyBankId);
    return Answer();
  }
  engine::Task<PiggyResponse> Answer() {
    // fail and response are read after this delay and not at the call. A test that changes them
    // between a request and the next Run also changes the answer to a request already on its way.
    co_await engine::DelayMs(10);  // answers come later, as a server's do
    if (fail) throw std::runtime_error("offline");
    co_return response;
  }

  PiggyResponse response;
  bool fail = false;
  std::vector<PiggyContributeRequestBody> contributions;
  std::vector<std::string> claims;
};

/// One page of one option, or none.
class FakePages : public wallet::IPaymentPageService {
 public:
  void FetchPaymentPageById(std::int32_t, std::function<void(const wallet::PaymentPage*)>,
                            std::function<void(std::exception_ptr)> onError) override {
    onError(std::make_exception_ptr(std::runtime_error("no page by id")));
  }
  void FetchPaymentPageByTypeId(std::int32_t type,
                                std::function<void(const wallet::PaymentPage*)> onSuccess,
                                std::function<void(std::exception_ptr)> onError) override {
    if (!page || type != 500) {
      onError(std::make_exception_ptr(std::runtime_error("no page")));
      return;
    }
    onSuccess(&*page);
  }
  std::optional<wallet::PaymentPage> page = [] {
    wallet::PaymentPage piggy;
    piggy.pageTypeId = 500;
    piggy.options.emplace_back();
    piggy.options.back().mobileProductName = "piggy.product";
    piggy.options.back().cost = 1.99;
    return piggy;
  }();
};

PiggyResponse Piggy(const char* id, const char* state, std::optional<double> coins) {
  PiggyData data;
  data.id = id;
  data.state = state;
  // Without coins the entry is left out altogether, which the client tells apart from a balance of
  // 0: the first gives Error, the second an ordinary empty piggy. The other balance below is
  // present in both cases.
  if (coins) data.rewardBalances.Insert("4500001", {*coins});
  data.rewardBalances.Insert("4500002", {3});
  return PiggyResponse{data};
}

/// A store that knows one product and records purchases.
class FakeStore : public IStoreFront {
 public:
  std::optional<StoreProductPrice> FindProduct(const std::string& id) const override {
    if (id == known) return StoreProductPrice{2.79, "EUR"};
    return std::nullopt;
  }
  void BuyConsumable(const StorePurchaseRequest& request) override { bought.push_back(request); }
  std::string known;
  std::vector<StorePurchaseRequest> bought;
};

class PiggyControllerTest : public ::testing::Test {
 protected:
  // Leaves the piggy usable: the switch is on, the tier is 1 and the fake server holds 500 coins
  // under p-1. Nothing is fetched yet, so most tests begin with Init and Run.
  PiggyControllerTest() {
    spdlog::set_level(spdlog::level::off);
    segments.active.insert(std::string(core::FeatureUtils::Piggy));
    user.Load();
    user.SetPiggyTier(1);
    popups.RegisterPopup(piggyPopup);
    popups.RegisterPopup(simplePopup);
    popups.SetGenericErrorArgs([](std::function<void()>) { return std::any(); });
    wallet.OnCoinsUpdated.Add(owner, [this](bool) { ++coinEvents; });
    service.response = Piggy("p-1", "IN_PROGRESS", 500);
  }
  ~PiggyControllerTest() override { spdlog::set_level(spdlog::level::info); }

  // Takes 60 steps for each second, cut to a whole number: Run(0.1) is 6 steps, enough for several
  // 10 ms answers in a row, and Run(0.5) is 30.
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) scheduler.Step();
  }
  void SetCoins(int coins) {
    wallet.SetCurrency(Feature::Default, level::RewardDataEntityTypes::Coin, coins, false);
    Run(0.1);
  }
  int Coins() const {
    return static_cast<int>(wallet.GetCurrency(level::RewardDataEntityTypes::Coin));
  }

  using Feature = wallet::CurrenciesController::FeatureType;
  // Declared first, so it is destroyed last, after the objects whose tasks run on it. Likewise
  // source, wallet and store have to stand before piggy, which is built from them.
  engine::Scheduler scheduler;
  engine::Owner owner;
  engine::Preferences preferences{""};
  player_data::testing::SaveFolder saves;
  player_data::UserModel user;
  wallet::testing::FakeSegments segments;
  core::FeatureUtils features{segments};
  core::PopupManager popups;
  wallet::testing::RecordingPopup piggyPopup{core::PopupType::Piggy};
  wallet::testing::RecordingPopup simplePopup{core::PopupType::Simple};
  wallet::testing::FakeUserModel walletUser;
  wallet::CurrenciesLocalDataSource local{walletUser};
  wallet::CurrenciesKIVDataSource server;
  wallet::CurrenciesController wallet{segments, local, server};
  FakePiggyService service;
  FakePages pages;
  PiggyKIVDataSource source{service, pages};
  FakeStore store;
  PiggyController piggy{source, user, features, popups, wallet, store, [] { return true; }};
  int coinEvents = 0;
};

TEST_F(PiggyControllerTest, AnswersBecomeThePiggyAndAnAnswerWithoutCoinsIsAnError) {
  EXPECT_EQ(piggy.PiggyStatus(), Status::Locked) << "no answer yet";
  EXPECT_FALSE(piggy.GetPiggyID());
  service.response = Piggy("p-1", "full", 1234.9);
  piggy.Init();
  Run(0.1);
  EXPECT_EQ(piggy.PiggyStatus(), Status::FULL);
  EXPECT_EQ(piggy.GetCoinCount(), 1234);
  EXPECT_EQ(piggy.GetBundleId(), "piggy.product");

  service.response = Piggy("p-1", "FULL", std::nullopt);
  piggy.Init();
  Run(0.1);
  EXPECT_EQ(piggy.PiggyStatus(), Status::Error) << "no coin balance: nothing to sell";
  EXPECT_EQ(piggy.GetPiggyID(), "error");
  EXPECT_EQ(piggy.GetBundleId(), "piggy.product");

  pages.page.reset();
  service.response = Piggy("p-1", "FULL", 10);
  piggy.Init();
  Run(0.1);
  EXPECT_EQ(piggy.PiggyStatus(), Status::Error) << "no payment page";
}

TEST_F(PiggyControllerTest, TheFeatureNeedsTheSwitchATierAndTheNetwork) {
  piggy.Init();
  Run(0.1);
  EXPECT_TRUE(piggy.IsEnabled());
  // Tier 0 hides the piggy without forgetting it: the status reads Locked, while the analytics
  // still report the 500 coins fetched before.
  user.SetPiggyTier(0);
  EXPECT_FALSE(piggy.IsEnabled());
  EXPECT_FALSE(piggy.CanAccess());
  EXPECT_EQ(piggy.PiggyStatus(), Status::Locked);
  EXPECT_EQ(piggy.GetBaseAnalytics().Coins, 500);
  user.SetPiggyTier(2);
  bool online = false;
  PiggyController offline{source, user, features, popups, wallet, store, [&] { return online; }};
  offline.Init();
  Run(0.1);
  EXPECT_EQ(offline.PiggyStatus(), Status::Locked);
  EXPECT_TRUE(offline.IsEnabled());
  EXPECT_FALSE(offline.CanAccess());  // enabled, but no network
  // No Init or Run follows this line, yet the status becomes IN_PROGRESS: the state was already
  // held, and Locked is only what an inaccessible piggy reports.
  online = true;
  EXPECT_TRUE(offline.CanAccess());
  EXPECT_EQ(offline.PiggyStatus(), Status::IN_PROGRESS);
  segments.active.clear();
  EXPECT_FALSE(offline.IsEnabled());
  EXPECT_FALSE(offline.CanAccess());
}

TEST_F(PiggyControllerTest, ATierRaiseIsAContributionOfNoCoins) {
  user.SetPiggyTier(0);
  piggy.AddTier(1);
  Run(0.1);
  EXPECT_EQ(user.GetPiggyTier(), 1);
  ASSERT_EQ(service.contributions.size(), 1u);
  const PiggyContributeRequestBody& body = service.contributions[0];
  EXPECT_EQ(body.amount, 0);
  EXPECT_EQ(body.context, "tier_up");
  EXPECT_EQ(body.tier, 1);
  EXPECT_EQ(body.eventStreamEventId, kZeroGuid);

  // The fake keeps answering 500, so the count stays 500 and does not become 820: the controller
  // takes the number from the answer.
  piggy.AddCoins(320, "6f1c2a4e-0b1d-4c55-9d1e-3a7b8c9d0e1f", "level_end");
  Run(0.1);
  EXPECT_EQ(service.contributions.at(1).amount, 320);
  EXPECT_EQ(piggy.GetCoinCount(), 500) << "the server's count, never the client's sum";
}

TEST_F(PiggyControllerTest, OpeningTwiceShowsOnePopupAndAFailureShowsTheErrorDialog) {
  int opened = 0;
  piggy.OnPiggyOpened.Add(owner, [&] { ++opened; });
  // Both calls come before any step, so the second one meets an opening that still waits for its
  // answer and is dropped.
  piggy.ShowPiggyPopup("map");
  piggy.ShowPiggyPopup("map");
  EXPECT_TRUE(piggy.IsOpening());
  Run(0.1);
  EXPECT_EQ(piggyPopup.shows, 1);
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(piggy.IsOpening());
  EXPECT_EQ(piggy.OpenContext(), "map");

  service.fail = true;
  piggy.ShowPiggyPopup("level");
  Run(0.1);
  EXPECT_EQ(piggyPopup.shows, 1);
  EXPECT_EQ(simplePopup.shows, 1);
  EXPECT_EQ(piggy.PiggyStatus(), Status::IN_PROGRESS) << "the piggy keeps its last state";
  EXPECT_FALSE(piggy.IsOpening());
}

TEST_F(PiggyControllerTest, ABoughtPiggyPaysItsCoinsThenClaimsAndCompletes) {
  piggy.Init();
  Run(0.1);
  SetCoins(1200);
  int claims = 0;
  piggy.PiggyClaimSuccessAction.Add(owner, [&] { ++claims; });
  int completed = 0;
  const auto complete = [&] { ++completed; };

  // Another product, or the piggy's product on another page, is not the piggy's.
  piggy.OnPurchaseSucceeded({"other.product", 500, false, complete});
  piggy.OnPurchaseSucceeded({"piggy.product", 200, false, complete});
  // Two seconds are longer than the wait before a claim, so a purchase accepted by mistake would
  // have paid and completed by now.
  Run(2);
  EXPECT_EQ(Coins(), 1200);
  EXPECT_EQ(completed, 0);

  coinEvents = 0;
  // This is the answer the claim will get. The payment does not use it: the coins come from the
  // state fetched by Init, 1200 + 500 = 1700, and the claim names p-1 although the fake already
  // answers p-2.
  service.response = Piggy("p-2", "EMPTY", 0);
  piggy.OnPurchaseSucceeded({"piggy.product", 500, false, complete});
  Run(0.1);
  EXPECT_EQ(Coins(), 1700);
  EXPECT_EQ(coinEvents, 1);
  EXPECT_TRUE(service.claims.empty()) << "the claim waits for the coins to land";
  Run(1);
  ASSERT_EQ(service.claims.size(), 1u);
  EXPECT_EQ(service.claims[0], "p-1");
  EXPECT_EQ(claims, 1);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(piggy.PiggyStatus(), Status::EMPTY);
}

TEST_F(PiggyControllerTest, ARedeliveredPurchasePaysQuietlyAndAnUnknownPiggyIsAskedFirst) {
  // Delivered again at a start before the piggy's state arrived: its state is fetched first.
  SetCoins(100);
  int completed = 0;
  coinEvents = 0;
  // No state was fetched before this. Within 6 steps it is asked for, its 500 coins join the 100,
  // and the claim is sent and the purchase completed. A recovery does not wait for coins to land,
  // unlike a purchase made in play.
  piggy.OnPurchaseSucceeded({"piggy.product", 500, true, [&] { ++completed; }});
  Run(0.1);
  EXPECT_EQ(Coins(), 600);
  EXPECT_EQ(coinEvents, 0) << "no coins-changed event for a recovery";
  EXPECT_EQ(completed, 1);

  // In the error state with the server still away, nothing is paid and the purchase waits.
  service.fail = true;
  // A failed Init ends in Error, whereas a failed opening of the popup keeps the last state. In
  // Error there is no known amount to pay, so the purchase stays uncompleted and the store can
  // deliver it again.
  piggy.Init();
  Run(0.1);
  ASSERT_EQ(piggy.PiggyStatus(), Status::Error);
  piggy.OnPurchaseSucceeded({"piggy.product", 500, true, [&] { ++completed; }});
  Run(2);
  EXPECT_EQ(Coins(), 600);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(service.claims.size(), 1u);
}

TEST_F(PiggyControllerTest, AGameKilledAfterPayingTheCoinsPaysThemOnceAtTheNextStart) {
  SetCoins(1200);
  int completed = 0;
  {
    // Leaving this scope plays the kill. After half a second the coins are paid, but the claim,
    // which follows them later, has not gone out and the purchase is not completed.
    PiggyController killed{source, user, features, popups, wallet, store, [] { return true; }};
    killed.Init();
    Run(0.1);
    killed.OnPurchaseSucceeded({"piggy.product", 500, false, [&] { ++completed; }, "GPA.1"});
    Run(0.5);
    ASSERT_EQ(Coins(), 1700);
  }  // before its claim: the store delivers the purchase again, the piggy still holds its coins
  piggy.Init();
  Run(0.1);
  // The order id GPA.1 ties the two deliveries together. The record of its payment outlives the
  // first controller, so this one adds nothing to the 1700 and does only the claim and the
  // completion.
  piggy.OnPurchaseSucceeded({"piggy.product", 500, true, [&] { ++completed; }, "GPA.1"});
  Run(0.5);
  EXPECT_EQ(Coins(), 1700) << "paid once";
  EXPECT_EQ(service.claims.size(), 1u);
  EXPECT_EQ(completed, 1);

  // The next purchase of the piggy is paid as usual.
  piggy.OnPurchaseSucceeded({"piggy.product", 500, true, [&] { ++completed; }, "GPA.2"});
  Run(0.5);
  EXPECT_EQ(Coins(), 2200);
  EXPECT_EQ(completed, 2);
}

TEST_F(PiggyControllerTest, ThePriceComesFromTheStoreAndABuyNamesThePiggy) {
  piggy.Init();
  Run(0.1);
  EXPECT_EQ(piggy.GetPriceString(), "BUY");
  store.known = "piggy.product";
  EXPECT_EQ(piggy.GetPriceString(), "EUR 2.79");
  piggy.Buy();
  ASSERT_EQ(store.bought.size(), 1u);
  EXPECT_EQ(store.bought[0].MobileProductName, "piggy.product");
  EXPECT_EQ(store.bought[0].ProductName, "p-1");
  EXPECT_EQ(store.bought[0].PageTypeId, 500);
  EXPECT_DOUBLE_EQ(store.bought[0].UsdPrice, 1.99);
}

/// An icon that counts the coins flown to it.
class CountingIcon : public IPiggyIcon {
 public:
  void ContributeCoinsFromGameView(int amount, glm::vec3) override { coins += amount; }
  int coins = 0;
};

TEST_F(PiggyControllerTest, CoinsFlyToTheIconRegisteredLast) {
  CountingIcon map;
  CountingIcon level;
  piggy.RegisterPiggyIcon(map);
  piggy.RegisterPiggyIcon(level);
  // The order is map, level. Registering map again does not move it to the end, so level stays the
  // target until it is unregistered and map becomes the last one.
  piggy.RegisterPiggyIcon(map);
  piggy.ContributeCoinsFromGameView(30, {});
  EXPECT_EQ(level.coins, 30) << "registered twice, listed once: the map icon stays first";
  EXPECT_EQ(map.coins, 0);
  piggy.UnregisterPiggyIcon(level);
  piggy.ContributeCoinsFromGameView(30, {});
  EXPECT_EQ(map.coins, 30);
  segments.active.clear();
  piggy.ContributeCoinsFromGameView(30, {});
  EXPECT_EQ(map.coins, 30) << "the switch is off";
}

}  // namespace
}  // namespace store
