/*
 * Builds the shop from the payment side up to the screens. Store and payment pages feed the data
 * source, which both the presenter and the controller use, and the controller also takes the
 * presenter and the soft-currency payment. Personal offers reach the presenter through an adapter
 * that turns them into shop rows. Calls into rewards, difficulty and the player record are wrapped
 * in small functions, so the shop classes need not know those types for them.
 */
#include "app/composition/shop_bindings.h"

#include "accounts/game/account_facade.h"
#include "app/composition/server_platform_adapters.h"
#include "battle/setup/difficulty.h"
#include "core/launchables.h"
#include "core/popups/popup_manager.h"
#include "player_data/save/user_model.h"
#include "player_data/time_utils.h"
#include "rewards/reward_controller.h"
#include "rewards/reward_entity_resolver.h"
#include "store/offers/personal_offers_controller.h"
#include "store/purchases/iap_service.h"
#include "store/purchases/payment_pages.h"
#include "store/shop/iap_shop_store.h"
#include "store/shop/shop_controller.h"
#include "store/shop/shop_data_source.h"
#include "store/shop/shop_presenter.h"
#include "wallet/currencies_controller.h"
#include "wallet/economy_service_controller.h"
#include "wallet/internal_payment_controller.h"

namespace app {
namespace {

/// The personal offers that the shop screens list before their own packs.
class ShopOffers : public store::IShopOffers {
 public:
  // Only a reference is kept, so the offers controller must outlive this adapter.
  explicit ShopOffers(store::PersonalOffersController& offers) : _offers(offers) {}

  std::vector<store::PersonalShopOffer> AllOffers() const override {
    // The list is built anew on each call, so it shows the offers as they are now; changing the
    // result does not touch the controller.
    std::vector<store::PersonalShopOffer> offers;
    for (const store::PersonalOfferPtr& offer : _offers.AllOffers()) {
      // Null entries are skipped, so there can be fewer rows than offers: a list of A, null, B
      // gives two rows, in the order A, B.
      if (!offer) continue;
      // The display flag is copied, not used as a filter, so an offer that is not to be displayed
      // is still in the list and the reader has to check the flag.
      store::PersonalShopOffer row{.IsShopDisplayed = offer->IsShopDisplayed,
                                   .Item = offer->ToShopItem()};
      // An offer without store details still gets a row, but its ProductInfo stays null, so
      // readers must test it before showing a price.
      if (offer->ProductInfo) {
        // The id comes from the offer's mobile product name, while price and currency come from
        // the store details. The row gets its own product object, separate from the offer's.
        row.ProductInfo = std::make_shared<store::StoreProduct>(
            store::StoreProduct{.Id = offer->MobileProductName,
                                .LocalizedPrice = offer->ProductInfo->LocalizedPrice,
                                .IsoCurrencyCode = offer->ProductInfo->IsoCurrencyCode});
      }
      offers.push_back(std::move(row));
    }
    return offers;
  }

 private:
  store::PersonalOffersController& _offers;
};

}  // namespace

void BindShopServices(engine::Container& services) {
  using namespace store;
  services.Bind<wallet::InternalPaymentService>([](engine::Container& container) {
    return std::make_unique<wallet::InternalPaymentService>(ServerPlatformOf(container));
  });
  services.Bind<wallet::IInternalPaymentDataSource, wallet::InternalPaymentDataSource>(
      [](engine::Container& container) {
        return std::make_unique<wallet::InternalPaymentDataSource>(
            container.Resolve<wallet::InternalPaymentService>());
      });
  services.Bind<wallet::InternalPaymentController>([](engine::Container& container) {
    // The account facade is optional here: without it the payment controller is still built.
    auto* account = container.TryResolve<accounts::KIVAccountFacade>();
    return std::make_unique<wallet::InternalPaymentController>(
        container.Resolve<core::PopupManager>(),
        container.Resolve<wallet::IInternalPaymentDataSource>(), [account] {
          // The user id is asked for at each call, so a later login is picked up; until there is
          // an id the result is an empty string.
          return account && account->GetUserId() ? *account->GetUserId() : std::string();
        });
  });
  services.Bind<IShopStore, IAPShopStore>([](engine::Container& container) {
    return std::make_unique<IAPShopStore>(container.Resolve<IAPService>());
  });
  services.Bind<IShopPaymentPages, ShopPaymentPages>([](engine::Container& container) {
    return std::make_unique<ShopPaymentPages>(container.Resolve<PaymentPageController>());
  });
  services.Bind<IShopOffers, app::ShopOffers>([](engine::Container& container) {
    return std::make_unique<app::ShopOffers>(container.Resolve<PersonalOffersController>());
  });
  services.Bind<ShopDataSource>([](engine::Container& container) {
    return std::make_unique<ShopDataSource>(container.Resolve<IShopStore>(),
                                            container.Resolve<IShopPaymentPages>());
  });
  // The presenter looks the screens up before the controller's first refresh fills them.
  services.BindWithInterfaces<ShopPresenter, core::ILaunchable, engine::IDisposable>(
      [](engine::Container& container) {
        // The callbacks below run after this factory has returned, so they capture pointers to the
        // services, not the local container reference.
        auto* user = &container.Resolve<player_data::UserModel>();
        auto* rewards = &container.Resolve<rewards::RewardController>();
        // The offers are passed as a pointer that may be null, unlike the data source and popup
        // manager, which are required. The last hourly bonus is read through a function, so the
        // presenter sees the current record each time.
        return std::make_unique<ShopPresenter>(
            container.Resolve<ShopDataSource>(), container.Resolve<core::PopupManager>(),
            container.TryResolve<IShopOffers>(), [rewards] { rewards->ShowHourlyChest(); },
            [user] { return user->GetLastHourlyBonusData(); });
      });
  services.BindWithInterfaces<ShopController, engine::IInitializable, engine::IDisposable,
                              core::ILaunchable>([](engine::Container& container) {
    // Resolved up front, so a missing difficulty service shows when the shop controller is built
    // and not at the first call.
    auto* difficulty = &container.Resolve<battle::DifficultySystemController>();
    // The economy service is the one optional entry. The difficulty callback takes just the
    // chapter and fixes the second argument to true, so chapter 4 becomes
    // IncreaseLoseProgression(4, true).
    return std::make_unique<ShopController>(ShopControllerServices{
        .DataSource = container.Resolve<ShopDataSource>(),
        .Presenter = container.Resolve<ShopPresenter>(),
        .User = container.Resolve<player_data::UserModel>(),
        .Wallet = container.Resolve<wallet::CurrenciesController>(),
        .Economy = container.TryResolve<wallet::EconomyServiceController>(),
        .IncreaseLoseProgression =
            [difficulty](int chapter) { difficulty->IncreaseLoseProgression(chapter, true); },
        .InternalPayment = container.Resolve<wallet::InternalPaymentController>(),
        .Store = container.Resolve<IShopStore>(),
        .Resolver = container.Resolve<rewards::RewardEntityResolver>(),
        .Now = [] { return player_data::TimeUtils::CurrentTime(); },
    });
  });
}

}  // namespace app
