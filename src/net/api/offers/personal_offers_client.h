/*
 * Declares the client for personal offers with its wire records, its models and its errors. The
 * described request records become query strings, OfferDto is read from answers, and callers
 * receive Offer and Offers instead. Failures with a known cause share PersonalOffersException as
 * their base, so one handler can catch them together or tell them apart by type. SimpleContainer
 * holds the address, formatter and HTTP service and builds clients from them behind the
 * IPersonalOffersClient interface.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "engine/task.h"
#include "net/api/dto_formatter.h"
#include "net/http/http_service.h"

namespace net::offers {

struct GetActiveOffersDto {
  std::vector<std::int32_t> offerTypes;
};
// The description lists members by name for code that walks them by reflection. A field added to
// the struct but not to this list stays invisible to such code, and renaming one changes the name
// it exposes.
BOOST_DESCRIBE_STRUCT(GetActiveOffersDto, (), (offerTypes))

struct PostTriggerOfferDto {
  // Empty when the caller gave no list.
  std::vector<std::int32_t> offerTypes;
  std::optional<std::int32_t> triggerParam;
};
BOOST_DESCRIBE_STRUCT(PostTriggerOfferDto, (), (offerTypes, triggerParam))

struct GetTriggerOnCooldownDto {
  std::int32_t triggerId = 0;
};
BOOST_DESCRIBE_STRUCT(GetTriggerOnCooldownDto, (), (triggerId))

struct PostPurchaseDto {
  // Travels in the query string although the request is a POST.
  std::int64_t attributeId = 0;
  std::string offerId;
  std::optional<std::int32_t> transactionSourceTypeId;
};
BOOST_DESCRIBE_STRUCT(PostPurchaseDto, (), (attributeId, offerId, transactionSourceTypeId))

struct OfferDto {
  // The one field that can be told apart as absent; the others fall back to their defaults when
  // nothing sets them.
  std::optional<std::int32_t> activeOptionId;
  std::string assetId;
  std::string offerId;
  std::int32_t offerTypeId = 0;
  std::int32_t paymentPageId = 0;
  bool takeOrLeave = false;
  std::int64_t templateId = 0;
  std::int64_t timeToFinishInSec = 0;
  std::int64_t triggerId = 0;
};
BOOST_DESCRIBE_STRUCT(OfferDto, (),
                      (activeOptionId, assetId, offerId, offerTypeId, paymentPageId, takeOrLeave,
                       templateId, timeToFinishInSec, triggerId))

/// A time-limited personal sale offer.
struct Offer {
  // The fields keep the order of OfferDto because the conversion fills this struct by position;
  // insert or move a field in both places together.
  std::optional<std::int32_t> ActiveOptionId;
  std::string AssetId;
  std::string OfferId;  ///< to buy or cancel it
  std::int32_t OfferTypeId = 0;
  std::int32_t PaymentPageId = 0;  ///< the page that prices it
  bool TakeOrLeave = false;        ///< may be cancelled
  std::int64_t TemplateId = 0;
  // Copied from the answer as it came; nothing here counts it down, so it describes the moment of
  // the answer.
  std::int64_t TimeToFinishInSec = 0;
  std::int64_t TriggerId = 0;
};

// Two pairs, one for each operation that returns offers: the first two values come from
// GetActiveOffersAsync, the last two from TriggerOffersAsync. In each pair, status 200 gives the
// former and 204 the latter.
enum class OffersState : std::int32_t {
  ActiveOffers = 0,
  NoActiveOffersFound = 1,
  OffersTriggeredSuccessfully = 2,
  NoNewOffersCreatedForUser = 3,
};

// State and Data are set together: a list, possibly empty, for ActiveOffers and
// OffersTriggeredSuccessfully, and none for the other two. A default-constructed value pairs
// ActiveOffers with no Data, so test Data before reading it.
struct Offers {
  OffersState State = OffersState::ActiveOffers;
  std::optional<std::vector<Offer>> Data;  ///< none when the state says there are none
};

class PersonalOffersException : public std::runtime_error {
 public:
  PersonalOffersException() : std::runtime_error("") {}
  explicit PersonalOffersException(const std::string& message) : std::runtime_error(message) {}
  PersonalOffersException(const std::string& message, std::exception_ptr inner)
      : std::runtime_error(message), _inner(std::move(inner)) {}
  // Null unless a cause was passed in, as happens when a body cannot be deserialised. Check it
  // before std::rethrow_exception, which requires a non-null pointer.
  const std::exception_ptr& Inner() const { return _inner; }

 private:
  std::exception_ptr _inner;
};

// Statuses that always end in their own error, whose message is the answer's body.
class InvalidRequestException : public PersonalOffersException {
  using PersonalOffersException::PersonalOffersException;
};
// The using line stands in a private section, yet inherited constructors keep the access they have
// in the base, so code outside the class can construct and throw these types.
class UnauthorizedException : public PersonalOffersException {
  using PersonalOffersException::PersonalOffersException;
};
class ForbiddenException : public PersonalOffersException {
  using PersonalOffersException::PersonalOffersException;
};
class NotFoundException : public PersonalOffersException {
  using PersonalOffersException::PersonalOffersException;
};
class InternalServerErrorException : public PersonalOffersException {
  using PersonalOffersException::PersonalOffersException;
};

/// An answer that the operation did not expect.
class UnknownErrorException : public PersonalOffersException {
 public:
  // For an unexpected status the client passes no message, so what() is empty and the details are
  // in StatusCode and ResponseData. A message and an inner error come with a body that could not
  // be deserialised.
  UnknownErrorException(int statusCode, std::string responseData, const std::string& message = "",
                        std::exception_ptr inner = {})
      : PersonalOffersException(message, std::move(inner)),
        StatusCode(statusCode),
        ResponseData(std::move(responseData)) {}
  int StatusCode;
  std::string ResponseData;
};

class IPersonalOffersClient {
 public:
  // Needed because SimpleContainer hands out a unique_ptr to this interface, which deletes the
  // client through it.
  virtual ~IPersonalOffersClient() = default;
  virtual engine::Task<Offers> GetActiveOffersAsync(
      std::optional<std::vector<std::int32_t>> offerTypes, engine::CancellationToken token) = 0;
  // The trigger id selects the endpoint; triggerParam is optional extra input. Having no new
  // offers is reported in State, not thrown.
  virtual engine::Task<Offers> TriggerOffersAsync(
      std::optional<std::vector<std::int32_t>> offerTypes, std::int32_t triggerId,
      std::optional<std::int32_t> triggerParam, engine::CancellationToken token) = 0;
  /// The transaction ticket of the purchase.
  virtual engine::Task<std::int64_t> PurchaseAsync(
      std::int64_t attributeId, std::string offerId,
      std::optional<std::int32_t> transactionSourceTypeId, engine::CancellationToken token) = 0;
  // Fails with UnknownErrorException for a body that is not a boolean, so false always means that
  // the service said so.
  virtual engine::Task<bool> IsTriggerOnCooldownAsync(std::int32_t triggerId,
                                                      engine::CancellationToken token) = 0;
  virtual engine::Task<> CancelTakeOrLeaveOfferAsync(std::string offerId,
                                                     engine::CancellationToken token) = 0;
};

/// The offers service sits at the root of the base address's host: its paths replace whatever
/// path the base has. Status 204 means "no offers". Offer ids are put into paths as one escaped
/// segment, so that an id can never reach another endpoint.
class PersonalOffersClient : public engine::Owner, public IPersonalOffersClient {
 public:
  /// Throws std::invalid_argument when `baseUrl` is not an absolute address.
  PersonalOffersClient(HttpServicePtr httpService,
                       std::shared_ptr<const IDtoFormatter> dtoFormatter, std::string baseUrl);

  engine::Task<Offers> GetActiveOffersAsync(std::optional<std::vector<std::int32_t>> offerTypes,
                                            engine::CancellationToken token) override;
  engine::Task<Offers> TriggerOffersAsync(std::optional<std::vector<std::int32_t>> offerTypes,
                                          std::int32_t triggerId,
                                          std::optional<std::int32_t> triggerParam,
                                          engine::CancellationToken token) override;
  engine::Task<std::int64_t> PurchaseAsync(std::int64_t attributeId, std::string offerId,
                                           std::optional<std::int32_t> transactionSourceTypeId,
                                           engine::CancellationToken token) override;
  engine::Task<bool> IsTriggerOnCooldownAsync(std::int32_t triggerId,
                                              engine::CancellationToken token) override;
  engine::Task<> CancelTakeOrLeaveOfferAsync(std::string offerId,
                                             engine::CancellationToken token) override;

  // The resolved address without a query; the offer types are added for each request.
  const std::string& ActiveOffersUrl() const { return _getActiveOffersUrl; }

 private:
  // Takes its arguments by value because a coroutine can outlive the caller's temporaries; a
  // reference might dangle after the first suspension.
  engine::Task<HttpStringResponsePtr> MakeRequestAsync(HttpMethod method, std::string url,
                                                       std::optional<std::string> query,
                                                       engine::CancellationToken token);
  std::vector<Offer> ParseOffers(const std::string& body) const;

  HttpServicePtr _httpService;
  std::shared_ptr<const IDtoFormatter> _dtoFormatter;
  // Must stay declared above the three addresses: members are initialised in declaration order,
  // and those are resolved from this one. It is kept afterwards for the paths that contain an id.
  std::string _baseUrl;
  std::string _getActiveOffersUrl;
  std::string _getIsTriggerOnCooldownUrl;
  std::string _postPurchaseUrl;
};

/// Resolves `reference` against the absolute `baseUrl` as RFC 3986 does, answering the canonical
/// text; throws std::invalid_argument for a base that is not absolute.
std::string ResolveUriReference(const std::string& baseUrl, const std::string& reference);

/// Makes clients from one base address, formatter and HTTP service.
class SimpleContainer {
 public:
  // The address is not checked here; one that is not absolute makes Resolve throw
  // std::invalid_argument.
  SimpleContainer(std::string baseUrl, std::shared_ptr<const IDtoFormatter> formatter,
                  HttpServicePtr httpService)
      : _baseUrl(std::move(baseUrl)),
        _formatter(std::move(formatter)),
        _http(std::move(httpService)) {}
  // Builds a new client on each call; the clients share the one formatter.
  std::unique_ptr<IPersonalOffersClient> Resolve() const {
    return std::make_unique<PersonalOffersClient>(_http, _formatter, _baseUrl);
  }

 private:
  std::string _baseUrl;
  std::shared_ptr<const IDtoFormatter> _formatter;
  HttpServicePtr _http;
};

}  // namespace net::offers
