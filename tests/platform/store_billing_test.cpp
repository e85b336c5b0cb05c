// The desktop store: receipts checked against its key, purchases kept on disk until confirmed.
#include <cstdlib>
#include <fstream>
#include <random>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/scheduler.h"
#include "platform/store_billing.h"

namespace platform::billing {
namespace {

using Json = nlohmann::ordered_json;

std::string Receipt(const std::string& data, const std::string& signature) {
  return Json{{"Store", "GooglePlay"},
              {"Payload", Json{{"json", data}, {"signature", signature}}.dump()}}
      .dump();
}

TEST(StoreKeysTest, TheSettingsGiveThePairAndUnsetTheyFallBackToTheLocalBackendsOne) {
  // A pair made for this test only.
  const std::string publicKey = "5HeKOiyHa0YYB0550UAUrx5oE1w8NErxhGBLvZG2D+g=";
  const std::string privateKey = "g+flxfOrPXixKDibshdWolHPO5E8RNiUCngl6j/+tcQ=";
  setenv(kStorePublicKeyVariable, publicKey.c_str(), 1);
  setenv(kStorePrivateKeyVariable, privateKey.c_str(), 1);
  const std::string signature = SignReceiptData(DesktopStore::Settings().PrivateKey, "data");
  EXPECT_EQ(StoreKeys::PublicKey(), publicKey);
  EXPECT_TRUE(VerifyReceiptData(publicKey, "data", signature));
  EXPECT_FALSE(VerifyReceiptData(StoreKeys::kDefaultPublicKey, "data", signature));

  setenv(kStorePrivateKeyVariable, "", 1);
  unsetenv(kStorePublicKeyVariable);
  EXPECT_EQ(StoreKeys::PublicKey(), StoreKeys::kDefaultPublicKey);
  EXPECT_EQ(DesktopStore::Settings().PrivateKey, StoreKeys::kDefaultPrivateKey);
  unsetenv(kStorePrivateKeyVariable);
}

TEST(ReceiptValidatorTest, OnlyTheStoresSignatureOverThisAppsPurchasePasses) {
  const ReceiptValidator validator(StoreKeys::kDefaultPublicKey, kPackageName);
  const std::string data = Json{{"orderId", "GPA.7"},
                                {"packageName", kPackageName},
                                {"productId", "tarnwick.coins.small"},
                                {"purchaseTime", 1700000000000},
                                {"purchaseState", 0}}
                               .dump();
  const std::string signature = SignReceiptData(StoreKeys::kDefaultPrivateKey, data);
  const auto entries = validator.Validate(Receipt(data, signature));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].ProductId, "tarnwick.coins.small");
  EXPECT_EQ(entries[0].TransactionId, "GPA.7");
  EXPECT_EQ(entries[0].PurchaseDateMs, 1700000000000);
  EXPECT_EQ(entries[0].SignedData, data);

  std::string tampered = data;
  tampered.replace(tampered.find("small"), 5, "large");
  const std::string otherApp = Json{{"packageName", "com.other"}, {"productId", "x"}}.dump();
  const struct {
    const char* name;
    std::string receipt;
  } kRefused[] = {
      {"changed after signing", Receipt(tampered, signature)},
      {"signed by another key",
       Receipt(data, SignReceiptData("q1n3Fv0d8lVq2n0ZUeX9oSxkQ3W5vB3tK7hP2yJf8aQ=", data))},
      {"another app", Receipt(otherApp, SignReceiptData(StoreKeys::kDefaultPrivateKey, otherApp))},
      {"signature not base64", Receipt(data, "not base64!")},
      {"no payload", Json{{"Store", "GooglePlay"}}.dump()},
      {"payload not JSON", Json{{"Payload", "{"}}.dump()},
      {"not JSON at all", "receipt"},
  };
  for (const auto& c : kRefused) {
    EXPECT_THROW(validator.Validate(c.receipt), ReceiptValidationError) << c.name;
  }
}

class DesktopStoreTest : public ::testing::Test, public IStoreListener {
 protected:
  DesktopStoreTest() {
    folder = std::filesystem::temp_directory_path() /
             ("tarnwick_store_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
  }
  ~DesktopStoreTest() override { std::filesystem::remove_all(folder); }

  std::unique_ptr<DesktopStore> Open() {
    DesktopStore::Settings settings;
    settings.PendingFile = folder / "pending.data";
    settings.Catalogue = {{"pack", "Pack", "1.99", "EUR"}, {"coins", "Coins", "0.99", "EUR"}};
    return std::make_unique<DesktopStore>(std::move(settings));
  }
  void Pump() {
    for (int i = 0; i < 3; ++i) scheduler.Step();
  }

  void OnInitializeFailed(InitializationFailureReason reason) override { initFailure = reason; }
  PurchaseProcessingResult ProcessPurchase(const PurchaseEvent& purchase) override {
    delivered.push_back(purchase.PurchasedProduct);
    failuresBeforeDelivery.push_back(failures.size());
    return answer;
  }
  void OnPurchaseFailed(const Product&, PurchaseFailureReason reason) override {
    failures.push_back(reason);
  }
  void OnInitialized(IStoreController&, IStoreExtensions&) override { ++initialized; }

  engine::Scheduler scheduler;
  std::filesystem::path folder;
  PurchaseProcessingResult answer = PurchaseProcessingResult::Pending;
  std::optional<InitializationFailureReason> initFailure;
  std::vector<Product> delivered;
  std::vector<PurchaseFailureReason> failures;
  /// How many failures the listener had heard of when each delivery came.
  std::vector<std::size_t> failuresBeforeDelivery;
  int initialized = 0;
};

TEST_F(DesktopStoreTest, APaidPurchaseOutlivesTheStoreUntilItIsConfirmed) {
  auto store = Open();
  store->Initialize(*this, {"pack", "unknown"});
  EXPECT_EQ(initialized, 0) << "answers come later, never inside the call";
  Pump();
  ASSERT_EQ(initialized, 1);
  EXPECT_FALSE(store->WithId("unknown")->AvailableToPurchase);
  EXPECT_EQ(store->WithId("pack")->Metadata.IsoCurrencyCode, "EUR");

  store->InitiatePurchase("unknown");
  store->InitiatePurchase("pack");
  ASSERT_TRUE(store->OpenPurchase());
  store->Answer(true);
  EXPECT_TRUE(delivered.empty());
  Pump();
  EXPECT_EQ(failures, std::vector{PurchaseFailureReason::ProductUnavailable});
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_TRUE(delivered[0].HasReceipt);
  // Not bought twice: the refusal hands the unconfirmed purchase back, after the failure (so
  // that the buy it refuses is over before the purchase is confirmed as a recovery).
  store->InitiatePurchase("pack");
  Pump();
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures.back(), PurchaseFailureReason::ExistingPurchasePending);
  EXPECT_FALSE(store->OpenPurchase());
  ASSERT_EQ(delivered.size(), 2u);
  EXPECT_EQ(delivered[1].TransactionId, delivered[0].TransactionId);
  EXPECT_EQ(delivered[1].Receipt, delivered[0].Receipt);
  EXPECT_EQ(failuresBeforeDelivery[1], 2u);
  EXPECT_EQ(store->PendingCount(), 1u);

  // The next start delivers it again once the store has started, though the app no longer
  // registers its product (a bought offer is not announced again), and only once.
  const std::string bought = delivered[0].TransactionId;
  store.reset();
  store = Open();
  delivered.clear();
  store->Initialize(*this, {"coins"});
  Pump();
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].TransactionId, bought);
  EXPECT_EQ(delivered[0].Metadata.IsoCurrencyCode, "EUR") << "described by the catalogue";
  EXPECT_FALSE(store->WithId("pack")) << "delivered, not registered";
  store->FetchAdditionalProducts({"pack"}, [] {}, {});
  Pump();
  EXPECT_EQ(delivered.size(), 1u);
  store->ConfirmPendingPurchase(delivered[0]);
  EXPECT_EQ(store->PendingCount(), 0u);

  store.reset();
  store = Open();
  EXPECT_EQ(store->PendingCount(), 0u);
}

TEST_F(DesktopStoreTest, ACancelFailsThePurchaseAndAnUnreadableFileIsKeptAside) {
  {
    std::ofstream file(folder / "pending.data");
    file << "[{\"productId\": 3}]";
  }
  auto store = Open();
  EXPECT_EQ(store->PendingCount(), 0u);
  EXPECT_TRUE(std::filesystem::exists(folder / "pending.data.unreadable"));
  store->Initialize(*this, {"pack"});
  Pump();
  store->InitiatePurchase("pack");
  store->Answer(false);
  Pump();
  EXPECT_EQ(failures, std::vector{PurchaseFailureReason::UserCancelled});
  EXPECT_TRUE(delivered.empty());
  EXPECT_EQ(store->PendingCount(), 0u);
}

TEST_F(DesktopStoreTest, AStoreWithNothingToSellDoesNotStart) {
  auto store = Open();
  store->Initialize(*this, {"unknown"});
  Pump();
  EXPECT_EQ(initialized, 0);
  EXPECT_EQ(initFailure, InitializationFailureReason::NoProductsAvailable);
}

}  // namespace
}  // namespace platform::billing
