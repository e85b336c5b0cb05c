// A store purchase of coins and a buff, granted by the shop into the player's save and the buffs'
// file in the test's folder, with one of the two writes failing: each run is read from the disk
// as the next start of the game would read it, and the purchase is granted whole, once.
#include <gtest/gtest.h>

#include "core/popups/popup_manager.h"
#include "core/screen_fixture.h"
#include "engine/app.h"
#include "engine/files.h"
#include "player_data/save/user_model.h"
#include "player_data/save/user_record_io.h"
#include "player_data/save_fixture.h"
#include "rewards/rewards_fixture.h"
#include "store/shop/shop_controller.h"
#include "store/shop/shop_fakes.h"
#include "wallet/internal_payment_controller.h"
#include "wallet/user_model_wallet.h"
#include "wallet/wallet_fixture.h"

namespace store::grant_saved {
namespace {

using testing::RealMoneyShop;

using level::ActiveEffectType;
using level::ColorType;

constexpr int kNewPlayerCoins = 1000;
constexpr int kPackCoins = 500;
constexpr int kBuffMinutes = 10;

std::shared_ptr<level::ActiveEffectRewardEntity> TenMinuteBuff() {
  auto buff = std::make_shared<level::ActiveEffectRewardEntity>(kBuffMinutes);
  buff->_activeEffectType = ActiveEffectType::BoostedAttack;
  buff->_unitColor = ColorType::Color3;
  return buff;
}

class NoStore : public IShopStore {
 public:
  bool IsInitialized() const override { return true; }
  std::shared_ptr<const StoreProduct> GetProductByType(const std::string&) override {
    return nullptr;
  }
  engine::Task<bool> BuyConsumable(std::string,
                                   telemetry::StoreAnalyticsData::PurchaseData) override {
    return engine::FromResult(false);
  }
};

/// Everything a run of the game keeps in memory, read from the save folder when it starts.
struct GameRun {
  GameRun(core::PopupManager& popups, rewards::testing::RewardsFixture& shared)
      : buffs(
            shared.bus, shared.features, [&shared] { return shared.now; }, [] { return false; },
            core::SaveUtils::ActiveEffectsFilePath()),
        wallet(shared.segments, local, server),
        resolver(wallet, piggy, buffs, shared.economy),
        shop(store, player, wallet, resolver, popups) {
    player.Load();
    buffs.Load();
    shop.controller.Initialize();
  }
  ~GameRun() { shop.controller.Dispose(); }

  int Coins() const { return player.CurrentUser()->Coins; }
  /// The minutes of the one colour-3 boosted attack; 0 without one.
  int BuffMinutes() {
    rewards::ActiveEffectPtr found;
    if (!buffs.TryGetActiveEffect(ActiveEffectType::BoostedAttack, ColorType::Color3, found)) {
      return 0;
    }
    return found->RewardConfigObject()->Time();
  }

  player_data::UserModel player;
  wallet::UserModelWallet walletUser{player};
  rewards::ActiveEffectsManager buffs;
  wallet::CurrenciesLocalDataSource local{walletUser};
  wallet::CurrenciesKIVDataSource server;
  wallet::CurrenciesController wallet;
  rewards::testing::FakePiggy piggy;
  rewards::RewardEntityResolver resolver;
  NoStore store;
  RealMoneyShop shop;
};

struct WindowlessApp {
  core::testing::ScreenEnvironment environment;
  core::PopupManager popups;
  engine::App app{{.Windowless = true}};
};

class ShopGrantSavedTest : public ::testing::Test,
                           public WindowlessApp,
                           public rewards::testing::RewardsFixture {
 protected:
  ShopGrantSavedTest() {
    popups.RegisterPopup(flying);
    Start();
  }

  void Start() { run = std::make_unique<GameRun>(popups, *this); }
  void Restart() {
    run.reset();
    Start();
  }
  /// The store delivers the purchase "order-1": coins and ten minutes of a buff.
  void Deliver(const std::string& transaction = "order-1") {
    auto result = std::make_shared<ShopPurchaseResult>();
    result->ProductId = "tarnwick.coins.small";
    result->TransactionId = transaction;
    result->PageTypeId = 200;
    result->RewardArray.AddRewards(
        {std::make_shared<level::CoinsRewardEntity>(kPackCoins), TenMinuteBuff()});
    result->SuccessCallback = [this] { ++completed; };
    run->store.ProductPurchaseSucceed.Invoke(result);
    core::testing::Frames(app, 1);
  }
  /// Makes the next writes of the file fail (a folder stands in its place), and lets them pass
  /// again with the content it had.
  void BlockWrites(const std::string& name) {
    blocked = saves.path / name;
    kept = engine::files::Read(blocked);
    std::filesystem::remove(blocked);
    std::filesystem::create_directories(blocked / "in-the-way");
  }
  void Unblock() {
    std::filesystem::remove_all(blocked);
    if (kept) engine::files::WriteAtomically(blocked, *kept);
  }
  int SavedCoins() const { return player_data::ReadUserText(saves.Read("userData.data")).Coins; }

  wallet::testing::RecordingPopup flying{core::PopupType::FlyingRewards};
  player_data::testing::SaveFolder saves;
  std::unique_ptr<GameRun> run;
  int completed = 0;
  std::filesystem::path blocked;
  std::optional<std::string> kept;
};

TEST_F(ShopGrantSavedTest, AGrantThatFailsOnTheWayKeepsNothingAndIsGrantedWholeWhenDeliveredAgain) {
  // The buff's write fails after the coins were granted.
  BlockWrites("activeEffects.data");
  Deliver();
  EXPECT_EQ(completed, 0) << "left with the store";
  EXPECT_EQ(run->Coins(), kNewPlayerCoins) << "the coins taken back";
  EXPECT_EQ(SavedCoins(), kNewPlayerCoins);
  EXPECT_EQ(flying.shows, 0);

  Unblock();
  Restart();
  Deliver();
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(run->Coins(), kNewPlayerCoins + kPackCoins);
  EXPECT_EQ(SavedCoins(), kNewPlayerCoins + kPackCoins);
  EXPECT_EQ(run->BuffMinutes(), kBuffMinutes);
}

TEST_F(ShopGrantSavedTest, ABuffSavedWhenTheRestOfItsGrantWasNotIsNotAddedAgain) {
  // A kill between the buff's write and the save's: the second write never happens.
  BlockWrites("userData.data");
  Deliver();
  Unblock();
  Restart();
  ASSERT_EQ(run->Coins(), kNewPlayerCoins);
  ASSERT_EQ(run->BuffMinutes(), kBuffMinutes);

  // Delivered again at the next start: the coins come now, the buff is there already.
  Deliver();
  EXPECT_EQ(run->Coins(), kNewPlayerCoins + kPackCoins);
  EXPECT_EQ(run->BuffMinutes(), kBuffMinutes);
  Restart();
  EXPECT_EQ(run->Coins(), kNewPlayerCoins + kPackCoins);
  EXPECT_EQ(run->BuffMinutes(), kBuffMinutes);

  // Another purchase of the same buff adds to it.
  Deliver("order-2");
  EXPECT_EQ(run->BuffMinutes(), 2 * kBuffMinutes);
}

}  // namespace
}  // namespace store::grant_saved
