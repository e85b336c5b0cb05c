#include <gtest/gtest.h>

#include "engine/json.h"
#include "net/api/meta/assets_service.h"
#include "net/api/meta/coupons_api_service.h"
#include "net/api/meta/progression_rewards_client.h"
#include "net/api/meta/segmentation_service.h"
#include "net/backend_process.h"

namespace net {
namespace {

class MetaClientsTest : public ::testing::Test, public testing::ClientFixture {
 protected:
  std::shared_ptr<const IDtoFormatter> formatter = std::make_shared<JsonDtoFormatter>();
};

TEST_F(MetaClientsTest, SegmentationAnswersTheActiveFeaturesAndSegments) {
  segmentation::SegmentationService service{backend.BaseUrl(), http, formatter};
  const auto result = Wait(service.EvaluateAsync(
      std::vector<std::string>{"facebook-login.feature-available", "unknown-feature"}, {}));
  EXPECT_EQ(result.FeatureIds, std::vector<std::string>{"facebook-login.feature-available"});
  EXPECT_EQ(result.SegmentIds, std::vector<std::int64_t>{1});
  EXPECT_TRUE(Wait(service.EvaluateAsync(std::vector<std::string>{}, {})).FeatureIds.empty());
  EXPECT_THROW(Wait(service.EvaluateAsync(std::nullopt, {})), NullArgumentError);
  EXPECT_TRUE(segmentation::DtoConverter::ToSegmentationResult(std::nullopt).SegmentIds.empty());
}

TEST_F(MetaClientsTest, ACouponIsCollectedOnceAndItsErrorsKeepTheServerCode) {
  coupons::CouponsApiService service{backend.Url("CouponServer/coupons"), http, formatter};
  const coupons::Coupon gift = Wait(service.CollectAsync("FRIEND-GIFT", {}));
  EXPECT_EQ(gift.SenderFirstName, "Mira");
  EXPECT_EQ(gift.Quantity, 5);
  EXPECT_TRUE(gift.IsGiftBackAllowed);

  const auto codeOf = [&](const std::string& token) {
    try {
      Wait(service.CollectAsync(token, {}));
    } catch (const coupons::CouponServiceException& error) {
      return error.ErrorCode;
    }
    return coupons::CouponServiceExceptionCode::Unspecified;
  };
  EXPECT_EQ(codeOf("FRIEND-GIFT"), coupons::CouponServiceExceptionCode::CouponCollected);
  EXPECT_EQ(codeOf("OLD-2020"), coupons::CouponServiceExceptionCode::CouponExpired);
  // A token from a deep link cannot add arguments or reach another path.
  EXPECT_EQ(codeOf("WELCOME-2027&token=FRIEND-GIFT"),
            coupons::CouponServiceExceptionCode::CouponNotFound);
  EXPECT_EQ(codeOf("../../bonus-frontend/v3/bonus"),
            coupons::CouponServiceExceptionCode::CouponNotFound);
  EXPECT_EQ(Wait(service.CollectAsync("WELCOME-2027", {})).Quantity, 500);
}

TEST_F(MetaClientsTest, CouponAnswersOfAnotherStatusAreNoCouponErrors) {
  coupons::CouponsApiService service{backend.Url("CouponServer/coupons"), http, formatter};
  backend.Hook("fail?count=1&status=404");
  try {
    Wait(service.CollectAsync("WELCOME-2027", {}));
    FAIL();
  } catch (const coupons::CouponServiceException&) {
    FAIL() << "a 404 is no coupon error";
  } catch (const ApiResponseException& error) {
    EXPECT_STREQ(error.what(), "Not Found");
  }
}

TEST_F(MetaClientsTest, AssetsWithAndWithoutASession) {
  assets::AssetsServiceClient authorised{backend.BaseUrl(), http, formatter};
  const auto both =
      Wait(authorised.GetAssetsAsync({"ClientConfigs", "PreloginFeatureSwitches"}, std::nullopt,
                                     std::nullopt, std::nullopt, std::nullopt, {}));
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0].data.at(0).type, assets::ContentType::Object);

  assets::NotAuthorizedAssetsService anonymous{backend.BaseUrl(), testing::MakeHttpService(),
                                               formatter};
  const auto open = Wait(anonymous.GetAssetsAsync({"ClientConfigs", "PreloginFeatureSwitches"}, 2,
                                                  std::nullopt, std::nullopt, "en", {}));
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0].id, "PreloginFeatureSwitches");
  EXPECT_EQ(open[0].data.at(0).data.Value()["FBLimitedLoginEnabled"], false);
  EXPECT_THROW(Wait(anonymous.GetAssetsAsync({}, std::nullopt, std::nullopt, std::nullopt,
                                             std::nullopt, {})),
               std::invalid_argument);
}

TEST_F(MetaClientsTest, TheMedalTrackIsReadAndClaimedAndErrorsYieldNoRecord) {
  auto converter = std::make_shared<JsonDtoFormatterConvert>(formatter);
  progression::PublicControllerServiceApi track{converter, http,
                                                backend.Url("qel-progression-rewards-service/")};
  const auto state = Wait(track.GetState({}));
  ASSERT_TRUE(state && state->RewardNodes);
  EXPECT_EQ(state->RewardNodes->size(), 8u);
  EXPECT_EQ(state->RewardNodes->at(1).Threshold, 80);
  EXPECT_EQ(state->MaxProgression, 0);
  EXPECT_FALSE(Wait(track.ClaimReward({"node-1"}, {})).has_value());  // locked

  backend.Hook("balance?skuId=4500009&delta=40", token);
  const auto claimed = Wait(track.ClaimReward({"node-1"}, {}));
  ASSERT_TRUE(claimed && claimed->Rewards);
  EXPECT_EQ(claimed->Rewards->at(0).SkuId, 4500001);
  EXPECT_TRUE(Wait(track.GetState({}))->RewardNodes->at(0).Claimed);
  EXPECT_FALSE(Wait(track.ClaimReward({"node-1"}, {})).has_value());  // 409: no record
  EXPECT_FALSE(Wait(track.ClaimReward({"node-3"}, {})).has_value());  // locked
  EXPECT_FALSE(Wait(track.ClaimReward({"no-such-node"}, {})).has_value());
}

}  // namespace
}  // namespace net
