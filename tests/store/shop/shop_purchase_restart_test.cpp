// The shop's real-money grant across a killed game: the desktop store, the purchase service and
// the real backend beneath the shop controller, whose grant goes into the player's save. Whatever
// moment the game dies at, the purchase is granted once.
#include <gtest/gtest.h>

#include "engine/files.h"
#include "player_data/save/user_model.h"
#include "player_data/save/user_record_io.h"
#include "player_data/save_fixture.h"
#include "rewards/rewards_fixture.h"
#include "store/purchases/purchase_fixture.h"
#include "store/shop/iap_shop_store.h"
#include "store/shop/shop_controller.h"
#include "store/shop/shop_fakes.h"
#include "wallet/internal_payment_controller.h"
#include "wallet/user_model_wallet.h"

namespace store::testing {
namespace {

constexpr const char* kProduct = "tarnwick.coins.medium";
constexpr int kNewPlayerCoins = 1000;
constexpr int kPackCoins = 3000;
constexpr double kPackPrice = 4.99;

/// One run of the game's shop over the player's save in the test's folder.
struct ShopRun {
  explicit ShopRun(PurchaseFixture& game) : game(game), store(*game.iap) {
    player.Load();
    // The purchase service records into the same save, as the game wires it.
    game.user.save = &player;
    shop.controller.Initialize();
  }
  ~ShopRun() {
    shop.controller.Dispose();
    game.user.save = nullptr;
  }

  int Coins() const { return player.CurrentUser()->Coins; }

  /// The player's balances; `onCoins` is told of every change of the coins, before it is saved.
  struct Wallet : wallet::UserModelWallet {
    using UserModelWallet::UserModelWallet;
    void SetCoins(int coins) override {
      UserModelWallet::SetCoins(coins);
      if (onCoins) onCoins();
    }
    std::function<void()> onCoins;
  };

  PurchaseFixture& game;
  player_data::UserModel player;
  Wallet walletUser{player};
  wallet::testing::FakeSegments segments;
  core::FeatureUtils features{segments};
  core::EventAggregator bus;
  rewards::testing::TempFolder buffsFolder;
  rewards::ActiveEffectsManager buffs{bus, features, [] { return engine::DateTime::UtcNow(); },
                                      [] { return false; },
                                      buffsFolder.path / "activeEffects.data"};
  wallet::CurrenciesLocalDataSource local{walletUser};
  wallet::CurrenciesKIVDataSource server;
  wallet::CurrenciesController wallet{segments, local, server};
  rewards::testing::FakePiggy piggy;
  rewards::testing::FakeEconomy economy;
  rewards::RewardEntityResolver resolver{wallet, piggy, buffs, economy};
  IAPShopStore store;
  RealMoneyShop shop{store, player, wallet, resolver, game.popups};
};

class ShopPurchaseRestartTest : public ::testing::Test, public PurchaseFixture {
 protected:
  ShopPurchaseRestartTest() {
    popups.RegisterPopup(flying);
    seller.grantAtOnce = false;  // the shop grants and completes the purchases
  }
  ~ShopPurchaseRestartTest() override { KillGame(); }

  void StartGame() {
    Start();
    run = std::make_unique<ShopRun>(*this);
    OpenShop();
  }
  void KillGame() {
    run.reset();
    Kill();
  }
  /// The saved coins, as the next run reads them.
  int SavedCoins() const { return player_data::ReadUserText(saves.Read("userData.data")).Coins; }
  double SavedSpend() const {
    return player_data::ReadUserText(saves.Read("userData.data")).LifetimeValue;
  }

  player_data::testing::SaveFolder saves;
  wallet::testing::RecordingPopup flying{core::PopupType::FlyingRewards};
  std::unique_ptr<ShopRun> run;
};

TEST_F(ShopPurchaseRestartTest, AGrantSavedBeforeTheStoreHeardOfItIsOnlyCompletedAtTheNextStart) {
  StartGame();
  ASSERT_TRUE(Buy(kProduct));
  Answer(true);
  // The store keeps the paid purchase on disk until it is told that the purchase is complete.
  const std::filesystem::path pending = folder / "storePurchases.data";
  const std::optional<std::string> atKill = engine::files::Read(pending);
  ASSERT_TRUE(atKill);
  ASSERT_TRUE(RunUntil([&] { return run->Coins() == kNewPlayerCoins + kPackCoins; }));
  EXPECT_EQ(store->PendingCount(), 0u);
  EXPECT_EQ(flying.shows, 1);

  // The disk as a kill right after the grant's write leaves it: the rewards saved, the store
  // not yet told.
  KillGame();
  engine::files::WriteAtomically(pending, *atKill);
  EXPECT_EQ(SavedCoins(), kNewPlayerCoins + kPackCoins);

  // The store delivers it again and the server calls it provided: it is only completed.
  StartGame();
  RunFor(5);
  EXPECT_GE(backend->Seen("/android-api/transaction/update"), 2) << "confirmed again";
  EXPECT_EQ(run->Coins(), kNewPlayerCoins + kPackCoins) << "not granted a second time";
  EXPECT_EQ(SavedCoins(), kNewPlayerCoins + kPackCoins);
  EXPECT_EQ(flying.shows, 1) << "no second thanks";
  EXPECT_EQ(store->PendingCount(), 0u) << "completed with the store";
  EXPECT_EQ(user.purchases, 1) << "the purchase's time was recorded in the first run";
  EXPECT_DOUBLE_EQ(SavedSpend(), kPackPrice) << "its price is counted once";

  KillGame();
  StartGame();
  RunFor(5);
  EXPECT_EQ(run->Coins(), kNewPlayerCoins + kPackCoins);

  // The next purchase of the same product is a purchase of its own.
  ASSERT_TRUE(Buy(kProduct));
  Answer(true);
  ASSERT_TRUE(RunUntil([&] { return run->Coins() == kNewPlayerCoins + 2 * kPackCoins; }));
  RunFor(1);
  EXPECT_EQ(store->PendingCount(), 0u);
  EXPECT_DOUBLE_EQ(SavedSpend(), 2 * kPackPrice);
}

TEST_F(ShopPurchaseRestartTest, AGameKilledBeforeTheShopGrantedGrantsOnceAtTheNextStart) {
  StartGame();
  ASSERT_TRUE(Buy(kProduct));
  Answer(true);
  KillGame();  // paid; nobody granted anything
  EXPECT_EQ(SavedCoins(), kNewPlayerCoins);

  StartGame();
  ASSERT_TRUE(RunUntil([&] { return run->Coins() == kNewPlayerCoins + kPackCoins; }));
  RunFor(5);
  EXPECT_EQ(SavedCoins(), kNewPlayerCoins + kPackCoins);
  EXPECT_EQ(store->PendingCount(), 0u);
  EXPECT_DOUBLE_EQ(SavedSpend(), kPackPrice);
  KillGame();
  StartGame();
  RunFor(5);
  EXPECT_EQ(run->Coins(), kNewPlayerCoins + kPackCoins);
}

TEST_F(ShopPurchaseRestartTest, AKillWhileTheShopGrantsKeepsThePriceOnlyWithTheGrant) {
  StartGame();
  ASSERT_TRUE(Buy(kProduct));
  Answer(true);
  // The disk at the moment the coins are granted, before the grant is saved.
  const std::filesystem::path pending = folder / "storePurchases.data";
  std::optional<std::string> saveAtKill, pendingAtKill;
  run->walletUser.onCoins = [&] {
    if (saveAtKill) return;
    saveAtKill = saves.Read("userData.data");
    pendingAtKill = engine::files::Read(pending);
  };
  ASSERT_TRUE(RunUntil([&] { return run->Coins() == kNewPlayerCoins + kPackCoins; }));
  KillGame();
  ASSERT_TRUE(saveAtKill && pendingAtKill);
  saves.Write("userData.data", *saveAtKill);
  engine::files::WriteAtomically(pending, *pendingAtKill);
  EXPECT_EQ(SavedCoins(), kNewPlayerCoins);
  EXPECT_DOUBLE_EQ(SavedSpend(), 0) << "the price is saved with the grant, not before it";

  StartGame();
  ASSERT_TRUE(RunUntil([&] { return run->Coins() == kNewPlayerCoins + kPackCoins; }));
  RunFor(5);
  EXPECT_EQ(SavedCoins(), kNewPlayerCoins + kPackCoins);
  EXPECT_DOUBLE_EQ(SavedSpend(), kPackPrice);
  EXPECT_EQ(store->PendingCount(), 0u);
}

}  // namespace
}  // namespace store::testing
