/*
 * Checks how feature switches and player segments are answered before, during and after an
 * evaluation request to the backend. The controller asks its data source once, keeps a successful
 * answer and serves later queries from it, while a failure is reported through a callback and
 * leaves Init free to be tried again. Two further tests cover the feature id list and empty
 * settings without a backend.
 */
#include <gtest/gtest.h>

#include "wallet/segments_controller.h"
#include "wallet_fixture.h"

namespace wallet {
namespace {

constexpr const char* kEvaluation = "/segmentation-api/public/evaluation/v2";

class SegmentsTest : public ::testing::Test, public testing::PlatformFixture {
 protected:
  SegmentsKivService service{platform};
  SegmentsKIVDataSource source{service};
  // Declared before the controller, whose callback appends to it.
  std::vector<std::string> reports;
  SegmentsController controller{source, [this](std::string_view name, std::string_view feature,
                                               std::string_view description) {
                                  reports.push_back(std::string(name) + "|" + std::string(feature) +
                                                    "|" + std::string(description));
                                }};
};

TEST_F(SegmentsTest, NothingIsActiveUntilAnEvaluationSucceedsThenTheAnswerStays) {
  EXPECT_FALSE(controller.IsFeatureActive(GameFeatures::PVPMode));

  // Makes the first evaluation fail; the second Init below then goes through without a new hook.
  backend.Hook("fail?status=500");
  Wait(controller.Init());
  EXPECT_FALSE(controller.IsInit()) << "a failed evaluation still completes";
  EXPECT_FALSE(controller.IsFeatureActive(GameFeatures::PVPMode));
  ASSERT_EQ(reports.size(), 1u);
  // Only the start of the report is compared, as the description after it may vary.
  EXPECT_EQ(reports[0].rfind("e|segmentation|", 0), 0u) << reports[0];

  Wait(controller.Init());
  EXPECT_TRUE(controller.IsInit());
  EXPECT_TRUE(controller.IsFeatureActive(GameFeatures::PVPMode));
  EXPECT_TRUE(controller.IsFeatureActive(GameFeatures::ActiveEffects));
  EXPECT_FALSE(controller.IsFeatureActive(GameFeatures::CurrencyMigration));
  EXPECT_FALSE(controller.IsFeatureActive("PVP-MODE.feature-available")) << "case counts";
  EXPECT_TRUE(controller.IsInSegment(1)) << "a new player is in the first week's segment";

  // Counted after the successful Init, so any further request would show.
  const int sent = backend.Seen(kEvaluation);
  Wait(controller.Init());
  EXPECT_EQ(backend.Seen(kEvaluation), sent) << "a second Init sends nothing";
}

// The first, seventeenth and last positions are checked, so an id inserted or moved across them is
// noticed.
TEST(GameFeaturesTest, AllTwentyFiveIdsGoInDeclarationOrder) {
  const auto all = GameFeatures::All();
  ASSERT_EQ(all.size(), 25u);
  EXPECT_EQ(all.front(), "vertica-analytics.feature-available");
  EXPECT_EQ(all[16], "bonus-wheels.feature-available");
  EXPECT_EQ(all.back(), "currency-energy-server-implementation.feature-available");
}

TEST(PlayerSettingsTest, AnEmptyAnswerLeavesEverythingOff) {
  const PlayerSettings settings({}, {});
  EXPECT_FALSE(settings.IsFeatureActive(GameFeatures::Quests));
  EXPECT_FALSE(settings.IsInSegment(1));
}

}  // namespace
}  // namespace wallet
