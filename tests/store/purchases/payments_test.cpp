// Server transactions: status texts, the store-update parameters, the bundle map turned into
// rewards, and server refusals turned into a status.
#include <gtest/gtest.h>

#include "engine/json.h"
#include "net/api/dto_formatter.h"
#include "net/backend_process.h"
#include "store/purchases/payments.h"

namespace store {
namespace {

using S = TransactionStatusModel;

// Only case is forgiven. The trailing space in "OK " is not trimmed, and empty or unknown texts
// become UNEXPECTED_ERROR rather than throwing.
TEST(TransactionStatusTest, TextsMatchMemberNamesIgnoringCase) {
  const struct {
    const char* text;
    S status;
  } kCases[] = {
      {"OK", S::OK},
      {"ok", S::OK},
      {"Ok", S::OK},
      {"already_provided", S::ALREADY_PROVIDED},
      {"REWARD_FAILED", S::REWARD_FAILED},
      {"", S::UNEXPECTED_ERROR},
      {"GRANTED", S::UNEXPECTED_ERROR},
      {"OK ", S::UNEXPECTED_ERROR},
  };
  for (const auto& c : kCases) EXPECT_EQ(ParseTransactionStatus(c.text), c.status) << c.text;
  EXPECT_EQ(NameOf(S::IN_PROCESS), "IN_PROCESS");
}

TEST(TransactionStatusTest, AnUpdateWithoutTicketIsARecovery) {
  // The missing ticket alone makes this a recovery, as the data and signature are the same in both
  // calls.
  const auto recovery = PaymentsKIVService::BuildParameters(std::nullopt, "data", "sig");
  EXPECT_TRUE(recovery->Recovery);
  EXPECT_FALSE(recovery->TransactionTicket);
  EXPECT_EQ(recovery->Method, net::payments::PaymentMethod::Android);
  EXPECT_EQ(recovery->PaymentTypeId, 1);
  const auto bought = PaymentsKIVService::BuildParameters(12, "data", "sig");
  EXPECT_FALSE(bought->Recovery);
  EXPECT_EQ(bought->TransactionTicket, 12);
  EXPECT_EQ(bought->SignedData, "data");
  EXPECT_EQ(bought->Signature, "sig");
}

// Builds a server answer from text, so ReadStatus can be tested without a backend.
net::payments::TransactionStatus StatusOf(const std::string& json) {
  net::payments::TransactionStatus status;
  engine::json::ReadText(json, status);
  return status;
}

TEST(TransactionStatusTest, OnlyGrantingBundleEntriesBecomeRewards) {
  // The lower-case status also shows that ReadStatus matches texts without regard to case.
  const GetTransactionResult empty = PaymentsKIVDataSource::ReadStatus(StatusOf(
      R"({"status": "ok", "transactionInfo": {"transactionDetails": {"bundleDetails": {}}}})"));
  EXPECT_EQ(empty.Status, S::OK);
  EXPECT_TRUE(empty.Skus.empty());
  EXPECT_TRUE(empty.RewardArray.GetList().empty());

  // The bundle is a map keyed by SKU. Entry 4500002 has both amounts at 0, so it counts among the
  // Skus but makes no reward, leaving two Skus and one reward of 3000 coins.
  const GetTransactionResult read = PaymentsKIVDataSource::ReadStatus(StatusOf(R"({
      "status": "OK", "transactionInfo": {"transactionTicket": 4, "transactionDetails": {
        "paymentPageTypeId": 200, "cost": 4.99, "bundleDetails": {
          "4500002": {"additionalData": {"amount": 0, "pvpAmount": 0}},
          "4500001": {"additionalData": {"amount": 3000}}}}}})"));
  EXPECT_EQ(read.PaymentPageTypeId, 200);
  EXPECT_DOUBLE_EQ(read.Cost, 4.99);
  EXPECT_EQ(read.Skus.size(), 2u) << "every entry, also the one that grants nothing";
  ASSERT_EQ(read.RewardArray.GetList().size(), 1u);
  EXPECT_EQ(read.RewardArray.Coins()->RewardCount(), 3000);

  // This is stricter than PaymentPageUtils::ParseProducts, which skips an unreadable entry: here a
  // skipped one would mean a paid reward silently lost.
  EXPECT_ANY_THROW(PaymentsKIVDataSource::ReadStatus(StatusOf(R"({"status": "OK",
      "transactionInfo": {"transactionDetails": {"bundleDetails": {
        "4500001": {"additionalData": {"amount": "lots"}}}}}})")))
      << "an entry that cannot be read fails the whole read";
}

class PaymentsControllerTest : public ::testing::Test, public net::testing::ClientFixture {
 protected:
  // The controller is constructed from the source, so the source must be declared first.
  PaymentsKIVDataSource source{std::make_shared<wallet::ServerPlatform>(
      http, std::make_shared<net::JsonDtoFormatter>(), backend.BaseUrl())};
  PaymentsController controller{source};
};

TEST_F(PaymentsControllerTest, AServerRefusalIsAnUnexpectedError) {
  backend.Hook("fail?status=500&count=1");
  // The refusal comes back as an ordinary result with an empty ticket, and Wait does not throw.
  const CreateTransactionResult refused = Wait(controller.CreateTransaction(102, 200));
  EXPECT_EQ(refused.Status, S::UNEXPECTED_ERROR);
  EXPECT_FALSE(refused.TransactionTicket);

  // The hook covered one request only, so the same call now reaches the working server.
  const CreateTransactionResult created = Wait(controller.CreateTransaction(102, 200));
  ASSERT_EQ(created.Status, S::OK);
  // Stops the test here if there is no ticket, because the calls below dereference it.
  ASSERT_TRUE(created.TransactionTicket);
  const GetTransactionResult open = Wait(controller.GetTransaction(*created.TransactionTicket, 0));
  EXPECT_EQ(open.Status, S::PENDING);
  EXPECT_EQ(open.PaymentPageTypeId, 200);
  EXPECT_EQ(open.RewardArray.Coins()->RewardCount(), 3000);

  // A proof that is not the store's: refused by status, with no transaction in the answer.
  const UpdateTransactionResult forged = Wait(
      controller.UpdateTransaction(created.TransactionTicket, R"({"productId": "x"})", "AA=="));
  EXPECT_EQ(forged.Status, S::RECEIPT_VALIDATION_FAILED);
  // An update without a transaction in its answer reports the ticket as -1, unlike a refused
  // creation, whose ticket is empty.
  EXPECT_EQ(forged.TransactionTicket, -1);

  // A server that could not answer gives no verdict: the result says so.
  EXPECT_FALSE(open.ServerFailed);
  // Failed validation is still a verdict from the server, so ServerFailed stays false. The flag
  // separates "refused" from "not known", which the status alone cannot do.
  EXPECT_FALSE(forged.ServerFailed);
  // A count of 2 covers the read and the update that follow, one request each. The cancel after
  // them must get through, so adding a call in between means changing the count.
  backend.Hook("fail?status=503&count=2");
  const GetTransactionResult unread =
      Wait(controller.GetTransaction(*created.TransactionTicket, 0));
  EXPECT_EQ(unread.Status, S::UNEXPECTED_ERROR);
  EXPECT_TRUE(unread.ServerFailed);
  const UpdateTransactionResult untaken = Wait(
      controller.UpdateTransaction(created.TransactionTicket, R"({"productId": "x"})", "AA=="));
  EXPECT_EQ(untaken.Status, S::UNEXPECTED_ERROR);
  EXPECT_TRUE(untaken.ServerFailed);

  Wait(controller.CancelTransaction(*created.TransactionTicket));
  // A cancelled transaction can still be read by its ticket and reports FORCE_CLOSE.
  EXPECT_EQ(Wait(controller.GetTransaction(*created.TransactionTicket, 0)).Status, S::FORCE_CLOSE);
}

}  // namespace
}  // namespace store
