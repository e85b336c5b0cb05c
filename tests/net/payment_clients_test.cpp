#include <gtest/gtest.h>

#include "engine/json.h"
#include "net/api/payments/payment_clients.h"
#include "net/backend_process.h"
#include "platform/store_billing.h"

namespace net::payments {
namespace {

TEST(PaymentsServicesConfiguration, EachServiceIsItsPathOnTheBaseAddress) {
  using Config = PaymentsServicesConfiguration;
  const std::string base = "https://services.test/api//";
  EXPECT_EQ(Config::GetPaymentPageServiceUrl(base),
            "https://services.test/api/payment-page-service/public");
  EXPECT_EQ(Config::GetTransactionsServiceUrl(base),
            "https://services.test/api/transaction-service/public/transaction");
  EXPECT_EQ(Config::GetGoogleUpdateTransactionServiceUrl(base),
            "https://services.test/api/android-api/transaction");
  EXPECT_EQ(Config::GetAppleUpdateTransactionServiceUrl(base),
            "https://services.test/api/ios/transaction");
}

class PaymentClientsTest : public ::testing::Test, public testing::ClientFixture {
 protected:
  std::shared_ptr<const IDtoFormatter> formatter = std::make_shared<JsonDtoFormatter>();
  PaymentPageApiService pages{
      PaymentsServicesConfiguration::GetPaymentPageServiceUrl(backend.BaseUrl()), http, formatter};
  TransactionsApiService transactions{
      PaymentsServicesConfiguration::GetTransactionsServiceUrl(backend.BaseUrl()), http, formatter};
  UpdateTransactionApiService updates{
      PaymentsServicesConfiguration::GetGoogleUpdateTransactionServiceUrl(backend.BaseUrl()), http,
      formatter};
};

TEST_F(PaymentClientsTest, ReadsPagesByIdAttributeTypeAndIds) {
  const PaymentPage page = Wait(pages.GetPaymentPageByIdAsync(1, false, {}));
  EXPECT_EQ(page.pageId, 1);
  ASSERT_EQ(page.options.size(), 3u);
  EXPECT_EQ(page.options[1].mobileProductName, "tarnwick.coins.medium");
  EXPECT_EQ(page.options[1].oldCost, 6.99);
  EXPECT_FALSE(page.options[0].oldCost.has_value());
  EXPECT_TRUE(page.options[0].bundle.at(0).Default);
  EXPECT_EQ(page.options[0].bundle.at(0).skuData.Value()["amount"], 500);
  EXPECT_EQ(Wait(pages.GetPaymentPageByAttributeAsync(201, false, {})).pageId, 2);
  EXPECT_EQ(Wait(pages.GetPaymentPageByTypeAsync(24, {})).pageId, 2);
  EXPECT_EQ(Wait(pages.GetPaymentPageByIdsAsync({42, 2}, {})).pageId, 2);
}

TEST_F(PaymentClientsTest, PageErrorsSayWhatWentWrong) {
  try {
    Wait(pages.GetPaymentPageByIdAsync(9, false, {}));
    FAIL();
  } catch (const ApiResponseException& error) {
    EXPECT_STREQ(error.what(), "Cannot resolve payment page due to invalid configurations");
  }
  try {
    Wait(pages.GetPaymentPageByIdAsync(77, false, {}));
    FAIL();
  } catch (const ApiResponseException& error) {
    EXPECT_STREQ(error.what(), "Not Found");
    EXPECT_EQ(error.Response()->StatusCode(), 404);
  }
}

TEST_F(PaymentClientsTest, APurchaseIsCreatedProvedOnceAndReadBack) {
  const std::optional<Transaction> created =
      Wait(transactions.CreateTransactionAsync(102, std::nullopt, {}));
  ASSERT_TRUE(created && created->transactionTicket);
  const std::int64_t ticket = *created->transactionTicket;
  EXPECT_EQ(Wait(transactions.GetTransactionStatusAsync(ticket, {}))->status, "PENDING");

  auto proof = std::make_shared<GooglePaymentUpdateTransactionParameters>();
  proof->SignedData = R"({"orderId":"GPA.1","productId":"tarnwick.coins.medium"})";
  proof->Signature = platform::billing::SignReceiptData(
      platform::billing::StoreKeys::kDefaultPrivateKey, proof->SignedData);
  proof->PaymentTypeId = 1;
  proof->TransactionTicket = ticket;
  const std::optional<TransactionStatus> granted = Wait(updates.UpdateTransactionAsync(proof, {}));
  ASSERT_TRUE(granted);
  EXPECT_EQ(granted->status, "OK");
  EXPECT_EQ(granted->transactionInfo.transactionDetails.userId, userId);
  EXPECT_EQ(granted->transactionInfo.transactionDetails.bundleDetails.at(4500001).quantity, 3000);
  // The same proof again (an answer lost on the way) grants nothing more.
  EXPECT_EQ(Wait(updates.UpdateTransactionAsync(proof, {}))->status, "ALREADY_PROVIDED");

  auto forged = std::make_shared<GooglePaymentUpdateTransactionParameters>(*proof);
  forged->SignedData = R"({"orderId":"GPA.2","productId":"tarnwick.coins.medium"})";
  EXPECT_EQ(Wait(updates.UpdateTransactionAsync(forged, {}))->status, "RECEIPT_VALIDATION_FAILED");
}

TEST_F(PaymentClientsTest, CancelNeedsExactly200AndTheSessionIsChecked) {
  const std::int64_t ticket =
      *Wait(transactions.CreateTransactionAsync(101, 3, {}))->transactionTicket;
  Wait(transactions.CancelTransactionAsync(ticket, {}));
  EXPECT_EQ(Wait(transactions.GetTransactionStatusAsync(ticket, {}))->status, "FORCE_CLOSE");

  TransactionsApiService anonymous{
      PaymentsServicesConfiguration::GetTransactionsServiceUrl(backend.BaseUrl()),
      testing::MakeHttpService(), formatter};
  try {
    Wait(anonymous.CreateTransactionAsync(101, std::nullopt, {}));
    FAIL();
  } catch (const ApiResponseException& error) {
    EXPECT_STREQ(error.what(), "Unauthorized");
  }
}

TEST_F(PaymentClientsTest, AMissingAnswerNamesTheAddress) {
  backend.Hook("drop?count=1");
  try {
    Wait(transactions.GetTransactionStatusAsync(42, {}));
    FAIL();
  } catch (const NoApiResponseException& error) {
    EXPECT_EQ(std::string(error.what()), "Failed to get response. Url: " + backend.BaseUrl() +
                                             "transaction-service/public/transaction/42/status");
  }
}

}  // namespace
}  // namespace net::payments
