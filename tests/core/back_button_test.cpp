// The back key over the store's payment sheet, and across a relaunch.
#include <gtest/gtest.h>

#include <memory>

#include "core/back_button/back_button_manager.h"
#include "engine/scheduler.h"
#include "platform/store_billing.h"

namespace core {
namespace {

namespace billing = platform::billing;

struct NoActivity : platform::IActivity {
  void MoveTaskToBack(bool) override {}
  bool OpenAppSettings() override { return false; }
};

// Records what the store reports: a count of deliveries and the reasons of failed purchases.
// Accepting each delivery at once as Complete keeps the listener free of pending purchases.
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
  // The store gets one step after Initialize before a purchase is started.
  scheduler.Step();
  store.InitiatePurchase("pack");
  // An assertion that ends the test, since without an open payment sheet the back key would have
  // nothing to cancel.
  ASSERT_TRUE(store.OpenPurchase());

  NoActivity activity;
  BackButtonManager back(activity);
  back.HandleBackKey();
  // The failure is looked for after another step, when the store has had a chance to report it.
  scheduler.Step();
  EXPECT_FALSE(store.OpenPurchase());
  EXPECT_EQ(listener.failures, std::vector{billing::PurchaseFailureReason::UserCancelled});
  EXPECT_EQ(listener.delivered, 0);
}

// A global, because the container creates CountingFeatures itself and the count has to survive the
// change of containers.
int gPausesOpened = 0;

struct CountingFeatures : IBackButtonFeatures {
  void TutorialOkClicked() override {}
  void SwitchMapHudToMap() override {}
  void OpenPausePopup() override { ++gPausesOpened; }
};

// Builds a started container with its own event bus, popup manager and features, so that two calls
// share no service.
std::unique_ptr<engine::Container> LevelServices() {
  auto services = std::make_unique<engine::Container>();
  services->BindWithInterfaces<EventAggregator, engine::IDisposable>();
  services->Bind<PopupManager>();
  services->Bind<IBackButtonFeatures, CountingFeatures>();
  services->Start();
  return services;
}

// A relaunch destroys the old container a frame before the new one's popups are loaded and the
// manager takes its services: a back key pressed in between must not reach the old services.
TEST(BackButtonTest, BetweenTwoContainersTheKeyReachesNeither) {
  engine::Scheduler scheduler;
  NoActivity activity;
  BackButtonManager back(activity);
  gPausesOpened = 0;

  auto old = LevelServices();
  back.OnGameLaunch(*old);
  // Sent on the old container's bus, this puts the manager into the level state, where the back
  // key opens the pause popup.
  old->Resolve<EventAggregator>().SendEvent(StartGameMessage{});
  back.HandleBackKey();
  EXPECT_EQ(gPausesOpened, 1);

  // From here until the next OnGameLaunch the manager has no live services, and the count must
  // stay at 1.
  old.reset();
  back.HandleBackKey();
  EXPECT_EQ(gPausesOpened, 1);

  auto fresh = LevelServices();
  back.OnGameLaunch(*fresh);
  // No StartGameMessage went to the new container, so a count of 2 shows that the level state is
  // held by the manager and not by the services.
  back.HandleBackKey();
  EXPECT_EQ(gPausesOpened, 2) << "the level's state outlives the relaunch";
}

}  // namespace
}  // namespace core
