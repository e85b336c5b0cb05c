/*
 * Carries payment transactions between the game and the server in three layers. The service makes
 * the API calls, the data source turns raw answers into typed statuses, tickets and rewards, and
 * the controller turns API errors into ordinary results, so that its callers mostly look at a
 * result instead of catching. Tickets link the steps: creating a transaction yields one, and the
 * later get, update and cancel calls take it. An update may also come without a ticket, which
 * marks it as a recovery.
 */
#include "store/purchases/payments.h"

#include <spdlog/spdlog.h>

#include <boost/describe/enumerators.hpp>
#include <boost/mp11/algorithm.hpp>
#include "engine/enum_names.h"
#include "engine/json.h"
#include "net/api/api_errors.h"
#include "net/http/retry.h"

namespace store {
namespace {

using net::payments::TransactionStatus;

constexpr std::int32_t kGooglePaymentTypeId = 1;
constexpr std::int64_t kNoTransaction = -1;

// The size check comes first because the loop indexes both texts by the length of the first. Bytes
// are compared one at a time, which suits enumerator names.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

// Walks the enumerators that Boost.Describe knows for the type, so a new status is recognised once
// it is in that description, with no table to extend here. Both "UNEXPECTED_ERROR" and
// "unexpected_error" match; empty or unknown text keeps the starting value, so a status the game
// doesn't know reads as an error.
TransactionStatusModel ParseTransactionStatus(const std::string& text) {
  TransactionStatusModel found = TransactionStatusModel::UNEXPECTED_ERROR;
  boost::mp11::mp_for_each<boost::describe::describe_enumerators<TransactionStatusModel>>(
      [&](auto member) {
        if (EqualsIgnoringCase(text, member.name)) found = member.value;
      });
  return found;
}

std::string NameOf(TransactionStatusModel status) { return std::string(engine::EnumName(status)); }

// --- the clients ------------------------------------------------------------------------------

PaymentsKIVService::PaymentsKIVService(std::shared_ptr<const wallet::IServerPlatform> platform)
    : _platform(std::move(platform)) {}

// Must run before any other call on this object, since both clients are null until then and the
// methods use them unchecked. Updates get a client of their own because they go to a
// Google-specific URL, while create, get and cancel share the transactions URL.
void PaymentsKIVService::Setup() {
  using net::payments::PaymentsServicesConfiguration;
  const std::string base = _platform->GetBaseUrl();
  _transactions = std::make_unique<net::payments::TransactionsApiService>(
      PaymentsServicesConfiguration::GetTransactionsServiceUrl(base),
      _platform->HttpServiceWithAuth(), _platform->DtoFormatter());
  _update = std::make_unique<net::payments::UpdateTransactionApiService>(
      PaymentsServicesConfiguration::GetGoogleUpdateTransactionServiceUrl(base),
      _platform->HttpServiceWithAuth(), _platform->DtoFormatter());
}

engine::Task<> PaymentsKIVService::CancelTransaction(std::int64_t ticket) {
  return _transactions->CancelTransactionAsync(ticket, engine::CancellationToken());
}

engine::Task<std::optional<net::payments::Transaction>> PaymentsKIVService::CreateTransaction(
    std::int64_t pageAttributeId, std::optional<std::int64_t> transactionSourceTypeId) {
  return _transactions->CreateTransactionAsync(pageAttributeId, transactionSourceTypeId,
                                               engine::CancellationToken());
}

engine::Task<std::optional<TransactionStatus>> PaymentsKIVService::GetTransaction(
    std::int64_t ticket) {
  return _transactions->GetTransactionStatusAsync(ticket, engine::CancellationToken());
}

std::shared_ptr<net::payments::GooglePaymentUpdateTransactionParameters>
PaymentsKIVService::BuildParameters(std::optional<std::int64_t> transactionId, std::string data,
                                    std::string signature) {
  auto parameters = std::make_shared<net::payments::GooglePaymentUpdateTransactionParameters>();
  parameters->Method = net::payments::PaymentMethod::Android;
  parameters->PaymentTypeId = kGooglePaymentTypeId;
  // The missing ticket itself is the recovery signal: ticket 42 gives Recovery false and
  // TransactionTicket 42, no ticket gives Recovery true and an empty TransactionTicket. Passing a
  // placeholder number instead would turn a recovery into an ordinary update.
  parameters->Recovery = !transactionId.has_value();
  parameters->TransactionTicket = transactionId;
  parameters->SignedData = std::move(data);
  parameters->Signature = std::move(signature);
  return parameters;
}

engine::Task<std::optional<TransactionStatus>> PaymentsKIVService::UpdateTransaction(
    std::optional<std::int64_t> transactionId, std::string data, std::string signature) {
  return _update->UpdateTransactionAsync(
      BuildParameters(transactionId, std::move(data), std::move(signature)),
      engine::CancellationToken());
}

// --- the data source --------------------------------------------------------------------------

PaymentsKIVDataSource::PaymentsKIVDataSource(
    std::shared_ptr<const wallet::IServerPlatform> platform)
    : _platform(std::move(platform)) {}

// Takes a service that is ready for use: Setup is not called on it, and the platform pointer stays
// null because Service() needs it only when it has to build a service.
PaymentsKIVDataSource::PaymentsKIVDataSource(std::unique_ptr<IPaymentsService> service)
    : _service(std::move(service)) {}

IPaymentsService& PaymentsKIVDataSource::Service() {
  if (!_service) {
    auto service = std::make_unique<PaymentsKIVService>(_platform);
    // Setup runs on the local object before it is stored. If it throws, the member stays null and
    // the next call starts over, rather than finding a service without clients.
    service->Setup();
    _service = std::move(service);
  }
  return *_service;
}

engine::Task<CreateTransactionResult> PaymentsKIVDataSource::CreateTransaction(
    std::int64_t pageAttributeId, std::optional<std::int64_t> transactionSourceTypeId) {
  const std::optional<net::payments::Transaction> answer =
      co_await Service().CreateTransaction(pageAttributeId, transactionSourceTypeId);
  // This is not an ApiResponseException, so the controller doesn't turn it into a result; it
  // reaches whoever awaits the controller's call.
  if (!answer) throw std::runtime_error("The transaction answer has no result");
  co_return CreateTransactionResult{ParseTransactionStatus(answer->status),
                                    answer->transactionTicket};
}

// Yields the bundle in two forms: Skus with one element per entry, and a RewardArray parsed from
// all entries together. Unlike ParseProducts for payment pages, it has no try around an entry, so
// an exception while reading one fails the whole answer instead of leaving a purchase with part of
// its rewards.
GetTransactionResult PaymentsKIVDataSource::ReadStatus(const TransactionStatus& answer) {
  GetTransactionResult result;
  result.Status = ParseTransactionStatus(answer.status);
  const net::payments::TransactionDetails& details = answer.transactionInfo.transactionDetails;
  result.PaymentPageTypeId = details.paymentPageTypeId;
  result.Cost = details.cost;
  std::vector<net::payments::Bundle> bundles;
  for (const auto& [skuId, info] : details.bundleDetails) {
    net::payments::Bundle bundle;
    bundle.skuId = skuId;
    bundle.skuData = info.additionalData;
    bundles.push_back(bundle);
    level::SkuData sku;
    sku.skuId = skuId;
    level::SkuAdditionalData data;
    engine::json::ReadText(info.additionalData.Text(), data);
    sku.additionalData = data;
    result.Skus.push_back(sku);
  }
  // With no bundle details the reward array keeps its default value and the parser isn't called.
  if (!bundles.empty()) result.RewardArray = level::SkuDataUtil::ParseRewardArray(bundles);
  return result;
}

engine::Task<GetTransactionResult> PaymentsKIVDataSource::GetTransaction(
    std::int64_t transactionTicket, std::int32_t) {
  const std::optional<TransactionStatus> answer =
      co_await Service().GetTransaction(transactionTicket);
  if (!answer) throw std::runtime_error("The transaction answer has no result");
  co_return ReadStatus(*answer);
}

// A missing answer is not thrown here, as it is for create and get: it becomes UNEXPECTED_ERROR
// with ticket -1, so the caller handles it like any other status.
engine::Task<UpdateTransactionResult> PaymentsKIVDataSource::UpdateTransaction(
    std::optional<std::int64_t> transactionId, std::string data, std::string signature) {
  const std::optional<TransactionStatus> answer =
      co_await Service().UpdateTransaction(transactionId, std::move(data), std::move(signature));
  UpdateTransactionResult result;
  result.Status =
      answer ? ParseTransactionStatus(answer->status) : TransactionStatusModel::UNEXPECTED_ERROR;
  // A status answer always carries its transaction, but an answer without one reads as -1.
  result.TransactionTicket = kNoTransaction;
  // Zero is what counts as no ticket in the answer: 57 is passed on as 57, while 0 becomes -1.
  if (answer && answer->transactionInfo.transactionTicket != 0) {
    result.TransactionTicket = answer->transactionInfo.transactionTicket;
  }
  co_return result;
}

engine::Task<CancelTransactionResult> PaymentsKIVDataSource::CancelTransaction(
    std::int64_t transactionTicket) {
  co_await Service().CancelTransaction(transactionTicket);
  co_return CancelTransactionResult{};
}

// --- the controller ---------------------------------------------------------------------------

engine::Task<CreateTransactionResult> PaymentsController::CreateTransaction(
    std::int64_t pageAttributeId, std::optional<std::int64_t> transactionSourceTypeId) {
  try {
    // The await has to stay inside the try. Handing the data source's task straight back would let
    // its exception surface in the caller, past the handler below.
    co_return co_await _dataSource.CreateTransaction(pageAttributeId, transactionSourceTypeId);
  } catch (const net::ApiResponseException& error) {
    spdlog::error("CreateTransaction ApiResponseException: {}", error.what());
  }
  // Reached only after a caught API error. The result has its default values, and the error's
  // details go no further than the log.
  co_return CreateTransactionResult{};
}

engine::Task<GetTransactionResult> PaymentsController::GetTransaction(
    std::int64_t transactionTicket, std::int32_t tryCount) {
  bool failed = false;
  try {
    co_return co_await _dataSource.GetTransaction(transactionTicket, tryCount);
  } catch (const net::ApiResponseException& error) {
    spdlog::error("GetTransaction ApiResponseException: {}", error.what());
    // Has to be asked inside the handler, because current_exception is empty once it ends. The
    // answer lets the caller tell a failure worth another try from a final refusal.
    failed = net::IsRetryableHttpFailure(std::current_exception());
  }
  co_return GetTransactionResult{.ServerFailed = failed};
}

// The token travels on as the data source's signature argument and ends up in the request's
// Signature field, next to the data it belongs to.
engine::Task<UpdateTransactionResult> PaymentsController::UpdateTransaction(
    std::optional<std::int64_t> transactionId, std::string data, std::string paymentToken) {
  bool failed = false;
  try {
    // Both texts are moved away by this one attempt, so a caller that tries again has to pass them
    // anew.
    co_return co_await _dataSource.UpdateTransaction(transactionId, std::move(data),
                                                     std::move(paymentToken));
  } catch (const net::ApiResponseException& error) {
    spdlog::error("UpdateTransaction ApiResponseException: {}", error.what());
    failed = net::IsRetryableHttpFailure(std::current_exception());
  }
  // Only ServerFailed is set; the other members keep their defaults. It is true when the HTTP
  // failure is retryable and false for other API errors.
  co_return UpdateTransactionResult{.ServerFailed = failed};
}

engine::Task<CancelTransactionResult> PaymentsController::CancelTransaction(
    std::int64_t transactionTicket) {
  try {
    co_return co_await _dataSource.CancelTransaction(transactionTicket);
  } catch (const net::ApiResponseException& error) {
    spdlog::error("CancelTransaction ApiResponseException: {}", error.what());
  }
  // The same empty result is returned whether the cancel went through or an API error was caught,
  // so the log is where the two differ.
  co_return CancelTransactionResult{};
}

}  // namespace store
