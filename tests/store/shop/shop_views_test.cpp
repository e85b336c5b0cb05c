// The shop's sale rule and amounts, its item views, screens, hourly chest, energy shop and
// balance labels, windowless.
#include <gtest/gtest.h>

#include "core/app_events.h"
#include "core/dialogs/message_dialogs.h"
#include "core/popups/popup_manager.h"
#include "core/screen_fixture.h"
#include "core/widgets/widgets.h"
#include "engine/app.h"
#include "engine/localization.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "level/economy/meta_economies.h"
#include "player_data/save/user_model.h"
#include "player_data/save_fixture.h"
#include "rewards/popups/flying_rewards_popup.h"
#include "rewards/popups/reward_popup_args.h"
#include "rewards/rewards_fixture.h"
#include "store/shop/balance_views.h"
#include "store/shop/energy_shop_popup.h"
#include "store/shop/shop_chest_view.h"
#include "store/shop/shop_data_source.h"
#include "store/shop/shop_presenter.h"
#include "store/shop/shop_screen.h"
#include "store/shop/shop_utils.h"
#include "telemetry/fake_ads.h"
#include "wallet/wallet_fixture.h"

namespace store {
namespace {

using core::testing::Frames;
using level::RewardEntityPtr;
using level::ShopItemType;
using level::ShortShopOrder;

// `old` is the amount the reward had before it was boosted, and 0 stands for none. The sale rule
// and the struck-through count on a reward tag both read it.
RewardEntityPtr Coins(int count, int old = 0) {
  return std::make_shared<level::CoinsRewardEntity>(count, old);
}
RewardEntityPtr Energy(int count, int old = 0) {
  return std::make_shared<level::EnergyRewardEntity>(count, old);
}
RewardEntityPtr Booster(level::BoosterType type, int count) {
  return std::make_shared<level::BoosterRewardEntity>(type, count, 0);
}

// Tests name just the fields they care about. Designated initialisers must follow the order of
// declaration, so moving a field here stops the calls to Item from compiling.
struct ItemSpec {
  // The page picks the part of the shop. In these tests 200 lands among the adventure items, 700
  // among the battlegrounds ones and 24 is a personal offer.
  int64_t Page = 200;
  int64_t Attribute = 1;
  // The screen test sells a store product with the same id "p", so items that keep this default
  // take their local price from it.
  std::string Product = "p";
  ShopItemType Type = ShopItemType::Default;
  ShortShopOrder Order = ShortShopOrder::Default;
  int SortId = 0;
  int Discount = 0;
  std::vector<RewardEntityPtr> Rewards = {Coins(100)};
  // The price in US dollars. With 0 the item has no US price, and its view then relies on
  // SetLocalPrice.
  double Usd = 0.99;
  double OldUsd = 0;
};

std::shared_ptr<level::ShopIapItemData> Item(ItemSpec spec) {
  level::EconomyRewardArray bundle;
  bundle.AddRewards(spec.Rewards);
  return std::make_shared<level::ShopIapItemData>(
      spec.Usd, spec.OldUsd, spec.Product, spec.Page, spec.Attribute, std::move(bundle), "",
      level::SalesType::Regular, spec.Type, spec.Order, spec.SortId, spec.Discount);
}

// Two things make a sale: a discount above zero, and a former amount on each reward that is above
// zero and below the new one. Energy(5, 4) passes, Energy(5, 0) spoils the whole bundle, and 200
// from 200 is no boost. An empty bundle with a discount counts as on sale, because no reward in it
// breaks the rule.
TEST(ShopUtilsTest, AnItemIsOnSaleOnlyWhenEveryRewardWasBoostedFromAFormerAmount) {
  struct Case {
    const char* name;
    int discount;
    std::vector<RewardEntityPtr> rewards;
    bool onSale;
  };
  const Case cases[] = {
      {"no discount", 0, {Coins(200, 100)}, false},
      {"one reward never had an amount", 1, {Coins(200, 100), Energy(5, 0)}, false},
      {"every reward boosted", 1, {Coins(200, 100), Energy(5, 4)}, true},
      {"a former amount as high as the new one", 10, {Coins(200, 200)}, false},
      {"an empty bundle", 5, {}, true},
  };
  for (const Case& c : cases) {
    auto item = Item({.Discount = c.discount, .Rewards = c.rewards});
    EXPECT_EQ(ShopUtils::IsItemOnSale(item.get()), c.onSale) << c.name;
  }
  // Both checks take null, for an item or for the list, and answer that nothing is on sale.
  EXPECT_FALSE(ShopUtils::IsItemOnSale(nullptr));
  EXPECT_FALSE(ShopUtils::IsAnyItemOnSale(nullptr));
  // The first item has neither a discount nor a former amount and the second is boosted from 1 to
  // 2, so one item on sale is enough for the list.
  const ShopItems items = {Item({}), Item({.Discount = 1, .Rewards = {Coins(2, 1)}})};
  EXPECT_TRUE(ShopUtils::IsAnyItemOnSale(&items));

  using Type = level::RewardDataEntityType;
  // The type decides the format: coins get thousands separators, energy plain digits, an active
  // effect its minutes with an "m", and moves an empty text. A null reward is a caller's error and
  // throws.
  EXPECT_EQ(ShopUtils::FormatReward(Type::CoinsReward, 1234567), "1,234,567");
  EXPECT_EQ(ShopUtils::FormatReward(Type::EnergyReward, 1500), "1500");
  EXPECT_EQ(ShopUtils::FormatReward(Type::ActiveEffectReward, 15), "15m");
  EXPECT_EQ(ShopUtils::FormatReward(Type::MovesReward, 5), "");
  EXPECT_THROW(ShopUtils::FormatRewardCount(nullptr), std::invalid_argument);
}

// 0.5 loses its leading zero and is padded to ".50". Unlike coin amounts, 1234.5 gets no thousands
// separator.
TEST(ShopUtilsTest, PricesHaveTwoDecimalsAndNoDigitBeforeThePointBelowOne) {
  EXPECT_EQ(ShopItemView::FormatPrice("USD", 0.5), "USD .50");
  EXPECT_EQ(ShopItemView::FormatPrice("USD", 4.99), "USD 4.99");
  EXPECT_EQ(ShopItemView::FormatPrice("EUR", 1234.5), "EUR 1234.50");
}

/// The app first, so that its scheduler runs the views.
struct ShopViewsWindowlessApp {
  core::testing::ScreenEnvironment environment;
  core::PopupManager popups;
  // Declared after the popup manager, so it is destroyed before it: the screens in its scenes were
  // built with a reference to that manager.
  engine::App app{{.Windowless = true}};
  // A reference to a node that the app's scene owns. Its initialiser uses `app`, so it has to stay
  // below it.
  engine::Node& root = app.Scenes().AddLoaded("Popups").Root();
};

class FakeShopActions : public IShopActions {
 public:
  // Completes at once and delivers no catalogue, so a screen under test holds just what the test
  // registers in it. The flag is kept to show whether the screen forced the fetch.
  engine::Task<> Fetch(bool isForced) override {
    fetches.push_back(isForced);
    return engine::CompletedTask();
  }
  void BuyShopItem(std::shared_ptr<level::ShopIapItemData> item) override {
    bought.push_back(std::move(item));
  }
  std::vector<bool> fetches;
  std::vector<std::shared_ptr<level::ShopIapItemData>> bought;
};

// The order of the bases matters: the app is built before the rewards fixture and outlives it,
// while the views put under `root` use the fixture's bus, clock and wallet.
class ShopViewsTest : public ::testing::Test,
                      public ShopViewsWindowlessApp,
                      public rewards::testing::RewardsFixture {
 protected:
  ShopViewsTest() { player.Load(); }
  ~ShopViewsTest() override {
    // The views refer to members of this class and its bases, and this body runs before those are
    // destroyed. Without it the views would stay in the app's scene until the app itself goes,
    // after the player and the bus they were given.
    for (engine::Node* child : root.Children()) child->Destroy();
    Frames(app, 1);
  }

  ShopChestView& AddChest() {
    // The chest reads the fixture's `now`, which moves when a test moves it. Its running countdown
    // goes by the app's frames instead, so a test can drive the two apart.
    auto& chest = root.AddChild<ShopChestView>("Chest", &bus, [this] { return now; });
    Frames(app, 1);
    return chest;
  }
  // The time is fixed from `now` at the call. A negative number of seconds gives a claim time that
  // has already passed.
  player_data::UserHourlyChestData NextIn(double seconds) const {
    player_data::UserHourlyChestData data;
    data.NextCollectTime = now + engine::TimeSpan::FromSeconds(seconds);
    return data;
  }

  player_data::testing::SaveFolder saves;
  // The player's record shares the clock of the views, so both agree on whether the chest is due.
  player_data::UserModel player{player_data::UserModelSettings{.Now = [this] { return now; }}};
  FakeShopActions shop;
  // Holds references and pointers to the members above, so it comes after them. Its Wallet stays
  // unset here; the tests that look at the balances set it before they add the screen.
  ShopScreenServices services{
      .Shop = shop, .User = &player, .Bus = &bus, .Now = [this] { return now; }};
};

TEST_F(ShopViewsTest, TheChestCountsDownToItsClaimAndIsClaimedOnce) {
  ShopChestView& chest = AddChest();
  chest.SetHourlyRewardData(NextIn(10));
  // The first value shown is one second less than the difference.
  EXPECT_EQ(chest.TimeLeftText().GetText(), "00m 09s");
  EXPECT_TRUE(chest.WaitContent().IsActiveSelf());
  EXPECT_FALSE(chest.ClaimContent().IsActiveSelf());
  EXPECT_FALSE(chest.ClaimButton().IsInteractable());
  // Waiting, the button looks as unpressable as it is.
  const auto looks = [&chest] {
    // The pair is whether the normal look shows and whether the disabled look shows. Exactly one
    // of them should, so waiting gives (false, true) and claimable gives (true, false).
    return std::pair(chest.ClaimButton().FindChild("Normal")->IsActiveSelf(),
                     chest.ClaimButton().FindChild("Disabled")->IsActiveSelf());
  };
  EXPECT_EQ(looks(), std::pair(false, true));
  // Five seconds at 60 frames each, with `now` left alone: the count goes from 9 to 4 by frames.
  // The next five seconds run it out and swap the waiting content for the claim.
  Frames(app, 60 * 5);
  EXPECT_EQ(chest.TimeLeftText().GetText(), "00m 04s");
  Frames(app, 60 * 5);
  EXPECT_TRUE(chest.ClaimContent().IsActiveSelf());
  EXPECT_FALSE(chest.WaitContent().IsActiveSelf());
  ASSERT_TRUE(chest.ClaimButton().IsInteractable());
  EXPECT_EQ(looks(), std::pair(true, false));

  int claims = 0;
  chest.RewardClaimed.Add(chest, [&claims] { ++claims; });
  chest.ClaimButton().Click();
  // The first press already makes the button unpressable, so a second press before any frame has
  // run must not claim again.
  chest.ClaimButton().Click();
  EXPECT_EQ(claims, 1);
  EXPECT_FALSE(chest.ClaimButton().IsInteractable());

  // A claim time already passed, or less than two seconds away, is claimable at once.
  for (double seconds : {-30.0, 1.9}) {
    // A new record arms the chest again after the claim. For 1.9 seconds, taking off the one
    // second leaves 0.9, less than a whole second to show.
    chest.SetHourlyRewardData(NextIn(seconds));
    EXPECT_TRUE(chest.ClaimButton().IsInteractable()) << seconds;
  }
}

TEST_F(ShopViewsTest, TheChestShownAgainCountsFromTheClockNotFromItsLastSetUp) {
  ShopChestView& chest = AddChest();
  chest.SetHourlyRewardData(NextIn(100));
  chest.SetActive(false);
  // Hiding stops the countdown, so no frames count while the chest is out of sight. On showing it
  // again the rest is worked out from the stored claim time: 100 - 50 - 1 = 49, and the text is
  // right before any frame has run.
  EXPECT_FALSE(chest.IsCountdownRunning());
  now = now + engine::TimeSpan::FromSeconds(50);
  chest.SetActive(true);
  EXPECT_EQ(chest.TimeLeftText().GetText(), "00m 49s");
  EXPECT_TRUE(chest.IsCountdownRunning());
  // Back from the background, the count follows the clock again.
  now = now + engine::TimeSpan::FromSeconds(60);
  // 50 and 60 seconds have now passed, 110 against the 100 that were set. The countdown alone
  // still stood at 49, so it is the focus event that makes the chest read the clock again.
  bus.SendEvent(core::ApplicationFocusEvent{});
  Frames(app, 1);
  EXPECT_TRUE(chest.ClaimButton().IsInteractable());
}

TEST_F(ShopViewsTest, AnItemViewPlacesItsRewardsPricesAndRibbons) {
  using level::BoosterType;
  // One view is loaded again and again in this test, so each Load must also undo what the one
  // before it set: tags, ribbons, prices and background.
  auto& view = root.AddChild<ShopItemView>("View", ShopItemLayout::Large);
  // An adventure bundle of five rewards without buffs: two on top, three below.
  view.Load(Item({.Page = 200,
                  .Type = ShopItemType::Bestseller,
                  .Rewards = {std::make_shared<level::StarsRewardEntity>(3, 0), Coins(500, 300),
                              Energy(5), std::make_shared<level::MovesRewardEntity>(2, 0),
                              std::make_shared<level::ColorBombRewardEntity>(50)},
                  .Usd = 0.5,
                  .OldUsd = 0.99}));
  EXPECT_EQ(view.Main().ChildCount(), 2u);
  EXPECT_EQ(view.Sub().ChildCount(), 3u);
  // The bundle lists the stars first, yet the coins lead: the view orders the rewards itself and
  // does not keep the order of the bundle.
  auto& first = static_cast<ShopRewardTagView&>(view.Main().Child(0));
  EXPECT_EQ(first.CountText().GetText(), "500");
  EXPECT_EQ(first.OldCountText().GetText(), "<s>300</s>");
  EXPECT_TRUE(first.OldCountText().IsActiveSelf());
  EXPECT_EQ(view.CostText().GetText(), "USD .50");
  EXPECT_TRUE(view.OldCostText()->IsActiveSelf());
  EXPECT_TRUE(view.Tape(ShopItemType::Bestseller)->IsActiveSelf());
  EXPECT_FALSE(view.SpecialOfferTape()->IsActiveSelf());
  ASSERT_TRUE(view.Background());
  // Backgrounds are recognised by their tint, compared with the view's own looks, so a change of
  // colour in the view needs no change here.
  EXPECT_EQ(view.Background()->Tint, view._bgAdventureLarge.Tint);

  // A battlegrounds bundle: boosters by type, BarrelBarrage after RollingReinforcements, and
  // its coins below them; the local price of an item without a US price shows no former price.
  view.Load(Item({.Page = 700,
                  .Discount = 50,
                  .Rewards = {Booster(BoosterType::BarrelBarrage, 1), Coins(1000),
                              Booster(BoosterType::RollingReinforcements, 2)},
                  .Usd = 0,
                  .OldUsd = 3}));
  // The view held five tags from the first bundle. The frame runs before the counting, as the
  // counts below expect the tags of the second bundle alone.
  Frames(app, 1);
  ASSERT_EQ(view.Main().ChildCount(), 2u);
  // The cast gives null for a reward that is not a booster, so coins in the first place would fail
  // the assertion instead of being read as a booster.
  auto* booster = dynamic_cast<const level::BoosterRewardEntity*>(
      static_cast<ShopRewardTagView&>(view.Main().Child(0)).Reward().get());
  ASSERT_TRUE(booster);
  EXPECT_EQ(booster->Booster(), BoosterType::RollingReinforcements);
  ASSERT_EQ(view.Sub().ChildCount(), 1u);
  EXPECT_EQ(static_cast<ShopRewardTagView&>(view.Sub().Child(0)).CountText().GetText(), "1,000");
  EXPECT_EQ(view.Background()->Tint, view._bgBattleGroundLarge.Tint);
  // The tag shows although the coins have no former amount, which the sale rule in ShopUtils would
  // turn down. Here the item's discount of 50 is enough, and it is also the number in the text.
  EXPECT_TRUE(view.SaleTag().IsActiveSelf());
  EXPECT_FALSE(view.Icon().IsActiveSelf());
  EXPECT_EQ(view.SaleText().GetText(), "+50%");
  const StoreProduct local{.Id = "p", .LocalizedPrice = 2.5, .IsoCurrencyCode = "EUR"};
  view.SetLocalPrice(&local);
  EXPECT_EQ(view.CostText().GetText(), "EUR 2.50");
  EXPECT_FALSE(view.OldCostText()->IsActiveSelf());

  // Backgrounds of their own: a personal offer's, and a one-time item's on any page.
  const struct {
    int64_t page;
    ShopItemType type;
    const ShopLook& look;
  } backgrounds[] = {{24, ShopItemType::Default, *view._bgSpecialOffer},
                     {200, ShopItemType::OneTime, *view._bgOneTimeOffer},
                     {700, ShopItemType::OneTime, *view._bgOneTimeOffer}};
  // The type goes before the page: a one-time item has the same background on 200 and on 700. The
  // table dereferences two of the view's looks, so the large layout must have them.
  for (const auto& c : backgrounds) {
    view.Load(Item({.Page = c.page, .Type = c.type}));
    ASSERT_TRUE(view.Background()) << c.page;
    EXPECT_EQ(view.Background()->Tint, c.look.Tint) << c.page;
  }
}

TEST_F(ShopViewsTest, TheScreenSortsItemsIntoContainersAndHidesBoughtOneTimeItems) {
  auto& screen = root.AddChild<ShopScreen>(popups, services);
  Frames(app, 1);
  popups.ShowPopupByType(core::PopupType::ShopScreen);
  player.SetLastPassedLevel(1004);
  // Recorded before Refresh, which is when the one-time item for "starter" has to come out hidden.
  player.TryAddOneTimePurchase("starter");
  // Registered before the item with SortId 1, so the order found in the row below comes from
  // SortId and not from the order of registration.
  const auto rowLate = Item({.Page = 200, .Attribute = 1, .SortId = 3});
  const auto rowEarly = Item({.Page = 200, .Attribute = 2, .SortId = 1});
  const auto column = Item({.Page = 200, .Attribute = 3, .Order = ShortShopOrder::Left});
  const auto battleColumn = Item({.Page = 700, .Attribute = 4, .Order = ShortShopOrder::Middle});
  const auto battleRow = Item({.Page = 700, .Attribute = 5, .Order = ShortShopOrder::Second});
  const auto oneTime =
      Item({.Page = 200, .Attribute = 6, .Product = "starter", .Type = ShopItemType::OneTime});
  const auto offer = Item({.Page = 24, .Attribute = 9, .Product = "offer", .Usd = 1.99});
  screen.Clear();
  // The same offer is listed twice and must be taken once; the third is not to be displayed and
  // must be left out.
  screen.Register({PersonalShopOffer{.IsShopDisplayed = true, .Item = offer},
                   PersonalShopOffer{.IsShopDisplayed = true, .Item = offer},
                   PersonalShopOffer{.IsShopDisplayed = false, .Item = Item({.Page = 24})}});
  screen.Register(ShopItems{rowLate, rowEarly, column, battleColumn, battleRow, oneTime});
  const StoreProducts products = {std::make_shared<StoreProduct>(
      StoreProduct{.Id = "p", .LocalizedPrice = 1.09, .IsoCurrencyCode = "EUR"})};
  screen.Refresh(products);

  // Page and order choose the container together: on page 700 Middle goes to the column and Second
  // to the row. One-time items and personal offers go to the special container whatever their
  // order.
  EXPECT_EQ(screen.GetContainer(*battleColumn), &screen.BattleGroundCol());
  EXPECT_EQ(screen.GetContainer(*battleRow), &screen.BattleGroundRow());
  EXPECT_EQ(screen.GetContainer(*oneTime), &screen.SpecialContainer());
  EXPECT_EQ(screen.GetContainer(*offer), &screen.SpecialContainer());
  ASSERT_EQ(screen.AdventureRow().ChildCount(), 2u);
  // The cast is unchecked, so it may be used just on the children of item containers.
  auto data = [](engine::Node& node) { return static_cast<ShopItemView&>(node).Data(); };
  EXPECT_EQ(data(screen.AdventureRow().Child(0)), rowEarly);
  EXPECT_EQ(data(screen.AdventureRow().Child(1)), rowLate);
  // The offer once, in front, and the bought one-time item registered but hidden.
  ASSERT_EQ(screen.SpecialContainer().ChildCount(), 2u);
  EXPECT_EQ(data(screen.SpecialContainer().Child(0)), offer);
  EXPECT_FALSE(screen.SpecialContainer().Child(1).IsActiveSelf());
  // Six items and the one offer make 7. The adventure list has 4, the two row items, the column
  // item and the one-time item, since the offer's page is not the adventure page.
  EXPECT_EQ(screen.AllItems().size(), 7u);
  EXPECT_EQ(screen.AdventureItems().size(), 4u);
  EXPECT_TRUE(screen.Battleground()->IsActiveSelf());
  EXPECT_FALSE(screen.EmptyVisuals().front()->IsActiveSelf());
  EXPECT_EQ(static_cast<ShopItemView&>(screen.AdventureRow().Child(0)).CostText().GetText(),
            "EUR 1.09");
  // The chest from level 4 on, with the player's record.
  ASSERT_TRUE(screen.GetShopChestView());
  EXPECT_TRUE(screen.GetShopChestView()->IsActiveSelf());

  // A buy press reaches the shop; an emptied screen shows its empty look.
  static_cast<ShopItemView&>(screen.AdventureRow().Child(0)).BuyButton().Click();
  ASSERT_EQ(shop.bought.size(), 1u);
  // The very object that was registered reaches the shop, not a copy of it.
  EXPECT_EQ(shop.bought.front(), rowEarly);
  screen.Clear();
  screen.Refresh({});
  Frames(app, 1);
  EXPECT_TRUE(screen.AllItems().empty());
  EXPECT_TRUE(screen.EmptyVisuals().front()->IsActiveSelf());
  EXPECT_FALSE(screen.AdventureRow().IsActiveSelf());
}

TEST_F(ShopViewsTest, AShownScreenAsksForTheCatalogueWithoutForcingIt) {
  auto& screen = root.AddChild<ShopPopup>(popups, services);
  Frames(app, 1);
  popups.ShowPopupByType(core::PopupType::ShopPopup);
  Frames(app, 2);
  // Two frames after showing there is exactly one fetch, and it is not forced.
  EXPECT_EQ(shop.fetches, std::vector<bool>{false});
  EXPECT_TRUE(screen.SpecialContainer().Parent()->IsActiveSelf());
  screen.CloseButton().Click();
  EXPECT_FALSE(screen.IsShowed());
}

TEST_F(ShopViewsTest, TheChestEarnedSinceTheLastRefreshShowsWithoutACatalogue) {
  // The fake's catalogue fetch refreshes nothing: a catalogue still fresh, or one that failed.
  auto& screen = root.AddChild<ShopScreen>(popups, services);
  Frames(app, 1);
  player.SetLastPassedLevel(3);
  popups.ShowPopupByType(core::PopupType::ShopScreen);
  Frames(app, 2);
  ASSERT_TRUE(screen.GetShopChestView());
  // At level 3 the chest's view exists already but is hidden, so earning the chest is a matter of
  // showing it.
  EXPECT_FALSE(screen.GetShopChestView()->IsActiveSelf());
  popups.HidePopupByType(core::PopupType::ShopScreen);
  Frames(app, 1);

  // The level that earns the chest is passed; the shop shown again offers it, claimable.
  player.SetLastPassedLevel(4);
  popups.ShowPopupByType(core::PopupType::ShopScreen);
  Frames(app, 2);
  EXPECT_EQ(shop.fetches, (std::vector<bool>{false, false}));
  EXPECT_TRUE(screen.GetShopChestView()->IsActiveSelf());
  // The chest's container must be switched on with it, since a view in an inactive parent would
  // not be seen.
  EXPECT_TRUE(screen.GetShopChestView()->Parent()->IsActiveSelf());
  EXPECT_TRUE(screen.GetShopChestView()->ClaimButton().IsInteractable());
}

/// A store with nothing to sell and pages that never answer: the presenter only finds screens.
class QuietStore : public IShopStore, public IShopPaymentPages {
 public:
  bool IsInitialized() const override { return false; }
  std::shared_ptr<const StoreProduct> GetProductByType(const std::string&) override {
    return nullptr;
  }
  engine::Task<bool> BuyConsumable(std::string,
                                   telemetry::StoreAnalyticsData::PurchaseData) override {
    return engine::FromResult(false);
  }
  // Drops both callbacks, so neither a page nor an error ever comes back and the data source has
  // nothing to put on the screens.
  void FetchPaymentPageByType(int, std::function<void(const net::payments::PaymentPage*)>,
                              std::function<void(std::exception_ptr)>) override {}
};

TEST_F(ShopViewsTest, TheChestIsClaimedFromTheShopPopupAsFromTheShopTab) {
  auto& screen = root.AddChild<ShopScreen>(popups, services);
  auto& popup = root.AddChild<ShopPopup>(popups, services);
  Frames(app, 1);
  QuietStore store;
  // The one fake stands in for both the store and the payment pages.
  ShopDataSource dataSource{store, store};
  int claims = 0;
  // The last two arguments are the claim itself and the source of the record that follows it. Four
  // hours less the one second is 03:59:59, shown as "03h 59m": from hours on, the label leaves out
  // the seconds.
  ShopPresenter presenter{dataSource, popups, nullptr, [&claims] { ++claims; },
                          [this] { return NextIn(4 * 3600); }};
  presenter.OnLaunch();
  // Past the levels that earn the chest: both screens show it.
  player.SetLastPassedLevel(4);
  popups.ShowPopupByType(core::PopupType::ShopScreen);
  popups.ShowPopupByType(core::PopupType::ShopPopup);
  Frames(app, 1);
  for (ShopScreen* shown : {&screen, static_cast<ShopScreen*>(&popup)}) {
    // Makes both chests claimable, so that the one not pressed has something to lose when the
    // other is claimed.
    shown->GetShopChestView()->SetHourlyRewardData(NextIn(-1));
  }
  ASSERT_TRUE(popup.GetShopChestView()->ClaimButton().IsInteractable());
  popup.GetShopChestView()->ClaimButton().Click();
  EXPECT_EQ(claims, 1);
  // Both chests count down to the claim's new record.
  for (ShopScreen* shown : {&screen, static_cast<ShopScreen*>(&popup)}) {
    EXPECT_FALSE(shown->GetShopChestView()->ClaimButton().IsInteractable());
    EXPECT_EQ(shown->GetShopChestView()->TimeLeftText().GetText(), "03h 59m");
  }
  // Disposed while the screens and the local counter that its claim callback captures still exist.
  presenter.Dispose();
}

class EnergyShopTest : public ShopViewsTest {
 protected:
  EnergyShopTest() {
    auto videos = std::make_shared<level::AdMonetizationEconomy>();
    videos->EnergyAddedPerView = 5;
    // The popup finds the energy per video under this name, so the record has to be in place
    // before Open.
    economy.records["AdMonetizationEconomy"] = videos;
    // Recording popups take the place of the real ones, so a test can read how often each was
    // shown and with what arguments.
    popups.RegisterPopup(flying);
    popups.RegisterPopup(simple);
  }
  EnergyShopPopup& Open() {
    auto& shopPopup = root.AddChild<EnergyShopPopup>(popups, services, &ads, wallet, economy);
    Frames(app, 1);
    popups.ShowPopupByType(core::PopupType::EnergyShop);
    Frames(app, 1);
    return shopPopup;
  }

  telemetry::testing::FakeAds ads{true};
  wallet::testing::RecordingPopup flying{core::PopupType::FlyingRewards};
  wallet::testing::RecordingPopup simple{core::PopupType::Simple};
};

/// A node's rectangle on the screen of its scene.
engine::Rect ShopRect(const engine::Node& node) {
  const engine::Rect local = node.LocalRect();
  // Both corners go through the node's transform and are then sorted, so Min is the smaller corner
  // and the size is positive even if a scale mirrors the node. It holds for nodes that are not
  // turned at an angle.
  const glm::vec2 a = node.LocalToWorld(local.Min);
  const glm::vec2 b = node.LocalToWorld(local.Max());
  return {glm::min(a, b), glm::abs(b - a)};
}

// The closable shops open over the map (the energy shop most of all when energy runs short):
// their title ribbons stay under the line of the map HUD's bar, so that the energy and its
// countdown stay in sight, and their lists stay on their panels.
TEST_F(EnergyShopTest, TheClosableShopsLeaveTheMapHudsBarInSight) {
  EnergyShopPopup& energyShop = Open();
  auto& shopPopup = root.AddChild<ShopPopup>(popups, services);
  Frames(app, 1);
  popups.ShowPopupByType(core::PopupType::ShopPopup);
  Frames(app, 1);
  for (ShopScreen* shop :
       {static_cast<ShopScreen*>(&energyShop), static_cast<ShopScreen*>(&shopPopup)}) {
    const engine::Node* title = shop->Find("Panel/Title");
    const engine::Node* backdrop = shop->Find("Panel/Backdrop");
    const engine::Node* list = shop->Find("Panel/Scroll");
    ASSERT_TRUE(title && backdrop && list) << shop->Name();
    // Y grows downwards, so a title whose top is at or past the bar's bottom lies under the bar.
    EXPECT_GE(ShopRect(*title).Min.y, core::widgets::top_bar::kBottom) << shop->Name();
    const engine::Rect panel = ShopRect(*backdrop);
    // The origin is the middle of the screen, so half the reference height is its bottom edge.
    EXPECT_LE(panel.Max().y, engine::kReferenceSize.y / 2) << shop->Name();
    EXPECT_GE(ShopRect(*list).Min.y, panel.Min.y) << shop->Name();
    EXPECT_LE(ShopRect(*list).Max().y, panel.Max().y) << shop->Name();
  }
}

// The shop tab hides the HUD's bar and shows its balances in the bar's place: the band behind them
// hides the map under the bar, as the bar's own band does, so no level button shows between them.
TEST_F(ShopViewsTest, TheShopTabsBalancesStandOnTheBarsBand) {
  services.Wallet = &wallet;
  auto& screen = root.AddChild<ShopScreen>(popups, services);
  Frames(app, 1);
  popups.ShowPopupByType(core::PopupType::ShopScreen);
  Frames(app, 1);
  const engine::Node* band = screen.Find("Panel/TopBarBand");
  const engine::Node* backdrop = screen.Find("Panel/Backdrop");
  ASSERT_TRUE(band && backdrop);
  ASSERT_TRUE(band->IsActiveInHierarchy());
  const engine::Rect rect = ShopRect(*band);
  // The four checks ask that the band reaches the top and both sides of the screen and at least
  // down to the bar's bottom; reaching further is fine.
  EXPECT_LE(rect.Min.y, -engine::kReferenceSize.y / 2);
  EXPECT_GE(rect.Max().y, core::widgets::top_bar::kBottom);
  EXPECT_LE(rect.Min.x, -engine::kReferenceSize.x / 2);
  EXPECT_GE(rect.Max().x, engine::kReferenceSize.x / 2);
  // Earlier siblings are drawn first, so a lower index puts the band beneath the backdrop.
  EXPECT_LT(band->SiblingIndex(), backdrop->SiblingIndex()) << "the backdrop's edge stands over it";
}

// After a purchase on the shop tab the rewards fly to counters of their own over the screen:
// they stand exactly on the shop's balances, not beside them over the shop's header.
TEST_F(ShopViewsTest, TheFlyingRewardsCountersStandOnTheShopTabsBalances) {
  services.Wallet = &wallet;
  auto& screen = root.AddChild<ShopScreen>(popups, services);
  auto& flying = root.AddChild<rewards::FlyingRewardsPopup>(popups, bus, &wallet, nullptr);
  Frames(app, 1);
  popups.ShowPopupByType(core::PopupType::ShopScreen);
  popups.ShowPopupByTypeAndArgs(
      core::PopupType::FlyingRewards,
      std::vector<level::RewardEntityPtr>{std::make_shared<level::CoinsRewardEntity>(500),
                                          std::make_shared<level::StarsRewardEntity>(3)});
  Frames(app, 1);
  ASSERT_TRUE(flying.IsShowed());
  const std::pair<const char*, const char*> kPairs[] = {
      {"Panel/Balances/Coins", "Panel/CoinsBalance/Counter"},
      {"Panel/Balances/Stars", "Panel/StarBalance/Counter"}};
  // The left path is looked up in the shop and the right one in the flying popup. Their rectangles
  // must be equal, not merely near, as any offset would show two counters side by side.
  for (const auto& [own, flown] : kPairs) {
    const engine::Node* shop = screen.Find(own);
    const engine::Node* counter = flying.Find(flown);
    ASSERT_TRUE(shop && counter) << own;
    const engine::Rect a = ShopRect(*shop);
    const engine::Rect b = ShopRect(*counter);
    EXPECT_EQ(a.Min, b.Min) << own;
    EXPECT_EQ(a.Size, b.Size) << own;
  }
  flying.Hide();
}

TEST_F(EnergyShopTest, AWatchedVideoPaysItsEnergyOnceAndTheItemComesBack) {
  user.coins = 0;
  EnergyShopPopup& energyShop = Open();
  ASSERT_TRUE(energyShop.AdItem().IsActiveSelf());
  energyShop.AdItem().BuyButton().Click();
  // The second press comes while the first video is still unpaid, and must not start another one.
  energyShop.AdItem().BuyButton().Click();
  EXPECT_EQ(ads.Shown, 1);
  // Just the reward for this shop's placement pays. The one for LevelEnd belongs to another place
  // in the game, so the energy is 5 and not 10.
  ads.RewardedEvent().Invoke(telemetry::PlacementType::EnergyStore);
  ads.RewardedEvent().Invoke(telemetry::PlacementType::LevelEnd);
  Frames(app, 2);
  EXPECT_FLOAT_EQ(user.energy, 5);
  EXPECT_EQ(flying.shows, 1);
  // The cast throws if the popup was shown with arguments of another type, which fails the test.
  const auto& args = std::any_cast<const rewards::FlyingRewardPopupArgs&>(flying.lastArgs);
  ASSERT_EQ(args.Rewards.size(), 1u);
  EXPECT_EQ(args.Rewards.front()->RewardCount(), 5);
  // Another video is there: the item is set up again and takes one more press.
  EXPECT_TRUE(energyShop.AdItem().IsActiveSelf());
  EXPECT_FALSE(energyShop.IsRVCollected());
  energyShop.AdItem().BuyButton().Click();
  EXPECT_EQ(ads.Shown, 2);
}

TEST_F(EnergyShopTest, NoVideoOrNoEnergyPerVideoShowsNoVideoItem) {
  ads.Available = false;
  EnergyShopPopup& energyShop = Open();
  EXPECT_FALSE(energyShop.AdItem().IsActiveSelf());
  ads.Available = true;
  auto videos = std::make_shared<level::AdMonetizationEconomy>();
  // The video is available again, so what keeps the item hidden this time is the new record, which
  // sets no energy per view.
  economy.records["AdMonetizationEconomy"] = videos;
  energyShop.TrySetupAdItem();
  EXPECT_FALSE(energyShop.AdItem().IsActiveSelf());
}

TEST_F(EnergyShopTest, AVideoGoneByThePressShowsTheErrorWhichSetsTheItemUpAgain) {
  EnergyShopPopup& energyShop = Open();
  // The item was set up while a video was there, so the press has to check once more and not rely
  // on what was true at opening.
  ads.Available = false;
  energyShop.AdItem().BuyButton().Click();
  EXPECT_EQ(ads.Shown, 0);
  EXPECT_FALSE(energyShop.AdItem().IsActiveSelf());
  ASSERT_EQ(simple.shows, 1);
  ads.Available = true;
  // The recording popup has no button to press, so the test calls the confirm action itself. The
  // video is made available first, because the action sets the item up from what it finds then.
  std::any_cast<const core::SimplePopupArgs&>(simple.lastArgs).ConfirmAction();
  EXPECT_TRUE(energyShop.AdItem().IsActiveSelf());
}

// Opened because a level or a spin lacks energy, the shop says so first, above the video and the
// packs; opened from an energy button it says nothing of why.
TEST_F(EnergyShopTest, OpenedForLackOfEnergyTheShopSaysSoAboveItsItems) {
  engine::Localization texts;
  // The note looks its text up by this key and puts EnergyNeeded in the place of {0}: with 5 it
  // reads "this needs 5."
  texts.LoadText(R"({"energy_shop_lacking": "Not enough energy: this needs {0}."})");
  auto& energyShop = root.AddChild<EnergyShopPopup>(popups, services, &ads, wallet, economy);
  Frames(app, 1);
  popups.ShowPopupByTypeAndArgs(core::PopupType::EnergyShop, EnergyShopArgs{.EnergyNeeded = 5});
  Frames(app, 2);
  const engine::Node& note = energyShop.LackingNote();
  ASSERT_TRUE(note.IsActiveInHierarchy());
  const auto* text = dynamic_cast<const engine::Text*>(note.FindChild("Text"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetText(), "Not enough energy: this needs 5.");

  const auto rect = [](const engine::Node& node) {
    const engine::Rect local = node.LocalRect();
    const glm::vec2 a = node.LocalToWorld(local.Min);
    const glm::vec2 b = node.LocalToWorld(local.Max());
    return engine::Rect{glm::min(a, b), glm::abs(b - a)};
  };
  const engine::Rect noteRect = rect(note);
  const engine::Rect video = rect(energyShop.AdItem());
  ASSERT_TRUE(energyShop.AdItem().IsActiveInHierarchy());
  EXPECT_LE(noteRect.Max().y, video.Min.y) << "the note stands above the video, clear of it";
  const engine::Rect panel = rect(*energyShop.FindChild("Panel")->FindChild("Backdrop"));
  EXPECT_GE(noteRect.Min.x, panel.Min.x);
  EXPECT_LE(noteRect.Max().x, panel.Max().x);
  const engine::Node* title = energyShop.FindChild("Panel")->FindChild("Title");
  ASSERT_NE(title, nullptr);
  EXPECT_GE(noteRect.Min.y, rect(*title).Max().y) << "and under the title";

  energyShop.Hide();
  Frames(app, 1);
  // Shown without arguments this time: the need from the last opening must not linger in the note.
  popups.ShowPopupByType(core::PopupType::EnergyShop);
  Frames(app, 1);
  EXPECT_FALSE(note.IsActiveInHierarchy());
}

TEST_F(ShopViewsTest, BalancesAndPricesFollowTheWallet) {
  auto& coinsText = root.AddChild<engine::Text>("CoinsText");
  user.coins = 123456;
  auto& coins = root.AddChild<CoinsBalanceView>("Coins", wallet, coinsText);
  Frames(app, 1);
  // Large balances are shortened, 123456 to "123K", while 500 below is written out.
  EXPECT_EQ(coinsText.GetText(), "123K");
  wallet.SetCurrency(wallet::CurrenciesController::FeatureType::Default,
                     wallet::RewardDataEntityTypes::Coin, 500, true);
  // Half a second of frames, time for the label to reach the new balance before it is read.
  Frames(app, 30);
  EXPECT_EQ(coinsText.GetText(), "500");
  EXPECT_FLOAT_EQ(coins.CurrentCount(), 500);

  auto& priceText = root.AddChild<engine::Text>("PriceText");
  auto& price = root.AddChild<CoinsCostTextView>("Price", wallet, priceText);
  price.Init(1000);
  // The name of the style is part of the rich text, so it tells how the price is coloured.
  // "CostNotEnough" does not contain "CostEnough", so the two searches cannot be mistaken for each
  // other.
  EXPECT_NE(price.Text().find("CostNotEnough"), std::string::npos);
  EXPECT_EQ(engine::StripRichText(price.Text()), "  1,000");
  // Exactly the price: a balance equal to the cost is enough.
  wallet.SetCurrency(wallet::CurrenciesController::FeatureType::Default,
                     wallet::RewardDataEntityTypes::Coin, 1000, true);
  Frames(app, 1);
  EXPECT_NE(price.Text().find("CostEnough"), std::string::npos);

  // The energy label follows the regenerator, not its own enabling.
  engine::Signal<int> energyUpdated;
  auto& energyText = root.AddChild<engine::Text>("EnergyText");
  auto& energyPrice =
      root.AddChild<EnergyCostTextView>("EnergyPrice", wallet, &energyUpdated, energyText);
  energyPrice.Init(5);
  EXPECT_NE(energyPrice.Text().find("CostNotEnough"), std::string::npos);
  energyPrice.SetActive(false);
  // Written straight into the user's data, so no one is told of the change. The label must keep
  // its old look when enabled again and change with the signal below.
  user.energy = 5;
  energyPrice.SetActive(true);
  EXPECT_NE(energyPrice.Text().find("CostNotEnough"), std::string::npos);
  energyUpdated.Invoke(5);
  EXPECT_NE(energyPrice.Text().find("CostEnough"), std::string::npos);
  // The label was given a signal that is local to this test and goes at its end, before the
  // fixture destroys the views that are left.
  energyPrice.Destroy();
}

}  // namespace
}  // namespace store
