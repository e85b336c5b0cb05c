// Real-money purchases end to end: the desktop store, the purchase service and the real backend,
// with the game killed, the backend restarted and answers lost along the way. Every road ends
// in exactly one grant, or none for a receipt that is not the store's.
#include <gtest/gtest.h>

#include "store/offers/personal_offers_service.h"
#include "store/purchases/purchase_fixture.h"

namespace store::testing {
namespace {

using billing::PurchaseFailureReason;

constexpr const char* kUpdatePath = "/android-api/transaction/update";
/// Not the store's key: what a forger signs with.
constexpr const char* kForgerKey = "q1n3Fv0d8lVq2n0ZUeX9oSxkQ3W5vB3tK7hP2yJf8aQ=";

class PurchaseFlowTest : public ::testing::Test, public PurchaseFixture {
 protected:
  /// A new run of the game that opens the shop and leaves the service a while to recover.
  void StartAgain() {
    Kill();
    Start();
    OpenShop();
    RunFor(5);
  }

  /// Sets the login's trigger, which offers the welcome pack, and registers the offer's page.
  void OpenLoginOffer(store::PersonalOffersKIVService& offers) {
    engine::Task<net::offers::Offers> login = offers.SetTrigger(3);
    ASSERT_TRUE(RunUntil([&] { return login.IsDone(); }));
    ASSERT_EQ(login.Result().Data->size(), 1u);
    const net::offers::Offer offer = login.Result().Data->front();
    bool answered = false;
    pages->FetchPaymentPageById(
        static_cast<std::int32_t>(offer.PaymentPageId),
        [&](const PaymentPage*) { answered = true; }, [&](std::exception_ptr) { answered = true; });
    ASSERT_TRUE(RunUntil([&] { return answered && iap->IsInitialized(); }));
  }
};

TEST_F(PurchaseFlowTest, BuyingAPackGrantsItOnce) {
  Start();
  OpenShop();
  ASSERT_TRUE(Buy());
  EXPECT_TRUE(wait.shown) << "the wait indicator covers the store's sheet";
  Answer(true);
  ASSERT_TRUE(RunUntil([&] { return seller.grants == 1; }));
  const ProductPurchaseResult& result = seller.results.front();
  EXPECT_FALSE(result.IsRecovery);
  EXPECT_EQ(result.PageTypeId, PaymentPageTypes::AdventureShop);
  EXPECT_DOUBLE_EQ(result.UsdPrice, 4.99);
  EXPECT_EQ(seller.coins, 3000);
  EXPECT_EQ(user.purchases, 1);
  EXPECT_DOUBLE_EQ(user.spent, 4.99);
  EXPECT_FALSE(wait.shown);
  EXPECT_EQ(store->PendingCount(), 0u);
  EXPECT_EQ(iap->GetCurrentPurchaseData().ActionType,
            telemetry::StoreAnalyticsData::ActionType::Approve);

  // Nothing comes late, and the next start has nothing to deliver.
  RunFor(12);
  StartAgain();
  EXPECT_EQ(seller.grants, 1);
  EXPECT_TRUE(seller.failures.empty());
  EXPECT_EQ(message.shows, 0);
}

TEST_F(PurchaseFlowTest, AGameKilledAfterPayingGrantsOnceAtTheNextStart) {
  Start();
  OpenShop();
  ASSERT_TRUE(Buy());
  Answer(true);
  Kill();  // before the store even told the game

  StartAgain();
  ASSERT_EQ(seller.grants, 1);
  EXPECT_TRUE(seller.results.front().IsRecovery);
  EXPECT_EQ(seller.results.front().PageTypeId, PaymentPageTypes::AdventureShop)
      << "the recovery finds the transaction it was bought for";
  EXPECT_EQ(seller.coins, 3000);
  EXPECT_EQ(message.shows, 0) << "a recovery shows nothing";

  StartAgain();
  EXPECT_EQ(seller.grants, 1);
}

TEST_F(PurchaseFlowTest, AGameKilledBeforeTheGrantGrantsOnceAtTheNextStart) {
  Start();
  OpenShop();
  seller.grantAtOnce = false;  // killed while the feature still had it to grant
  ASSERT_TRUE(Buy());
  Answer(true);
  ASSERT_TRUE(RunUntil([&] { return seller.results.size() == 1; }));
  seller.grantAtOnce = true;

  StartAgain();
  ASSERT_EQ(seller.results.size(), 2u);
  EXPECT_TRUE(seller.results.back().IsRecovery);
  EXPECT_EQ(seller.grants, 1);
  StartAgain();
  EXPECT_EQ(seller.grants, 1);
}

TEST_F(PurchaseFlowTest, AForgedReceiptGrantsNothingAndIsNotDeliveredAgain) {
  Start(kForgerKey);
  OpenShop();
  ASSERT_TRUE(Buy());
  Answer(true);
  RunFor(12);
  EXPECT_TRUE(seller.results.empty());
  EXPECT_FALSE(wait.shown);
  EXPECT_EQ(store->PendingCount(), 0u) << "completed, never to come back";
  EXPECT_EQ(backend->Seen(kUpdatePath), 0) << "the device's check stops it before the server";
  StartAgain();
  EXPECT_TRUE(seller.results.empty());
}

TEST_F(PurchaseFlowTest, ACancelThenABuyAgainWorks) {
  Start();
  OpenShop();
  ASSERT_TRUE(Buy());
  Answer(false);
  ASSERT_TRUE(RunUntil([&] { return seller.failures.size() == 1; }));
  EXPECT_EQ(seller.failures[0].reason, PurchaseFailureReason::UserCancelled);
  EXPECT_EQ(seller.failures[0].pageType, PaymentPageTypes::AdventureShop);
  EXPECT_FALSE(wait.shown);
  EXPECT_EQ(message.shows, 0) << "a cancel needs no message";

  // Within the ten seconds that the cancel's late report waits: it must not take this buy.
  RunFor(2);
  ASSERT_TRUE(Buy());
  RunFor(9);
  Answer(true);
  ASSERT_TRUE(RunUntil([&] { return seller.grants == 1; }));
  EXPECT_FALSE(seller.results.front().IsRecovery) << "the buy kept its own transaction";
  RunFor(12);
  EXPECT_EQ(seller.failures.size(), 1u);
  EXPECT_EQ(seller.grants, 1);
}

TEST_F(PurchaseFlowTest, AReceiptDeliveredAgainWhileItIsConfirmedStartsNothing) {
  Start();
  OpenShop();
  ASSERT_TRUE(Buy());
  backend->Hook("delay?count=1&ms=300");  // keeps the first confirmation running a while
  Answer(true);
  ASSERT_TRUE(RunUntil([&] { return store->WithId("tarnwick.coins.medium")->HasReceipt; }));
  const billing::PurchaseEvent again{*store->WithId("tarnwick.coins.medium")};
  EXPECT_EQ(iap->ProcessPurchase(again), billing::PurchaseProcessingResult::Pending);
  ASSERT_TRUE(RunUntil([&] { return seller.grants == 1; }));
  RunFor(5);
  EXPECT_EQ(seller.grants, 1);
  EXPECT_EQ(backend->Seen(kUpdatePath), 1);
}

TEST_F(PurchaseFlowTest, ALostServerAnswerGrantsOnce) {
  Start();
  OpenShop();
  ASSERT_TRUE(Buy());
  backend->Hook("lose?count=1");  // the server grants the update; its answer never arrives
  Answer(true);
  RunFor(12);
  // The proof is sent again, in this run (the transport retries a request whose connection
  // died unanswered) or at the next start: either way the server provides it once.
  StartAgain();
  StartAgain();
  EXPECT_GE(backend->Seen(kUpdatePath), 2) << "the first answer was lost";
  EXPECT_EQ(seller.grants, 1);
  EXPECT_EQ(seller.coins, 3000);
  EXPECT_EQ(store->PendingCount(), 0u);
}

// Paid, but every read of the check met a server that could not answer: the purchase stays with
// the store. The player who asks for it again is not charged twice, nor left without it until
// the next start: the store hands the paid purchase back, and the game confirms it then.
TEST_F(PurchaseFlowTest, APaidPurchaseWhoseCheckFailedIsGrantedWhenAskedForAgain) {
  Start();
  OpenShop();
  ASSERT_TRUE(Buy());
  backend->Hook("fail?count=3&status=500&path=/transaction-service/public/transaction/");
  Answer(true);
  RunFor(15);
  EXPECT_EQ(seller.grants, 0);
  EXPECT_EQ(message.shows, 1) << "something went wrong";
  EXPECT_EQ(store->PendingCount(), 1u);
  backend->Hook("reset");

  ASSERT_TRUE(Buy());
  ASSERT_TRUE(RunUntil([&] { return seller.grants == 1; }));
  EXPECT_FALSE(store->OpenPurchase()) << "no second pay sheet";
  EXPECT_TRUE(seller.results.back().IsRecovery);
  EXPECT_EQ(seller.results.back().PageTypeId, PaymentPageTypes::AdventureShop);
  ASSERT_EQ(seller.failures.size(), 1u);
  EXPECT_EQ(seller.failures[0].reason, PurchaseFailureReason::ExistingPurchasePending);
  EXPECT_EQ(seller.coins, 3000);
  EXPECT_EQ(store->PendingCount(), 0u);
  EXPECT_FALSE(wait.shown);

  // Bought once, granted once; the next buy is a new purchase.
  RunFor(12);
  StartAgain();
  EXPECT_EQ(seller.grants, 1);
  ASSERT_TRUE(Buy());
  Answer(true);
  ASSERT_TRUE(RunUntil([&] { return seller.grants == 2; }));
  EXPECT_FALSE(seller.results.back().IsRecovery);
}

TEST_F(PurchaseFlowTest, ABackendRestartInMidPurchaseGrantsOnce) {
  Start();
  OpenShop();
  ASSERT_TRUE(Buy());  // the transaction is made on the first backend
  RestartBackend();
  Answer(true);  // the proof reaches the second
  ASSERT_TRUE(RunUntil([&] { return seller.grants == 1; }));
  EXPECT_FALSE(seller.results.front().IsRecovery);
  RestartBackend();
  StartAgain();
  EXPECT_EQ(seller.grants, 1);
}

TEST_F(PurchaseFlowTest, AReplayedProofGrantsTheServersGoodsOnce) {
  Start();
  OpenShop();
  ASSERT_TRUE(Buy());
  Answer(true);
  ASSERT_TRUE(RunUntil([&] { return seller.grants == 1; }));
  // The same proof sent again as a recovery: the server knows it and provides nothing new.
  const auto& receipt = seller.results.front().ProductPurchased.Receipt;
  const auto entries =
      billing::ReceiptValidator(billing::StoreKeys::kDefaultPublicKey, billing::kPackageName)
          .Validate(receipt);
  engine::Task<UpdateTransactionResult> replay =
      payments->UpdateTransaction(std::nullopt, entries[0].SignedData, entries[0].Signature);
  ASSERT_TRUE(RunUntil([&] { return replay.IsDone(); }));
  EXPECT_EQ(replay.Result().Status, TransactionStatusModel::ALREADY_PROVIDED);
}

TEST_F(PurchaseFlowTest, ABoughtPersonalOfferIsOfferedNoMore) {
  Start();
  store::PersonalOffersKIVService offers(serverPlatform);
  ASSERT_NO_FATAL_FAILURE(OpenLoginOffer(offers));

  ASSERT_TRUE(Buy("tarnwick.offer.welcome", PaymentPageTypes::PersonalOffers));
  Answer(true);
  ASSERT_TRUE(RunUntil([&] { return seller.grants == 1; }));
  EXPECT_EQ(seller.results.front().PageTypeId, PaymentPageTypes::PersonalOffers);
  engine::Task<net::offers::Offers> active = offers.GetActiveOffers();
  ASSERT_TRUE(RunUntil([&] { return active.IsDone(); }));
  EXPECT_TRUE(!active.Result().Data || active.Result().Data->empty())
      << "the list after a purchase no longer holds the bought offer";
  EXPECT_FALSE(Buy("tarnwick.offer.welcome", PaymentPageTypes::PersonalOffers))
      << "nor is it sold again";
  EXPECT_EQ(seller.grants, 1);
}

TEST_F(PurchaseFlowTest, AnOfferKilledAfterTheServerTookItsPaymentIsGrantedOnceAtTheNextStart) {
  Start();
  store::PersonalOffersKIVService offers(serverPlatform);
  ASSERT_NO_FATAL_FAILURE(OpenLoginOffer(offers));
  seller.grantAtOnce = false;  // the server has the payment; the game dies before the grant
  ASSERT_TRUE(Buy("tarnwick.offer.welcome", PaymentPageTypes::PersonalOffers));
  Answer(true);
  ASSERT_TRUE(RunUntil([&] { return seller.results.size() == 1; }));
  seller.grantAtOnce = true;

  // The bought offer is no longer announced, so nothing registers its product at the next
  // start; the store delivers the purchase all the same, and the server's transaction says
  // what it grants.
  StartAgain();
  ASSERT_EQ(seller.grants, 1);
  const ProductPurchaseResult& recovered = seller.results.back();
  EXPECT_TRUE(recovered.IsRecovery);
  EXPECT_EQ(recovered.ProductPurchased.Id, "tarnwick.offer.welcome");
  EXPECT_EQ(recovered.PageTypeId, PaymentPageTypes::PersonalOffers);
  EXPECT_EQ(seller.coins, 2500);
  EXPECT_EQ(store->PendingCount(), 0u);
  EXPECT_EQ(message.shows, 0) << "a recovery shows nothing";

  StartAgain();
  EXPECT_EQ(seller.grants, 1);
  EXPECT_EQ(seller.results.size(), 2u) << "nothing is delivered again";
}

}  // namespace
}  // namespace store::testing
