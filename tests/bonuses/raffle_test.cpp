// The thief raffle against the real backend: the server's game, the offer rules, and the screen
// played through its buttons, killed half-way and resumed, with failures along the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "bonuses/bonuses_fixture.h"
#include "bonuses/raffle/raffle_controller.h"
#include "bonuses/raffle/raffle_popup.h"
#include "core/dialogs/message_dialogs.h"
#include "core/widgets/widgets.h"
#include "engine/screen.h"
#include "engine/ui/button.h"
#include "net/api/user_service_api_base.h"
#include "rewards/popups/reward_views.h"

namespace bonuses {
namespace {

using testing::BonusesWorld;

/// Levels set by hand: the next level of N is N + 1.
struct FakeLevels : IRaffleLevels {
  int LastPassedLevel() override { return passed; }
  int LastPlayedLevel() override { return played; }
  int GetNextLevel(int levelId) override { return levelId + 1; }
  // The defaults describe a newest level that was just won: the level after played is 5 + 1 = 6,
  // which equals passed. With played at 4 the next level is 5, not 6, and the offer tests expect a
  // refusal.
  int passed = 6;
  int played = 5;
};

/// The sums that a list of reward records pays, by SKU id.
std::map<int, double> Sums(const std::vector<level::SkuData>& records) {
  std::map<int, double> sums;
  // A missing key starts at 0, so records of the same SKU add up: 100 and 300 of 4500001 give 400.
  // Each record must carry additionalData, because it is dereferenced without a check.
  for (const auto& record : records) sums[record.skuId] += record.additionalData->amount;
  return sums;
}

class RaffleServerTest : public ::testing::Test, public BonusesWorld {
 protected:
  ThiefRaffleKIVService service{platform};
  // Built from service, so it must stay declared after it: members are initialised in declaration
  // order and destroyed in reverse.
  ThiefRaffleKIVDataSource source{service};
};

TEST_F(RaffleServerTest, AGameDealsTheBagsOnceAndAnOpenBagAnswersItsContentAgain) {
  const ThiefRaffleConfig config = Wait(source.GetConfig());
  const ThiefRaffleConfig again = Wait(source.GetConfig());
  EXPECT_NE(config.ThiefRaffleId, again.ThiefRaffleId) << "every configuration has its own id";
  EXPECT_EQ(config.ThiefRaffleId.size(), 36u);
  EXPECT_EQ(config.GameCostSkuId, 4500002);
  EXPECT_DOUBLE_EQ(config.GameCost, 3);
  EXPECT_EQ(config.FreemiumChoiceCount, 3);
  ASSERT_EQ(config.RemainingRewards.size(), 10u);

  const ThiefRaffleState none = Wait(source.GetCurrentState());
  EXPECT_EQ(none.RemainingChoiceCount, 0) << "no game";
  EXPECT_FALSE(none.Options.has_value());

  const ThiefRaffleState created = Wait(source.CreateGame({config.ThiefRaffleId}));
  EXPECT_EQ(created.RemainingChoiceCount, 3);
  ASSERT_TRUE(created.Options);
  EXPECT_EQ(created.Options->size(), 10u);
  EXPECT_EQ(created.RemainingRewards.size(), 10u);
  // Sends the same id a second time. The first bag's sums stand for the whole deal here, and a new
  // deal would show up as a different content.
  const ThiefRaffleState resent = Wait(source.CreateGame({config.ThiefRaffleId}));
  EXPECT_EQ(Sums(resent.RemainingRewards.front().Rewards),
            Sums(created.RemainingRewards.front().Rewards))
      << "a create sent again keeps the game";

  // The pick carries the second configuration's id although the game was created with the first
  // one's. It still counts against that game, as the drop from 3 picks to 2 below shows.
  const ThiefRaffleRewardsDetails bag = Wait(source.SelectOption({4, again.ThiefRaffleId}));
  const ThiefRaffleRewardsDetails same = Wait(source.SelectOption({4, again.ThiefRaffleId}));
  ASSERT_EQ(bag.Rewards.size(), 1u);
  // Before any pick, record i of RemainingRewards belongs to bag i, so the state taken at creation
  // is the one to compare with. After a pick the list is one shorter and its indexes no longer
  // match the bags.
  EXPECT_EQ(Sums(bag.Rewards), Sums(created.RemainingRewards[4].Rewards));
  EXPECT_EQ(Sums(same.Rewards), Sums(bag.Rewards));
  const ThiefRaffleState after = Wait(source.GetCurrentState());
  EXPECT_EQ(after.RemainingChoiceCount, 2) << "asking again uses no pick";
  EXPECT_TRUE((*after.Options)[4].Claimed);
  EXPECT_EQ(Sums((*after.Options)[4].ClaimedReward.Rewards), Sums(bag.Rewards));
  EXPECT_EQ(after.RemainingRewards.size(), 9u) << "one record per unopened bag";

  // Bag 4 used one of the three picks, so bags 0 and 9 use up the other two.
  Wait(source.SelectOption({0, config.ThiefRaffleId}));
  Wait(source.SelectOption({9, config.ThiefRaffleId}));
  EXPECT_THROW(Wait(source.SelectOption({1, config.ThiefRaffleId})), net::UserServiceApiException)
      << "no picks left";
  // Bags are numbered 0 to 9, so 10 names no bag.
  EXPECT_THROW(Wait(source.SelectOption({10, config.ThiefRaffleId})), net::UserServiceApiException);
}

TEST_F(RaffleServerTest, ANewPlayersFirstDayHasNoRaffleOnOffer) {
  // A platform with a session of its own makes this a different player from the fixture's, whose
  // raffle stays as it was.
  auto fresh = std::make_shared<wallet::ServerPlatform>(
      net::testing::MakeSessionService(backend.NewSession()),
      std::make_shared<net::JsonDtoFormatter>(), backend.BaseUrl());
  ThiefRaffleKIVService freshService{fresh};
  ThiefRaffleKIVDataSource freshSource{freshService};
  EXPECT_THROW(Wait(freshSource.GetConfig()), net::UserServiceApiException);
  // The two requests answer differently for such a player: the configuration fails, while the
  // state comes back normally with zero picks.
  EXPECT_EQ(Wait(freshSource.GetCurrentState()).RemainingChoiceCount, 0);
}

/// A raffle server in memory that counts its requests.
class FakeRaffleSource : public engine::Owner, public IThiefRaffleDataSource {
 public:
  engine::Task<ThiefRaffleState> GetCurrentState() override {
    ++requests;
    co_return state;
  }
  engine::Task<ThiefRaffleConfig> GetConfig() override {
    ++requests;
    ThiefRaffleConfig copy = config;
    // The copy takes the id of a newly built ThiefRaffleConfig instead of the stored one, while
    // the cost that a test has set in config is kept.
    copy.ThiefRaffleId = ThiefRaffleConfig().ThiefRaffleId;
    co_return copy;
  }
  engine::Task<ThiefRaffleRewardsDetails> SelectOption(
      ThiefRaffleSelectOptionRequestBody) override {
    ++requests;
    // An empty answer is enough, since the offer tests never open a bag.
    co_return ThiefRaffleRewardsDetails{};
  }
  engine::Task<ThiefRaffleState> CreateGame(ThiefRaffleCreateGameRequestBody body) override {
    ++requests;
    // Recorded before the failure check, so a create that fails still leaves its id for the test
    // to compare.
    created.push_back(body.raffleTraceId);
    if (failCreate) throw std::runtime_error("the server is away");
    co_return state;
  }
  ThiefRaffleConfig config;
  ThiefRaffleState state;
  int requests = 0;
  bool failCreate = false;
  std::vector<std::string> created;
};

class RaffleOfferTest : public ::testing::Test, public BonusesWorld {
 protected:
  // The switch is on for each test from the start; a test about the switch being off has to clear
  // it.
  RaffleOfferTest() { segments.active.insert(std::string(wallet::GameFeatures::ThiefRaffle)); }
  FakeRaffleSource source;
  FakeLevels levels;
  // The controller holds references to source and levels, which are therefore declared first and
  // outlive it. The lambda reads online at each call, so a test can go offline without building a
  // new controller.
  ThiefRaffleController controller{
      source, segments, wallet, resolver, levels, popups, [this] { return online; }};
};

TEST_F(RaffleOfferTest, TheCostDecidesTheOfferAndTheCharge) {
  struct Case {
    const char* name;
    int costSku;
    double cost;
    int stars;
    bool offered;
    int starsAfter;
  };
  // Stars must exceed the cost: 10 against 10 is refused, 11 leaves 1. A fractional charge is cut
  // down, not rounded: 9.5 takes 9 of 10 stars and leaves 1, where rounding up would leave 0.
  // Coins and energy are offered whatever the balance.
  const Case kCases[] = {
      {"stars: a cost equal to the balance is not enough", 4500007, 10, 10, false, 10},
      {"stars: 11 pay a cost of 10", 4500007, 10, 11, true, 1},
      {"stars: a cost of 9.5 charges 9", 4500007, 9.5, 10, true, 1},
      {"coins are offered with an empty wallet", 4500001, 300, 0, true, 0},
      {"energy is offered with an empty wallet", 4500002, 3, 0, true, 0},
      {"a cost in no currency", 4500101, 1, 50, false, 50},
  };
  for (const Case& c : kCases) {
    source.config.GameCostSkuId = c.costSku;
    source.config.GameCost = c.cost;
    // The controller and the wallet carry over from row to row, so each row sets its own balance
    // instead of relying on what the last charge left.
    user.stars = c.stars;
    EXPECT_EQ(Wait(controller.CanThiefRaffleTrigger()), c.offered) << c.name;
    // AcceptGame takes no cost: it works on the configuration the controller kept from the
    // CanThiefRaffleTrigger call, so that call has to come first. A refused row skips the charge
    // and must end with the balance it began with.
    if (c.offered) Wait(controller.AcceptGame());
    EXPECT_EQ(user.stars, c.starsAfter) << c.name;
  }
}

TEST_F(RaffleOfferTest, OnlyTheNewestLevelWonOnlineWithTheSwitchOnOffersIt) {
  // An energy cost is not held against the balance when the offer is decided, so the wallet needs
  // no filling and the checks below turn on the level, the connection and the switch.
  source.config.GameCostSkuId = 4500002;
  source.config.GameCost = 3;
  EXPECT_TRUE(Wait(controller.CanThiefRaffleTrigger()));
  levels.played = 4;  // an older level won again
  EXPECT_FALSE(Wait(controller.CanThiefRaffleTrigger()));
  levels.played = 5;
  online = false;
  // The checks above have already sent requests, so the count is compared with its value here and
  // not with 0.
  const int asked = source.requests;
  EXPECT_FALSE(Wait(controller.CanThiefRaffleTrigger()));
  EXPECT_EQ(source.requests, asked) << "offline, nothing is asked";
  // Back online before the switch goes off, so the refusal that follows can come from the switch
  // alone.
  online = true;
  segments.active.clear();
  EXPECT_FALSE(Wait(controller.CanThiefRaffleTrigger()));
  // EXPECT_THROW checks the type but not the text, so the message is compared in a catch block,
  // and ADD_FAILURE covers the case where nothing is thrown.
  try {
    Wait(controller.GetThiefRaffleCurrentState());
    ADD_FAILURE() << "the switch is off";
  } catch (const std::exception& error) {
    EXPECT_STREQ(error.what(), "Thief Raffle feature is inactive.");
  }
}

TEST_F(RaffleOfferTest, AFailedCreateKeepsTheChargeAndAResumeWithNoPicksShowsNothing) {
  source.config.GameCostSkuId = 4500002;
  source.config.GameCost = 3;
  user.energy = 5;
  ASSERT_TRUE(Wait(controller.CanThiefRaffleTrigger()));
  source.failCreate = true;
  EXPECT_THROW(Wait(controller.AcceptGame()), std::runtime_error);
  // 5 energy less the cost of 3.
  EXPECT_FLOAT_EQ(user.energy, 2) << "charged before the server is asked, not given back";
  // The create request must carry the id of the configuration the player was shown, not that of a
  // newly fetched one.
  EXPECT_EQ(source.created.front(),
            controller.GetThiefRaffleConfigCurrentlyPresented().ThiefRaffleId);

  source.state.RemainingChoiceCount = 0;
  Wait(controller.ResumeUnfinishedGame());
  // shows is a count, so a wait popup that opened and closed again would be noticed too.
  EXPECT_EQ(wait.shows, 0);
}

TEST_F(RaffleOfferTest, TheLargestRewardOfAKindIsTheFirstOfTheLargestCount) {
  auto coins = [](double amount) {
    level::SkuData sku;
    sku.skuId = 4500001;
    // additionalData has to be filled before amount can be written through it.
    sku.additionalData = level::SkuAdditionalData{};
    sku.additionalData->amount = amount;
    return sku;
  };
  // The largest amount in the list, under a SKU that stands for no coins reward. Choosing by
  // amount alone would return 900 instead of 300.
  level::SkuData unknown = coins(900);
  unknown.skuId = 4509999;
  const auto best = ThiefRaffleController::GetHighestRewardPossibleForCurrencyType(
      {coins(100), unknown, coins(300), coins(300)}, level::RewardDataEntityType::CoinsReward,
      nullptr);
  ASSERT_TRUE(best);
  EXPECT_EQ(best->RewardCount(), 300);
  // The third argument is the best reward found so far, which lets a search run on over several
  // lists. 200 does not beat 300, so the same reward comes back.
  const auto stays = ThiefRaffleController::GetHighestRewardPossibleForCurrencyType(
      {coins(200)}, level::RewardDataEntityType::CoinsReward, best);
  EXPECT_EQ(stays, best);
  // With no reward of the kind in the list and none to start from, the result is null.
  EXPECT_FALSE(ThiefRaffleController::GetHighestRewardPossibleForCurrencyType(
      {coins(200)}, level::RewardDataEntityType::StarsReward, nullptr));
}

/// The game as it runs: the real server client, the controller and the screen, which a test can
/// kill and start again as the app is.
class RaffleScreenTest : public ::testing::Test, public BonusesWorld {
 protected:
  RaffleScreenTest() {
    segments.active.insert(std::string(wallet::GameFeatures::ThiefRaffle));
    // Must be set before Start, which hangs the popup under this node.
    root = &app.Scenes().AddLoaded("Popups").Root();
    user.energy = 10;
    Start();
  }
  // The screen has to go before the members it refers to are destroyed. A test that already ended
  // with Kill is fine, as a second call returns at once.
  ~RaffleScreenTest() override { Kill(); }

  // Builds the chain from the bottom up, each object taking a reference to the one before:
  // service, source, controller, popup. The wallet, the user and the backend belong to
  // BonusesWorld and live on through a Kill, which is what makes a resume possible.
  void Start() {
    service = std::make_unique<ThiefRaffleKIVService>(platform);
    source = std::make_unique<ThiefRaffleKIVDataSource>(*service);
    controller = std::make_unique<ThiefRaffleController>(*source, segments, wallet, resolver,
                                                         levels, popups, [this] { return online; });
    popup = &root->AddChild<ThiefRafflePopup>(popups, *controller, wallet);
    Frames(1);
  }
  // Takes the chain down in the reverse order of Start. The frame after Destroy lets the popup go
  // while the controller it refers to still exists. Clearing popup at the end makes a repeated
  // call do nothing.
  void Kill() {
    if (!popup) return;
    popup->Destroy();
    Frames(1);
    controller.reset();
    source.reset();
    service.reset();
    popup = nullptr;
  }
  // Bag 0 serves as the probe for all the bags. No screen test opens it, so its listeners tell
  // whether the bags currently take clicks.
  bool BagsConnected() const { return popup->BagButton(0).OnClick.Count() > 0; }
  /// Opens the offer after a won level.
  void Offer() {
    // This call also fetches the configuration that PresentThiefRaffle then shows, so it cannot be
    // left out even where the answer is known.
    ASSERT_TRUE(Wait(controller->CanThiefRaffleTrigger()));
    controller->PresentThiefRaffle();
    ASSERT_TRUE(RunUntil([&] { return popup->PlayButton().OnClick.Count() > 0; }))
        << "the offer's clip makes Play available";
  }
  void Accept() {
    Offer();
    popup->PlayButton().OnClick.Invoke();
  }
  void Pick(int bag) {
    const std::size_t before = popup->RewardsChosen().size();
    // A click on a bag without listeners does nothing, so the helper waits for the bags to be on
    // before it clicks.
    ASSERT_TRUE(RunUntil([&] { return BagsConnected(); }));
    popup->BagButton(bag).OnClick.Invoke();
    // After an ordinary pick the bags come back on; after the last one they stay off and
    // GameCompleted is set instead. Without the second condition the third pick would never be
    // seen as finished.
    ASSERT_TRUE(RunUntil([&] {
      return popup->RewardsChosen().size() == before + 1 &&
             (BagsConnected() || popup->GameCompleted);
    }));
  }
  // any_cast throws if the dialog was not opened with SimplePopupArgs, so call this only once
  // message.shown is true.
  core::SimplePopupArgs Dialog() const {
    return std::any_cast<core::SimplePopupArgs>(message.lastArgs);
  }

  FakeLevels levels;
  engine::Node* root = nullptr;
  std::unique_ptr<ThiefRaffleKIVService> service;
  std::unique_ptr<ThiefRaffleKIVDataSource> source;
  std::unique_ptr<ThiefRaffleController> controller;
  // Owned by the node tree under root, not by the fixture, and null between Kill and Start.
  ThiefRafflePopup* popup = nullptr;
};

/// A node's rectangle on the screen of its scene.
engine::Rect RaffleRect(const engine::Node& node) {
  const engine::Rect local = node.LocalRect();
  const glm::vec2 a = node.LocalToWorld(local.Min);
  const glm::vec2 b = node.LocalToWorld(local.Max());
  // A mirrored node swaps its corners, so the minimum and the absolute difference are taken:
  // corners (5, 2) and (1, 8) give Min (1, 2) and Size (4, 6). Two corners describe the rectangle
  // only if the node is not rotated.
  return {glm::min(a, b), glm::abs(b - a)};
}

// The raffle opens over the map: its counters stand on a bar that hides the map HUD's bar, whose
// counters stand elsewhere and would show through dimmed beside the raffle's own.
TEST_F(RaffleScreenTest, TheCountersStandOnABarOverTheMapHudsBar) {
  const engine::Node* hud = popup->Find("Panel/Hud");
  ASSERT_NE(hud, nullptr);
  ASSERT_FALSE(hud->Children().empty());
  const engine::Node& bar = *hud->Children().front();
  EXPECT_EQ(bar.Name(), "Bar") << "drawn first, under the counters";
  const engine::Rect rect = RaffleRect(bar);
  // The origin is the middle of the screen and y grows downwards, so the top edge lies at
  // -kReferenceSize.y / 2. The bar may reach past the screen's edges but must not stop short of
  // them.
  EXPECT_LE(rect.Min.y, -engine::kReferenceSize.y / 2);
  EXPECT_GE(rect.Max().y, core::widgets::top_bar::kBottom);
  EXPECT_LE(rect.Min.x, -engine::kReferenceSize.x / 2);
  EXPECT_GE(rect.Max().x, engine::kReferenceSize.x / 2);
  for (const char* counter : {"Coins", "Energy", "Stars"}) {
    const engine::Rect shown = RaffleRect(*hud->FindChild(counter));
    EXPECT_GE(shown.Min.y, rect.Min.y) << counter;
    EXPECT_LE(shown.Max().y, rect.Max().y) << counter;
  }
  // The thief's words stand whole under the bar.
  const engine::Node* bubble = popup->Find("Panel/Animator/Thief/Bubble");
  ASSERT_NE(bubble, nullptr);
  EXPECT_GE(RaffleRect(*bubble).Min.y, rect.Max().y);
}

/// The server's raffle with only the bags whose rewards the filter keeps.
class FilteredRaffle : public engine::Owner, public IThiefRaffleDataSource {
 public:
  // Keeps a reference to inner, which must outlive this object.
  FilteredRaffle(IThiefRaffleDataSource& inner, std::function<bool(int)> keepSku)
      : _inner(inner), _keepSku(std::move(keepSku)) {}
  engine::Task<ThiefRaffleState> GetCurrentState() override {
    co_return co_await _inner.GetCurrentState();
  }
  engine::Task<ThiefRaffleConfig> GetConfig() override {
    ThiefRaffleConfig config = co_await _inner.GetConfig();
    // Only the configuration, which feeds the offer, is filtered; state, creation and picks go
    // through unchanged. A bag is judged by its first reward, and a bag without rewards is kept,
    // which also keeps front() off an empty list.
    std::erase_if(config.RemainingRewards, [this](const ThiefRaffleRewardsDetails& bag) {
      return !bag.Rewards.empty() && !_keepSku(bag.Rewards.front().skuId);
    });
    co_return config;
  }
  engine::Task<ThiefRaffleRewardsDetails> SelectOption(
      ThiefRaffleSelectOptionRequestBody body) override {
    co_return co_await _inner.SelectOption(std::move(body));
  }
  engine::Task<ThiefRaffleState> CreateGame(ThiefRaffleCreateGameRequestBody body) override {
    co_return co_await _inner.CreateGame(std::move(body));
  }

 private:
  IThiefRaffleDataSource& _inner;
  std::function<bool(int)> _keepSku;
};

// The offer's last slot shows the pictures of the buffs the bags hold: side by side about the
// middle of its card, whichever of the three kinds are there (the server's bags hold one of each;
// here the splash and boosted attacks' bags are left out, as a deal without them would be).
TEST_F(RaffleScreenTest, TheOffersBuffPicturesStandInTheMiddleOfTheirCard) {
  constexpr int kSplashSku = 4500210;
  constexpr int kBoostedSku = 4500211;
  FilteredRaffle oneBuff(*source, [](int sku) { return sku != kSplashSku && sku != kBoostedSku; });
  // Has to come before Offer, which fetches the configuration.
  controller->UseDataSource(&oneBuff);
  Offer();
  const engine::Node* slot = popup->FindInDescendants("Prize3");
  ASSERT_NE(slot, nullptr);
  ASSERT_TRUE(slot->IsActiveSelf()) << "the bags hold buffs";
  const engine::Rect card = RaffleRect(*slot->FindChild("Frame"));
  // The span starts inside out so that the first icon sets both ends. On a card from 0 to 100 with
  // one icon from 40 to 60, left becomes 40 and right 60, and their middle, 50, is the card's
  // middle.
  float left = card.Max().x;
  float right = card.Min.x;
  int shown = 0;
  for (int e = 0; e < 3; ++e) {
    const engine::Node& icon = *slot->FindChild("Effect" + std::to_string(e));
    // The slot has a node for each of the three kinds, and those the bags do not hold are switched
    // off. They must not widen the span.
    if (!icon.IsActiveSelf()) continue;
    ++shown;
    const engine::Rect rect = RaffleRect(icon);
    left = std::min(left, rect.Min.x);
    right = std::max(right, rect.Max().x);
    EXPECT_GE(rect.Min.x, card.Min.x) << e;
    EXPECT_LE(rect.Max().x, card.Max().x) << e;
    EXPECT_GE(rect.Min.y, card.Min.y) << e;
    EXPECT_LE(rect.Max().y, RaffleRect(*slot->FindChild("Amount")).Max().y) << e;
  }
  EXPECT_EQ(shown, 1);
  EXPECT_NEAR((left + right) / 2, card.Min.x + card.Size.x / 2, 1.0f);
  // oneBuff is a local and is gone before the fixture's destructor runs Kill, so the controller
  // has to let go of it here.
  controller->UseDataSource(nullptr);
}

TEST_F(RaffleScreenTest, AGameKilledAfterOneBagResumesWithItOpenAndPaysEveryBagOnce) {
  Accept();
  Pick(2);
  // 10 energy at the start less the cost of 3.
  EXPECT_FLOAT_EQ(user.energy, 7) << "the entry cost";
  EXPECT_EQ(popup->ThiefBubbleText().GetText(), "thiefRaffleThiefBubbleOtherPicks");
  const level::SkuData first = popup->RewardsChosen().front();
  // Clicked directly, because Pick would wait for the answer and the kill is meant to come before
  // it.
  popup->BagButton(3).OnClick.Invoke();
  popup->BagButton(4).OnClick.Invoke();  // the bags are off while a pick runs
  Kill();                                // with bag 3 on its way

  Start();
  // The task ends when the resumed screen closes, so it is kept and checked later; waiting for it
  // here would block the picks below.
  auto resumed = controller->ResumeUnfinishedGame();
  ASSERT_TRUE(RunUntil([&] { return popup->IsShowed() && BagsConnected(); }));
  EXPECT_FALSE(wait.shown);
  // Two and not three: the click on bag 4 made no pick, so one pick is left for bag 7.
  ASSERT_EQ(popup->RewardsChosenIndex().size(), 2u) << "bag 3's pick reached the server";
  EXPECT_EQ(popup->RewardsChosenIndex().front(), 2);
  EXPECT_EQ(Sums({popup->RewardsChosen().front()}), Sums({first}));
  ASSERT_TRUE(popup->BagReward(2).Entity());
  EXPECT_NE(popup->ThiefBubbleText().GetText(), "thiefRaffleThiefBubbleMaxPicks");
  EXPECT_TRUE(popup->isFreemium) << "a resumed game is the free one, as its bag events say";
  popup->BagButton(2).OnClick.Invoke();  // already open: nothing
  Frames(2);
  EXPECT_EQ(popup->RewardsChosen().size(), 2u);

  // Taken before the last pick, since the bags are paid together when the game ends.
  const float coinsBefore = wallet.GetCurrency(level::RewardDataEntityTypes::Coin);
  Pick(7);
  ASSERT_TRUE(popup->GameCompleted);
  ASSERT_TRUE(RunUntil([&] { return resumed.IsDone(); }, 60)) << "the screen closes by itself";
  EXPECT_FALSE(popup->IsShowed());
  EXPECT_EQ(flying.shows, 1);

  const std::map<int, double> won = Sums(popup->RewardsChosen());
  // The deal is not fixed, so a SKU that was not won counts as 0 and the checks below hold for
  // whatever the bags contained.
  auto sum = [&](int sku) { return won.count(sku) ? won.at(sku) : 0.0; };
  EXPECT_FLOAT_EQ(wallet.GetCurrency(level::RewardDataEntityTypes::Coin),
                  coinsBefore + sum(4500001));
  EXPECT_FLOAT_EQ(user.energy, 7 + sum(4500002));
  EXPECT_EQ(user.stars, sum(4500007));
  // A buff counts once however large its amount: winning 4500209 and 4500211 makes two active
  // effects.
  const int buffs = static_cast<int>(sum(4500209) > 0) + (sum(4500210) > 0) + (sum(4500211) > 0);
  // The local buffs hides the fixture's member of that name, hence this->.
  EXPECT_EQ(static_cast<int>(this->buffs.GetActiveEffectsForUser().size()), buffs);

  // The next start has nothing to resume.
  Kill();
  Start();
  Wait(controller->ResumeUnfinishedGame());
  EXPECT_FALSE(popup->IsShowed());
}

TEST_F(RaffleScreenTest, AGameKilledRightAfterItsLastBagPaysEveryBagOnceAtTheNextStart) {
  Accept();
  Pick(1);
  Pick(4);
  const float coinsBefore = wallet.GetCurrency(level::RewardDataEntityTypes::Coin);
  const float energyBefore = user.energy;
  // Pick would wait for GameCompleted and so miss the moment this test is about.
  popup->BagButton(6).OnClick.Invoke();
  // Killed once the last bag's answer is in, before the game's end grants the bags: the server
  // has no game left to resume.
  ASSERT_TRUE(RunUntil([&] { return popup->RewardsChosen().size() == 3; }));
  // A copy, because Kill destroys the popup that holds the list.
  const std::vector<level::SkuData> chosen = popup->RewardsChosen();
  // Confirms that the kill falls between the last answer and the end of the game; the balance
  // check after it shows that nothing was paid yet.
  ASSERT_FALSE(popup->GameCompleted);
  Kill();
  EXPECT_FLOAT_EQ(wallet.GetCurrency(level::RewardDataEntityTypes::Coin), coinsBefore);

  const std::map<int, double> won = Sums(chosen);
  auto sum = [&](int sku) { return won.count(sku) ? won.at(sku) : 0.0; };
  // Both starts expect the same totals: the first has to pay the three bags, and the second must
  // not pay them again.
  for (int start = 0; start < 2; ++start) {
    Start();
    Wait(controller->ResumeUnfinishedGame());
    EXPECT_FALSE(popup->IsShowed());
    EXPECT_FLOAT_EQ(wallet.GetCurrency(level::RewardDataEntityTypes::Coin),
                    coinsBefore + sum(4500001))
        << "start " << start;
    EXPECT_FLOAT_EQ(user.energy, energyBefore + sum(4500002)) << "start " << start;
    EXPECT_EQ(user.stars, sum(4500007)) << "start " << start;
    EXPECT_EQ(flying.shows, 1) << "the bags fly once, at the first start";
    Kill();
  }
}

TEST_F(RaffleScreenTest, AFailedStepOffersARetryOrAWayOutAndLosesNothing) {
  // The create fails once: a retry creates the game without charging again.
  Offer();
  // Set after Offer, so that the one failure meets the create request and not a request made for
  // the offer.
  backend.Hook("fail?count=1&status=503");
  popup->PlayButton().OnClick.Invoke();
  ASSERT_TRUE(RunUntil([&] { return message.shown; }));
  EXPECT_FALSE(popup->Spinner().IsActiveSelf());
  Dialog().ConfirmAction();
  ASSERT_TRUE(RunUntil([&] { return BagsConnected(); }));
  EXPECT_FLOAT_EQ(user.energy, 7) << "charged once";

  // A pick whose answer is lost on the way is asked again (by the player or the HTTP layer's
  // retry) and opens the same bag, with one pick used.
  message.shown = false;
  backend.Hook("lose?count=1");
  popup->BagButton(5).OnClick.Invoke();
  // message.shown was cleared just above, so this cannot pass on the dialog of the failed create.
  // Either a dialog or the opened bag ends the wait, depending on which layer asks again.
  ASSERT_TRUE(RunUntil([&] { return message.shown || popup->RewardsChosen().size() == 1; }));
  if (message.shown) {
    EXPECT_FALSE(popup->Spinner().IsActiveSelf());
    Dialog().ConfirmAction();
  }
  ASSERT_TRUE(RunUntil([&] { return popup->RewardsChosen().size() == 1 && BagsConnected(); }));
  // Three picks less one, although the request was sent more than once.
  EXPECT_EQ(popup->CurrentState().RemainingChoiceCount, 2);

  // A failed pick left for the map: the game waits for the next start.
  message.shown = false;
  backend.Hook("fail?count=1&status=500");
  popup->BagButton(6).OnClick.Invoke();
  ASSERT_TRUE(RunUntil([&] { return message.shown; }));
  Dialog().CancelAction();
  ASSERT_TRUE(RunUntil([&] { return !popup->IsShowed(); }));
  EXPECT_EQ(user.stars, 0);
  EXPECT_EQ(flying.shows, 0) << "nothing is paid before every pick is made";

  Kill();
  Start();
  auto resumed = controller->ResumeUnfinishedGame();
  ASSERT_TRUE(RunUntil([&] { return popup->IsShowed() && BagsConnected(); }));
  // Bag 6 is missing because its pick failed, while bag 5, opened before the failure, is kept.
  EXPECT_EQ(popup->RewardsChosenIndex(), std::vector<int>{5});
  // This game is not played to its end, so its task is still pending when the fixture kills the
  // screen, and how it ends does not matter here.
  resumed.IgnoreFailure();
}

TEST_F(RaffleScreenTest, ShortOfTheCostPlayOpensTheShopAndDeclineLeaves) {
  // Below the cost of 3. The offer still appears, since energy is checked when Play is pressed.
  user.energy = 1;
  Accept();
  Frames(2);
  EXPECT_TRUE(loading.IsShowed()) << "the Loading popup stays beneath the offer";
  EXPECT_TRUE(energyShop.shown) << "Play opens the energy shop instead";
  EXPECT_FALSE(energyShop.lastArgs.has_value()) << "the energy shop as its own button opens it";
  EXPECT_FALSE(popup->clickedOnPlay);
  EXPECT_EQ(popup->PlayText().GetColor(), popup->InactiveFontColor());
  // Set before the close event, because the popup works out the colour of Play from the balance at
  // that moment: 5 covers the cost of 3.
  user.energy = 5;
  energyShop.Hide();
  energyShop.OnClosePopup.Invoke();
  EXPECT_EQ(popup->PlayText().GetColor(), popup->ActiveFontColor())
      << "the closing shop refreshes the offer";
  // The energy counter's own button opens the shop plainly.
  popup->OnOpenEnergyShopClicked();
  EXPECT_TRUE(energyShop.shown);
  EXPECT_FALSE(energyShop.lastArgs.has_value());
  energyShop.Hide();
  energyShop.OnClosePopup.Invoke();

  // Pressed twice to check that a double click closes the offer once and charges nothing.
  popup->CancelButton().OnClick.Invoke();
  popup->CancelButton().OnClick.Invoke();
  ASSERT_TRUE(RunUntil([&] { return !popup->IsShowed(); }));
  EXPECT_FLOAT_EQ(user.energy, 5) << "nothing is charged";
  EXPECT_FALSE(loading.IsShowed()) << "off a won level nothing leaves for the map under it";
}

}  // namespace
}  // namespace bonuses
