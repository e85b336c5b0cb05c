/*
 * Runs in-game-currency purchases through the payment controller against a backend process and
 * checks the returned status, the popups and what the player ends up holding. The fixture chains
 * platform, service, data source and controller, and each purchase hands back a result whose task
 * is awaited for the final status. Balances are set through backend hooks just before the
 * purchases that spend them, so the order of steps within a test matters. Two tests need no
 * backend: one fixes the clock to check transaction ids, the other feeds the page fetch from a
 * client that answers at once.
 */
#include <gtest/gtest.h>

#include "core/dialogs/message_dialogs.h"
#include "net/api/payments/payment_clients.h"
#include "net/http/http_service_builder.h"
#include "net/http/retry.h"
#include "wallet/internal_payment_controller.h"
#include "wallet/inventory_service_controller.h"
#include "wallet/modules_common_util.h"
#include "wallet_fixture.h"

namespace wallet {
namespace {

using Status = InternalPaymentStatus;

/// 26 March 2026, 09:05:07 UTC.
std::chrono::system_clock::time_point March26() {
  return std::chrono::system_clock::time_point(std::chrono::seconds(1774515907));
}

// The id is the date and time digits followed by the user id: 260326, 090507 and "42" give
// 26032609050742. Seven user digits make 19 digits, which still fit in 64 bits; eight make 20 and
// do not.
TEST(TransactionIdTest, TimeDigitsThenTheUserId) {
  core::PopupManager popups;
  InternalPaymentService service{nullptr};
  const struct {
    const char* userId;
    std::int64_t expected;  // 0: no id can be made
  } kCases[] = {
      {"42", 26032609050742}, {"1234567", 2603260905071234567}, {"12345678", 0}, {"4x", 0},
      {"", 260326090507},
  };
  for (const auto& c : kCases) {
    // The service has a null platform, so these cases must be settled before a request is needed.
    InternalPaymentController controller{popups, service, [&] { return std::string(c.userId); },
                                         March26};
    if (c.expected == 0) {
      // A bad user id is thrown straight out of Purchase, not reported as a failed status.
      EXPECT_THROW(controller.Purchase(5), std::invalid_argument) << c.userId;
    } else {
      EXPECT_EQ(controller.GenerateTransactionId(), c.expected) << c.userId;
    }
  }
}

class SoftPaymentTest : public ::testing::Test, public testing::PlatformFixture {
 protected:
  SoftPaymentTest() {
    popups.RegisterPopup(wait);
    popups.RegisterPopup(message);
  }

  // Waits for the purchase to finish and keeps only the status half of the result pair.
  Status Buy(std::int64_t pageAttributeId) {
    auto result = controller.Purchase(pageAttributeId);
    return Wait(result->GetTask()).second;
  }

  // Declaration order matters: the source takes the service, and the controller takes the popups
  // and the source, so each must be constructed before its user.
  core::PopupManager popups;
  testing::RecordingPopup wait{core::PopupType::Wait};
  testing::RecordingPopup message{core::PopupType::Simple};
  InternalPaymentService service{platform};
  InternalPaymentDataSource source{service};
  InternalPaymentController controller{popups, source, [this] { return std::to_string(userId); }};
};

TEST_F(SoftPaymentTest, AFreeOptionSucceedsWithoutARequest) {
  // Counted before and compared after, so requests sent earlier do not affect the check.
  const int sent = backend.Seen("/qel-internal-currency-payment-service/public/payment/purchase");
  auto result = controller.Purchase(0);
  // The result is already complete on return, so it can be read without waiting.
  EXPECT_FALSE(result->IsLocked());
  EXPECT_EQ(result->Result.second, Status::Succeed);
  EXPECT_EQ(wait.shows, 0);
  EXPECT_EQ(backend.Seen("/qel-internal-currency-payment-service/public/payment/purchase"), sent);
}

TEST_F(SoftPaymentTest, MedalPricesAreChargedAndBoostersCreditedByTheServer) {
  // 3 RollingReinforcements for 25 medals; the player has none yet.
  EXPECT_EQ(Buy(7132), Status::Failed);
  EXPECT_EQ(message.shows, 1) << "the purchase-failure message";
  EXPECT_EQ(wait.shows, 1);
  EXPECT_FALSE(wait.shown);
  // The reference points into lastArgs, so it is read before another purchase can show the message
  // again.
  const auto& args = std::any_cast<const core::SimplePopupArgs&>(message.lastArgs);
  EXPECT_TRUE(args.IsOneButtonPopup);
  EXPECT_FALSE(args.AllowCloseFromBackground);

  // 60 medals pay for two purchases at 25 and leave 10, too few for a third.
  backend.Hook("balance?skuId=4500009&delta=60", token);
  // Two buys in the same second share a transaction id; the server keeps both.
  auto first = controller.Purchase(7132);
  // Started before the first is awaited, so the two purchases overlap.
  auto second = controller.Purchase(7132);
  EXPECT_EQ(Wait(first->GetTask()).second, Status::Succeed);
  EXPECT_EQ(Wait(second->GetTask()).second, Status::Succeed);
  EXPECT_FALSE(wait.shown);

  core::EventAggregator bus;
  testing::FakeUserModel user;
  InventoryKIVService inventory{platform};
  const auto items = Wait(inventory.FetchInventory());
  ASSERT_TRUE(items.has_value());
  for (const InventoryItem& item : items->Items) {
    // Two purchases add 3 each to the 3 the player is expected to start with, which makes 9.
    if (item.RawItem.SkuId == "4500113") EXPECT_EQ(item.MetaData.Amount, 3 + 3 + 3);
  }
  EXPECT_EQ(Buy(7132), Status::Failed) << "10 medals are left";
}

TEST_F(SoftPaymentTest, APurchaseResentAfterItsAnswerWasLostIsChargedOnce) {
  // The server buys, but its answer comes after the client has given up and sent it again.
  net::NetHttpServiceBuilder builder;
  builder.Configuration().DefaultHeaders = {{"sessionToken", token}};
  // Shorter than the 3000 ms delay set below, so the client gives up on the first answer while the
  // server is still holding it.
  builder.Configuration().TimeoutDuration = std::chrono::milliseconds(1500);
  auto retrying = std::make_shared<net::RetryHttpServiceDecorator>(
      builder.Build(), std::make_shared<net::ProgressiveDelayRetryPolicy>(1, 0));
  InternalPaymentService slowService{std::make_shared<ServerPlatform>(
      retrying, std::make_shared<net::JsonDtoFormatter>(), backend.BaseUrl())};
  InternalPaymentController slowController{popups, slowService,
                                           [this] { return std::to_string(userId); }};
  const std::string path = "/qel-internal-currency-payment-service/public/payment/purchase";
  // 30 medals cover one charge of 25 but not two, so a double charge cannot go unnoticed.
  backend.Hook("balance?skuId=4500009&delta=30", token);
  const int sent = backend.Seen(path);
  backend.Hook("delay?count=1&ms=3000");
  EXPECT_EQ(Wait(slowController.Purchase(7132)->GetTask()).second, Status::Succeed);
  EXPECT_EQ(backend.Seen(path), sent + 2) << "the purchase was sent twice";

  InventoryKIVService inventory{platform};
  const auto items = Wait(inventory.FetchInventory());
  ASSERT_TRUE(items.has_value());
  for (const InventoryItem& item : items->Items) {
    // The starting 3 plus one credit of 3; crediting the resent purchase as well would give 9.
    if (item.RawItem.SkuId == "4500113") EXPECT_EQ(item.MetaData.Amount, 3 + 3);
  }
  // 30 medals less 25: a second charge would have been refused.
  EXPECT_EQ(Buy(7132), Status::Failed);
}

TEST_F(SoftPaymentTest, StoreOptionsAndUnknownOptionsAreRefused) {
  EXPECT_EQ(Buy(101), Status::Failed) << "priced in money";
  EXPECT_EQ(Buy(999999), Status::Failed);
  // One failure message for each of the two refusals.
  EXPECT_EQ(message.shows, 2);
}

/// Calls back before the fetch even starts waiting.
class ImmediateClient : public IPaymentPageService {
 public:
  // A negative id fails, 0 answers with no page, and other ids give a page carrying that id. The
  // page is a local, so its pointer is good only during the callback and the receiver must copy
  // what it keeps.
  void FetchPaymentPageById(std::int32_t id, std::function<void(const PaymentPage*)> ok,
                            std::function<void(std::exception_ptr)> fail) override {
    if (id < 0) return fail(std::make_exception_ptr(std::runtime_error("no page")));
    PaymentPage page;
    page.pageId = id;
    ok(id == 0 ? nullptr : &page);
  }
  void FetchPaymentPageByTypeId(std::int32_t id, std::function<void(const PaymentPage*)> ok,
                                std::function<void(std::exception_ptr)> fail) override {
    FetchPaymentPageById(id, std::move(ok), std::move(fail));
  }
};

TEST(PaymentPageFetchTest, ImmediateAnswersAndFailuresBecomeAPageOrNone) {
  engine::Scheduler scheduler;
  ModulesCommonUtil util;
  ImmediateClient client;
  const auto page = net::testing::Await(scheduler, util.FetchPaymentPageById(7, &client));
  ASSERT_TRUE(page.has_value());
  EXPECT_EQ(page->pageId, 7);
  // The exception handed to the failure callback ends as an empty result and does not reach the
  // awaiting caller.
  EXPECT_FALSE(net::testing::Await(scheduler, util.FetchPaymentPageByType(-1, &client)));
  EXPECT_FALSE(net::testing::Await(scheduler, util.FetchPaymentPageById(0, &client)))
      << "a page that does not exist";
}

}  // namespace
}  // namespace wallet
