/*
 * Runs the purchase stack against a real backend process and steps it in game time. The
 * constructor brings up the backend, session and popups, while Start and Kill build and tear down
 * the store and services above them, so one test can play several runs of the game on the same
 * folder. OpenShop, Buy and Answer wait through RunUntil and need Start first, since they
 * dereference what it creates.
 */
#include "store/purchases/purchase_fixture.h"

#include <random>
#include <thread>

namespace store::testing {

PurchaseFixture::PurchaseFixture() {
  folder = std::filesystem::temp_directory_path() /
           ("tarnwick_purchases_" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(folder);
  backend = std::make_unique<net::testing::BackendProcess>(
      std::vector<std::string>{"--data-dir", (folder / "backend").string()});
  token = backend->NewSession();
  serverPlatform->http = net::testing::MakeSessionService(token);
  serverPlatform->baseUrl = backend->BaseUrl();
  popups.RegisterPopup(wait);
  popups.RegisterPopup(message);
}

PurchaseFixture::~PurchaseFixture() {
  Kill();
  // The backend keeps its data in the folder, so it has to end before the folder is removed.
  backend.reset();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

void PurchaseFixture::Start(std::string privateKey) {
  platform::billing::DesktopStore::Settings settings;
  // The path is the same for each Start, so a new store is pointed at the file of the previous
  // run.
  settings.PendingFile = folder / "storePurchases.data";
  settings.Catalogue = platform::billing::DesktopStore::DefaultCatalogue();
  settings.PrivateKey = std::move(privateKey);
  store = std::make_unique<platform::billing::DesktopStore>(std::move(settings));
  pages = std::make_unique<PaymentPageKIVService>(serverPlatform, bus);
  source = std::make_unique<PaymentsKIVDataSource>(serverPlatform);
  payments = std::make_unique<PaymentsController>(*source);
  IAPService::Dependencies dependencies;
  dependencies.Store = store.get();
  iap = std::make_unique<IAPService>(user, bus, popups, *payments, std::move(dependencies));
  iap->ProductPurchaseSucceed.Add(seller, &Seller::OnSucceed);
  iap->ProductPurchaseFailed.Add(seller, &Seller::OnFailed);
}

void PurchaseFixture::Kill() {
  // Users go before what they use: iap holds the store's raw pointer and payments is built on
  // source.
  iap.reset();
  payments.reset();
  source.reset();
  pages.reset();
  store.reset();
  scheduler.EndFrame();
}

void PurchaseFixture::RestartBackend() {
  const std::string url = backend->BaseUrl();
  // The length drops the colon and one closing character: ":8080/" has 6 characters, and 6 - 2
  // leaves "8080".
  const std::string port = url.substr(url.rfind(':') + 1, url.size() - url.rfind(':') - 2);
  backend.reset();
  backend = std::make_unique<net::testing::BackendProcess>(
      std::vector<std::string>{"--port", port, "--data-dir", (folder / "backend").string()});
}

void PurchaseFixture::OpenShop() {
  bool answered = false;
  pages->FetchPaymentPageByTypeId(
      PaymentPageTypes::AdventureShop, [&](const PaymentPage*) { answered = true; },
      [&](std::exception_ptr) { answered = true; });
  RunUntil([&] { return answered && iap->IsInitialized(); });
}

bool PurchaseFixture::Buy(const std::string& product, std::int64_t pageType) {
  PurchaseData data;
  data.MobileProductName = product;
  data.ProductName = "Coins";
  data.PageTypeId = pageType;
  engine::Task<bool> task = iap->BuyConsumable(product, data);
  RunUntil([&] { return task.IsDone(); });
  return task.IsDone() && task.Result();
}

void PurchaseFixture::Answer(bool pay) {
  RunUntil([&] { return store->OpenPurchase().has_value(); });
  store->Answer(pay);
}

bool PurchaseFixture::RunUntil(const std::function<bool()>& done, double seconds) {
  const auto wallLimit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  const double end = scheduler.Seconds() + seconds;
  while (!done()) {
    if (scheduler.Seconds() >= end || std::chrono::steady_clock::now() > wallLimit) return false;
    // Held time would never reach the game-time limit, so the wall clock bounds this branch.
    if (scheduler.IsTimeHeld()) {
      scheduler.Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    scheduler.Step();
    scheduler.EndFrame();
  }
  return true;
}

}  // namespace store::testing
