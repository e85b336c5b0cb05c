// The wheel controller's rules over a data source set by hand: the one migration of a record's
// boxes, the statuses written back into the record, the feature switch, the price text and the
// pending golden wheels.
#include <gtest/gtest.h>

#include "bonuses/wheel/wheel_fixture.h"
#include "core/events/map_events.h"
#include "engine/container.h"

namespace bonuses::testing {
namespace {

/// Answers what the test sets and records what it was asked.
class ScriptedSource : public engine::Owner, public IBonusWheelDataSource {
 public:
  // The call is counted before the failure is thrown, so failed requests count too.
  engine::Task<BonusWheelStatus> GetBonusWheelStatuses() override {
    ++statusCalls;
    if (fail) throw std::runtime_error("offline");
    co_return statuses;
  }
  // Answers with the scripted wheel under whatever id was asked for, and keeps the ids so a test
  // can see which wheels were fetched.
  engine::Task<BonusWheelDetails> GetBonusWheelDetails(std::string wheelId) override {
    detailIds.push_back(wheelId);
    BonusWheelDetails details = wheel;
    details.WheelId = wheelId;
    co_return details;
  }
  engine::Task<BonusWheelSpinDetails> SpinBonusWheel(std::string) override {
    co_return BonusWheelSpinDetails{};
  }
  engine::Task<BonusWheelDetails> PurchaseBonusWheel(BonusWheelPurchaseRequestBody) override {
    co_return wheel;
  }
  // The body is recorded before the failure, so a failed attempt and its retry leave two entries.
  engine::Task<BonusWheelStatus> MigrateBonusWheel(BonusWheelMigrateRequestBody body) override {
    migrations.push_back(body);
    if (fail) throw std::runtime_error("offline");
    co_return statuses;
  }
  engine::Task<std::optional<GoldenLuckySpinState>> GetPaymentPageGoldenBonusWheelOffer() override {
    co_return offer;
  }

  BonusWheelStatus statuses;
  BonusWheelDetails wheel;
  std::optional<GoldenLuckySpinState> offer;
  // Fails the statuses and the migration only; details, spins, purchases and the offer still
  // answer.
  bool fail = false;
  int statusCalls = 0;
  std::vector<std::string> detailIds;
  std::vector<BonusWheelMigrateRequestBody> migrations;
};

// A wheel that can be laid out: two rings of eight wedges, each wedge paying 10 coins, with the
// golden one at index 2 of each ring. Tests spoil one part of it at a time.
BonusWheelDetails PlainWheel() {
  BonusWheelDetails wheel;
  for (auto* ring : {&wheel.OuterWedges, &wheel.InnerWedges}) {
    for (int i = 0; i < 8; ++i) {
      level::SkuData coins;
      coins.skuId = 4500001;
      coins.additionalData = level::SkuAdditionalData{.amount = 10};
      ring->push_back({i == 2 ? WedgeType::Golden : WedgeType::Regular, {coins}});
    }
  }
  return wheel;
}

// A box that is not in the record reads as Locked, so this cannot tell a missing box from a locked
// one. Tests that care about it check the size of the list as well.
player_data::BonusBoxState StateOf(player_data::UserModel& user, int boxId) {
  for (const auto& status : user.GetBonusBoxesStatuses()) {
    if (status.BoxID == boxId) return status.State;
  }
  return player_data::BonusBoxState::Locked;
}

class BonusWheelControllerTest : public ::testing::Test, public WheelFixture {
 protected:
  // The game starts first because the controller is given the purchase service it creates. This
  // controller is the test's own, running over the scripted source.
  void SetUp() override {
    StartGame();
    wheels = std::make_unique<BonusWheelController>(scripted, segments, *iap, popups, bus, user);
    bus.Add<core::BonusWheelsMigratedEvent>(
        hooks, [this](core::BonusWheelsMigratedEvent&) { ++migratedEvents; });
  }
  // Lets the controller go while the source, bus and services it was given still exist.
  void TearDown() override { wheels.reset(); }
  void Sync() { Wait(wheels->SyncUserWheelStatus()); }

  ScriptedSource scripted;
  std::unique_ptr<BonusWheelController> wheels;
  int migratedEvents = 0;
};

TEST_F(BonusWheelControllerTest, ARebindTakesTheSourceTheServicesBindAfterADevelopersOne) {
  engine::ContainerHost host(
      {[](engine::Container& c) { c.Bind<IBonusWheelDataSource, ScriptedSource>(); }});
  IBonusWheelDataSource& bound = host.Build().Resolve<IBonusWheelDataSource>();
  ScriptedSource developers;
  wheels->UseDataSource(developers);
  wheels->RebindDataSource();
  // Both sources are of the same type, so only the address shows which one the controller uses.
  EXPECT_EQ(&wheels->DataSource(), &bound);
}

TEST_F(BonusWheelControllerTest, ANewPlayerIsMigratedWithoutARequestAndGetsTheServersBoxes) {
  // Only "4" and "5" name boxes. "x" is no number and "-2" is no box id, so two statuses are
  // expected in the record.
  scripted.statuses.SpunWheelIds = std::vector<std::string>{"4", "x", "-2"};
  scripted.statuses.PendingRegularSpinWheelIds = std::vector<std::string>{"5"};
  Sync();
  // The record holds no boxes, so there is nothing to send; it is marked as migrated all the same.
  EXPECT_TRUE(scripted.migrations.empty());
  EXPECT_TRUE(user.MigratedBonusBoxes());
  EXPECT_EQ(migratedEvents, 1);
  EXPECT_EQ(scripted.statusCalls, 1);
  // A spun wheel becomes a collected box, and a wheel still waiting for its regular spin becomes a
  // reached one.
  EXPECT_EQ(StateOf(user, 4), player_data::BonusBoxState::Collected);
  EXPECT_EQ(StateOf(user, 5), player_data::BonusBoxState::Reached);
  EXPECT_EQ(user.GetBonusBoxesStatuses().size(), 2u) << "ids that are no box ids are skipped";
  for (const auto& status : user.GetBonusBoxesStatuses()) {
    if (status.BoxID == 4) EXPECT_EQ(status.ChapterID, 1) << "box 4 is of chapter 1";
    if (status.BoxID == 5) EXPECT_EQ(status.ChapterID, 1) << "box 5 is of chapter 1, not shown";
  }
  Sync();
  EXPECT_EQ(migratedEvents, 1) << "migrated once";
}

TEST_F(BonusWheelControllerTest, ARecordsBoxesAreMigratedOnceAndAFailedMigrationIsTriedAgain) {
  struct Case {
    const char* name;
    int lastPassed;
    std::string lastWheel;
  };
  // The last passed level decides the last unlocked wheel: 2012 gives "8" and 3001 gives "12",
  // while level 3 comes before any wheel and gives "-1".
  const Case cases[] = {
      {"chapter 2", 2012, "8"}, {"chapter 3", 3001, "12"}, {"too early", 3, "-1"}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // All cases share one user and one source, so the flag, the last building and the recorded
    // requests are reset before each.
    user.MigratedBonusBoxes(false);
    user.GetUser().LastBuildingOpenedId.reset();
    scripted.migrations.clear();
    user.GetBonusBoxesStatuses() = {{7, 1, player_data::BonusBoxState::Collected},
                                    {3, 0, player_data::BonusBoxState::Collected},
                                    {5, 1, player_data::BonusBoxState::Reached}};
    user.SetLastPassedLevel(test.lastPassed);
    scripted.fail = true;
    Sync();
    EXPECT_FALSE(user.MigratedBonusBoxes()) << "a failure changes nothing";
    scripted.fail = false;
    Sync();
    // The first entry is the attempt that failed and the second is the retry, whose contents are
    // checked below.
    ASSERT_EQ(scripted.migrations.size(), 2u);
    // Only collected boxes are sent, in ascending order: the record lists 7 before 3, and box 5 is
    // merely reached.
    EXPECT_EQ(scripted.migrations[1].SpunWheelIds, (std::vector<std::string>{"3", "7"}));
    EXPECT_EQ(scripted.migrations[1].LastUnlockedWheelId, test.lastWheel);
    EXPECT_TRUE(user.MigratedBonusBoxes());
    // With "-1" there is no wheel to take a building from, so the last opened building stays
    // unset.
    EXPECT_EQ(user.GetUser().LastBuildingOpenedId.has_value(), test.lastWheel != "-1");
  }
}

TEST_F(BonusWheelControllerTest, WithTheFeatureOffNothingIsAskedAndNothingOpens) {
  segments.active.clear();
  // Caught by hand so that the message can be compared as well; FAIL covers the case where nothing
  // is thrown.
  try {
    Wait(wheels->GetBonusWheelStatuses());
    FAIL();
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "BonusWheel feature is inactive.");
  }
  // Unlike the direct request above, a sync with the feature off ends quietly and leaves no
  // statuses.
  Sync();
  EXPECT_FALSE(wheels->Statuses());
  Wait(wheels->ShowPendingGoldenWheels());
  EXPECT_EQ(scripted.statusCalls, 0);
  EXPECT_FALSE(popup->IsShowed());
}

TEST_F(BonusWheelControllerTest, OnlyTheFirstPendingGoldenWheelOpensAndAnOpenWheelStays) {
  scripted.wheel = PlainWheel();
  scripted.statuses.PendingSuperSpinWheelIds = std::vector<std::string>{"9", "11"};
  // Not waited for here: the frames run below bring the popup up.
  wheels->ShowPendingGoldenWheels().IgnoreFailure();
  ASSERT_TRUE(RunFrames([&] { return popup->IsShowed(); }, 5));
  // Wheel 11 is pending too, but its details are not even requested.
  EXPECT_EQ(scripted.detailIds, std::vector<std::string>{"9"});
  EXPECT_EQ(popup->Details()->WheelId, "9");
  EXPECT_TRUE(popup->AnimatorBool("isRibbonGolden"));
  Wait(wheels->ShowPendingGoldenWheels());
  EXPECT_EQ(popup->Details()->WheelId, "9") << "an open wheel is not replaced";
}

TEST_F(BonusWheelControllerTest, APendingWheelThatCannotBeLaidOutFailsAndNothingOpens) {
  // Each copy breaks a single thing: a reward without its data, a ring of seven wedges, and a
  // wedge without a reward.
  BonusWheelDetails noData = PlainWheel();
  noData.InnerWedges[4].Rewards[0].additionalData.reset();
  BonusWheelDetails shortRing = PlainWheel();
  shortRing.OuterWedges.resize(7);
  BonusWheelDetails noReward = PlainWheel();
  noReward.OuterWedges[0].Rewards.clear();
  scripted.statuses.PendingSuperSpinWheelIds = std::vector<std::string>{"9"};
  for (const BonusWheelDetails& wheel : {noData, shortRing, noReward}) {
    scripted.wheel = wheel;
    EXPECT_ANY_THROW(Wait(wheels->ShowPendingGoldenWheels()));
    EXPECT_FALSE(popup->IsShowed()) << "no half-laid wheel stays up";
  }
  // The same popup must still open a good wheel after the three failures.
  scripted.wheel = PlainWheel();
  wheels->ShowPendingGoldenWheels().IgnoreFailure();
  EXPECT_TRUE(RunFrames([&] { return popup->IsShowed(); }, 5));
}

TEST_F(BonusWheelControllerTest, InitListensOnceAndLeavesTheOtherSellersListening) {
  // Other listeners may already be attached, so the test compares against the counts before Init.
  // Two calls may add just one listener to each signal, or a purchase would be handled twice.
  const std::size_t succeed = iap->ProductPurchaseSucceed.Count();
  const std::size_t failed = iap->ProductPurchaseFailed.Count();
  wheels->Init();
  wheels->Init();
  EXPECT_EQ(iap->ProductPurchaseSucceed.Count(), succeed + 1);
  EXPECT_EQ(iap->ProductPurchaseFailed.Count(), failed + 1);
}

TEST_F(BonusWheelControllerTest, TheOfferIsCachedAndPricedByTheStoreOrInDollars) {
  EXPECT_EQ(BonusWheelController::GetGoldenWedgesIndexes(PlainWheel().OuterWedges),
            std::vector<int>{2});
  // The store does not know this product, so the price text falls back to the offer's own 3.99
  // with USD in front.
  scripted.offer = GoldenLuckySpinState{3, "no.such.product", 3.99};
  EXPECT_EQ(Wait(wheels->GetGoldenLuckySpinState())->goldenWedgeAmount, 3);
  EXPECT_EQ(wheels->GetLocalizedPriceString(), "USD 3.99");
  // The source now has no offer. The first getter still answers from the cache, while the second
  // asks the source again and comes back empty.
  scripted.offer.reset();
  EXPECT_TRUE(Wait(wheels->GetGoldenLuckySpinState())) << "the cached offer stands";
  EXPECT_FALSE(Wait(wheels->GetGoldenSuperSpinOfferData())) << "a fetch replaces it";
}

}  // namespace
}  // namespace bonuses::testing
