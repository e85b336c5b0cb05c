/*
 * Implements three small service clients: segmentation, coupons and assets. Each completes an
 * address from its base, sends one request per call and parses the answer with the shared
 * formatter. Segmentation and assets go through the common API exception wrapper, while coupons
 * inspects the status itself in order to read the service's own error body.
 */
#include <fmt/format.h>

#include "net/api/api_service_base_io.h"
#include "net/api/meta/assets_service.h"
#include "net/api/meta/coupons_api_service.h"
#include "net/api/meta/segmentation_service.h"
#include "net/http/uri_query_builder.h"

namespace net {

// --- segmentation -----------------------------------------------------------------------------

namespace segmentation {

// A missing answer and a missing list both end as empty lists, so callers need no null checks but
// cannot tell "absent" from "none".
SegmentationResult DtoConverter::ToSegmentationResult(
    const std::optional<SegmentationResponseDto>& dto) {
  SegmentationResult result;
  if (!dto) return result;
  if (dto->featureIds) result.FeatureIds = *dto->featureIds;
  if (dto->segmentIds) result.SegmentIds = *dto->segmentIds;
  return result;
}

// Base classes are initialised before members, so CompleteUrl can already use the base here. The
// address is fixed once and reused by each call.
SegmentationService::SegmentationService(std::string serviceUrl, HttpServicePtr httpService,
                                         std::shared_ptr<const IDtoFormatter> dtoFormatter)
    : ApiServiceBase(std::move(serviceUrl), std::move(httpService), std::move(dtoFormatter)),
      _evaluationUrl(CompleteUrl("segmentation-api/public/evaluation/v2")) {}

engine::Task<SegmentationResult> SegmentationService::EvaluateAsync(
    std::optional<std::vector<std::string>> featureIds, engine::CancellationToken token) {
  // Only an absent list is refused; an empty one is sent. The check sits in a coroutine body, so
  // the error reaches the caller through the task.
  if (!featureIds) throw NullArgumentError("featureIds");
  auto request = MakeRequest(HttpMethod::Post, _evaluationUrl);
  request->WithJsonContent(DtoFormatter().Serialize(SegmentationRequestDto{*featureIds}));
  const HttpStringResponsePtr response = co_await WrapWithApiExceptionsAsync(
      *this, HttpService()->GetStringResponseAsync(request, token), _evaluationUrl);
  // Parsing into an optional lets a JSON null through as "no answer", which the converter turns
  // into an empty result.
  co_return DtoConverter::ToSegmentationResult(
      ParseStringResponse<std::optional<SegmentationResponseDto>>(response));
}

}  // namespace segmentation

// --- coupons ----------------------------------------------------------------------------------

namespace coupons {

// Relies on both structs listing their members in the same order.
Coupon DtoConverter::ToCoupon(const CollectCoupon& dto) {
  return Coupon{dto.senderSnId,        dto.senderId,   dto.senderSnType, dto.senderFirstName,
                dto.senderLastName,    dto.token,      dto.typeId,       dto.groupId,
                dto.giftRewardType,    dto.giftTypeId, dto.quantity,     dto.multiplier,
                dto.isGiftBackAllowed, dto.payload};
}

CouponServiceException CouponsApiService::BuildError(const HttpStringResponsePtr& response) const {
  // The cast keeps unlisted numbers: 1002 becomes CouponExpired, while 1234 stays 1234 without a
  // name. The exception is returned, not thrown, and ParseCoupon throws it.
  const ServerErrorInfo error = DtoFormatter().Deserialize<ServerErrorInfo>(response->Content());
  return CouponServiceException(static_cast<CouponServiceExceptionCode>(error.code), error.message,
                                response);
}

CollectCoupon CouponsApiService::ParseCoupon(const HttpStringResponsePtr& response) const {
  // Checked before the status, so even a 404 without a body is reported as InvalidResponseData. It
  // also keeps empty text away from the formatter in the branches below.
  if (response->Content().empty()) {
    throw CouponServiceException(CouponServiceExceptionCode::InvalidResponseData,
                                 "Empty response data", response);
  }
  const int status = response->StatusCode();
  // Exactly 200 counts as success: a 201 with a body falls through to ApiResponseException, as
  // does a 404 with one.
  if (status == 200) return DtoFormatter().Deserialize<CollectCoupon>(response->Content());
  if (status == 400 || status == 500) throw BuildError(response);
  throw ApiResponseException(response);
}

engine::Task<Coupon> CouponsApiService::CollectAsync(std::string couponToken,
                                                     engine::CancellationToken token) {
  // The token arrives verbatim in a deep link: escaped, it stays one query value.
  const std::string url =
      CompleteUrl(CollectRelativePath) + "?token=" + UriEncode(couponToken, false);
  // The token travels in the query and the POST has no body. There is no wrapper here, so failures
  // of the HTTP service itself pass through unchanged.
  const HttpStringResponsePtr response =
      co_await HttpService()->GetStringResponseAsync(MakeRequest(HttpMethod::Post, url), token);
  co_return DtoConverter::ToCoupon(ParseCoupon(response));
}

}  // namespace coupons

// --- assets -----------------------------------------------------------------------------------

namespace assets {

// Keeps the path apart from the base address; the two are joined on each request. The derived
// classes supply just this path.
AssetsServiceBase::AssetsServiceBase(std::string baseUrl, HttpServicePtr httpService,
                                     std::shared_ptr<const IDtoFormatter> dtoFormatter,
                                     std::string servicePath)
    : ApiServiceBase(std::move(baseUrl), std::move(httpService), std::move(dtoFormatter)),
      _servicePath(std::move(servicePath)) {}

AssetsServiceClient::AssetsServiceClient(std::string baseUrl, HttpServicePtr httpService,
                                         std::shared_ptr<const IDtoFormatter> dtoFormatter)
    : AssetsServiceBase(std::move(baseUrl), std::move(httpService), std::move(dtoFormatter),
                        "/assets-service/public/assets/") {}

// Same requests as the client above, but under the non-authenticated path.
NotAuthorizedAssetsService::NotAuthorizedAssetsService(
    std::string baseUrl, HttpServicePtr httpService,
    std::shared_ptr<const IDtoFormatter> dtoFormatter)
    : AssetsServiceBase(std::move(baseUrl), std::move(httpService), std::move(dtoFormatter),
                        "/assets-service/public/non-authenticated/assets/") {}

engine::Task<std::vector<AssetDto>> AssetsServiceBase::GetAssetsAsync(
    std::vector<std::string> assetIds, std::optional<std::int32_t> platformId,
    std::optional<std::int32_t> resolution, std::optional<double> aspectRatio,
    std::optional<std::string> language, engine::CancellationToken token) {
  // The query below depends on this check: with at least one id present, each optional parameter
  // can simply start with "&".
  if (assetIds.empty()) throw std::invalid_argument("minimum one assetId must be passed");
  std::string url = CompleteUrl(_servicePath) + "?";
  for (std::size_t i = 0; i < assetIds.size(); ++i) {
    // The name is repeated for each id: "a" and "b" give "?assetIds=a&assetIds=b".
    url += (i == 0 ? "assetIds=" : "&assetIds=") + assetIds[i];
  }
  if (platformId) url += fmt::format("&platformId={}", *platformId);
  if (resolution) url += fmt::format("&resolution={}", *resolution);
  // fmt writes the shortest decimal form that reads back as the same double, with a point in any
  // locale: 1.5 gives "&aspectRatio=1.5".
  if (aspectRatio) url += fmt::format("&aspectRatio={}", *aspectRatio);
  // An empty language counts as not given, so no bare "language=" is sent.
  if (language && !language->empty()) url += "&language=" + *language;
  const HttpStringResponsePtr response = co_await WrapWithApiExceptionsAsync(
      *this, HttpService()->GetStringResponseAsync(MakeRequest(HttpMethod::Get, url), token), url);
  co_return ParseStringResponse<std::vector<AssetDto>>(response);
}

}  // namespace assets
}  // namespace net
