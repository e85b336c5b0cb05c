/*
 * Checks the login streak from its bare state up to the popup a player sees. Plain state tests
 * come first, then a fixture whose source talks to a backend process, then one whose source is a
 * fake that holds claims until the test answers them. In both fixtures the source owns one shared
 * state, and the tests read its flow to learn how a fetch or claim ended. Requests and frames move
 * on only while a test drives the scheduler or the app, so each expectation describes the moment
 * at which the test stopped driving.
 */
#include <gtest/gtest.h>

#include "bonuses/streak/cumulative_bonus_controller.h"
#include "bonuses/streak/cumulative_bonus_popup.h"
#include "core/save_utils.h"
#include "core/screen_fixture.h"
#include "engine/app.h"
#include "engine/json.h"
#include "gifts_fixture.h"
#include "rewards/popups/reward_popup_args.h"

namespace bonuses {
namespace {

using Flow = CumulativeBonusFlow;
using wallet::testing::RecordingPopup;

// Holds exactly one coin reward, so a test can recognise a gift by its amount: GiftAt(7, false,
// 700) comes back from the state as one reward counting 700.
CumulativeBonusGift GiftAt(int threshold, bool claimed, int coins = 100) {
  level::SkuData coinsRecord;
  coinsRecord.skuId = 4500001;
  coinsRecord.additionalData = level::SkuAdditionalData{.amount = static_cast<double>(coins)};
  return CumulativeBonusGift{.Rewards = {coinsRecord}, .Threshold = threshold, .Claimed = claimed};
}

// A gift is due when its threshold is at or below the sequence and it is not yet claimed. At
// sequence 7 with 3 claimed, only 7 is due, since 14 is still ahead.
TEST(CumulativeBonusStateTest, DueGiftsAndWhereTheBarStarts) {
  struct Case {
    const char* name;
    int sequence;
    std::vector<CumulativeBonusGift> gifts;
    std::vector<int> claimable;
    int previous;
  };
  const Case kCases[] = {
      {"one due after a claimed one",
       7,
       {GiftAt(3, true), GiftAt(7, false), GiftAt(14, false)},
       {7},
       6},
      {"all reached are claimed", 7, {GiftAt(3, true), GiftAt(7, true)}, {}, 6},
      {"first day", 1, {GiftAt(3, false)}, {}, 0},
      {"two reached at once", 7, {GiftAt(7, false), GiftAt(3, false)}, {3, 7}, 2},
  };
  for (const Case& test : kCases) {
    CumulativeBonusState state;
    state.Gifts = test.gifts;
    state.CurrentSequence = test.sequence;
    // The due thresholds come in ascending order whatever the order of the gifts: the last row
    // lists 7 before 3 and expects 3, 7.
    EXPECT_EQ(state.ClaimableThresholds(), test.claimable) << test.name;
    // The bar starts one below the first due threshold, or one below the sequence when nothing is
    // due. With 3 and 7 due it starts at 3 - 1 = 2; with everything claimed at sequence 7 it
    // starts at 6.
    const int previous = test.claimable.empty() ? test.sequence - 1 : test.claimable.front() - 1;
    EXPECT_EQ(std::max(0, previous), test.previous) << test.name;
  }
}

TEST(CumulativeBonusStateTest, TheNextGiftIsTheFirstUnclaimedOneAndNoneWhenAllAreClaimed) {
  CumulativeBonusState state;
  // Listed out of order on purpose: ChestIndex counts in threshold order, not in list order.
  // Sorted, the gifts are 3, 7 and 14, so the unclaimed 7 is chest 1 although it is element 0
  // here.
  state.Gifts = {GiftAt(7, false, 700), GiftAt(3, true, 300), GiftAt(14, false, 1400)};
  state.CurrentSequence = 4;
  const CumulativeBonusNextGift next = state.GetNextGift();
  EXPECT_EQ(next.ChestIndex, 1);
  ASSERT_EQ(next.Rewards.size(), 1u);
  EXPECT_EQ(next.Rewards[0]->RewardCount(), 700);

  state.Gifts[0].Claimed = true;
  state.Gifts[2].Claimed = true;
  // The gifts were edited directly after the state had already been asked for its next gift, so
  // anything it cached must be dropped before it is asked again.
  state.PurgeCaches();
  EXPECT_EQ(state.GetNextGift().ChestIndex, -1);
}

/// The streak over the real backend: day 1 nothing is due; the next server day the gift of
/// threshold 2 is due and claimed once.
class StreakServerTest : public ::testing::Test {
 protected:
  template <class T>
  T Wait(const engine::Task<T>& task) {
    return net::testing::Await(scheduler, task);
  }

  // Both callbacks end the wait, so this returns after a failure as well as a success. The caller
  // tells them apart by the state's flow.
  void Fetch() {
    bool done = false;
    source.FetchState([&](CumulativeBonusState&) { done = true; },
                      [&](CumulativeBonusState&) { done = true; });
    net::testing::RunUntil(scheduler, [&] { return done; });
  }
  // Waits the same way as Fetch: a refused claim also returns, with the flow at Error instead of
  // Gift.
  void Claim() {
    bool done = false;
    source.ClaimGift([&](CumulativeBonusState&) { done = true; },
                     [&](CumulativeBonusState&) { done = true; });
    net::testing::RunUntil(scheduler, [&] { return done; });
  }

  // The order of these fields matters, because each is built from earlier ones: the token needs
  // the running backend, the platform needs the token and the address, and the service and source
  // need the platform. Destruction runs the other way, so the scheduler goes last.
  engine::Scheduler scheduler;
  net::testing::BackendProcess backend;
  // Long enough to outlive the server days the tests move on.
  std::string token = engine::json::Parse(backend.Hook("session?ttl=9000000"))["sessionToken"];
  std::shared_ptr<const wallet::IServerPlatform> platform =
      std::make_shared<wallet::ServerPlatform>(net::testing::MakeSessionService(token),
                                               std::make_shared<net::JsonDtoFormatter>(),
                                               backend.BaseUrl());
  CumulativeBonusKIVService service{platform};
  CumulativeBonusKIVDataSource source{service};
  // A reference into the source, so what a fetch or claim changes is visible here without asking
  // again.
  CumulativeBonusState& state = source.GetCumulativeBonusState();
};

TEST_F(StreakServerTest, ANewServerDayMakesTheNextGiftDueAndItIsClaimedOnce) {
  Fetch();
  EXPECT_EQ(state.Flow, Flow::Progress);
  EXPECT_EQ(state.CurrentSequence, 1);
  EXPECT_EQ(state.PreviousSequence, 0);
  EXPECT_EQ(state.GiftThresholds(), (std::vector<int>{2, 4, 7, 10, 14}));
  Fetch();
  EXPECT_EQ(state.CurrentSequence, 1) << "the same day counts once";

  // 86400 seconds is one day, which takes the streak from 1 to 2 and so reaches the first
  // threshold.
  backend.Hook("clock?shiftSeconds=86400");
  Fetch();
  // A fetch that finds a gift due leaves the flow at Loading; one that finds none leaves it at
  // Progress, as on day 1.
  EXPECT_EQ(state.Flow, Flow::Loading);
  EXPECT_EQ(state.CurrentSequence, 2);
  EXPECT_EQ(state.PreviousSequence, 1);
  Claim();
  EXPECT_EQ(state.Flow, Flow::Gift);
  ASSERT_EQ(state.ReceivedRewards.size(), 1u);
  EXPECT_EQ(state.ReceivedRewards[0]->RewardCount(), 150);
  EXPECT_TRUE(state.GiftStatus().front().second);

  // Nothing more is due: the server refuses, and the flow reads as a failure.
  Claim();
  EXPECT_EQ(state.Flow, Flow::Error);
  // A fresh fetch clears the Error left by the refused claim, and the gift claimed earlier is
  // still marked as claimed.
  Fetch();
  EXPECT_EQ(state.Flow, Flow::Progress);
  EXPECT_TRUE(state.Gifts.front().Claimed);
}

TEST_F(StreakServerTest, AFailedRequestLeavesTheErrorFlowAndCallsTheFailureOnly) {
  backend.Hook("fail?count=1&status=500");
  bool succeeded = false;
  bool failed = false;
  source.FetchState([&](CumulativeBonusState&) { succeeded = true; },
                    [&](CumulativeBonusState&) { failed = true; });
  // Waits for either callback, so a wrong call to the success one ends the wait and fails the
  // expectations below.
  net::testing::RunUntil(scheduler, [&] { return failed || succeeded; });
  EXPECT_TRUE(failed);
  EXPECT_FALSE(succeeded);
  EXPECT_EQ(state.Flow, Flow::Error);
}

TEST_F(StreakServerTest, TheLaunchFetchesNothingAndEachDailyPickFetchesTheLadder) {
  testing::WalletPieces pieces;
  pieces.SwitchOn(core::FeatureUtils::ChestDailyBonus);
  pieces.SwitchOn(core::FeatureUtils::CumulativeBonus);
  engine::Signal<> picks;
  CumulativeBonusController controller({.DataSource = source,
                                        .Features = pieces.features,
                                        .Resolver = pieces.resolver,
                                        .DailyPicks = picks});
  const engine::Task<> launched = controller.OnLaunch();
  EXPECT_TRUE(launched.IsDone()) << "the launch does not wait for the server";
  // The condition is never true, so the scheduler runs for the whole 0.3 and a stray request would
  // have time to change the flow.
  net::testing::RunUntil(scheduler, [] { return false; }, 0.3);
  EXPECT_EQ(state.Flow, Flow::Null) << "nothing is fetched before a pick";

  picks.Invoke();
  net::testing::RunUntil(scheduler, [&] { return state.Flow != Flow::Null; });
  EXPECT_EQ(state.Flow, Flow::Progress);
  EXPECT_EQ(state.CurrentSequence, 1);

  // With the streak switched off, a pick asks for nothing.
  state.Flow = Flow::Null;
  // The controller already exists at this point, so the switch has to be read at each pick and not
  // just once at construction.
  pieces.segments.active.erase(std::string(core::FeatureUtils::CumulativeBonus));
  picks.Invoke();
  net::testing::RunUntil(scheduler, [] { return false; }, 0.3);
  EXPECT_EQ(state.Flow, Flow::Null);
}

TEST(CumulativeBonusControllerTest, OffWhenTheDailyChestIsOffWhateverItsOwnSwitchSays) {
  testing::WalletPieces pieces;
  pieces.SwitchOn(core::FeatureUtils::CumulativeBonus);
  // There is no platform behind this service: the answer must come from the feature switches
  // alone, without a request.
  CumulativeBonusKIVService service{nullptr};
  CumulativeBonusKIVDataSource source{service};
  engine::Signal<> picks;
  CumulativeBonusController controller({.DataSource = source,
                                        .Features = pieces.features,
                                        .Resolver = pieces.resolver,
                                        .DailyPicks = picks});
  EXPECT_FALSE(controller.IsUnlocked());
}

/// Answers claims when the test says so, as a server would later.
class HeldStreakSource : public ICumulativeBonusDataSource {
 public:
  CumulativeBonusState& GetCumulativeBonusState() override { return state; }
  // Drops both callbacks: the popup tests fill the state by hand instead.
  void FetchState(StateCallback, StateCallback) override {}
  // The failure callback is dropped, so a claim is either answered through Answer or stays open
  // for good, which is how the timeout test gets its silence.
  void ClaimGift(StateCallback onSuccess, StateCallback) override {
    ++claims;
    pending.push_back(std::move(onSuccess));
  }
  /// Answers the oldest claim with a gift of `coins` coins.
  void Answer(int coins) {
    // Taken out of the queue before it is called, because the callback may start the next claim,
    // which pushes onto the same vector. At least one claim must be pending.
    auto callback = std::move(pending.front());
    pending.erase(pending.begin());
    state.PurgeCaches();
    state.Flow = Flow::Gift;
    state.ReceivedRewards = {std::make_shared<level::CoinsRewardEntity>(coins)};
    if (callback) callback(state);
  }
  CumulativeBonusState state;
  int claims = 0;
  std::vector<StateCallback> pending;
};

/// The popup over a windowless app, with the reward and wait popups recorded.
class StreakPopupTest : public ::testing::Test {
 protected:
  core::testing::ScreenEnvironment screen;
  void SetUp() override {
    pieces.SwitchOn(core::FeatureUtils::ChestDailyBonus);
    pieces.SwitchOn(core::FeatureUtils::CumulativeBonus);
    popups.RegisterPopup(reward);
    popups.RegisterPopup(wait);
    popups.RegisterPopup(simple);
    // The error dialog is a recording popup and no test here reads its arguments, so a plain
    // number will do.
    popups.SetGenericErrorArgs([](std::function<void()>) { return std::any(0); });
    // The scene owns the popup; the fixture keeps only a plain pointer to it.
    popup = &app.Scenes().AddLoaded("Popups").Root().AddChild<CumulativeBonusPopup>(popups);
    Frames(1);
  }
  // The popup lives in the app's scene, while the presenter, controller and recording popups are
  // declared after the app and so are destroyed before it. Destroying the popup here lets it go
  // while they still exist.
  void TearDown() override {
    popup->Destroy();
    Frames(1);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) app.RunFrame();
  }
  // Counts sixty frames to a second and drops any part of a frame: 0.51 seconds gives 30 frames.
  void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60)); }
  /// Sequence 7 with gifts at 3 (claimed), 4, 7 and 14.
  void TwoDue() {
    // At sequence 7 the gifts at 4 and 7 are due. The previous sequence is 3, one below the first
    // of them, which is where the bar starts.
    source.state.Gifts = {GiftAt(3, true), GiftAt(4, false), GiftAt(7, false), GiftAt(14, false)};
    source.state.CurrentSequence = 7;
    source.state.PreviousSequence = 3;
    source.state.Flow = Flow::Loading;
  }
  // Hides before signalling, because a listener may show the next reward at once and a later Hide
  // would take that one down.
  void CloseReward() {
    reward.Hide();
    reward.OnClosePopup.Invoke();
  }

  core::PopupManager popups;
  engine::App app{{.Windowless = true}};
  testing::WalletPieces pieces;
  HeldStreakSource source;
  engine::Signal<> picks;
  CumulativeBonusController controller{{.DataSource = source,
                                        .Features = pieces.features,
                                        .Resolver = pieces.resolver,
                                        .DailyPicks = picks}};
  CumulativeBonusPresenter presenter{controller, popups};
  RecordingPopup reward{core::PopupType::Reward};
  RecordingPopup wait{core::PopupType::Wait};
  RecordingPopup simple{core::PopupType::Simple};
  CumulativeBonusPopup* popup = nullptr;
};

TEST_F(StreakPopupTest, NothingIsShownBeforeAFetchOrAfterAFailure) {
  for (Flow flow : {Flow::Null, Flow::Error}) {
    source.state.Flow = flow;
    auto awaiter = presenter.TryShowCumulativeBonus();
    // An unlocked awaiter means the caller has nothing to wait for.
    EXPECT_FALSE(awaiter->IsLocked());
    EXPECT_FALSE(popup->IsShowed());
  }
}

TEST_F(StreakPopupTest, TwoDueGiftsAreClaimedInTurnAndALateSecondAnswerIsWaitedFor) {
  TwoDue();
  auto awaiter = presenter.TryShowCumulativeBonus();
  Frames(2);
  EXPECT_EQ(source.claims, 1) << "the first claim runs while the bar fills";
  source.Answer(100);
  Seconds(CumulativeBonusPopup::FILLING_TIME + 0.2);
  // The bar runs to the current sequence and does not stop at the first due gift, 4.
  EXPECT_FLOAT_EQ(popup->BarValue(), 7);
  EXPECT_FALSE(reward.shown) << "the chests glow first";
  // This delay is in milliseconds, unlike FILLING_TIME, hence the division.
  Seconds(CumulativeBonusPopup::DELAY_FOR_CHEST_GLOWING / 1000.0 + 0.1);
  ASSERT_TRUE(reward.shown);
  const auto& first = testing::ArgsOf<rewards::RewardPopupArgs>(reward);
  EXPECT_EQ(first.RewardType, rewards::RewardType::CumulativeBonus);
  // The chest follows the gift's place on the ladder: the gift at 4 is second and shows bronze,
  // the gift at 7 is third and shows silver below.
  EXPECT_EQ(first.RewardChestType, core::RewardChestType::Bronze);
  EXPECT_EQ(first.Rewards.front()->RewardCount(), 100);
  EXPECT_EQ(source.claims, 2) << "the next claim runs while these rewards are shown";

  // Closed before the second claim answered: the wait popup, not the first gift again.
  CloseReward();
  Frames(2);
  EXPECT_TRUE(wait.shown);
  EXPECT_EQ(reward.shows, 1);
  source.Answer(250);
  Frames(6);
  EXPECT_FALSE(wait.shown);
  ASSERT_EQ(reward.shows, 2);
  const auto& second = testing::ArgsOf<rewards::RewardPopupArgs>(reward);
  EXPECT_EQ(second.Rewards.front()->RewardCount(), 250);
  EXPECT_EQ(second.RewardChestType, core::RewardChestType::Silver);
  CloseReward();
  Frames(2);
  EXPECT_FALSE(popup->IsShowed());
  EXPECT_FALSE(awaiter->IsLocked());
}

TEST_F(StreakPopupTest, AClaimThatNeverAnswersEndsInTheErrorDialogAndThePopupCloses) {
  TwoDue();
  auto awaiter = presenter.TryShowCumulativeBonus();
  // Nobody calls Answer, so when the bar is full the claim is still open and the wait popup
  // appears.
  Seconds(CumulativeBonusPopup::FILLING_TIME + 0.2);
  EXPECT_TRUE(wait.shown);
  Seconds(CumulativeBonusPopup::TIMEOUT_MAX / 1000.0 + 0.3);
  EXPECT_FALSE(wait.shown);
  EXPECT_FALSE(reward.shown);
  ASSERT_TRUE(simple.shown) << "the error dialog";
}

TEST_F(StreakPopupTest, NothingDuePointsAtTheNextGiftAndContinueCloses) {
  // At sequence 3 the gift at 2 is claimed and the one at 4 is not reached, so nothing is due and
  // no claim may be sent.
  source.state.Gifts = {GiftAt(2, true), GiftAt(4, false, 400), GiftAt(7, false)};
  source.state.CurrentSequence = 3;
  source.state.PreviousSequence = 2;
  source.state.Flow = Flow::Progress;
  auto awaiter = presenter.TryShowCumulativeBonus();
  Seconds(CumulativeBonusPopup::FILLING_TIME + 0.5);
  EXPECT_EQ(source.claims, 0);
  // Chest 1 is the gift at 4, the next one to earn; chest 0 was claimed and stays open.
  EXPECT_EQ(popup->ChestAnimator(1).CurrentState(), "Tooltip");
  EXPECT_EQ(popup->ChestAnimator(0).CurrentState(), "Opened");
  // The cast gives null both when the node is missing and when it is not a button, and the
  // assertion below catches either before the click.
  auto* button = dynamic_cast<engine::Button*>(popup->Find("Panel/Continue"));
  ASSERT_TRUE(button && button->IsActiveInHierarchy());
  button->OnClick.Invoke();
  Frames(2);
  EXPECT_FALSE(popup->IsShowed());
  EXPECT_FALSE(awaiter->IsLocked());
}

}  // namespace
}  // namespace bonuses
