/*
 * Buys a page option with in-game currency and reports the outcome through an awaiter. The
 * controller makes the transaction id, shows the wait popup and calls the data source; the service
 * posts both ids as JSON and answers through one of two callbacks. Those callbacks hide the popup,
 * set the result and release the awaiter. They hold a plain pointer to the controller, so it has
 * to outlive a purchase that is under way.
 */
#include "wallet/internal_payment_controller.h"

#include <charconv>
#include <ctime>
#include <stdexcept>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "net/api/user_service_api_base_io.h"
#include "net/messaging/common/uuid.h"
#include "player_data/error_popups.h"

namespace wallet {
namespace {

// An exception_ptr can be read only by rethrowing it. A null pointer, or something thrown that is
// no std::exception, falls through to the fixed text.
std::string MessageOf(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& failure) {
    return failure.what();
  } catch (...) {
  }
  return "unknown error";
}

}  // namespace

engine::Task<PurchaseResponse> PurchaseRequest::Send(PurchaseRequestBody body) {
  const std::string url = CompleteUrl(std::string(ServiceRoot) + EndPoint);
  auto request = net::MakeRequest(net::HttpMethod::Post, url);
  request->WithJsonContent(DtoFormatter().Serialize(body));
  // The transaction id is shared by two buys in one second, so a resend of this very request
  // (its answer was lost) is told apart by an id of its own, kept by every retry.
  request->SetHeader(kRequestIdHeader, net::messaging::NewUuid());
  const net::HttpStringResponsePtr response = co_await net::WrapWithApiExceptionsAsync(
      *this, HttpService()->GetStringResponseAsync(request, engine::CancellationToken()), url);
  co_return ValidateAndParseResponse<PurchaseResponse>(response, "Send");
}

void InternalPaymentService::Purchase(std::int64_t pageAttributeId, std::int64_t transactionId,
                                      std::function<void(const PurchaseResponse&)> onSuccess,
                                      std::function<void(std::exception_ptr)> onError) {
  // The task is dropped, so a failure can reach the caller only through onError.
  Run(pageAttributeId, transactionId, std::move(onSuccess), std::move(onError));
}

engine::Task<> InternalPaymentService::Run(std::int64_t pageAttributeId, std::int64_t transactionId,
                                           std::function<void(const PurchaseResponse&)> onSuccess,
                                           std::function<void(std::exception_ptr)> onError) {
  std::exception_ptr failure;
  try {
    // The flag is set after construction: if the platform or the constructor throws, onError is
    // told and the next purchase tries the setup again.
    if (!_isSetUp) {
      _request = std::make_unique<PurchaseRequest>(
          _platform->GetBaseUrl(), _platform->HttpServiceWithAuth(), _platform->DtoFormatter());
      _isSetUp = true;
    }
    const PurchaseResponse answer = co_await _request->Send({pageAttributeId, transactionId});
    if (onSuccess) onSuccess(answer);
  } catch (const engine::Cancelled&) {
    // Cancellation is not a failed purchase, so it is passed up instead of being kept for onError.
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  // Called after the handlers, so an exception from onError itself is not caught here.
  if (failure && onError) onError(failure);
}

// An empty clock becomes the system clock, so _clock can be called unchecked. An empty user id
// provider is kept and tested at its use.
InternalPaymentController::InternalPaymentController(core::PopupManager& popups,
                                                     IInternalPaymentDataSource& dataSource,
                                                     UserIdProvider userId, Clock clock)
    : _popups(popups),
      _dataSource(dataSource),
      _userId(std::move(userId)),
      _clock(clock ? std::move(clock) : Clock(&std::chrono::system_clock::now)) {}

// For example, 2024-03-05 07:08:09 UTC and user id 1234567 give "240305070809" + "1234567", read
// as 2403050708091234567. That has 19 digits; an eighth user id digit would make 20 and overflow
// int64.
std::int64_t InternalPaymentController::GenerateTransactionId() const {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(_clock());
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  const int year = (utc.tm_year + 1900) % 100;
  const std::string text =
      fmt::format("{}{:02}{:02}{:02}{:02}{:02}{}", year, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour,
                  utc.tm_min, utc.tm_sec, _userId ? _userId() : std::string());
  std::int64_t id = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
  // Overflow sets the error code, but from_chars stops at a non-digit without one. Comparing the
  // end pointer is what refuses a user id such as "12ab".
  if (error != std::errc() || end != text.data() + text.size()) {
    throw std::invalid_argument(
        "The transaction id is no 64-bit number (user ids have at most "
        "7 digits)");
  }
  return id;
}

std::shared_ptr<core::Awaiter<InternalPaymentController::Result>>
InternalPaymentController::Purchase(std::int64_t pageAttributeId) {
  const std::int64_t transactionId = GenerateTransactionId();
  auto awaiter = std::make_shared<core::Awaiter<Result>>(
      Result{transactionId, InternalPaymentStatus::Pending});
  // This is matched by one Release on each path below: free option, success and failure. The
  // result is set before the Release, so whoever it lets continue finds the final status, not
  // Pending.
  awaiter->AddRef();
  if (pageAttributeId == 0) {
    awaiter->Result = {transactionId, InternalPaymentStatus::Succeed};
    awaiter->Release();
    return awaiter;
  }
  _popups.ShowPopupByType(core::PopupType::Wait);
  _dataSource.Purchase(
      pageAttributeId, transactionId,
      [this, awaiter, transactionId](const PurchaseResponse&) {
        _popups.HidePopupByType(core::PopupType::Wait);
        awaiter->Result = {transactionId, InternalPaymentStatus::Succeed};
        awaiter->Release();
      },
      [this, awaiter, transactionId, pageAttributeId](std::exception_ptr error) {
        spdlog::error("{0}: Cannot resolve the order: {1}\n\n{2}", FeatureName, pageAttributeId,
                      MessageOf(error));
        _popups.HidePopupByType(core::PopupType::Wait);
        _popups.ShowPopupByTypeAndArgs(core::PopupType::Simple,
                                       player_data::ErrorPopupUtils::FailToPurchase());
        awaiter->Result = {transactionId, InternalPaymentStatus::Failed};
        awaiter->Release();
      });
  return awaiter;
}

}  // namespace wallet
