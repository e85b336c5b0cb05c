#pragma once

#include <memory>
#include <string>
#include <vector>

namespace store {

/// A product as the app store offers it: its id and its local price.
struct StoreProduct {
  std::string Id;
  double LocalizedPrice = 0;
  std::string IsoCurrencyCode;
};

using StoreProducts = std::vector<std::shared_ptr<const StoreProduct>>;

/// The product of `id` in `products`, or none.
const StoreProduct* FindProduct(const StoreProducts& products, const std::string& id);

}  // namespace store
