#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/event_aggregator.h"
#include "core/popups/popup_manager.h"
#include "engine/scheduler.h"
#include "net/api/dto_formatter.h"
#include "net/backend_process.h"
#include "platform/store_billing.h"
#include "player_data/save/user_model.h"
#include "store/purchases/iap_service.h"
#include "wallet/server_platform.h"
#include "wallet/wallet_fixture.h"

namespace store::testing {

/// The purchase service's record of the player: counts, and, once given the player's save, writes
/// into it as the game does.
struct FakePurchaseUser : IPurchaseUserModel {
  void SetLastTimePurchase(engine::DateTime time) override {
    ++purchases;
    if (save) save->SetLastTimePurchase(time);
  }
  void AddPurchaseToTotalSpend(double usd) override {
    spent += usd;
    if (save) save->AddPurchaseToTotalSpend(usd);
  }
  bool IsPurchaseGranted(const std::string& transactionId) const override {
    return save && save->IsPurchaseGranted(transactionId);
  }
  std::shared_ptr<void> HoldSaves() override {
    return save ? std::make_shared<player_data::UserModel::SaveBatch>(*save) : nullptr;
  }
  int purchases = 0;
  double spent = 0;
  player_data::UserModel* save = nullptr;
};

/// A selling feature: grants the coins of every confirmed purchase, then completes it.
struct Seller {
  void OnSucceed(const ProductPurchaseResult& result) {
    results.push_back(result);
    if (!grantAtOnce) return;
    coins += result.RewardArray.Coins()->RewardCount();
    ++grants;
    result.SuccessCallback();
  }
  void OnFailed(const billing::Product& product, billing::PurchaseFailureReason reason,
                std::int64_t pageType) {
    failures.push_back({product.Id, reason, pageType});
  }
  struct Failure {
    std::string product;
    billing::PurchaseFailureReason reason;
    std::int64_t pageType;
  };
  bool grantAtOnce = true;
  int coins = 0;
  int grants = 0;
  std::vector<ProductPurchaseResult> results;
  std::vector<Failure> failures;
};

/// The server platform at an address that a restarted backend may change.
struct MovablePlatform : wallet::IServerPlatform {
  net::HttpServicePtr HttpServiceWithAuth() const override { return http; }
  std::shared_ptr<const net::IDtoFormatter> DtoFormatter() const override { return dto; }
  std::string GetBaseUrl() const override { return baseUrl; }
  net::HttpServicePtr http;
  std::shared_ptr<const net::IDtoFormatter> dto = std::make_shared<net::JsonDtoFormatter>();
  std::string baseUrl;
};

/// A backend kept in a data folder, a signed-in player, and the game's purchase stack over the
/// desktop store, which can be killed and started again like the game.
class PurchaseFixture {
 public:
  PurchaseFixture();
  ~PurchaseFixture();

  /// Starts the store and the purchase service (as a new run of the game would).
  void Start(std::string privateKey = platform::billing::StoreKeys::kDefaultPrivateKey);
  /// Ends both at once, with whatever is in flight.
  void Kill();
  /// Stops the backend and starts it again on the same port and data.
  void RestartBackend();

  /// Fetches the shop's page, which registers its products, and waits for the store.
  void OpenShop();
  /// Buys a product of the shop's page and answers whether the store purchase started.
  bool Buy(const std::string& product = "tarnwick.coins.medium",
           std::int64_t pageType = PaymentPageTypes::AdventureShop);
  /// Answers the store's dialog once it is open.
  void Answer(bool pay);

  /// Steps the main loop as fast as it goes (virtual time stands still while a request is in
  /// flight) until `done` holds or `seconds` of game time pass.
  bool RunUntil(const std::function<bool()>& done, double seconds = 30);
  void RunFor(double seconds) {
    RunUntil([] { return false; }, seconds);
  }

  engine::Scheduler scheduler;
  std::filesystem::path folder;
  std::unique_ptr<net::testing::BackendProcess> backend;
  std::string token;
  std::shared_ptr<MovablePlatform> serverPlatform = std::make_shared<MovablePlatform>();
  core::EventAggregator bus;
  core::PopupManager popups;
  wallet::testing::RecordingPopup wait{core::PopupType::Wait};
  wallet::testing::RecordingPopup message{core::PopupType::Simple};
  FakePurchaseUser user;
  Seller seller;
  std::unique_ptr<PaymentPageKIVService> pages;
  std::unique_ptr<PaymentsKIVDataSource> source;
  std::unique_ptr<PaymentsController> payments;
  std::unique_ptr<platform::billing::DesktopStore> store;
  std::unique_ptr<IAPService> iap;
};

}  // namespace store::testing
