#include "accounts/installation_tracking.h"

#include <boost/describe.hpp>

#include "engine/json.h"
#include "net/api/user_service_api_base_io.h"

namespace accounts {
BOOST_DESCRIBE_STRUCT(TrackLoginRequestBody, (),
                      (idForAdvertiser, link, linkType, clientType, guid, deviceManufacturerName,
                       deviceModelName, deviceName, osVersion, osName, carrier, appsflyerId, ouid,
                       clientTime, wifi))
BOOST_DESCRIBE_STRUCT(TrackAndroidLoginRequestBody, (TrackLoginRequestBody),
                      (androidId, imei, serialNumber))
BOOST_DESCRIBE_STRUCT(TrackIOSLoginRequestBody, (TrackLoginRequestBody), (idForVendor))
BOOST_DESCRIBE_STRUCT(TrackWindowsLoginRequestBody, (TrackLoginRequestBody), (udid))
BOOST_DESCRIBE_STRUCT(TrackWebLoginRequestBody, (TrackLoginRequestBody), ())

namespace {
constexpr const char* kTrackPath = "/login-tracking-service/public/v2/track/";
}  // namespace

TrackLoginRequestBody AuthenticationContextToTrackLoginRequestBodyMapper::ToTrackLoginRequestBody(
    const IAuthenticationContext& context, const IClientInfo& clientInfo,
    std::optional<std::string> clientType, std::string clientTime) {
  const std::optional<DeepLink> link = clientInfo.Link();
  TrackLoginRequestBody body;
  body.idForAdvertiser = context.IdForAdvertiser;
  if (link) {
    body.link = link->Url;
    body.linkType = link->Type;
  }
  body.clientType = std::move(clientType);
  body.guid = context.Guid;
  body.deviceManufacturerName = context.DeviceManufacturerName;
  body.deviceModelName = context.DeviceModelName;
  body.deviceName = context.DeviceName;
  body.osVersion = context.OsVersion;
  body.osName = context.OsName;
  body.carrier = context.Carrier;
  body.appsflyerId = clientInfo.AttributionId();
  body.ouid = context.OpenUdid;
  body.clientTime = std::move(clientTime);
  body.wifi = context.Wifi;
  return body;
}

TrackAndroidLoginRequestBody
AuthenticationContextToTrackLoginRequestBodyMapper::ToTrackAndroidLoginRequestBody(
    const IAndroidAuthenticationContext& context, const IClientInfo& clientInfo,
    std::optional<std::string> clientType, std::string clientTime) {
  TrackAndroidLoginRequestBody body{
      ToTrackLoginRequestBody(context, clientInfo, std::move(clientType), std::move(clientTime))};
  body.androidId = context.AndroidId;
  body.imei = context.Imei;
  body.serialNumber = context.SerialNumber;
  return body;
}

TrackIOSLoginRequestBody
AuthenticationContextToTrackLoginRequestBodyMapper::ToTrackIosLoginRequestBody(
    const IIosAuthenticationContext& context, const IClientInfo& clientInfo,
    std::optional<std::string> clientType, std::string clientTime) {
  TrackIOSLoginRequestBody body{
      ToTrackLoginRequestBody(context, clientInfo, std::move(clientType), std::move(clientTime))};
  body.idForVendor = context.IdForVendor;
  return body;
}

TrackWindowsLoginRequestBody
AuthenticationContextToTrackLoginRequestBodyMapper::ToTrackWindowsLoginRequestBody(
    const IWindowsAuthenticationContext& context, const IClientInfo& clientInfo,
    std::optional<std::string> clientType, std::string clientTime) {
  TrackWindowsLoginRequestBody body{
      ToTrackLoginRequestBody(context, clientInfo, std::move(clientType), std::move(clientTime))};
  body.udid = context.Udid;
  return body;
}

engine::Task<> InstallationTrackingServiceApi::TrackLoginAsync(std::string path, std::string json,
                                                               engine::CancellationToken token) {
  auto request = net::MakeRequest(net::HttpMethod::Post, CompleteUrl(path));
  request->WithJsonContent(json);
  const auto response = co_await HttpService()->GetStringResponseAsync(request, token);
  ValidateResponse(response, "TrackLogin");
}

engine::Task<> InstallationTrackingServiceApi::TrackIosLoginAsync(TrackIOSLoginRequestBody body,
                                                                  engine::CancellationToken token) {
  return TrackLoginAsync(std::string(kTrackPath) + "ios", DtoFormatter().Serialize(body), token);
}
engine::Task<> InstallationTrackingServiceApi::TrackAndroidLoginAsync(
    TrackAndroidLoginRequestBody body, engine::CancellationToken token) {
  return TrackLoginAsync(std::string(kTrackPath) + "android", DtoFormatter().Serialize(body),
                         token);
}
engine::Task<> InstallationTrackingServiceApi::TrackWindowsLoginAsync(
    TrackWindowsLoginRequestBody body, engine::CancellationToken token) {
  return TrackLoginAsync(std::string(kTrackPath) + "windows", DtoFormatter().Serialize(body),
                         token);
}
engine::Task<> InstallationTrackingServiceApi::TrackWebLoginAsync(TrackWebLoginRequestBody body,
                                                                  engine::CancellationToken token) {
  return TrackLoginAsync(std::string(kTrackPath) + "web", DtoFormatter().Serialize(body), token);
}

namespace {
using Mapper = AuthenticationContextToTrackLoginRequestBodyMapper;

/// Each platform's body and the call that reports it.
template <class Context>
struct TrackPlatform;
template <>
struct TrackPlatform<IAndroidAuthenticationContext> {
  static constexpr auto Body = &Mapper::ToTrackAndroidLoginRequestBody;
  static constexpr auto Send = &IInstallationTrackingService::TrackAndroidLoginAsync;
};
template <>
struct TrackPlatform<IIosAuthenticationContext> {
  static constexpr auto Body = &Mapper::ToTrackIosLoginRequestBody;
  static constexpr auto Send = &IInstallationTrackingService::TrackIosLoginAsync;
};
template <>
struct TrackPlatform<IWindowsAuthenticationContext> {
  static constexpr auto Body = &Mapper::ToTrackWindowsLoginRequestBody;
  static constexpr auto Send = &IInstallationTrackingService::TrackWindowsLoginAsync;
};
}  // namespace

template <class Context>
engine::Task<> TrackPlatformLogin<Context>::TrackLoginAsync(engine::CancellationToken token) {
  const std::shared_ptr<Context> context =
      co_await _authenticationContextProvider->GetAuthenticationContextAsync();
  const std::optional<std::string> clientType =
      _authorizationContextProvider->GetAuthorizationContext()->ClientType();
  const std::string clientTime = _timeZoneFormatter->GetLocalTimeWithOffset();
  using Platform = TrackPlatform<Context>;
  co_await ((*_service).*Platform::Send)(
      Platform::Body(*context, *_clientInfo, clientType, clientTime), token);
}

template class TrackPlatformLogin<IAndroidAuthenticationContext>;
template class TrackPlatformLogin<IIosAuthenticationContext>;
template class TrackPlatformLogin<IWindowsAuthenticationContext>;

TrackWebLogin::TrackWebLogin(
    std::shared_ptr<IInstallationTrackingService> service,
    std::shared_ptr<const IClientInfo> clientInfo,
    std::shared_ptr<IAuthorizationContextProvider> authorizationContextProvider)
    : _service(std::move(service)),
      _clientInfo(std::move(clientInfo)),
      _authorizationContextProvider(std::move(authorizationContextProvider)) {}

engine::Task<> TrackWebLogin::TrackLoginAsync(engine::CancellationToken token) {
  TrackWebLoginRequestBody body;
  if (const std::optional<DeepLink> link = _clientInfo->Link()) {
    body.link = link->Url;
    body.linkType = link->Type;
  }
  body.clientType = _authorizationContextProvider->GetAuthorizationContext()->ClientType();
  return _service->TrackWebLoginAsync(std::move(body), token);
}

std::string TrackBodyJson(const TrackAndroidLoginRequestBody& body) {
  return engine::json::ToText(body);
}
std::string TrackBodyJson(const TrackWebLoginRequestBody& body) {
  return engine::json::ToText(body);
}

}  // namespace accounts
