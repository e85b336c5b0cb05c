/*
 * Drives the piggy popup and two piggy icons in a running scene, with a real controller above a
 * source that hands out whatever state the test sets. A test changes the state, makes the
 * controller ask for it by opening, claiming or Init, runs some frames and reads texts, buttons
 * and tags from the views. Changing the state alone updates nothing on screen.
 */
#include <gtest/gtest.h>

#include "core/features/feature_utils.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "player_data/save/user_model.h"
#include "player_data/save_fixture.h"
#include "store/piggy/piggy_views.h"
#include "store_screen_fixture.h"
#include "wallet/currencies_controller.h"
#include "wallet/wallet_fixture.h"

namespace store {
namespace {

using Status = PiggyStatusTypes;

/// Answers the state the test sets, a little later, as a server does.
class FixedPiggy : public engine::Owner, public IPiggyDataSource {
 public:
  const PiggyState& GetPiggyState() const override { return state; }
  engine::Task<PiggyAnswer> Contribute(PiggyContributeRequestBody) override { return Answer(); }
  engine::Task<PiggyAnswer> GetStatus() override { return Answer(); }
  engine::Task<PiggyAnswer> Claim(PiggyClaimRequestBody) override {
    // The state turns empty at the call, before the answer's delay. The new value is built in full
    // before it is assigned, so the bundle id and price it copies from the old state survive.
    state = PiggyState{Status::EMPTY, 0, "p-2", false, state.BundleID, state.USDPrice};
    return Answer();
  }
  engine::Task<PiggyAnswer> Answer() {
    co_await engine::DelayMs(10);
    co_return PiggyAnswer{true, state};
  }
  PiggyState state{Status::IN_PROGRESS, 1850, "p-1", true, "piggy.product", 2.99};
};

class PiggyViewsTest : public ::testing::Test, public testing::ScreenApp {
 protected:
  void SetUp() override {
    segments.active.insert(std::string(core::FeatureUtils::Piggy));
    user.Load();
    user.SetPiggyTier(1);
    engine::Node& root = app.Scenes().AddLoaded("Popups").Root();
    popup = &root.AddChild<PiggyPopup>(popups, piggy, wallet, emitters);
    // The creation order matters: the level icon is enabled after the map icon, which makes it the
    // target of flying coins at the start.
    first = &root.AddChild<PiggyIconView>("MapPiggy", piggy, emitters, "map");
    second = &root.AddChild<PiggyIconView>("LevelPiggy", piggy, emitters, "level");
    Frames(1);
  }
  void TearDown() override {
    // The views were built on the controller, wallet and emitters of this fixture, which are
    // destroyed before the app in its base class. The nodes therefore have to go first, while
    // those members still exist.
    for (engine::Node* node : std::initializer_list<engine::Node*>{popup, first, second}) {
      node->Destroy();
    }
    Frames(1);
  }
  void Open() {
    piggy.ShowPiggyPopup("map");
    Frames(10);
  }

  player_data::testing::SaveFolder saves;
  player_data::UserModel user;
  wallet::testing::FakeSegments segments;
  core::FeatureUtils features{segments};
  wallet::testing::FakeUserModel walletUser;
  wallet::CurrenciesLocalDataSource local{walletUser};
  wallet::CurrenciesKIVDataSource server;
  wallet::CurrenciesController wallet{segments, local, server};
  rewards::RewardEmitterController emitters;
  FixedPiggy source;
  testing::NoStore store;
  PiggyController piggy{source, user, features, popups, wallet, store, [] { return true; }};
  PiggyPopup* popup = nullptr;
  PiggyIconView* first = nullptr;
  PiggyIconView* second = nullptr;
};

TEST_F(PiggyViewsTest, TheScreenFollowsTheStatus) {
  Open();
  ASSERT_TRUE(popup->IsShowed());
  EXPECT_EQ(popup->CoinCountText().GetText(), "1,850");
  EXPECT_EQ(popup->StatusText().GetText(), "piggy_thief_inprogress");
  EXPECT_TRUE(popup->BuyButton().IsActiveSelf());
  EXPECT_FALSE(popup->FullTag().IsActiveSelf());
  popup->Hide();

  source.state.PiggyStatus = Status::FULL;
  Open();
  EXPECT_TRUE(popup->FullTag().IsActiveSelf());
  EXPECT_TRUE(popup->UsesFullMaterial());
  popup->Hide();

  source.state.PiggyStatus = Status::EMPTY;
  Open();
  EXPECT_FALSE(popup->BuyButton().IsActiveSelf()) << "an empty piggy is not for sale";
  EXPECT_FALSE(popup->FullTag().IsActiveSelf());
}

TEST_F(PiggyViewsTest, AClaimHidesTheSaleAtOnceAndTheScreenUpdatesAfterTheShower) {
  source.state.PiggyStatus = Status::FULL;
  Open();
  bool claimed = false;
  piggy.ClaimPiggy().IgnoreFailure();
  // Added after the claim was started and still in time: the answer takes 10 ms, and no frame has
  // run since the call.
  piggy.PiggyClaimSuccessAction.Add(*popup, [&] { claimed = true; });
  // Two frames bring the claim's answer but do not finish the break-open. The source is already
  // empty here, so the old status text below shows the popup holding its update back.
  Frames(2);
  ASSERT_TRUE(claimed);
  EXPECT_FALSE(popup->BuyButton().IsActiveSelf());
  EXPECT_FALSE(popup->FullTag().IsActiveSelf());
  EXPECT_EQ(popup->StatusText().GetText(), "piggy_thief_full") << "not yet updated";
  Frames(120);  // the break-open, then the coins land (no counter on screen: at once)
  EXPECT_EQ(popup->StatusText().GetText(), "piggy_thief_empty");
  EXPECT_EQ(popup->CoinCountText().GetText(), "0");
}

TEST_F(PiggyViewsTest, CoinsFlyToTheIconEnabledLastAndAFlightBlocksTheNext) {
  EXPECT_EQ(piggy.GetPiggyIcon(), second);
  // Switching an icon off takes it out of the controller's list, and switching it on puts it back
  // at the end.
  second->SetActive(false);
  EXPECT_EQ(piggy.GetPiggyIcon(), first);
  second->SetActive(true);
  EXPECT_EQ(piggy.GetPiggyIcon(), second);

  first->MaxFlyingCoins = 20;
  first->ContributeCoins(0, {});
  EXPECT_FALSE(first->IsPlayingFillSequence());
  // The emitter flies to the icon registered last as the target: here the level's.
  first->ContributeCoins(500, {540, 1500, 0});
  EXPECT_TRUE(first->IsPlayingFillSequence());
  Frames(10);
  EXPECT_LT(first->Emitter().CreatedCount(), 20) << "one after another";
  // This call comes while the first 20 coins are still starting and is dropped, not queued: the
  // count ends at 20 and does not go on to a second flight.
  first->ContributeCoins(300, {});
  Frames(200);
  EXPECT_EQ(first->Emitter().CreatedCount(), 20) << "at most 20 fly, and a flight blocks another";
  EXPECT_FALSE(first->IsPlayingFillSequence());
}

TEST_F(PiggyViewsTest, TheIconMarksAFullPiggy) {
  EXPECT_FALSE(first->IsPiggyFull());
  source.state.PiggyStatus = Status::FULL;
  piggy.Init();
  Frames(5);
  EXPECT_TRUE(first->IsPiggyFull());
  EXPECT_TRUE(first->FullIcon().IsActiveSelf());
}

}  // namespace
}  // namespace store
