/*
 * Turns each wheel operation into an HTTP call and hands back the decoded response. The request
 * classes choose the method, path and body; the service class builds them on first use and
 * forwards each call to the matching one. Errors are not caught here, so they reach whoever awaits
 * the task.
 */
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

// Encodes the id as one path segment, so a slash in it cannot add another. Id "12" gives
// "/public/wheels/12", and the spin request appends "/spin" to that.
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

// The path alone names the wheel and the body stays empty: the client sends no wedge or prize, it
// only receives them.
engine::Task<BonusWheelSpinResponse> BonusWheelSpinRequest::Send(std::string wheelId) {
  return BonusWheelServiceApiBase::Send<BonusWheelSpinResponse>(net::HttpMethod::Post,
                                                                WheelPath(wheelId) + "/spin", {});
}

// Neither path nor body carries a wheel id, only the number of wedges to add; the wheel comes back
// whole in the response.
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

// Every public call runs this first, since the request objects are null until then. The base URL,
// HTTP service and formatter are read from the platform once and serve all later calls.
void BonusWheelKIVService::Setup() {
  if (_isInitialized) return;
  const auto http = _platform->HttpServiceWithAuth();
  const auto formatter = _platform->DtoFormatter();
  const std::string baseUrl = _platform->GetBaseUrl();
  _statusRequest = std::make_unique<BonusWheelStatusRequest>(baseUrl, http, formatter);
  _detailsRequest = std::make_unique<BonusWheelDetailsRequest>(baseUrl, http, formatter);
  _spinRequest = std::make_unique<BonusWheelSpinRequest>(baseUrl, http, formatter);
  _purchaseRequest = std::make_unique<BonusWheelPurchaseRequest>(baseUrl, http, formatter);
  _migrateRequest = std::make_unique<BonusWheelMigrateRequest>(baseUrl, http, formatter);
  // Set last, so that if a step above throws, the next call builds all the requests again.
  _isInitialized = true;
}

engine::Task<BonusWheelStatusResponse> BonusWheelKIVService::GetBonusWheelStatuses() {
  Setup();
  co_return co_await _statusRequest->Send();
}

// The id is taken by value, so the coroutine holds its own copy while it is suspended and the
// caller's string may go away.
engine::Task<BonusWheelDetailsResponse> BonusWheelKIVService::GetBonusWheelDetails(
    std::string wheelId) {
  Setup();
  co_return co_await _detailsRequest->Send(std::move(wheelId));
}

engine::Task<BonusWheelSpinResponse> BonusWheelKIVService::SpinBonusWheel(std::string wheelId) {
  Setup();
  co_return co_await _spinRequest->Send(std::move(wheelId));
}

engine::Task<BonusWheelDetailsResponse> BonusWheelKIVService::PurchaseBonusWheel(
    BonusWheelPurchaseRequestBody body) {
  Setup();
  co_return co_await _purchaseRequest->Send(body);
}

engine::Task<BonusWheelStatusResponse> BonusWheelKIVService::MigrateBonusWheel(
    BonusWheelMigrateRequestBody body) {
  Setup();
  co_return co_await _migrateRequest->Send(std::move(body));
}

}  // namespace bonuses
