/*
 * Binds the purchase path from the store up to the service that drives it. Payment pages and
 * payments each go through a data source to the server platform, and the purchase service combines
 * the payments controller with the store, the player data and the popups. Its remaining needs are
 * gathered in a dependencies struct of borrowed pointers and callbacks. The factories resolve what
 * they need when they run, so the services named here must be bound before the purchase service is
 * first resolved.
 */
#include "app/composition/purchase_bindings.h"

#include "accounts/game/account_facade.h"
#include "app/composition/server_platform_adapters.h"
#include "app/entry/version_fetcher.h"
#include "core/event_aggregator.h"
#include "core/popups/popup_manager.h"
#include "core/save_utils.h"
#include "core/widgets/page_notice.h"
#include "engine/container.h"
#include "platform/store_billing.h"
#include "player_data/config/api_utils.h"
#include "player_data/connection_validator.h"
#include "player_data/error_popups.h"
#include "player_data/save/user_model.h"
#include "player_data/time_utils.h"
#include "store/purchases/iap_service.h"
#include "store/purchases/payment_pages.h"
#include "store/purchases/payments.h"

namespace app {
namespace {

/// Where the desktop store keeps the purchases that were paid for and not yet confirmed.
constexpr const char* kPendingPurchasesFile = "storePurchases.data";

// Narrows the player data to what a purchase needs: spending records, the check for an already
// granted transaction, and holding back saves. It keeps only a reference, so the player data must
// outlive it.
class PurchaseUserModel : public store::IPurchaseUserModel {
 public:
  explicit PurchaseUserModel(player_data::UserModel& user) : _user(user) {}
  void SetLastTimePurchase(engine::DateTime time) override { _user.SetLastTimePurchase(time); }
  void AddPurchaseToTotalSpend(double usdValue) override {
    _user.AddPurchaseToTotalSpend(usdValue);
  }
  // Looked up by transaction id, which lets the purchase code tell a repeated delivery of the same
  // transaction from a new one.
  bool IsPurchaseGranted(const std::string& transactionId) const override {
    return _user.IsPurchaseGranted(transactionId);
  }
  // The caller gets an opaque handle. Although its type is void, the shared pointer remembers how
  // to destroy the SaveBatch, which ends when the last copy is released. Keep the handle for as
  // long as the changes belong together; dropping the result ends the batch at once.
  std::shared_ptr<void> HoldSaves() override {
    return std::make_shared<player_data::UserModel::SaveBatch>(_user);
  }

 private:
  player_data::UserModel& _user;
};

}  // namespace

void BindPurchaseServices(engine::Container& services) {
  using namespace store;
  services.Bind<platform::billing::IStoreBilling, platform::billing::DesktopStore>(
      [](engine::Container&) {
        platform::billing::DesktopStore::Settings settings;
        // The file lies in the persistent data folder, so that paid but unconfirmed purchases can
        // be found again after a restart.
        settings.PendingFile = core::SaveUtils::PersistentDataPath() / kPendingPurchasesFile;
        settings.Catalogue = platform::billing::DesktopStore::DefaultCatalogue();
        return std::make_unique<platform::billing::DesktopStore>(std::move(settings));
      });
  services.Bind<IPaymentPageService, PaymentPageKIVService>([](engine::Container& container) {
    return std::make_unique<PaymentPageKIVService>(ServerPlatformOf(container),
                                                   container.Resolve<core::EventAggregator>());
  });
  // The payment page chain runs from service to data source to controller, each layer resolving
  // the interface below it.
  services.Bind<IPaymentPageDataSource, PaymentPageKIVDataSource>([](engine::Container& container) {
    return std::make_unique<PaymentPageKIVDataSource>(container.Resolve<IPaymentPageService>());
  });
  services.Bind<PaymentPageController>([](engine::Container& container) {
    return std::make_unique<PaymentPageController>(container.Resolve<IPaymentPageDataSource>());
  });
  // The payments data source takes the server platform directly, with no separate service binding
  // in between.
  services.Bind<IPaymentsDataSource, PaymentsKIVDataSource>([](engine::Container& container) {
    return std::make_unique<PaymentsKIVDataSource>(ServerPlatformOf(container));
  });
  services.Bind<PaymentsController>([](engine::Container& container) {
    return std::make_unique<PaymentsController>(container.Resolve<IPaymentsDataSource>());
  });
  services.Bind<IPurchaseUserModel, PurchaseUserModel>([](engine::Container& container) {
    return std::make_unique<PurchaseUserModel>(container.Resolve<player_data::UserModel>());
  });
  // One instance is bound under its own type, as the store's listener and for the engine's
  // initialize and dispose hooks, so store callbacks reach the same object the game uses.
  services.BindWithInterfaces<IAPService, platform::billing::IStoreListener, engine::IInitializable,
                              engine::IDisposable>([](engine::Container& container) {
    IAPService::Dependencies dependencies;
    // Plain pointers into the container: the purchase service does not own the store or the
    // connection validator, and both must outlive it.
    dependencies.Store = &container.Resolve<platform::billing::IStoreBilling>();
    dependencies.Connection = &container.Resolve<player_data::ConnectionValidator>();
    dependencies.Clock = [] { return player_data::TimeUtils::CurrentTime(); };
    auto& user = container.Resolve<player_data::UserModel>();
    // The player data, page links and container are captured by reference, so the callback must
    // not be used after the container is gone. The links are resolved now and are required, unlike
    // the account, which is looked up on each call so that one bound or made later is still found.
    dependencies.OpenCustomerSupport =
        [&user, &links = container.Resolve<core::widgets::PageLinks>(), &container] {
          // The account's own id, as the server platform knows the player.
          auto* account = container.TryResolve<accounts::KIVAccountFacade>();
          player_data::SupportPage page;
          page.Link = player_data::ApiUtils::SupportLink();
          page.AppVersion = VersionFetcher::GetVersion();
          // The support desk tells the players of each platform apart ("android" here).
          player_data::ApiUtils::TryGetPlatformType(page.PlatformType);
          // The condition covers both a missing account and an account without an id; in either
          // case the id is sent as an empty string. The null test has to come first, since the
          // second part dereferences the pointer.
          player_data::ErrorPopupUtils::OpenCustomerSupport(
              page,
              player_data::SupportIdentifiers{
                  .KivId = account && account->GetUserId() ? *account->GetUserId() : std::string()},
              user, links);
        };
    // The dependencies are moved in, so they have to be filled in completely before this call.
    return std::make_unique<IAPService>(
        container.Resolve<IPurchaseUserModel>(), container.Resolve<core::EventAggregator>(),
        container.Resolve<core::PopupManager>(), container.Resolve<PaymentsController>(),
        std::move(dependencies));
  });
}

}  // namespace app
