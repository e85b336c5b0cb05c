#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "engine/task.h"
#include "net/api/payments/payment_clients.h"

namespace wallet {

using net::payments::PaymentPage;

/// The payment page client as the selling features see it. Both operations return at once;
/// exactly one of the callbacks runs later on the main thread (either may be empty). A page that
/// does not exist reaches `onSuccess` as null.
class IPaymentPageService {
 public:
  virtual ~IPaymentPageService() = default;
  virtual void FetchPaymentPageById(std::int32_t pageId,
                                    std::function<void(const PaymentPage*)> onSuccess,
                                    std::function<void(std::exception_ptr)> onError) = 0;
  virtual void FetchPaymentPageByTypeId(std::int32_t pageTypeId,
                                        std::function<void(const PaymentPage*)> onSuccess,
                                        std::function<void(std::exception_ptr)> onError) = 0;
};

/// One payment page as an awaitable result: none on any failure of the fetch.
class ModulesCommonUtil : public engine::Owner {
 public:
  engine::Task<std::optional<PaymentPage>> FetchPaymentPageById(std::int32_t pageId,
                                                                IPaymentPageService* client);
  engine::Task<std::optional<PaymentPage>> FetchPaymentPageByType(std::int32_t pageTypeId,
                                                                  IPaymentPageService* client);

 private:
  engine::Task<std::optional<PaymentPage>> Fetch(bool byType, std::int32_t id,
                                                 IPaymentPageService* client);
};

}  // namespace wallet
