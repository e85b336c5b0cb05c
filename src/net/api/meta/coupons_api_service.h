/*
 * Declares the coupon service client with its wire and model structs, error codes and exception.
 * CollectAsync posts a token, reads the answer into CollectCoupon and has DtoConverter copy it
 * into the Coupon given to the caller. An error body is read as ServerErrorInfo instead and leaves
 * as a CouponServiceException that also carries the response.
 */
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <boost/describe.hpp>

#include "net/api/any_json.h"
#include "net/api/api_service_base.h"

namespace net::coupons {

// Wire form of a redeemed coupon. Its members run in the same order as those of Coupon, with
// different names.
struct CollectCoupon {
  std::string senderSnId;
  std::int64_t senderId = 0;
  std::int32_t senderSnType = 0;
  std::string senderFirstName;
  std::string senderLastName;
  std::string token;
  std::int64_t typeId = 0;
  std::int32_t groupId = 0;
  std::int32_t giftRewardType = 0;
  std::int64_t giftTypeId = 0;
  // Optional, so an absent quantity stays distinct from zero, also in the model.
  std::optional<std::int64_t> quantity;
  double multiplier = 0;
  bool isGiftBackAllowed = false;
  std::map<std::string, AnyJson> payload;
};
BOOST_DESCRIBE_STRUCT(CollectCoupon, (),
                      (senderSnId, senderId, senderSnType, senderFirstName, senderLastName, token,
                       typeId, groupId, giftRewardType, giftTypeId, quantity, multiplier,
                       isGiftBackAllowed, payload))

/// What a redeemed coupon grants.
struct Coupon {
  // ToCoupon fills this struct by position: reordering these members without changing the
  // converter would mix up values, often without a compile error.
  std::string SenderSocialNetworkId;
  std::int64_t SenderId = 0;
  std::int32_t SenderSocialNetworkType = 0;
  std::string SenderFirstName;
  std::string SenderLastName;
  std::string Token;
  std::int64_t TypeId = 0;
  std::int32_t GroupId = 0;
  std::int32_t GiftRewardType = 0;
  std::int64_t GiftTypeId = 0;
  std::optional<std::int64_t> Quantity;
  double Multiplier = 0;
  bool IsGiftBackAllowed = false;
  std::map<std::string, AnyJson> Payload;
};

struct ServerErrorInfo {
  // 16 bits suffice for the codes listed below, the largest being 2006. BuildError widens the
  // value to the 32-bit enum.
  std::int16_t code = 0;
  std::string message;
  std::string incidentId;
};
BOOST_DESCRIBE_STRUCT(ServerErrorInfo, (), (code, message, incidentId))

/// Server codes are taken as they come: a code outside this list keeps its number.
enum class CouponServiceExceptionCode : std::int32_t {
  Unspecified = 0,
  // Raised by the client itself when an answer has an empty body, whatever its HTTP status.
  InvalidResponseData = 10,
  InvalidRequestParameters = 400,
  TechnicalIssues = 500,
  CouponNotFound = 1001,
  CouponExpired = 1002,
  CouponCollected = 1007,
  UserSendLimit = 1008,
  CollectSelfCoupon = 1010,
  UserCollectLimit = 1012,
  CouponTypeNotFound = 1014,
  EvidenceTokenIssue = 1016,
  CouponCodeInvalid = 1019,
  CouponAlreadyExists = 1020,
  NoValidatedReceivers = 1021,
  DisabledForUser = 1104,
  ClientTypeNotFound = 1204,
  SessionHeaderMissing = 1205,
  SessionHeaderInvalid = 1206,
  CredentialTypeNotFound = 1207,
  InvalidCouponToken = 2000,
  CouponGroupNotFound = 2001,
  GiftTypeNotFound = 2002,
  CouponNotRewarded = 2003,
  ReceiversNotResolved = 2004,
  CouponCollectLimit = 2005,
  StartDateNotReached = 2006,
};

// Derives from ApiResponseException, so a handler for the base also catches it. Put the handler
// for this type first where the coupon code matters.
class CouponServiceException : public ApiResponseException {
 public:
  CouponServiceException(CouponServiceExceptionCode code, const std::string& message,
                         std::shared_ptr<const HttpResponse> response)
      : ApiResponseException(std::move(response), message), ErrorCode(code) {}
  // For failures without a known code: ErrorCode becomes Unspecified.
  CouponServiceException(const std::string& message, std::shared_ptr<const HttpResponse> response)
      : CouponServiceException(CouponServiceExceptionCode::Unspecified, message,
                               std::move(response)) {}
  CouponServiceExceptionCode ErrorCode;
};

struct DtoConverter {
  static Coupon ToCoupon(const CollectCoupon& dto);
};

// Lets callers redeem coupons without depending on the HTTP client behind it.
class ICouponsApiService {
 public:
  virtual ~ICouponsApiService() = default;
  virtual engine::Task<Coupon> CollectAsync(std::string couponToken,
                                            engine::CancellationToken token) = 0;
};

/// Redeems coupons (from deep links and in-app messages). The token comes from outside, so it is
/// percent-encoded into the address; errors come only as 400 or 500 with an error body.
class CouponsApiService : public ApiServiceBase, public ICouponsApiService {
 public:
  static constexpr const char* CollectRelativePath = "collect";
  using ApiServiceBase::ApiServiceBase;
  // Besides CouponServiceException, expect ApiResponseException for other statuses and whatever
  // the HTTP service or the formatter throws.
  engine::Task<Coupon> CollectAsync(std::string couponToken,
                                    engine::CancellationToken token) override;

 private:
  // Returns only for status 200 with a body; other answers end in an exception.
  CollectCoupon ParseCoupon(const HttpStringResponsePtr& response) const;
  /// The error of a 400 or 500 answer's error body (an unreadable one fails in the formatter).
  CouponServiceException BuildError(const HttpStringResponsePtr& response) const;
};

}  // namespace net::coupons
