// The back key over the store's payment sheet.
#include <gtest/gtest.h>

#include "core/back_button/back_button_manager.h"
#include "engine/scheduler.h"
#include "platform/store_billing.h"

namespace core {
namespace {

namespace billing = platform::billing;

struct NoActivity : platform::IActivity {
  void MoveTaskToBack(bool) override {}
  void OpenAppSettings() override {}
};

struct Listener : billing::IStoreListener {
  void OnInitializeFailed(billing::InitializationFailureReason) override {}
  billing::PurchaseProcessingResult ProcessPurchase(const billing::PurchaseEvent&) override {
    ++delivered;
    return billing::PurchaseProcessingResult::Complete;
  }
  void OnPurchaseFailed(const billing::Product&, billing::PurchaseFailureReason reason) override {
    failures.push_back(reason);
  }
  void OnInitialized(billing::IStoreController&, billing::IStoreExtensions&) override {}
  int delivered = 0;
  std::vector<billing::PurchaseFailureReason> failures;
};

TEST(BackButtonTest, BackOnTheStoresPaymentSheetCancelsThePurchase) {
  engine::Scheduler scheduler;
  billing::DesktopStore store({.Catalogue = {{"pack", "Pack", "0.99", "EUR"}}});
  Listener listener;
  store.Initialize(listener, {"pack"});
  scheduler.Step();
  store.InitiatePurchase("pack");
  ASSERT_TRUE(store.OpenPurchase());

  NoActivity activity;
  BackButtonManager back(activity);
  back.HandleBackKey();
  scheduler.Step();
  EXPECT_FALSE(store.OpenPurchase());
  EXPECT_EQ(listener.failures, std::vector{billing::PurchaseFailureReason::UserCancelled});
  EXPECT_EQ(listener.delivered, 0);
}

}  // namespace
}  // namespace core
