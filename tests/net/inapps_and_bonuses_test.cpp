/*
 * Drives the in-app message client and the bonus client against the real backend as one signed-in
 * player. An action on a message grants a bonus, which the bonus client then lists and collects or
 * deletes. Both clients send through the same HTTP service and so with the same session token,
 * which is how the backend ties the two sides to one user. The expected ids and counts come from
 * the backend's own data and have to change along with it.
 */
#include <gtest/gtest.h>

#include "engine/json.h"
#include "net/api/bonuses/bonus_api_service.h"
#include "net/api/inapps/inapps_client.h"
#include "net/backend_process.h"

namespace net {
namespace {

// Base classes are built before members, so the backend, the token and the HTTP service are ready
// when the clients below are set up from them.
class InAppsAndBonusesTest : public ::testing::Test, public testing::ClientFixture {
 protected:
  // Has to stay above the two clients, since members are initialised in the order of declaration
  // and both take it.
  std::shared_ptr<const IDtoFormatter> formatter = std::make_shared<JsonDtoFormatter>();
  inapps::InAppsClient inApps{backend.Url("inapps/"), http, formatter};
  bonuses::BonusApiService bonusService{backend.BaseUrl(), http, formatter};
};

TEST_F(InAppsAndBonusesTest, MessagesComeByEventIdsAndAllAndViewsAreCounted) {
  const auto login = Wait(inApps.GetInAppsForEvent("login", {}));
  ASSERT_EQ(login.size(), 3u);
  EXPECT_EQ(login[2].Id, 5001);
  EXPECT_EQ(login[2].Event, 1);
  EXPECT_EQ(login[2].DataJson.Value()["title"], "inapp_welcome_title");
  // The layouts name their pictures on the host the request reached.
  EXPECT_EQ(login[0].DataJson.Value()["assets"]["okButton"]["url"],
            backend.Url("inapps/public/pictures/button_energy.png"));
  EXPECT_EQ(Wait(inApps.GetInAppsForEvent("login", "5", {})).size(), 3u);
  EXPECT_EQ(Wait(inApps.GetInApps({})).size(), 4u);
  // at(0) throws on an empty list, so a message that did not come fails the test instead of being
  // read out of bounds.
  EXPECT_EQ(Wait(inApps.GetInAppsByIds({5002, 7}, {})).at(0).Id, 5002);

  Wait(inApps.SetInAppsAsViewedByIds({5001}, {}));
  EXPECT_EQ(Wait(inApps.GetInAppsByIds({5001}, {})).at(0).ViewCount, 1);
  // Marking as viewed succeeds whatever the status; only a missing answer fails it.
  backend.Hook("fail?count=1&status=500");
  Wait(inApps.SetInAppsAsViewedByIds({5001}, {}));
  // libcurl resends once on its own when a reused connection closes unanswered.
  backend.Hook("drop?count=2");
  EXPECT_THROW(Wait(inApps.SetInAppsAsViewedByIds({5001}, {})), NoApiResponseException);
}

TEST_F(InAppsAndBonusesTest, AnActionGrantsABonusOnceThatIsCollectedOnce) {
  const inapps::ActionResult result = Wait(inApps.SendInAppUserAction(5001, "claim", 1, {}));
  ASSERT_TRUE(result.Bonus);
  ASSERT_EQ(result.Rewards.size(), 1u);
  EXPECT_EQ(result.Rewards[0].SkuId, 4500001);
  const inapps::ActionResult again = Wait(inApps.SendInAppUserAction(5001, "claim", 1, {}));
  // Repeating the action answers with the bonus already granted, which is why just one is waiting
  // further down.
  EXPECT_EQ(again.Bonus->Id, result.Bonus->Id);
  const inapps::ActionResult nothing = Wait(inApps.SendInAppUserAction(5002, "close", 0, {}));
  EXPECT_FALSE(nothing.Bonus);
  EXPECT_TRUE(nothing.Rewards.empty());

  // The message's bonus waits to be collected; the welcome gifts only from the next day on.
  const std::vector<bonuses::Bonus> waiting = Wait(bonusService.GetUserBonusesAsync({}));
  ASSERT_EQ(waiting.size(), 1u);
  ASSERT_TRUE(waiting[0].SkuUnits);
  EXPECT_EQ(waiting[0].SkuUnits->at(0)->SkuId, 4500001);

  const bonuses::CollectedBonus collected = Wait(bonusService.CollectBonusAsync(waiting[0].Id, {}));
  EXPECT_EQ(collected.Status, "OK");
  // The status is given twice, for the bonus as a whole and for the reward of each unit in it.
  EXPECT_EQ(collected.SkuUnitResults->at(0)->RewardResult->Status, "OK");
  try {
    Wait(bonusService.CollectBonusAsync(waiting[0].Id, {}));
    FAIL();
  } catch (const bonuses::BonusesApiException& error) {
    EXPECT_EQ(error.ErrorCode, 17);
    // rfind with position 0 can match at the very start and nowhere else, so this tests for a
    // prefix. The incident id after it is left out of the comparison.
    EXPECT_EQ(
        std::string(error.what())
            .rfind("API response status code: 400, endpoint method name: CollectBonusAsync, error "
                   "code: 17, error description: The bonus was collected, incident id: ",
                   0),
        0u);
  }

  EXPECT_TRUE(Wait(bonusService.GetUserBonusesAsync({})).empty());

  // A day later the two welcome gifts are offered; the clock's move outlives the session.
  backend.Hook("clock?shiftSeconds=86400");
  // 86400 seconds are one day, longer than the session lasts, so the same user needs a new token.
  // The old service keeps carrying the old one, hence the second client.
  const std::string later =
      engine::json::Parse(backend.Hook("session?userId=" + std::to_string(userId)))["sessionToken"];
  bonuses::BonusApiService nextDay{backend.BaseUrl(), testing::MakeSessionService(later),
                                   formatter};
  const std::vector<bonuses::Bonus> welcome = Wait(nextDay.GetUserBonusesAsync({}));
  ASSERT_EQ(welcome.size(), 2u);
  const bonuses::CollectedBonusBatch batch = Wait(
      nextDay.CollectBonusesAsync(std::vector<std::int64_t>{welcome[0].Id, welcome[1].Id}, {}));
  ASSERT_EQ(batch.CollectResults->size(), 2u);
  // Results come in the order of the ids asked for.
  EXPECT_EQ(batch.CollectResults->at(1)->Id, welcome[1].Id);
  EXPECT_TRUE(Wait(nextDay.GetUserBonusesAsync({})).empty());
}

TEST_F(InAppsAndBonusesTest, BonusErrorsAndDeletion) {
  // No list and an empty list are told apart by different exceptions.
  EXPECT_THROW(Wait(bonusService.CollectBonusesAsync(std::nullopt, {})), NullArgumentError);
  EXPECT_THROW(Wait(bonusService.CollectBonusesAsync(std::vector<std::int64_t>{}, {})),
               std::invalid_argument);
  Wait(inApps.SendInAppUserAction(5001, "claim", 1, {}));
  const auto waiting = Wait(bonusService.GetUserBonusesAsync({}));
  ASSERT_FALSE(waiting.empty());
  Wait(bonusService.DeleteBonusAsync(waiting[0].Id, {}));  // answered 204: fine for a delete
  // Compared with the count before the deletion, so the test does not depend on how many bonuses
  // were waiting.
  EXPECT_EQ(Wait(bonusService.GetUserBonusesAsync({})).size(), waiting.size() - 1);
}

}  // namespace
}  // namespace net
