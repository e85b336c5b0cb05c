#include "bonuses/wheel/bonus_wheel_service.h"

#include "bonuses/wheel/bonus_wheel_records_io.h"

#include "net/api/dto_formatter_io.h"
#include "net/api/user_service_api_base_io.h"
#include "net/http/uri_query_builder.h"

namespace bonuses {
namespace {

constexpr const char* kWheels = "/public/wheels";
constexpr const char* kPurchase = "/public/purchaseLastSpunWheel";
constexpr const char* kMigrate = "/public/migrate";

std::string WheelPath(const std::string& wheelId) {
  return std::string(kWheels) + "/" + net::UriEncodeSegment(wheelId);
}

}  // namespace

engine::Task<BonusWheelStatusResponse> BonusWheelStatusRequest::Send() {
  return BonusWheelServiceApiBase::Send<BonusWheelStatusResponse>(net::HttpMethod::Get, kWheels,
                                                                  {});
}

engine::Task<BonusWheelDetailsResponse> BonusWheelDetailsRequest::Send(std::string wheelId) {
  return BonusWheelServiceApiBase::Send<BonusWheelDetailsResponse>(net::HttpMethod::Get,
                                                                   WheelPath(wheelId), {});
}

engine::Task<BonusWheelSpinResponse> BonusWheelSpinRequest::Send(std::string wheelId) {
  return BonusWheelServiceApiBase::Send<BonusWheelSpinResponse>(net::HttpMethod::Post,
                                                                WheelPath(wheelId) + "/spin", {});
}

engine::Task<BonusWheelDetailsResponse> BonusWheelPurchaseRequest::Send(
    BonusWheelPurchaseRequestBody body) {
  return BonusWheelServiceApiBase::Send<BonusWheelDetailsResponse>(net::HttpMethod::Post, kPurchase,
                                                                   DtoFormatter().Serialize(body));
}

engine::Task<BonusWheelStatusResponse> BonusWheelMigrateRequest::Send(
    BonusWheelMigrateRequestBody body) {
  return BonusWheelServiceApiBase::Send<BonusWheelStatusResponse>(net::HttpMethod::Put, kMigrate,
                                                                  DtoFormatter().Serialize(body));
}

// Each request object lives in the frame of the call that uses it.
engine::Task<BonusWheelStatusResponse> BonusWheelKIVService::GetBonusWheelStatuses() {
  auto request = Make<BonusWheelStatusRequest>();
  co_return co_await request.Send();
}

engine::Task<BonusWheelDetailsResponse> BonusWheelKIVService::GetBonusWheelDetails(
    std::string wheelId) {
  auto request = Make<BonusWheelDetailsRequest>();
  co_return co_await request.Send(std::move(wheelId));
}

engine::Task<BonusWheelSpinResponse> BonusWheelKIVService::SpinBonusWheel(std::string wheelId) {
  auto request = Make<BonusWheelSpinRequest>();
  co_return co_await request.Send(std::move(wheelId));
}

engine::Task<BonusWheelDetailsResponse> BonusWheelKIVService::PurchaseBonusWheel(
    BonusWheelPurchaseRequestBody body) {
  auto request = Make<BonusWheelPurchaseRequest>();
  co_return co_await request.Send(body);
}

engine::Task<BonusWheelStatusResponse> BonusWheelKIVService::MigrateBonusWheel(
    BonusWheelMigrateRequestBody body) {
  auto request = Make<BonusWheelMigrateRequest>();
  co_return co_await request.Send(std::move(body));
}

}  // namespace bonuses
