/*
 * Runs the medal track's controller against a real backend process and checks what it remembers
 * between loads. Medals are changed behind the controller's back through a backend hook, so a test
 * must load again before it sees them. The flag given to ForceDataUpdate tells whether the track
 * screen is the one asking: such a load becomes the reference for what the player has already
 * seen, while other loads leave it alone. The last test does without a backend and checks that a
 * missing client or service gives empty results.
 */
#include <gtest/gtest.h>

#include "net/api/dto_formatter.h"
#include "net/backend_process.h"
#include "pvp/medal_track/pvp_reward_progression_controller.h"
#include "pvp/medal_track/reward_progression_service_api.h"

namespace pvp {
namespace {

/// The track's controller over the real backend's track, for a new player.
class MedalTrackControllerTest : public ::testing::Test, public net::testing::ClientFixture {
 protected:
  MedalTrackControllerTest() {
    api->Setup(
        std::make_shared<net::JsonDtoFormatterConvert>(std::make_shared<net::JsonDtoFormatter>()),
        http, backend.Url(RewardProgressionServiceApi::kServiceName));
  }

  // Changes the balance on the server only; a negative delta takes medals away.
  void AddMedals(int delta) {
    backend.Hook("balance?skuId=4500009&delta=" + std::to_string(delta), token);
  }

  std::shared_ptr<RewardProgressionServiceApi> api =
      std::make_shared<RewardProgressionServiceApi>(nullptr);
  // The service is fetched through a callback, so the controller can also be given none, as the
  // last test does.
  PvpRewardProgressionController controller{[this] { return api; }};
};

TEST_F(MedalTrackControllerTest, ANewClaimableNodeIsNoticedOnceAndItsClaimPaysOnce) {
  Wait(controller.OnLaunch());
  ASSERT_TRUE(controller.CurrentProgressionViewData());
  EXPECT_EQ(controller.CurrentProgressionViewData()->CurrentMedals, 0);
  EXPECT_FALSE(controller.HasNewRewardAdded());

  // A win crosses the first threshold.
  AddMedals(35);
  // 35 medals pass the first node's threshold but not the second's, hence one claimable reward.
  const auto view = Wait(controller.ForceDataUpdate(false));
  ASSERT_TRUE(view);
  EXPECT_EQ(view->CurrentMedals, 35);
  EXPECT_EQ(view->ClaimableRewardsCount, 1);
  // Reading the flag clears it, so the second call answers false without any load in between.
  EXPECT_TRUE(controller.HasNewRewardAdded());
  EXPECT_FALSE(controller.HasNewRewardAdded());

  std::vector<std::string> backToBattle;
  controller.ShowGoBackToBattlePopup.Add(
      controller, [&](const std::string& id) { backToBattle.push_back(id); });
  const auto claimed = Wait(controller.ClaimReward("node-1"));
  ASSERT_TRUE(claimed && claimed->Rewards);
  EXPECT_EQ(claimed->Rewards->size(), 1u);
  EXPECT_EQ(backToBattle, std::vector<std::string>{"node-1"});
  // The second claim gives no value and raises no event: the list of popups asked for stays at
  // one.
  EXPECT_FALSE(Wait(controller.ClaimReward("node-1")).has_value());
  EXPECT_EQ(backToBattle.size(), 1u);

  // The claimed node stays counted: the next load sets no flag.
  const auto after = Wait(controller.ForceDataUpdate(false));
  EXPECT_TRUE(after->RewardsProgress[0]->IsClaimed);
  EXPECT_EQ(after->ClaimableRewardsCount, 0);
  EXPECT_FALSE(controller.HasNewRewardAdded());
}

TEST_F(MedalTrackControllerTest, LostMedalsKeepTheReachedNodeClaimable) {
  // The balance peaks at 90 and ends at 30. The second node was reached at the peak, so it can
  // still be claimed although 30 medals alone would not reach it.
  AddMedals(90);
  AddMedals(-60);
  Wait(controller.ForceDataUpdate(true));
  const auto view = Wait(controller.ForceDataUpdate(true));
  ASSERT_TRUE(view);
  EXPECT_EQ(view->CurrentMedals, 30);
  EXPECT_EQ(view->MaxMedals, 90);
  EXPECT_TRUE(view->RewardsProgress[1]->IsClaimable);
  EXPECT_TRUE(Wait(controller.ClaimReward("node-2")).has_value());
}

TEST_F(MedalTrackControllerTest, TheTrackScreenSeesItsOwnViewsAndARefusalKeepsTheLast) {
  const auto first = Wait(controller.ForceDataUpdate(true));
  AddMedals(35);
  // Another screen's fetch does not move what the track screen has seen.
  EXPECT_EQ(Wait(controller.ForceDataUpdate(false))->CurrentMedals, 35);
  const auto seen = Wait(controller.ForceDataUpdate(true));
  EXPECT_EQ(seen->CurrentMedals, 35);
  // The views are compared as pointers: a load that succeeds makes a new object.
  EXPECT_NE(seen, first);

  // Two failures, to cover both fetches that follow. The first reports false; the second hands
  // back the very object loaded last.
  backend.Hook("fail?status=500&count=2");
  EXPECT_FALSE(Wait(controller.TryFetchDataAndLoad(false)));
  EXPECT_EQ(Wait(controller.ForceDataUpdate(false)), seen);
}

TEST_F(MedalTrackControllerTest, ANodeLeftUnclaimedOffersItsClaimAtOnceAtTheNextOpening) {
  Wait(controller.ForceDataUpdate(true));
  AddMedals(35);
  // Reached since the screen was last open: it unlocks before the player's eyes.
  const auto unlocked = Wait(controller.ForceDataUpdate(true));
  ASSERT_TRUE(unlocked);
  EXPECT_TRUE(unlocked->RewardsProgress[0]->IsClaimable);
  EXPECT_FALSE(unlocked->RewardsProgress[0]->WasAlreadyClaimable);
  // Left unclaimed, it shows its claim button at once at every later opening.
  for (int opening = 0; opening < 2; ++opening) {
    // Each of these loads is measured against the one before it, in which the node was claimable
    // already.
    const auto again = Wait(controller.ForceDataUpdate(true));
    EXPECT_TRUE(again->RewardsProgress[0]->ImmediatelyShowAsClaimable()) << opening;
  }
}

TEST(MedalTrackServiceTest, WithoutAClientNothingIsAsked) {
  engine::Scheduler scheduler;
  // This service is given no client and Setup is not called, so the state comes back without a
  // value.
  RewardProgressionServiceApi api(nullptr);
  EXPECT_FALSE(net::testing::Await(scheduler, api.GetState({})).has_value());
  // Here even the service is missing. Launching must still finish, a fetch reports false and an
  // update gives a null view.
  PvpRewardProgressionController controller{[] { return nullptr; }};
  net::testing::Await(scheduler, controller.OnLaunch());
  EXPECT_FALSE(net::testing::Await(scheduler, controller.TryFetchDataAndLoad(false)));
  EXPECT_EQ(net::testing::Await(scheduler, controller.ForceDataUpdate(true)), nullptr);
}

}  // namespace
}  // namespace pvp
