// The desktop store's payment sheet, as a buy of the shop's coin pack opens it.
#include "core/event_aggregator.h"
#include "driver.h"
#include "engine/container.h"
#include "gallery/to_the_map.h"
#include "platform/store_billing.h"
#include "store/purchases/iap_service.h"

namespace playtest {
namespace {

const GalleryRegistrar kStorePayment{
    "store_stand_in_payment", [](Driver& driver) {
      ToTheQuietMap(driver, 6);  // the shop is reached from the map
      auto& services = driver.GetGame().Services();
      // The offers' pages may have started the store already: the pack is announced all the same.
      store::RegisterProductsEvent event;
      event.Products.push_back(
          {"tarnwick.coins.medium", 102, store::PaymentPageTypes::AdventureShop});
      services.Resolve<core::EventAggregator>().SendEvent(event);
      driver.Advance(0.5);
      auto* desktop = dynamic_cast<platform::billing::DesktopStore*>(
          &services.Resolve<platform::billing::IStoreBilling>());
      if (desktop) desktop->InitiatePurchase("tarnwick.coins.medium");
      driver.WaitFor("StoreStandInPay");
    }};

}  // namespace
}  // namespace playtest
