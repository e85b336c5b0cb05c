/*
 * Implements the HTTP calls for payment pages, transactions and store purchase updates. Reads put
 * their arguments into the address, while calls that change a transaction post them as a form.
 * Requests are sent through WrapWithApiExceptionsAsync, and ParseStringResponse then turns the
 * answer into a record; cancelling looks at the status instead. Transaction answers arrive in an
 * envelope whose `result` is passed on, whereas a page is the answer itself.
 */
#include "net/api/payments/payment_clients.h"

#include "net/api/api_service_base_io.h"
#include "net/http/uri_query_builder.h"

// Binds the member Default to the JSON key "default", a C++ keyword that no member can be named
// after. The specialisation has to stand before any code that would instantiate Keys for Bundle,
// hence its place ahead of the parsing calls.
template <>
struct engine::json::Keys<net::payments::Bundle> {
  static constexpr engine::json::KeyName kNames[] = {{"Default", "default"}};
};

namespace net::payments {
namespace {

// Sent as clientCancelReasonId with each cancellation made here.
constexpr int kCancelReasonClient = 1;

std::string Join(const std::string& base, const char* path) {
  std::string url = base;
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url + "/" + path;
}

}  // namespace

std::string PaymentsServicesConfiguration::GetPaymentPageServiceUrl(const std::string& base) {
  return Join(base, PaymentPageApiServicePath);
}
std::string PaymentsServicesConfiguration::GetTransactionsServiceUrl(const std::string& base) {
  return Join(base, TransactionsApiServicePath);
}
// Google and Apple updates have separate paths. UpdateTransactionAsync appends the same "update"
// whatever its parameters are, so the store's endpoint has to be chosen through the service
// address.
std::string PaymentsServicesConfiguration::GetGoogleUpdateTransactionServiceUrl(
    const std::string& base) {
  return Join(base, GoogleUpdateTransactionApiServicePath);
}
std::string PaymentsServicesConfiguration::GetAppleUpdateTransactionServiceUrl(
    const std::string& base) {
  return Join(base, AppleUpdateTransactionApiServicePath);
}

void GooglePaymentUpdateTransactionParameters::ApplyPlatformSpecificParameters(
    UriQueryBuilder& builder) const {
  // Google Play signs the purchase data text, so both values go out as one pair; altering the text
  // would break its match with the signature.
  builder.AppendArgument("signedData", SignedData).AppendArgument("signature", Signature);
}

void ApplePaymentUpdateTransactionParameters::ApplyPlatformSpecificParameters(
    UriQueryBuilder& builder) const {
  // Apple's proof is the receipt together with the store's own transaction id, under names that
  // differ from the Google ones.
  builder.AppendArgument("nativeTransactionId", NativeTransactionId)
      .AppendArgument("receiptData", ReceiptData);
}

// --- pages ------------------------------------------------------------------------------------

void PaymentPageApiService::CheckParsable(const HttpStringResponsePtr& response) const {
  // Tested before the general check so that a 400 gets this specific message; other statuses are
  // left to the base class.
  if (response->StatusCode() == 400) {
    throw ApiResponseException(response,
                               "Cannot resolve payment page due to invalid configurations");
  }
  ApiServiceBase::CheckParsable(response);
}

// Shared last step of the four page lookups. The address is taken by value, since the callers are
// plain functions whose builder is gone once they return the task.
engine::Task<PaymentPage> PaymentPageApiService::GetPage(std::string url,
                                                         engine::CancellationToken token) {
  auto request = MakeRequest(HttpMethod::Get, url);
  const HttpStringResponsePtr response = co_await WrapWithApiExceptionsAsync(
      *this, HttpService()->GetStringResponseAsync(request, token), url);
  co_return ParseStringResponse<PaymentPage>(response);
}

engine::Task<PaymentPage> PaymentPageApiService::GetPaymentPageByIdAsync(
    std::int32_t pageId, bool restoreFromCache, engine::CancellationToken token) {
  // Built at the time of the call, before the task exists; only GetPage is a coroutine.
  UriQueryBuilder query(CompleteUrl("page"));
  // The cache flag is merely forwarded as "restore"; nothing is cached on this side.
  query.AppendArgument("pageId", pageId).AppendArgument("restore", restoreFromCache);
  return GetPage(query.Build(), std::move(token));
}

engine::Task<PaymentPage> PaymentPageApiService::GetPaymentPageByAttributeAsync(
    std::int32_t pageAttributeId, bool restoreFromCache, engine::CancellationToken token) {
  UriQueryBuilder query(CompleteUrl("page"));
  // Same endpoint as the lookup by id; the argument name tells the server which kind of id it is
  // given.
  query.AppendArgument("pageAttributeId", pageAttributeId)
      .AppendArgument("restore", restoreFromCache);
  return GetPage(query.Build(), std::move(token));
}

engine::Task<PaymentPage> PaymentPageApiService::GetPaymentPageByTypeAsync(
    std::int32_t pageTypeId, engine::CancellationToken token) {
  UriQueryBuilder query(CompleteUrl("page"));
  query.AppendArgument("pageTypeId", pageTypeId);
  return GetPage(query.Build(), std::move(token));
}

engine::Task<PaymentPage> PaymentPageApiService::GetPaymentPageByIdsAsync(
    std::vector<std::int32_t> pageIds, engine::CancellationToken token) {
  UriQueryBuilder query(CompleteUrl("page"));
  // Repeats the argument for each id in the caller's order: 3 and 7 are appended as two "pageIds"
  // arguments. Duplicates are kept, and an empty list adds no argument at all.
  for (std::int32_t id : pageIds) query.AppendArgument("pageIds", id);
  return GetPage(query.Build(), std::move(token));
}

// --- transactions -----------------------------------------------------------------------------

engine::Task<std::optional<Transaction>> TransactionsApiService::CreateTransactionAsync(
    std::int64_t pageAttributeId, std::optional<std::int64_t> transactionSourceTypeId,
    engine::CancellationToken token) {
  // Constructed without an address, so what it builds is the form body and not a URL.
  UriQueryBuilder form;
  form.AppendArgument("apiVersion", ApiVersions::V3)
      .AppendArgument("pageAttributeId", pageAttributeId);
  // Left out of the form entirely when absent, instead of being sent as a zero or an empty value.
  if (transactionSourceTypeId)
    form.AppendArgument("transactionSourceTypeId", *transactionSourceTypeId);
  const std::string url = CompleteUrl("create");
  auto request = MakeRequest(HttpMethod::Post, url);
  request->WithFormUrlEncodedContent(form.Build());
  const HttpStringResponsePtr response = co_await WrapWithApiExceptionsAsync(
      *this, HttpService()->GetStringResponseAsync(request, token), url);
  // Empty when the envelope has no result, so a parsed answer does not guarantee a transaction.
  co_return ParseStringResponse<TransactionResponseModel<Transaction>>(response).result;
}

engine::Task<std::optional<TransactionStatus>> TransactionsApiService::GetTransactionStatusAsync(
    std::int64_t transactionTicket, engine::CancellationToken token) {
  // Ticket 77 gives "77/status" below the service address. The request uses the address with
  // apiVersion added, while the error wrapper receives this one without the query.
  const std::string path = CompleteUrl(std::to_string(transactionTicket) + "/status");
  UriQueryBuilder query(path);
  query.AppendArgument("apiVersion", ApiVersions::V3);
  auto request = MakeRequest(HttpMethod::Get, query.Build());
  const HttpStringResponsePtr response = co_await WrapWithApiExceptionsAsync(
      *this, HttpService()->GetStringResponseAsync(request, token), path);
  co_return ParseStringResponse<TransactionResponseModel<TransactionStatus>>(response).result;
}

engine::Task<> TransactionsApiService::CancelTransactionAsync(std::int64_t transactionTicket,
                                                              engine::CancellationToken token) {
  // Here the ticket goes into the form, not into the path as it does when the status is read.
  UriQueryBuilder form;
  form.AppendArgument("apiVersion", ApiVersions::V3)
      .AppendArgument("transactionTicket", transactionTicket)
      .AppendArgument("clientCancelReasonId", kCancelReasonClient);
  const std::string url = CompleteUrl("status/cancel");
  auto request = MakeRequest(HttpMethod::Post, url);
  request->WithFormUrlEncodedContent(form.Build());
  const HttpStringResponsePtr response = co_await WrapWithApiExceptionsAsync(
      *this, HttpService()->GetStringResponseAsync(request, token), url);
  // The body is never parsed, so this is the check for success; 204, for example, would throw.
  if (response->StatusCode() != 200) throw ApiResponseException(response);
}

engine::Task<std::optional<TransactionStatus>> UpdateTransactionApiService::UpdateTransactionAsync(
    std::shared_ptr<const UpdateTransactionParameters> parameters,
    engine::CancellationToken token) {
  // Must come before the first dereference. As this is a coroutine, the error reaches the caller
  // through the task.
  if (!parameters) throw NullArgumentError("parameters");
  UriQueryBuilder form;
  // The payment method goes out as its number, so renumbering its values would change what the
  // server receives.
  form.AppendArgument("apiVersion", ApiVersions::V3)
      .AppendArgument("recovery", parameters->Recovery)
      .AppendArgument("paymentMethodId", static_cast<std::int32_t>(parameters->Method));
  // Virtual call: the concrete parameter type adds its store's proof, which keeps this method free
  // of store-specific branches. A further store needs only another parameter type with its own
  // override.
  parameters->ApplyPlatformSpecificParameters(form);
  if (parameters->PaymentTypeId) form.AppendArgument("paymentTypeId", *parameters->PaymentTypeId);
  // Without a ticket the argument is omitted, and the proof is sent with no transaction named.
  if (parameters->TransactionTicket) {
    form.AppendArgument("transactionTicket", *parameters->TransactionTicket);
  }
  const std::string url = CompleteUrl("update");
  auto request = MakeRequest(HttpMethod::Post, url);
  request->WithFormUrlEncodedContent(form.Build());
  const HttpStringResponsePtr response = co_await WrapWithApiExceptionsAsync(
      *this, HttpService()->GetStringResponseAsync(request, token), url);
  co_return ParseStringResponse<TransactionResponseModel<TransactionStatus>>(response).result;
}

}  // namespace net::payments
