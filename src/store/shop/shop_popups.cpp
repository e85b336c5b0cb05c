/*
 * Builds the shop's popup nodes under a given root from what the container holds. Both functions
 * add nothing when no ShopController resolves, so it has to be registered before they run.
 * ScreenServices bundles the optional services for each screen; ShopScreen keeps its chest hidden
 * without a user and leaves out the balances without a wallet.
 */
#include "store/shop/shop_popups.h"

#include "core/event_aggregator.h"
#include "core/popups/popup_manager.h"
#include "engine/container.h"
#include "level/economy/economy_source.h"
#include "player_data/save/user_model.h"
#include "player_data/time_utils.h"
#include "store/shop/energy_shop_popup.h"
#include "store/shop/shop_controller.h"
#include "store/shop/shop_screen.h"
#include "telemetry/ads/ads_manager.h"
#include "wallet/currencies_controller.h"

namespace store {
namespace {

ShopScreenServices ScreenServices(engine::Container& services, IShopActions& shop) {
  // Now is a function, so a long-lived screen gets the current time at each call, not the time of
  // its creation.
  return ShopScreenServices{.Shop = shop,
                            .User = services.TryResolve<player_data::UserModel>(),
                            .Wallet = services.TryResolve<wallet::CurrenciesController>(),
                            .Bus = services.TryResolve<core::EventAggregator>(),
                            .Now = [] { return player_data::TimeUtils::CurrentTime(); }};
}

}  // namespace

void AddShopScreen(engine::Node& popupRoot, engine::Container& services) {
  auto* shop = services.TryResolve<ShopController>();
  if (!shop) return;
  popupRoot.AddChild<ShopScreen>(services.Resolve<core::PopupManager>(),
                                 ScreenServices(services, *shop));
}

void AddShopPopups(engine::Node& popupRoot, engine::Container& services) {
  auto* shop = services.TryResolve<ShopController>();
  if (!shop) return;
  auto& popups = services.Resolve<core::PopupManager>();
  popupRoot.AddChild<ShopPopup>(popups, ScreenServices(services, *shop));
  auto* wallet = services.TryResolve<wallet::CurrenciesController>();
  auto* economy = services.TryResolve<level::IEconomySource>();
  // Both are dereferenced for EnergyShopPopup, so one missing leaves only the shop popup; the ads
  // manager goes in as a pointer and is not a condition.
  if (wallet && economy) {
    popupRoot.AddChild<EnergyShopPopup>(popups, ScreenServices(services, *shop),
                                        services.TryResolve<telemetry::IAdsManager>(), *wallet,
                                        *economy);
  }
}

}  // namespace store
