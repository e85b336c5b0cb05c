// Stand-ins for the shop's two other sellers, for tests whose purchase names its own rewards: no
// payment pages, and no purchase for soft currency.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <stdexcept>

#include "store/shop/shop_data_source.h"
#include "wallet/internal_payment_controller.h"

namespace store::testing {

class NoPages : public IShopPaymentPages {
 public:
  void FetchPaymentPageByType(int, std::function<void(const net::payments::PaymentPage*)> done,
                              std::function<void(std::exception_ptr)>) override {
    done(nullptr);
  }
};

class NoSoftPayments : public wallet::IInternalPaymentDataSource {
 public:
  void Purchase(std::int64_t, std::int64_t, std::function<void(const wallet::PurchaseResponse&)>,
                std::function<void(std::exception_ptr)> onError) override {
    onError(std::make_exception_ptr(std::runtime_error("not sold here")));
  }
};

}  // namespace store::testing
