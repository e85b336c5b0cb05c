/*
 * Turns the callback-style payment page client into awaitable results: both public fetches end in
 * one private coroutine, which sends a single request and suspends until a callback releases its
 * awaiter.
 */
#include "wallet/modules_common_util.h"

#include "core/awaiter.h"

namespace wallet {

engine::Task<std::optional<PaymentPage>> ModulesCommonUtil::FetchPaymentPageById(
    std::int32_t pageId, IPaymentPageService* client) {
  return Fetch(false, pageId, client);
}

engine::Task<std::optional<PaymentPage>> ModulesCommonUtil::FetchPaymentPageByType(
    std::int32_t pageTypeId, IPaymentPageService* client) {
  return Fetch(true, pageTypeId, client);
}

engine::Task<std::optional<PaymentPage>> ModulesCommonUtil::Fetch(bool byType, std::int32_t id,
                                                                  IPaymentPageService* client) {
  using Result = std::optional<PaymentPage>;
  auto awaiter = std::make_shared<core::Awaiter<Result>>();
  // The reference is taken before the request goes out, since whichever callback runs gives it
  // back.
  awaiter->AddRef();
  // Result is filled before Release, because Release lets the waiting coroutine go on and read it.
  auto onSuccess = [awaiter](const PaymentPage* page) {
    if (page) awaiter->Result = *page;
    awaiter->Release();
  };
  auto onError = [awaiter](std::exception_ptr) {
    awaiter->Result = std::nullopt;
    awaiter->Release();
  };
  if (byType) {
    client->FetchPaymentPageByTypeId(id, onSuccess, onError);
  } else {
    client->FetchPaymentPageById(id, onSuccess, onError);
  }
  co_return co_await *awaiter;
}

}  // namespace wallet
