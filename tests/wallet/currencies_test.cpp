/*
 * Checks the wallet controller's reads, writes and events, first over fakes and then over the real
 * player model. A write goes through SetCurrency to the local source, which stores it in the
 * player record and saves, and the controller then raises the event of that currency if asked to.
 * A second store stands in the server's place and counts the writes that reach it, which must stay
 * at none. The last test puts the real model behind the same interfaces, with its saves in a
 * temporary folder.
 */
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "core/save_utils.h"

#include "engine/scheduler.h"
#include "wallet/currencies_controller.h"
#include "wallet/segments_controller.h"
#include "wallet/user_model_wallet.h"
#include "wallet_fixture.h"

namespace wallet {
namespace {

using testing::FakeSegments;
using testing::FakeUserModel;
using Type = RewardDataEntityTypes;
using Feature = CurrenciesController::FeatureType;

/// A store that only counts what reaches it.
class CountingStore : public ICurrenciesDataSource {
 public:
  float GetCurrency(Type) const override { return 0; }
  engine::Task<> SetCurrency(Type, float) override {
    ++writes;
    return engine::CompletedTask();
  }
  engine::Task<> RefreshCurrencies() override { return engine::CompletedTask(); }
  int writes = 0;
};

class CurrenciesTest : public ::testing::Test {
 protected:
  // Every listener appends to one list, so a single comparison covers which events came, their
  // order, their number and their animate flag.
  CurrenciesTest() {
    wallet.OnCoinsUpdated.Add(owner,
                              [this](bool animate) { events.push_back({"coins", animate}); });
    wallet.OnEnergyUpdated.Add(owner,
                               [this](bool animate) { events.push_back({"energy", animate}); });
    wallet.OnStarsUpdated.Add(owner,
                              [this](bool animate) { events.push_back({"stars", animate}); });
  }

  // Result() rethrows a failure held by the task, so a failed write cannot pass unnoticed. The
  // ASSERT leaves only this helper, not the test that called it.
  void Write(Type type, int amount, bool fire = true) {
    auto task = wallet.SetCurrency(Feature::Default, type, amount, fire);
    ASSERT_TRUE(task.IsDone()) << "the local path completes at once";
    task.Result();
  }

  engine::Scheduler scheduler;
  engine::Owner owner;
  FakeUserModel user;
  FakeSegments flags;
  // The order of these members matters: the local source is built from the user, and the wallet
  // from the flags and both stores, so each must be declared after what it uses.
  CurrenciesLocalDataSource local{user};
  CountingStore server;
  CurrenciesController wallet{flags, local, server};
  std::vector<std::pair<std::string, bool>> events;
};

TEST_F(CurrenciesTest, WritesStoreWholeValuesSaveAndRaiseTheirEvent) {
  // Two writes, two saves: -5 is stored as 0 and saved, then 0 is written over 0 and saved again.
  // There is no shortcut for an unchanged balance, and both writes raise the coins event.
  Write(Type::Coin, -5);
  EXPECT_EQ(user.coins, 0) << "a negative amount is stored as 0";
  Write(Type::Coin, 0);
  EXPECT_EQ(user.saves, 2) << "writing the same balance still saves";
  Write(Type::Energy, 3);
  EXPECT_FLOAT_EQ(wallet.GetCurrency(Type::Energy), 3.0f);
  // With fire off the 250 stars are stored but not announced, which is why four writes leave only
  // three events.
  Write(Type::Star, 250, /*fire=*/false);
  EXPECT_FLOAT_EQ(wallet.GetCurrency(Type::Star), 250.0f);
  EXPECT_EQ(events, (std::vector<std::pair<std::string, bool>>{
                        {"coins", true}, {"coins", true}, {"energy", true}}));
}

TEST_F(CurrenciesTest, MedalsAreNoWalletCurrency) {
  // A medal write completes without an error and yet does nothing: no save, no event, and the
  // balance reads 0.
  Write(Type::Medal, 40);
  EXPECT_FLOAT_EQ(wallet.GetCurrency(Type::Medal), 0.0f);
  EXPECT_EQ(user.saves, 0);
  EXPECT_TRUE(events.empty());
}

TEST_F(CurrenciesTest, TheServerFlagsStillLeaveEveryWriteLocalAndSingle) {
  // Even with all of these features active, each write goes to the local record once. The two
  // saves for two writes rule out a double write, and the server count rules out a diverted one.
  flags.active = {std::string(GameFeatures::CurrencyMigration),
                  std::string(GameFeatures::CurrencyCoinsServerImplementation),
                  std::string(GameFeatures::CurrencyEnergyServerImplementation),
                  std::string(GameFeatures::CurrencyStarsServerImplementation)};
  Write(Type::Coin, 10);
  Write(Type::Energy, 2);
  EXPECT_EQ(user.coins, 10);
  EXPECT_EQ(user.saves, 2);
  EXPECT_EQ(server.writes, 0);
}

TEST_F(CurrenciesTest, ConsolidatingRaisesAllThreeWithoutAnimation) {
  // The events are raised although no balance was written, with animate false and in the fixed
  // order coins, energy, stars.
  wallet.ConsolidateAllCounters();
  EXPECT_EQ(events, (std::vector<std::pair<std::string, bool>>{
                        {"coins", false}, {"energy", false}, {"stars", false}}));
}

TEST_F(CurrenciesTest, AnUnknownFeatureTypeFailsTheWrite) {
  // 7 is cast in to reach the branch for an unhandled feature type. The call itself does not
  // throw; the exception is kept in the task and comes out at Result(), before anything was stored
  // or announced.
  auto task = wallet.SetCurrency(static_cast<Feature>(7), Type::Coin, 5, true);
  EXPECT_THROW(task.Result(), std::invalid_argument);
  EXPECT_EQ(user.coins, 0);
  EXPECT_TRUE(events.empty());
}

TEST_F(CurrenciesTest, AmountsBeyondTheIntegerRangeAreHeldAtItsEdge) {
  // Amounts travel as 32-bit floats; 2^31 - 1 rounds up to 2^31, which no int holds.
  Write(Type::Coin, std::numeric_limits<int>::max());
  // The bound is loose because floats just below 2^31 lie 128 apart, so the stored value need not
  // be the exact maximum. Without the clamp, converting 2^31 back to int would be undefined
  // behaviour.
  EXPECT_GT(user.coins, 2'000'000'000);
  EXPECT_TRUE(wallet.RefreshUserBalances().IsSucceeded());
  // Refreshing through the wallet succeeds, while asking the local source directly gives a failed
  // task.
  auto refresh = local.RefreshCurrencies();
  EXPECT_TRUE(refresh.IsFailed());
  refresh.IgnoreFailure();
}

}  // namespace
}  // namespace wallet

namespace wallet {
namespace {

using testing::FakeSegments;
using Type = RewardDataEntityTypes;

TEST(UserModelWalletTest, BalancesAreThoseOfThePlayerRecord) {
  engine::Scheduler scheduler;
  // The process id in the name keeps test processes that run side by side out of each other's
  // saves.
  const auto folder =
      std::filesystem::temp_directory_path() / ("tarnwick-wallet-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  // Set before the model is built, so that the model works on this folder from the start.
  core::SaveUtils::SetPersistentDataPath(folder);
  player_data::UserModel model;
  UserModelWallet record{model};
  FakeSegments flags;
  CurrenciesLocalDataSource local{record};
  CurrenciesKIVDataSource server;
  CurrenciesController wallet{flags, local, server};
  wallet.SetCurrency(CurrenciesController::FeatureType::Default, Type::Coin, 75, false).Result();
  wallet.SetCurrency(CurrenciesController::FeatureType::Default, Type::Energy, 4, false).Result();
  EXPECT_EQ(model.CurrentUser()->Coins, 75);
  EXPECT_FLOAT_EQ(model.CurrentUser()->Energy, 4.0f);
  // Medals are written through the record itself, as the wallet does not take them.
  record.SetMedals(9);
  EXPECT_EQ(model.GetMedals(), 9);
  int upgrades = 0;
  engine::Owner owner;
  // The listener is added on the adapter and the signal raised on the model, which shows that the
  // adapter passes on the model's own signal.
  record.UnitUpgraded().Add(owner, [&] { ++upgrades; });
  model.OnUnitUpgraded.Invoke();
  EXPECT_EQ(upgrades, 1);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace wallet
