/*
 * Drives the economy controller in two setups: over a backend that answers real requests, and over
 * a source that returns fixed values. A fetch turns the float balances into whole numbers, raises
 * OnUpdated when something changed, and passes medals on to the player record. The first setup
 * checks when listeners are told and what a failed answer leaves behind, the second how odd keys
 * and values are converted.
 */
#include <gtest/gtest.h>

#include "core/event_aggregator.h"
#include "wallet/economy_service_controller.h"
#include "wallet_fixture.h"

namespace wallet {
namespace {

using Type = level::RewardDataEntityTypes;

class BalancesTest : public ::testing::Test, public testing::PlatformFixture {
 protected:
  BalancesTest() {
    controller.Initialize();
    controller.OnUpdated.Add(owner, [this] { ++updates; });
  }
  ~BalancesTest() override { controller.Dispose(); }

  // The request count is read before fetching, so an earlier request cannot satisfy the wait.
  // Seeing the request is not enough either: the controller must also have no frames running, or
  // the checks could read balances from before the answer was taken in.
  void FetchAndWait() {
    const int before = backend.Seen("/qel-economy-service/public/balances");
    controller.Fetch(0);
    net::testing::RunUntil(scheduler, [&] {
      return backend.Seen("/qel-economy-service/public/balances") > before &&
             !controller.HasRunningFrames();
    });
  }

  engine::Owner owner;
  core::EventAggregator bus;
  testing::FakeUserModel user;
  EconomyKIVService service{platform};
  EconomyServiceKIVDataSource source{service};
  EconomyServiceController controller{bus, source, user};
  int updates = 0;
};

TEST_F(BalancesTest, MedalsComeFromTheServerEvenAtZeroAndOnlyChangesAreAnnounced) {
  // -1 means no balance has been fetched yet, which keeps it apart from a real balance of 0.
  EXPECT_EQ(controller.GetCurrencyByType(Type::Medal), -1);
  FetchAndWait();
  EXPECT_EQ(controller.GetCurrencyByType(Type::Medal), 0);
  EXPECT_EQ(user.medals, 0) << "0 differs from never fetched";
  EXPECT_EQ(updates, 1);

  FetchAndWait();
  EXPECT_EQ(updates, 1) << "the same balances raise nothing";
  EXPECT_EQ(user.medalWrites, 1);

  // The hook changes the balance on the server only; the client learns of it through the refresh
  // event, which makes the controller fetch.
  backend.Hook("balance?skuId=4500009&delta=25", token);
  bus.SendEvent(core::RefreshEconomyBalanceEvent{});
  net::testing::RunUntil(scheduler, [&] { return updates == 2; });
  EXPECT_EQ(controller.GetCurrencyByType(Type::Medal), 25);
  EXPECT_EQ(user.medals, 25);
}

TEST_F(BalancesTest, ARejectedAnswerChangesNothing) {
  FetchAndWait();
  // The server's balance moves by 5 before the failing answer, so a medal count still at 0 shows
  // that nothing of that answer was used.
  backend.Hook("balance?skuId=4500009&delta=5", token);
  backend.Hook("fail?status=500");
  FetchAndWait();
  EXPECT_EQ(controller.GetCurrencyByType(Type::Medal), 0);
  EXPECT_EQ(updates, 1);
}

/// Answers fixed balances.
class FixedSource : public IEconomyServiceDataSource {
 public:
  engine::Task<FetchCurrenciesState> GetCurrencies() override { return engine::FromResult(state); }
  FetchCurrenciesState state;
};

TEST(BalanceValuesTest, BalancesAreTruncatedAndUnknownKeysSkipped) {
  engine::Scheduler scheduler;
  core::EventAggregator bus;
  testing::FakeUserModel user;
  FixedSource source;
  source.state.Currencies.Insert("4500009", {12.9f, 0});
  // Truncation goes toward zero, so -0.5 becomes 0; rounding down would give -1, the value that
  // stands for never fetched.
  source.state.Currencies.Insert("4500001", {-0.5f, 0});
  source.state.Currencies.Insert("coins", {3, 0});
  source.state.Currencies.Insert("4500004", {3, 0});
  source.state.Currencies.Insert("-2147483648", {3, 0});
  // 3e10 is beyond int. The expected 2147483520 is 2^31 - 128, the largest 32-bit float that still
  // fits.
  source.state.Currencies.Insert("4500002", {3e10f, 0});
  EconomyServiceController controller{bus, source, user};
  controller.Fetch(0);
  scheduler.Pump();
  EXPECT_EQ(controller.GetCurrencyByType(Type::Medal), 12);
  EXPECT_EQ(controller.GetCurrencyByType(Type::Coin), 0);
  EXPECT_EQ(controller.GetCurrencyByType(Type::Energy), 2147483520) << "held, not wrapped";
  EXPECT_EQ(user.coins, 0) << "only medals reach the player record";
}

}  // namespace
}  // namespace wallet
