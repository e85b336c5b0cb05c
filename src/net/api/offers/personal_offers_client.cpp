/*
 * Turns calls for personal offers into HTTP requests, and the answers into models or typed errors.
 * Apart from cancelling, an operation writes its arguments as a query string; all of them send
 * through MakeRequestAsync, which throws for the statuses that have an error type of their own.
 * The operation then judges the status that is left: an expected one gives a result, another ends
 * in UnknownErrorException. Addresses without an id are resolved once in the constructor, those
 * with an id during the call.
 */
#include "net/api/offers/personal_offers_client.h"

#include <curl/curl.h>

#include "net/api/dto_formatter_io.h"
#include "net/http/uri_query_builder.h"

namespace net::offers {
namespace {

constexpr const char* kActiveOffersPath = "/OffersService/public/v3/activeOffers";
constexpr const char* kCooldownPath = "/OffersService/public/v3/isTriggerOnCooldown";
constexpr const char* kPurchasePath = "/OffersService/public/v3/purchase";
// This path and the next end in a slash because an id is appended directly: trigger 42 gives
// ".../trigger/42".
constexpr const char* kTriggerPath = "/OffersService/public/v3/trigger/";
constexpr const char* kCancelPath = "/OffersService/public/v3/cancelTakeOrLeaveOffer/";

// Maps five statuses to their own error types and returns quietly for the others, so 200 and 204
// pass, but so does 502. The callers must therefore still check the status themselves.
void ThrowExceptionIfNeeded(const HttpResponseWithStringContent& response) {
  const std::string& body = response.Content();
  switch (response.StatusCode()) {
    case 400:
      throw InvalidRequestException(body);
    case 401:
      throw UnauthorizedException(body);
    case 403:
      throw ForbiddenException(body);
    case 404:
      throw NotFoundException(body);
    case 500:
      throw InternalServerErrorException(body);
    default:
      break;
  }
}

template <class T>
T TryDeserialize(const IDtoFormatter& formatter, const HttpResponseWithStringContent& response,
                 const std::string& operation) {
  try {
    return formatter.Deserialize<T>(response.Content());
  } catch (const std::exception&) {
    // Keeps the status and raw body beside the formatter's own error, which becomes Inner(). For
    // PurchaseAsync the message reads "PurchaseAsync deserialize error".
    throw UnknownErrorException(response.StatusCode(), response.Content(),
                                operation + " deserialize error", std::current_exception());
  }
}

Offer PersonalOffersClientToModel(const OfferDto& dto) {
  // Filled by position, so this order must match the field order of Offer. Swapping neighbours of
  // the same type, such as assetId and offerId, would still compile and silently mix up the
  // values.
  return Offer{dto.activeOptionId, dto.assetId,           dto.offerId,
               dto.offerTypeId,    dto.paymentPageId,     dto.takeOrLeave,
               dto.templateId,     dto.timeToFinishInSec, dto.triggerId};
}

}  // namespace

std::string ResolveUriReference(const std::string& baseUrl, const std::string& reference) {
  CURLU* url = curl_url();
  struct Cleanup {
    CURLU* url;
    ~Cleanup() { curl_url_cleanup(url); }
  } cleanup{url};
  // The handle is still empty here, so a text without a scheme is refused; this is what enforces
  // an absolute base.
  if (curl_url_set(url, CURLUPART_URL, baseUrl.c_str(), 0) != CURLUE_OK) {
    throw std::invalid_argument("Not an absolute address: " + baseUrl);
  }
  // Setting a URL on a handle that already holds one makes curl resolve the new text against it,
  // so the base has to be set first.
  if (curl_url_set(url, CURLUPART_URL, reference.c_str(), 0) != CURLUE_OK) {
    throw std::invalid_argument("Not an address reference: " + reference);
  }
  char* text = nullptr;
  if (curl_url_get(url, CURLUPART_URL, &text, 0) != CURLUE_OK || !text) {
    throw std::invalid_argument("Cannot resolve " + reference);
  }
  // The text belongs to curl: it is copied before curl_free, while the handle itself is released
  // by Cleanup on every way out, throws included.
  std::string resolved = text;
  curl_free(text);
  return resolved;
}

// The addresses are resolved from the member _baseUrl, as the parameter has already been moved
// from. This works because _baseUrl is declared, and so initialised, before them.
PersonalOffersClient::PersonalOffersClient(HttpServicePtr httpService,
                                           std::shared_ptr<const IDtoFormatter> dtoFormatter,
                                           std::string baseUrl)
    : _httpService(std::move(httpService)),
      _dtoFormatter(std::move(dtoFormatter)),
      _baseUrl(std::move(baseUrl)),
      _getActiveOffersUrl(ResolveUriReference(_baseUrl, kActiveOffersPath)),
      _getIsTriggerOnCooldownUrl(ResolveUriReference(_baseUrl, kCooldownPath)),
      _postPurchaseUrl(ResolveUriReference(_baseUrl, kPurchasePath)) {}

engine::Task<HttpStringResponsePtr> PersonalOffersClient::MakeRequestAsync(
    HttpMethod method, std::string url, std::optional<std::string> query,
    engine::CancellationToken token) {
  // An absent query leaves the address untouched, as cancelling needs; a present one gets its
  // question mark here.
  if (query) url += "?" + *query;
  const HttpStringResponsePtr response =
      co_await _httpService->GetStringResponseAsync(MakeRequest(method, url), token);
  // Runs before the answer is handed back, so the operations never see 400, 401, 403, 404 or 500.
  ThrowExceptionIfNeeded(*response);
  co_return response;
}

// Formatter errors leave here as they are, without the UnknownErrorException wrapping that
// TryDeserialize gives.
std::vector<Offer> PersonalOffersClient::ParseOffers(const std::string& body) const {
  std::vector<Offer> offers;
  for (const OfferDto& dto : _dtoFormatter->Deserialize<std::vector<OfferDto>>(body)) {
    offers.push_back(PersonalOffersClientToModel(dto));
  }
  return offers;
}

engine::Task<Offers> PersonalOffersClient::GetActiveOffersAsync(
    std::optional<std::vector<std::int32_t>> offerTypes, engine::CancellationToken token) {
  // No list and an empty list become the same query record.
  const GetActiveOffersDto query{offerTypes.value_or(std::vector<std::int32_t>{})};
  const HttpStringResponsePtr response = co_await MakeRequestAsync(
      HttpMethod::Get, _getActiveOffersUrl, UriQueryBuilder::Build(query, false), token);
  // A 200 whose body is an empty array still reports ActiveOffers, with an empty list as Data;
  // only 204 gives the other state.
  if (response->StatusCode() == 200) {
    co_return Offers{OffersState::ActiveOffers, ParseOffers(response->Content())};
  }
  if (response->StatusCode() == 204)
    co_return Offers{OffersState::NoActiveOffersFound, std::nullopt};
  throw UnknownErrorException(response->StatusCode(), response->Content());
}

engine::Task<Offers> PersonalOffersClient::TriggerOffersAsync(
    std::optional<std::vector<std::int32_t>> offerTypes, std::int32_t triggerId,
    std::optional<std::int32_t> triggerParam, engine::CancellationToken token) {
  const PostTriggerOfferDto query{offerTypes.value_or(std::vector<std::int32_t>{}), triggerParam};
  // Resolved in each call because the trigger id is part of the path, while the list and the
  // parameter travel in the query.
  const std::string url = ResolveUriReference(_baseUrl, kTriggerPath + std::to_string(triggerId));
  const HttpStringResponsePtr response =
      co_await MakeRequestAsync(HttpMethod::Post, url, UriQueryBuilder::Build(query, false), token);
  if (response->StatusCode() == 200) {
    co_return Offers{OffersState::OffersTriggeredSuccessfully, ParseOffers(response->Content())};
  }
  // For a trigger, 204 is a normal outcome and not an error; its body is not parsed.
  if (response->StatusCode() == 204) {
    co_return Offers{OffersState::NoNewOffersCreatedForUser, std::nullopt};
  }
  throw UnknownErrorException(response->StatusCode(), response->Content());
}

engine::Task<std::int64_t> PersonalOffersClient::PurchaseAsync(
    std::int64_t attributeId, std::string offerId,
    std::optional<std::int32_t> transactionSourceTypeId, engine::CancellationToken token) {
  const PostPurchaseDto query{attributeId, offerId, transactionSourceTypeId};
  const HttpStringResponsePtr response = co_await MakeRequestAsync(
      HttpMethod::Post, _postPurchaseUrl, UriQueryBuilder::Build(query, false), token);
  // Only 200 carries a ticket, so even 204 is an error here, unlike in the two methods that return
  // offers.
  if (response->StatusCode() != 200) {
    throw UnknownErrorException(response->StatusCode(), response->Content());
  }
  co_return TryDeserialize<std::int64_t>(*_dtoFormatter, *response, "PurchaseAsync");
}

engine::Task<bool> PersonalOffersClient::IsTriggerOnCooldownAsync(std::int32_t triggerId,
                                                                  engine::CancellationToken token) {
  const GetTriggerOnCooldownDto query{triggerId};
  const HttpStringResponsePtr response = co_await MakeRequestAsync(
      HttpMethod::Get, _getIsTriggerOnCooldownUrl, UriQueryBuilder::Build(query, false), token);
  if (response->StatusCode() != 200) {
    throw UnknownErrorException(response->StatusCode(), response->Content());
  }
  // The whole body is read as one bare boolean, with no envelope around it.
  co_return TryDeserialize<bool>(*_dtoFormatter, *response, "IsTriggerOnCooldownAsync");
}

engine::Task<> PersonalOffersClient::CancelTakeOrLeaveOfferAsync(std::string offerId,
                                                                 engine::CancellationToken token) {
  // One escaped segment: "../" or "?" in an id cannot change the endpoint.
  const std::string url = ResolveUriReference(_baseUrl, kCancelPath + UriEncodeSegment(offerId));
  const HttpStringResponsePtr response =
      co_await MakeRequestAsync(HttpMethod::Post, url, std::nullopt, token);
  // The status alone decides: on 200 the body is ignored and the task simply completes.
  if (response->StatusCode() != 200) {
    throw UnknownErrorException(response->StatusCode(), response->Content());
  }
}

}  // namespace net::offers
