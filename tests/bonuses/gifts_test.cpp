/*
 * Checks how user bonuses are merged by type, titled, collected and paid, and how reward bundles
 * are fetched and cached. The plain tests call static functions with hand-made records; the server
 * tests run service, data source and controller against the backend and pump the scheduler until a
 * callback has answered. The server's clock is shared state: the welcome gifts can be collected
 * only after a first look and a day's shift, so a test that needs them first expects an empty list
 * and then calls NextDay. Requests are counted per path to show that none is sent without need.
 */
#include <gtest/gtest.h>

#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include "bonuses/gifts/bundles.h"
#include "bonuses/gifts/user_bonuses.h"
#include "engine/json.h"
#include "engine/localization.h"
#include "gifts_fixture.h"
#include "rewards/bonus_rewards_popup_args.h"
#include "rewards/popups/reward_popup_args.h"

namespace bonuses {
namespace {

using level::BoosterType;
using wallet::testing::RecordingPopup;

level::RewardEntityPtr Coins(int count) {
  return std::make_shared<level::CoinsRewardEntity>(count);
}
level::RewardEntityPtr Energy(int count) {
  return std::make_shared<level::EnergyRewardEntity>(count);
}
level::RewardEntityPtr Booster(BoosterType type, int count) {
  return std::make_shared<level::BoosterRewardEntity>(type, count);
}

// Leaves Count at its default; the title tests set it themselves.
Bonus BonusOf(std::int64_t id, std::int64_t type, std::vector<level::RewardEntityPtr> rewards) {
  return Bonus{.Id = id, .Rewards = std::move(rewards), .BonusType = type};
}

// Sums over separate entries of one kind, so a check holds whether a merge made one entry of 175
// coins or kept 100, 50 and 25 apart. Null rewards are skipped, and a kind that is absent gives 0.
int CountOf(const Bonus& bonus, level::RewardDataEntityType kind) {
  int total = 0;
  for (const auto& reward : bonus.Rewards) {
    if (reward && reward->RewardEntityType() == kind) total += reward->RewardCount();
  }
  return total;
}

TEST(UserBonusesTest, BonusesMergeByTypeInOrderOfFirstAppearanceAndLoseNoReward) {
  const std::vector<Bonus> listed = {
      BonusOf(1, 7, {Coins(100)}),
      BonusOf(2, 9, {Energy(5)}),
      BonusOf(3, 7, {Coins(50), Energy(2)}),
      BonusOf(4, 7, {Coins(25)}),
  };
  const std::vector<Bonus> merged = BonusesPresenter::MergeBonusesByType(listed);
  ASSERT_EQ(merged.size(), 2u);
  // Type 7 was seen first and type 9 second, and the merged list keeps that order. The three
  // bonuses of type 7 become one with Count 3 and 100 + 50 + 25 = 175 coins.
  EXPECT_EQ(merged[0].BonusType, 7);
  EXPECT_EQ(merged[0].Count, 3);
  EXPECT_EQ(merged[1].Count, 1);
  EXPECT_EQ(CountOf(merged[0], level::RewardDataEntityType::CoinsReward), 175);
  // A kind the first bonus lacks is kept, not dropped.
  EXPECT_EQ(CountOf(merged[0], level::RewardDataEntityType::EnergyReward), 2);
  // The rewards are shared pointers, so a merge that added to the first coin entity in place would
  // turn this 100 into 175.
  EXPECT_EQ(listed[0].Rewards[0]->RewardCount(), 100) << "the listed bonuses stay as they were";
}

// Both entries are of the same reward class, so the merge has to compare the booster type as well:
// 1 + 3 = 4 of one and 2 + 4 = 6 of the other, not 10 of the first.
TEST(UserBonusesTest, BoostersAreAddedOnlyToTheSameBooster) {
  const std::vector<Bonus> merged = BonusesPresenter::MergeBonusesByType({
      BonusOf(1, 4, {Booster(BoosterType::LeaderCross, 1), Booster(BoosterType::ArrowsRain, 2)}),
      BonusOf(2, 4, {Booster(BoosterType::LeaderCross, 3), Booster(BoosterType::ArrowsRain, 4)}),
  });
  ASSERT_EQ(merged.size(), 1u);
  ASSERT_EQ(merged[0].Rewards.size(), 2u);
  // Gives the count of the first entry of that booster, or -1 if there is none, so a lost booster
  // cannot pass for one with a count of 0.
  auto count = [&](BoosterType type) {
    for (const auto& reward : merged[0].Rewards) {
      auto* booster = dynamic_cast<const level::BoosterRewardEntity*>(reward.get());
      if (booster && booster->Booster() == type) return booster->Count();
    }
    return -1;
  };
  EXPECT_EQ(count(BoosterType::LeaderCross), 4);
  EXPECT_EQ(count(BoosterType::ArrowsRain), 6);
}

// The first bonus has a title of its own and a text for its type, and its own title wins. The
// second has only the text for type 4, and type 12 has neither and falls back to the general one.
// `{nbBonus}` is replaced by Count. GetTitleTextFor is not handed the texts, so `texts` has to be
// alive during the calls.
TEST(UserBonusesTest, TitlesComeFromTheServerThenTheTypeThenTheGeneralText) {
  engine::Localization texts;
  texts.Set("successPopupSingle_title", "A gift");
  texts.Set("successPopupBonusTitle_4", "{nbBonus} friends joined");
  Bonus sent = BonusOf(1, 4, {Coins(1)});
  sent.Count = 3;
  sent.AdditionalData = net::bonuses::JsonObject{
      {"title", net::AnyJson(nlohmann::ordered_json("From us, {nbBonus} times"))}};
  EXPECT_EQ(BonusesPresenter::GetTitleTextFor(sent), "From us, 3 times");
  Bonus typed = BonusOf(2, 4, {Coins(1)});
  typed.Count = 2;
  EXPECT_EQ(BonusesPresenter::GetTitleTextFor(typed), "2 friends joined");
  EXPECT_EQ(BonusesPresenter::GetTitleTextFor(BonusOf(3, 12, {})), "A gift");
}

/// User bonuses and bundles over the real backend.
class GiftsServerTest : public ::testing::Test, public wallet::testing::PlatformFixture {
 protected:
  // The log level belongs to the whole process, so TearDown sets info for the tests that follow.
  void SetUp() override { spdlog::set_level(spdlog::level::warn); }
  void TearDown() override { spdlog::set_level(spdlog::level::info); }

  // Runs one check through the controller and waits for its answer. A failure, or a wait that ends
  // unanswered, gives the same empty list as having nothing to collect, so the tests also look at
  // the number of batch requests.
  std::vector<Bonus> Collected() {
    std::optional<std::vector<Bonus>> answer;
    controller.GetUserBonuses([&](const std::vector<Bonus>& bonuses) { answer = bonuses; },
                              [&](std::exception_ptr) { answer = std::vector<Bonus>{}; });
    net::testing::RunUntil(scheduler, [&] { return answer.has_value(); });
    return answer.value_or(std::vector<Bonus>{});
  }

  /// Moves the server a day on, with a session that outlives the move.
  void NextDay() {
    backend.Hook("clock?shiftSeconds=86400");
    // Asked for after the clock has moved, so that the new session counts from the later time.
    const std::string later = engine::json::Parse(
        backend.Hook("session?userId=" + std::to_string(userId)))["sessionToken"];
    // The service holds only the wrapper in `current`, so a new platform put inside it is used
    // from the next request on, without building the service, data source and controller again.
    current->platform = std::make_shared<wallet::ServerPlatform>(
        net::testing::MakeSessionService(later), std::make_shared<net::JsonDtoFormatter>(),
        backend.BaseUrl());
  }
  /// The platform the service uses, replaceable.
  struct Switchable : wallet::IServerPlatform {
    // Must be set before the first request, since each forwarding method dereferences it. It is
    // read anew on each call, which is what lets NextDay exchange it.
    std::shared_ptr<const wallet::IServerPlatform> platform;
    net::HttpServicePtr HttpServiceWithAuth() const override {
      return platform->HttpServiceWithAuth();
    }
    std::shared_ptr<const net::IDtoFormatter> DtoFormatter() const override {
      return platform->DtoFormatter();
    }
    std::string GetBaseUrl() const override { return platform->GetBaseUrl(); }
  };
  // Filled inside the initializer because `service` below takes the wrapper in its own
  // initializer, before SetUp runs. `platform` comes from the base class and so exists by then.
  std::shared_ptr<Switchable> current = [this] {
    auto made = std::make_shared<Switchable>();
    made->platform = platform;
    return made;
  }();

  testing::WalletPieces pieces;
  BonusesKivService service{current};
  BonusesDataSource source{service};
  BonusesController controller{source};
};

TEST_F(GiftsServerTest, PendingBonusesAreCollectedInOneBatchAndThenNoneArePending) {
  EXPECT_TRUE(Collected().empty()) << "the welcome gifts wait for the next day";
  // An empty listing must not lead to a collect request: the count is 0 here, goes to 1 for the
  // two gifts together, and stays at 1 after the last check.
  EXPECT_EQ(backend.Seen("/bonus-frontend/v3/bonus/batch-collect"), 0);
  NextDay();
  const std::vector<Bonus> first = Collected();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].BonusType, 1);
  EXPECT_EQ(CountOf(first[0], level::RewardDataEntityType::CoinsReward), 250);
  EXPECT_EQ(first[1].Status, "OK");
  EXPECT_EQ(backend.Seen("/bonus-frontend/v3/bonus/batch-collect"), 1);
  EXPECT_TRUE(Collected().empty());
  EXPECT_EQ(backend.Seen("/bonus-frontend/v3/bonus/batch-collect"), 1) << "nothing to collect";
}

TEST_F(GiftsServerTest, AnOverlappingCheckGetsWhatItReallyCollected) {
  EXPECT_TRUE(Collected().empty());
  NextDay();
  std::vector<Bonus> listed;
  bool answered = false;
  // Goes to the data source, which only lists. The controller's check would collect both gifts at
  // once and leave nothing to overlap.
  source.GetUserBonuses([&](const std::vector<Bonus>& bonuses) { listed = bonuses; },
                        [](std::exception_ptr) {});
  net::testing::RunUntil(scheduler, [&] { return !listed.empty(); });
  ASSERT_EQ(listed.size(), 2u);
  // Another check collected the first one meanwhile.
  source.CollectBonus(
      listed[0].Id, [&](const Bonus&) { answered = true; },
      [&](std::exception_ptr) { answered = true; });
  net::testing::RunUntil(scheduler, [&] { return answered; });

  // Asks for both ids although the first is already taken, as a check does that made its list
  // before the other one collected. The batch succeeds only in part, and the answer must hold just
  // the gift collected now.
  std::optional<std::vector<Bonus>> collected;
  source.CollectBonuses(
      {listed[0].Id, listed[1].Id}, [&](const std::vector<Bonus>& bonuses) { collected = bonuses; },
      [&](std::exception_ptr) { collected = std::vector<Bonus>{}; });
  net::testing::RunUntil(scheduler, [&] { return collected.has_value(); });
  ASSERT_EQ(collected->size(), 1u) << "the second gift is collected and handed over, not lost";
  EXPECT_EQ(collected->front().Id, listed[1].Id);
}

TEST_F(GiftsServerTest, TheCheckGrantsEveryTypeThenShowsEachPopupAndTheFlyingRewards) {
  engine::Localization texts;
  for (const char* key : {"successPopupSingle_title", "successPopupSingle_body", "buttonClaim"}) {
    texts.Set(key, key);
  }
  RecordingPopup bonusPopup{core::PopupType::BonusRewards};
  RecordingPopup flying{core::PopupType::FlyingRewards};
  core::PopupManager popups;
  popups.RegisterPopup(bonusPopup);
  popups.RegisterPopup(flying);
  BonusesPresenter presenter{controller, popups, pieces.resolver};
  EXPECT_TRUE(Collected().empty()) << "the first look keeps the welcome gifts for tomorrow";
  NextDay();
  presenter.VerifyAvailableBonuses();
  net::testing::RunUntil(scheduler, [&] { return bonusPopup.shown; });
  ASSERT_TRUE(bonusPopup.shown);
  EXPECT_EQ(pieces.user.coins, 250) << "granted before it is shown";
  // The server has both collected: the second is paid before the first shows, so a stop while
  // the first is on screen loses neither.
  EXPECT_EQ(pieces.user.energy, 5);
  // The flying rewards come as a popup of their own once this one closes, as checked below, so the
  // bonus popup is not asked to play them.
  EXPECT_FALSE(testing::ArgsOf<rewards::BonusRewardsPopupArgs>(bonusPopup).WithFlyingAnim);
  bonusPopup.Hide();
  // The test raises the close event itself, because the presenter moves on from it: first to the
  // flying rewards, and after their close to the popup of the second bonus.
  bonusPopup.OnClosePopup.Invoke();
  EXPECT_TRUE(flying.shown);
  flying.Hide();
  flying.OnClosePopup.Invoke();
  net::testing::RunUntil(scheduler, [&] { return bonusPopup.shows == 2; });
  // Still 5: showing the second bonus must not pay it again.
  EXPECT_EQ(pieces.user.energy, 5);
}

TEST_F(GiftsServerTest, AFailedListingShowsNothing) {
  // Makes one request answer 500. Collected turns the error into an empty list, so the batch count
  // below is what shows that the check stopped at the listing.
  backend.Hook("fail?count=1&status=500");
  EXPECT_TRUE(Collected().empty());
  EXPECT_EQ(backend.Seen("/bonus-frontend/v3/bonus/batch-collect"), 0);
}

class BundlesServerTest : public GiftsServerTest {
 protected:
  // True when the refresh succeeded; false when it failed or gave no answer in the time allowed.
  bool Update(std::vector<std::int32_t> ids) {
    std::optional<bool> succeeded;
    bundles.UpdateRewardsFor(
        std::move(ids), [&] { succeeded = true; }, [&](std::exception_ptr) { succeeded = false; });
    net::testing::RunUntil(scheduler, [&] { return succeeded.has_value(); });
    return succeeded.value_or(false);
  }

  // Built over `platform` directly and not over `current`, since the bundle tests do not move the
  // server's clock and need no later session.
  BundlesKIVService bundleService{platform, pieces.features};
  BundlesDataSource bundleSource{bundleService};
  BundlesController bundles{bundleSource, pieces.bus};
};

TEST_F(BundlesServerTest, TheInviteBundleComesFromTheInviteServiceOnlyWhileSocialMinglingIsOn) {
  // With the features off, an update for the invite bundle still counts as a success: the id is
  // passed over, no request goes to the invite service and no rewards are cached.
  EXPECT_TRUE(Update({GameBundles::FacebookInviteFriendBundleId}));
  EXPECT_EQ(bundles.GetRewardsFor(GameBundles::FacebookInviteFriendBundleId), nullptr);
  EXPECT_EQ(backend.Seen("/qel-invite-external-friend-bonus-service/public/facebook/invite/bundle"),
            0);

  pieces.SwitchOn(core::FeatureUtils::FacebookLogin);
  pieces.SwitchOn(core::FeatureUtils::SocialMingling);
  // The two ids of this one call are served by different services. The public bundles path is seen
  // once in the whole test, so the first update, which held only the invite id, did not fall back
  // to it.
  EXPECT_TRUE(Update({GameBundles::FacebookInviteFriendBundleId, 1001012}));
  const BundleInfo* invite = bundles.GetRewardsFor(GameBundles::FacebookInviteFriendBundleId);
  ASSERT_NE(invite, nullptr);
  EXPECT_EQ(invite->Rewards.size(), 3u);
  EXPECT_NE(bundles.GetRewardsFor(1001012), nullptr);
  EXPECT_EQ(backend.Seen("/bundles/public"), 1);

  // A failed refresh keeps what was cached.
  backend.Hook("fail?count=2&status=500");
  // Two requests are set to fail because a refresh can go to both services. The failure is
  // reported, yet the invite bundle fetched before stays available.
  EXPECT_FALSE(Update(GameBundles::All()));
  EXPECT_NE(bundles.GetRewardsFor(GameBundles::FacebookInviteFriendBundleId), nullptr);
}

// Of the two units only 4500001 becomes a reward; 4999999 is dropped without dropping the bundle
// or failing the conversion. The result is keyed by bundle id, and the same id given twice throws,
// so neither copy silently replaces the other.
TEST(BundlesTest, IdsBecomeOneParameterEachAndAnUnknownRewardIsLeftOut) {
  EXPECT_EQ(GetBundleRequest::ArrayToUrlParameter({5, 7}), "?bundleIds=5&bundleIds=7");
  BundleDto bundle{.id = 3, .name = "b", .skuUnits = {}};
  bundle.skuUnits.push_back(
      {.id = 1, .skuId = 4500001, .data = net::AnyJson(nlohmann::ordered_json{{"amount", 10}})});
  bundle.skuUnits.push_back(
      {.id = 2, .skuId = 4999999, .data = net::AnyJson(nlohmann::ordered_json{{"amount", 1}})});
  const auto infos = BundlesDataSource::ToInfos({bundle});
  ASSERT_EQ(infos.at(3).Rewards.size(), 1u);
  EXPECT_THROW(BundlesDataSource::ToInfos({bundle, bundle}), std::runtime_error);
}

}  // namespace
}  // namespace bonuses
