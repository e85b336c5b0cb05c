#pragma once

#include <memory>
#include <optional>
#include <string>

#include "accounts/authentication_context.h"
#include "accounts/authorization_context.h"
#include "accounts/login_contracts.h"
#include "net/api/user_service_api_base.h"
#include "net/support/string_extensions.h"

namespace accounts {

/// What each login report carries; a missing text is written as null.
struct TrackLoginRequestBody {
  std::optional<std::string> idForAdvertiser, link, linkType, clientType, guid,
      deviceManufacturerName, deviceModelName, deviceName, osVersion, osName, carrier, appsflyerId,
      ouid, clientTime;
  std::optional<bool> wifi;
};
struct TrackAndroidLoginRequestBody : TrackLoginRequestBody {
  std::optional<std::string> androidId, imei, serialNumber;
};
struct TrackIOSLoginRequestBody : TrackLoginRequestBody {
  std::optional<std::string> idForVendor;
};
struct TrackWindowsLoginRequestBody : TrackLoginRequestBody {
  std::optional<std::string> udid;
};
struct TrackWebLoginRequestBody : TrackLoginRequestBody {};

struct AuthenticationContextToTrackLoginRequestBodyMapper {
  static TrackLoginRequestBody ToTrackLoginRequestBody(const IAuthenticationContext& context,
                                                       const IClientInfo& clientInfo,
                                                       std::optional<std::string> clientType,
                                                       std::string clientTime);
  static TrackAndroidLoginRequestBody ToTrackAndroidLoginRequestBody(
      const IAndroidAuthenticationContext& context, const IClientInfo& clientInfo,
      std::optional<std::string> clientType, std::string clientTime);
  static TrackIOSLoginRequestBody ToTrackIosLoginRequestBody(
      const IIosAuthenticationContext& context, const IClientInfo& clientInfo,
      std::optional<std::string> clientType, std::string clientTime);
  static TrackWindowsLoginRequestBody ToTrackWindowsLoginRequestBody(
      const IWindowsAuthenticationContext& context, const IClientInfo& clientInfo,
      std::optional<std::string> clientType, std::string clientTime);
};

class IInstallationTrackingService {
 public:
  virtual ~IInstallationTrackingService() = default;
  virtual engine::Task<> TrackIosLoginAsync(TrackIOSLoginRequestBody body,
                                            engine::CancellationToken token) = 0;
  virtual engine::Task<> TrackAndroidLoginAsync(TrackAndroidLoginRequestBody body,
                                                engine::CancellationToken token) = 0;
  virtual engine::Task<> TrackWindowsLoginAsync(TrackWindowsLoginRequestBody body,
                                                engine::CancellationToken token) = 0;
  virtual engine::Task<> TrackWebLoginAsync(TrackWebLoginRequestBody body,
                                            engine::CancellationToken token) = 0;
};

/// The login-tracking service, over the authorised HTTP service.
class InstallationTrackingServiceApi final : public net::UserServiceApiBase,
                                             public IInstallationTrackingService {
 public:
  using UserServiceApiBase::UserServiceApiBase;
  engine::Task<> TrackIosLoginAsync(TrackIOSLoginRequestBody body,
                                    engine::CancellationToken token) override;
  engine::Task<> TrackAndroidLoginAsync(TrackAndroidLoginRequestBody body,
                                        engine::CancellationToken token) override;
  engine::Task<> TrackWindowsLoginAsync(TrackWindowsLoginRequestBody body,
                                        engine::CancellationToken token) override;
  engine::Task<> TrackWebLoginAsync(TrackWebLoginRequestBody body,
                                    engine::CancellationToken token) override;

 private:
  engine::Task<> TrackLoginAsync(std::string path, std::string json,
                                 engine::CancellationToken token);
};

/// Reports a login with the platform's device description.
template <class Context>
class TrackPlatformLogin final : public ITrackLoginStrategy, public engine::Owner {
 public:
  TrackPlatformLogin(
      std::shared_ptr<IInstallationTrackingService> service,
      std::shared_ptr<const IClientInfo> clientInfo,
      std::shared_ptr<IAuthorizationContextProvider> authorizationContextProvider,
      std::shared_ptr<IAuthenticationContextProvider<Context>> authenticationContextProvider,
      std::shared_ptr<const net::ITimeZoneFormatter> timeZoneFormatter)
      : _service(std::move(service)),
        _clientInfo(std::move(clientInfo)),
        _authorizationContextProvider(std::move(authorizationContextProvider)),
        _authenticationContextProvider(std::move(authenticationContextProvider)),
        _timeZoneFormatter(std::move(timeZoneFormatter)) {}
  engine::Task<> TrackLoginAsync(engine::CancellationToken token) override;

 private:
  std::shared_ptr<IInstallationTrackingService> _service;
  std::shared_ptr<const IClientInfo> _clientInfo;
  std::shared_ptr<IAuthorizationContextProvider> _authorizationContextProvider;
  std::shared_ptr<IAuthenticationContextProvider<Context>> _authenticationContextProvider;
  std::shared_ptr<const net::ITimeZoneFormatter> _timeZoneFormatter;
};

using TrackAndroidLogin = TrackPlatformLogin<IAndroidAuthenticationContext>;
using TrackIosLogin = TrackPlatformLogin<IIosAuthenticationContext>;
using TrackWindowsLogin = TrackPlatformLogin<IWindowsAuthenticationContext>;

/// Reports only the link and the client type.
class TrackWebLogin final : public ITrackLoginStrategy {
 public:
  TrackWebLogin(std::shared_ptr<IInstallationTrackingService> service,
                std::shared_ptr<const IClientInfo> clientInfo,
                std::shared_ptr<IAuthorizationContextProvider> authorizationContextProvider);
  engine::Task<> TrackLoginAsync(engine::CancellationToken token) override;

 private:
  std::shared_ptr<IInstallationTrackingService> _service;
  std::shared_ptr<const IClientInfo> _clientInfo;
  std::shared_ptr<IAuthorizationContextProvider> _authorizationContextProvider;
};

/// The JSON text of a body, for tests of its form.
std::string TrackBodyJson(const TrackAndroidLoginRequestBody& body);
std::string TrackBodyJson(const TrackWebLoginRequestBody& body);

}  // namespace accounts
