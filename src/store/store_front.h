#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/signal.h"

namespace store {

/// What the app store knows of a product: its price in the player's currency.
struct StoreProductPrice {
  /// The localised price as a decimal amount.
  double LocalizedPrice = 0;
  /// The ISO 4217 code of that price's currency.
  std::string IsoCurrencyCode;
};

/// A real-money purchase as a selling feature asks for it.
struct StorePurchaseRequest {
  /// The store product id.
  std::string MobileProductName;
  /// What the purchase is called in telemetry.
  std::string ProductName;
  double UsdPrice = 0;
  std::int64_t PageTypeId = 0;
  std::int64_t PageAttributeId = 0;
};

/// The app store as the offers and the piggy bank use it; the purchase service stands behind it.
class IStoreFront {
 public:
  virtual ~IStoreFront() = default;
  /// None while the store is not ready or does not know the product.
  virtual std::optional<StoreProductPrice> FindProduct(const std::string& productId) const = 0;
  /// Starts a consumable purchase; its outcome arrives as a purchase report.
  virtual void BuyConsumable(const StorePurchaseRequest& request) = 0;

  /// Raised when the store has taken new products: what FindProduct answers may have changed.
  engine::Signal<> OnProductsChanged;
};

}  // namespace store
