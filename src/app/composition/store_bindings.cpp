/*
 * Connects the personal offers and the piggy bank to the purchase service, the map's
 * notifications, the popups and the two HUDs. A purchase goes out through IStoreFront to
 * IAPService, and its result comes back through that service's events to StorePurchaseReports,
 * which passes it to the offers and the piggy bank. BindStoreServices has to run first, because
 * the popup and HUD functions look the controllers up in the container and leave out a feature
 * whose services they don't find.
 */
#include "app/composition/store_bindings.h"

#include <charconv>

#include <spdlog/spdlog.h>

#include "app/composition/server_platform_adapters.h"
#include "battle_view/utils/viewport_utils.h"
#include "core/event_aggregator.h"
#include "core/features/feature_utils.h"
#include "core/popups/popup_manager.h"
#include "core/scene_loader.h"
#include "engine/camera.h"
#include "engine/ui/button.h"
#include "level/sprites/unit_sprite_resolver.h"
#include "level_ui/game_hud_popup.h"
#include "map/notifications/notification_manager.h"
#include "map/world/map_hud.h"
#include "player_data/save/user_model.h"
#include "player_data/timer.h"
#include "rewards/reward_emitters.h"
#include "store/offers/offer_popup.h"
#include "store/offers/personal_offers_presenter.h"
#include "store/piggy/piggy_views.h"
#include "store/purchases/iap_service.h"
#include "store/shop/shop_controller.h"
#include "store/shop/shop_sale_views.h"
#include "wallet/currencies_controller.h"

namespace app {
namespace {

/// The offers' sale-end reminder through the map's notifications.
class SaleReminders : public store::ISaleReminders {
 public:
  // Keeps a reference only, so the notification manager has to outlive this adapter.
  explicit SaleReminders(map::NotificationManager& notifications) : _notifications(notifications) {}
  void SetSaleNotification(const store::PersonalOffer& offer) override {
    // Translates the offer into the map's own struct, so that the map needs no knowledge of the
    // store's offer type. The end of the sale is passed as a launch time plus a duration, not as a
    // finished moment.
    _notifications.SetSaleNotification(map::SaleNotificationOffer{
        .LaunchTimeUtc = offer.LaunchTime,
        .DurationSeconds = offer.Duration,
        .EndNotificationKey = offer.NotificationEndID,
    });
  }
  void RemoveSaleNotification() override { _notifications.RemoveSaleNotification(); }

 private:
  map::NotificationManager& _notifications;
};

/// The app store through the purchase service.
class IapStoreFront : public engine::Owner, public store::IStoreFront {
 public:
  explicit IapStoreFront(store::IAPService& iap) : _iap(iap) {
    // Passes the service's event on as the interface's own, so that users of IStoreFront can react
    // to new products without knowing IAPService.
    _iap.OnNewProductsRegistered.Add(*this, [this] { OnProductsChanged.Invoke(); });
  }

  // Returns a price only when the id is known to an initialised service and the price text starts
  // with a number. For example, the text 4.99 with the currency code USD gives the pair 4.99 and
  // USD. Every other case gives nullopt, so callers must treat a missing price as normal.
  std::optional<store::StoreProductPrice> FindProduct(const std::string& productId) const override {
    // The service is asked for a product only after it reports that it is initialised.
    if (productId.empty() || !_iap.IsInitialized()) return std::nullopt;
    const std::optional<platform::billing::Product> product = _iap.GetProductByType(productId);
    if (!product) return std::nullopt;
    double price = 0;
    const std::string& text = product->Metadata.LocalizedPrice;
    // from_chars ignores the device's locale and throws nothing: a failure shows up only in the
    // error code, which is why that is compared here.
    if (std::from_chars(text.data(), text.data() + text.size(), price).ec != std::errc()) {
      return std::nullopt;
    }
    return store::StoreProductPrice{price, product->Metadata.IsoCurrencyCode};
  }

  // Returns no result to the caller. The outcome arrives later through the purchase service's
  // success and failure events, which StorePurchaseReports listens to.
  void BuyConsumable(const store::StorePurchaseRequest& request) override {
    store::PurchaseData data;
    data.MobileProductName = request.MobileProductName;
    data.ProductName = request.ProductName;
    data.USD_Price = request.UsdPrice;
    data.PageTypeId = request.PageTypeId;
    data.PageAttributeId = request.PageAttributeId;
    // The mobile product name serves twice, as the id to buy and as a field of the record that
    // travels with the purchase.
    Buy(request.MobileProductName, std::move(data));
  }

 private:
  // Takes both arguments by value because a coroutine can still be suspended after BuyConsumable
  // has returned, when references to the caller's request might no longer be valid.
  engine::Task<> Buy(std::string productId, store::PurchaseData data) {
    try {
      co_await _iap.BuyConsumable(productId, std::move(data));
    } catch (const engine::Cancelled&) {
      // Cancellation is passed on and not logged, since it is no failed purchase. This handler has
      // to stay ahead of the general one, which could otherwise take it for an error.
      throw;
    } catch (const std::exception& error) {
      // An error ends here with a warning, as BuyConsumable drops the task and nobody else would
      // see it.
      spdlog::warn("The purchase of {} did not start: {}", productId, error.what());
    }
  }

  store::IAPService& _iap;
};

/// Hands the purchase service's reports to the offers and the piggy bank, which recognise their
/// own purchases. One subscriber for the container's life, rather than each feature subscribing
/// as it sets up: a feature set up again never hears a report twice, and the piggy bank knows a
/// purchase only as its own small record, not the purchase service itself.
class StorePurchaseReports : public engine::Owner,
                             public engine::IInitializable,
                             public engine::IDisposable {
 public:
  StorePurchaseReports(store::IAPService& iap, store::PiggyController& piggy,
                       store::PersonalOffersController& offers)
      : _iap(iap), _piggy(piggy), _offers(offers) {}

  // Subscribes here and not in the constructor, so creating the object has no side effects on the
  // purchase service. The two ids are kept because Dispose needs them to remove exactly these
  // handlers.
  void Initialize() override {
    _succeeded = _iap.ProductPurchaseSucceed.Add(
        *this, [this](const store::ProductPurchaseResult& result) { OnSucceeded(result); });
    _failed = _iap.ProductPurchaseFailed.Add(
        *this, [this](const platform::billing::Product& product,
                      platform::billing::PurchaseFailureReason, std::int64_t pageTypeId) {
          // A failure goes to the offers alone, with the product id and page type; the reason is
          // dropped.
          _offers.OnProductPurchaseFailed(product.Id, pageTypeId);
        });
  }
  void Dispose() override {
    _iap.ProductPurchaseSucceed.Remove(_succeeded);
    _iap.ProductPurchaseFailed.Remove(_failed);
  }

 private:
  // Both features hear of every success, whichever of them started it, and each has to ignore
  // products that aren't its own. The offers are told first, by a plain call; the piggy bank's
  // handling is a task whose failure is ignored, so it can't disturb the purchase event.
  void OnSucceeded(const store::ProductPurchaseResult& result) {
    _offers.OnProductPurchaseSucceed(result.ProductPurchased.Id, result.PageTypeId);
    _piggy
        .OnPurchaseSucceeded(
            store::PiggyPurchase{.ProductId = result.ProductPurchased.Id,
                                 .PageTypeId = result.PageTypeId,
                                 .IsRecovery = result.IsRecovery,
                                 .SuccessCallback = result.SuccessCallback,
                                 .TransactionId = result.ProductPurchased.TransactionId})
        .IgnoreFailure();
  }

  store::IAPService& _iap;
  store::PiggyController& _piggy;
  store::PersonalOffersController& _offers;
  engine::SubscriptionId _succeeded = 0;
  engine::SubscriptionId _failed = 0;
};

/// What the map and level HUDs call their piggy's opening.
constexpr const char* kMapPiggyContext = "map";
constexpr const char* kLevelPiggyContext = "level";

}  // namespace

bool BattlePiggy::IsEnabled() const { return _piggy.IsEnabled(); }

// Converts the board position into the popups' view before handing the coins on. Without a camera
// tagged PopupsCamera the board position is used unchanged, so the coins still count and only
// their starting point differs.
void BattlePiggy::ContributeCoinsFromGameView(int coins, glm::vec3 boardPosition) {
  // The coins start where the board shows the thief, as the popups' camera sees that spot.
  glm::vec3 from = boardPosition;
  if (engine::Camera* popups = battle_view::ViewportUtils::GetCameraFromTag("PopupsCamera")) {
    from = battle_view::ViewportUtils::GetWorldPositionFromMainCameraView(*popups, boardPosition);
  }
  _piggy.ContributeCoinsFromGameView(coins, from);
}

// Each factory resolves what it needs when it runs, not when it is bound, so PiggyController can
// ask for IStoreFront although that binding stands further down. Dependencies run one way:
// StorePurchaseReports knows both controllers and neither is given it, which keeps the factories
// free of a cycle.
void BindStoreServices(engine::Container& services) {
  using namespace store;
  services.Bind<IPiggyDataSource, PiggyKIVDataSource>([](engine::Container& container) {
    auto& module = container.Resolve<accounts::TarnwickKIVModule>();
    return std::make_unique<PiggyKIVDataSource>(
        FeatureServiceOf<PiggyKIVService>(module.GetPiggyService()),
        container.Resolve<wallet::IPaymentPageService>());
  });
  // IPiggyTiers is bound along with the controller, so the rewards code can read the tiers without
  // depending on the store.
  services.BindWithInterfaces<PiggyController, rewards::IPiggyTiers>(
      [](engine::Container& container) {
        return std::make_unique<PiggyController>(
            container.Resolve<IPiggyDataSource>(), container.Resolve<player_data::UserModel>(),
            container.Resolve<core::FeatureUtils>(), container.Resolve<core::PopupManager>(),
            container.Resolve<wallet::CurrenciesController>(), container.Resolve<IStoreFront>());
      });

  services.Bind<IStoreFront, IapStoreFront>([](engine::Container& container) {
    return std::make_unique<IapStoreFront>(container.Resolve<IAPService>());
  });
  // The two lifecycle interfaces have to be bound as well, because the subscriptions are made in
  // Initialize and removed in Dispose.
  services.BindWithInterfaces<StorePurchaseReports, engine::IInitializable, engine::IDisposable>(
      [](engine::Container& container) {
        return std::make_unique<StorePurchaseReports>(
            container.Resolve<IAPService>(), container.Resolve<PiggyController>(),
            container.Resolve<PersonalOffersController>());
      });
  services.Bind<ISaleReminders, SaleReminders>([](engine::Container& container) {
    return std::make_unique<SaleReminders>(container.Resolve<map::NotificationManager>());
  });
  services.Bind<IPersonalOffersService, PersonalOffersKIVService>([](engine::Container& container) {
    return std::make_unique<PersonalOffersKIVService>(ServerPlatformOf(container));
  });
  services.Bind<IPersonalOffersDataSource, PersonalOffersKIVDataSource>(
      [](engine::Container& container) {
        return std::make_unique<PersonalOffersKIVDataSource>(
            container.Resolve<IPersonalOffersService>(),
            container.Resolve<wallet::IPaymentPageService>());
      });
  // The ILaunchable binding makes this controller part of the launch order, so it must also stay
  // in the list of OrderStartUpHooks.
  services.BindWithInterfaces<PersonalOffersController, engine::IInitializable, engine::IDisposable,
                              core::ILaunchable>([](engine::Container& container) {
    return std::make_unique<PersonalOffersController>(
        container.Resolve<player_data::TimeTicker>(), container.Resolve<core::PopupManager>(),
        container.Resolve<IPersonalOffersDataSource>(), container.Resolve<ISaleReminders>(),
        container.Resolve<core::EventAggregator>(), container.Resolve<IStoreFront>());
  });
  services.Bind<PersonalOffersPresenter>([](engine::Container& container) {
    return std::make_unique<PersonalOffersPresenter>(container.Resolve<core::PopupManager>(),
                                                     container.Resolve<PersonalOffersController>(),
                                                     container.Resolve<ISaleReminders>());
  });
}

void AddStorePopups(engine::Node& root, engine::Container& services) {
  auto& popups = services.Resolve<core::PopupManager>();
  auto* emitters = services.TryResolve<rewards::RewardEmitterController>();
  auto* piggy = services.TryResolve<store::PiggyController>();
  // The piggy screen needs the reward emitters as well as the controller; with either one missing
  // it isn't created.
  if (piggy && emitters) {
    root.AddChild<store::PiggyPopup>(popups, *piggy,
                                     services.Resolve<wallet::CurrenciesController>(), *emitters);
  }
  auto* shop = services.TryResolve<store::ShopController>();
  // The shop is part of the condition because the purchase callback below uses its pointer without
  // a further check.
  if (auto* offers = services.TryResolve<store::PersonalOffersController>(); offers && shop) {
    // An offer is sold as a shop item: the shop eases the chapter, holds the item in flight and
    // grants what the server confirms.
    root.AddChild<store::OfferPopup>(
        popups, *offers, services.Resolve<level::UnitSpriteResolver>(),
        [shop](std::shared_ptr<level::ShopIapItemData> item) {
          shop->BuyShopItem(std::move(item));
        },
        [&popups] {
          // Evaluated anew at each call: true only while the map scene is loaded and no loading
          // popup covers it.
          return core::SceneLoader::IsSceneLoaded(core::Scenes::Map) &&
                 !popups.IsPopupShowed(core::PopupType::Loading);
        });
  }
}

// Each button is added only if its HUD, its node and its services are all found, so a scene
// without one of the HUDs just skips that part.
void AddStoreToTheHuds(engine::Node& root, engine::Container& services) {
  auto* piggy = services.TryResolve<store::PiggyController>();
  auto* emitters = services.TryResolve<rewards::RewardEmitterController>();
  if (auto* hud = root.FindOfType<map::MapHUDPopup>()) {
    if (auto* presenter = services.TryResolve<store::PersonalOffersPresenter>()) {
      // Asks the presenter at every call and stores no offer, so the HUD follows offers that start
      // or end. An adventure offer wins over a battleground one, and nullopt means there is
      // nothing to show.
      hud->Sources().offer = [presenter]() -> std::optional<map::MapHudOffer> {
        store::PersonalOfferPtr offer = presenter->AdventureOffer();
        if (!offer) offer = presenter->BattlegroundOffer();
        if (!offer) return std::nullopt;
        return map::MapHudOffer{.Seconds = static_cast<double>(offer->Duration),
                                .Type = offer->SalesType};
      };
      hud->SaleView().OnSaleClick.Add(*hud, [presenter] {
        presenter->ShowOfferPopup(presenter->AdventureOffer()).IgnoreFailure();
      });
    }
    engine::Node* button = hud->Find("Panel/MapButtons/PiggyButton");
    if (piggy && emitters && button) {
      hud->Sources().piggyEnabled = [piggy] { return piggy->IsEnabled(); };
      // The icon takes the button's place: its look follows the piggy and coins fly into it.
      if (engine::Node* icon = button->FindChild("Icon")) icon->SetActive(false);
      button->AddChild<store::PiggyIconView>("PiggyIcon", *piggy, *emitters, kMapPiggyContext,
                                             glm::vec2(104, 104));
      // The handler below can be called after the button is gone, so it holds a handle and tests
      // it instead of keeping a raw pointer.
      engine::NodeHandle<> handle(*button);
      // Two conditions decide the button's visibility at each update: an enabled piggy bank still
      // stays hidden while the HUD is in any state other than Map.
      piggy->OnPiggyUpdated.Add(*hud, [hud, piggy, handle] {
        if (engine::Node* node = handle.Get()) {
          node->SetActive(hud->CurrentState() == map::MapHudState::Map && piggy->IsEnabled());
        }
      });
    }
  }
  if (auto* level = root.FindOfType<level_ui::GameHUDPopup>(); level && piggy && emitters) {
    // The cast is needed for OnClick, which a plain node lacks. If the node is missing or is no
    // button, the cast gives null and the level HUD gets no piggy icon.
    if (auto* button = dynamic_cast<engine::Button*>(level->Find("Panel/Piggy"))) {
      if (engine::Node* icon = button->FindChild("Icon")) icon->SetActive(false);
      auto& view = button->AddChild<store::PiggyIconView>("PiggyIcon", *piggy, *emitters,
                                                          kLevelPiggyContext, glm::vec2(86, 86));
      // The button's rim around the icon opens the piggy bank too: the whole button is the target.
      engine::NodeHandle<store::PiggyIconView> handle(&view);
      button->OnClick.Add(*level, [handle] {
        if (store::PiggyIconView* shown = handle.Get()) shown->OpenPiggyScreen();
      });
    }
  }
}

}  // namespace app
