// The exact addresses and bodies that the clients send, against a service that records them.
#include <gtest/gtest.h>

#include "net/api/bonuses/bonus_api_service.h"
#include "net/api/inapps/inapps_client.h"
#include "net/api/meta/assets_service.h"
#include "net/api/meta/coupons_api_service.h"
#include "net/api/meta/progression_rewards_client.h"
#include "net/api/meta/segmentation_service.h"
#include "net/api/offers/personal_offers_client.h"
#include "net/api/payments/payment_clients.h"
#include "net/backend_process.h"

namespace net {
namespace {

class RecordingService : public IHttpService {
 public:
  int status = 200;
  std::string body = "null";
  std::vector<HttpRequestPtr> sent;

  engine::Task<HttpStringResponsePtr> GetStringResponseAsync(HttpRequestPtr request,
                                                             engine::CancellationToken) override {
    sent.push_back(request);
    return engine::FromResult<HttpStringResponsePtr>(
        std::make_shared<HttpResponseWithStringContent>(status, request, HttpHeaders{}, body));
  }
  engine::Task<HttpContentResponsePtr> SendRequestAsync(HttpRequestPtr,
                                                        engine::CancellationToken) override {
    throw NotImplementedError();
  }
  void Dispose() override {}

  std::string Line(std::size_t index = 0) const {
    const HttpRequest& request = *sent.at(index);
    std::string line = std::string(HttpMethodToken(request.Method())) + " " + request.Url();
    if (request.Content()) {
      line +=
          " " + std::string(request.Content()->Content.begin(), request.Content()->Content.end());
    }
    return line;
  }
};

class RequestShapesTest : public ::testing::Test {
 protected:
  engine::Scheduler scheduler;
  std::shared_ptr<RecordingService> http = std::make_shared<RecordingService>();
  std::shared_ptr<const IDtoFormatter> formatter = std::make_shared<JsonDtoFormatter>();

  template <class T>
  void Run(const engine::Task<T>& task) {
    scheduler.Pump();
    task.IgnoreFailure();
  }
};

TEST_F(RequestShapesTest, Payments) {
  payments::PaymentPageApiService pages("http://h/payment-page-service/public/", http, formatter);
  payments::TransactionsApiService transactions("http://h/t", http, formatter);
  payments::UpdateTransactionApiService updates("http://h/u", http, formatter);
  Run(pages.GetPaymentPageByIdsAsync({3, 5}, {}));
  Run(pages.GetPaymentPageByIdAsync(7, false, {}));
  Run(pages.GetPaymentPageByIdsAsync({}, {}));
  Run(transactions.CreateTransactionAsync(123, std::nullopt, {}));
  Run(transactions.GetTransactionStatusAsync(42, {}));
  Run(transactions.CancelTransactionAsync(42, {}));
  auto google = std::make_shared<payments::GooglePaymentUpdateTransactionParameters>();
  google->Recovery = true;
  google->SignedData = "{\"a\": 1}";
  google->Signature = "s+/=";
  Run(updates.UpdateTransactionAsync(google, {}));
  // The update's form, one line split in two.
  const std::string kUpdate =
      "POST http://h/u/update "
      "apiVersion=3.0&recovery=True&paymentMethodId=8&signedData=%7B%22a%22%3A%201%7D&signature=s%"
      "2B%2F%3D";
  const std::string kExpected[] = {
      "GET http://h/payment-page-service/public/page?pageIds=3&pageIds=5",
      "GET http://h/payment-page-service/public/page?pageId=7&restore=False",
      "GET http://h/payment-page-service/public/page",
      "POST http://h/t/create apiVersion=3.0&pageAttributeId=123",
      "GET http://h/t/42/status?apiVersion=3.0",
      "POST http://h/t/status/cancel apiVersion=3.0&transactionTicket=42&clientCancelReasonId=1",
      kUpdate,
  };
  for (std::size_t i = 0; i < std::size(kExpected); ++i) EXPECT_EQ(http->Line(i), kExpected[i]);
  EXPECT_EQ(http->sent[3]->Content()->MediaType, "application/x-www-form-urlencoded");
}

TEST_F(RequestShapesTest, OffersInAppsBonusesAndMeta) {
  offers::PersonalOffersClient offers(http, formatter, "http://h/api/");
  http->status = 204;
  Run(offers.GetActiveOffersAsync(std::nullopt, {}));
  Run(offers.GetActiveOffersAsync(std::vector<std::int32_t>{1, 2}, {}));
  Run(offers.TriggerOffersAsync(std::vector<std::int32_t>{3}, 9, 4, {}));
  Run(offers.PurchaseAsync(5, "o 1", std::nullopt, {}));
  Run(offers.CancelTakeOrLeaveOfferAsync("../x?y", {}));
  http->status = 200;
  inapps::InAppsClient inApps("http://h/inapps/", http, formatter);
  Run(inApps.GetInAppsByIds({7, 9}, {}));
  Run(inApps.GetInAppsByIds({}, {}));
  Run(inApps.GetInAppsForEvent("login", "5", {}));
  Run(inApps.SetInAppsAsViewedByIds({7}, {}));
  Run(inApps.SendInAppUserAction(7, "claim", 2, {}));
  bonuses::BonusApiService bonus("http://h/", http, formatter);
  Run(bonus.CollectBonusesAsync(std::vector<std::int64_t>{11, 12, 13}, {}));
  Run(bonus.DeleteBonusAsync(4, {}));
  segmentation::SegmentationService segments("http://h", http, formatter);
  Run(segments.EvaluateAsync(std::vector<std::string>{}, {}));
  coupons::CouponsApiService coupons("http://h/CouponServer/coupons", http, formatter);
  Run(coupons.CollectAsync("A B&c=d", {}));
  assets::AssetsServiceClient assets("http://h", http, formatter);
  Run(assets.GetAssetsAsync({"a", "b"}, 2, std::nullopt, std::nullopt, "en", {}));
  progression::PublicControllerServiceApi track(
      std::make_shared<JsonDtoFormatterConvert>(formatter), http,
      "http://h/qel-progression-rewards-service/");
  Run(track.GetState({}));
  Run(track.ClaimReward({"node-a"}, {}));
  const std::string kExpected[] = {
      "GET http://h/OffersService/public/v3/activeOffers?",
      "GET http://h/OffersService/public/v3/activeOffers?offerTypes=1&offerTypes=2",
      "POST http://h/OffersService/public/v3/trigger/9?offerTypes=3&triggerParam=4",
      "POST http://h/OffersService/public/v3/purchase?attributeId=5&offerId=o%201",
      "POST http://h/OffersService/public/v3/cancelTakeOrLeaveOffer/..%2Fx%3Fy",
      "GET http://h/inapps/public/client/?id=7&id=9",
      "GET http://h/inapps/public/client/?",
      "GET http://h/inapps/public/client/events/login/?eventValue=5",
      "POST http://h/inapps/public/client/viewed/ {\"inAppIds\":[7]}",
      "POST http://h/inapps/public/client/7/action/ {\"action\":\"claim\",\"value\":2}",
      "POST http://h/bonus-frontend/v3/bonus/batch-collect?bonusId=11&bonusId=12&bonusId=13",
      "DELETE http://h/bonus-frontend/v3/bonus?bonusId=4",
      "POST http://h/segmentation-api/public/evaluation/v2 {\"featureIds\":[]}",
      "POST http://h/CouponServer/coupons/collect?token=A%20B%26c%3Dd",
      "GET http://h/assets-service/public/assets/?assetIds=a&assetIds=b&platformId=2&language=en",
      "GET http://h/qel-progression-rewards-service/public/state",
      "POST http://h/qel-progression-rewards-service/public/state/claim {\"nodeId\":\"node-a\"}",
  };
  ASSERT_EQ(http->sent.size(), std::size(kExpected));
  for (std::size_t i = 0; i < std::size(kExpected); ++i) EXPECT_EQ(http->Line(i), kExpected[i]);
}

}  // namespace
}  // namespace net
