#pragma once

#include <functional>
#include <map>
#include <memory>
#include <typeindex>

#include "accounts/authorization_context.h"
#include "accounts/login_contracts.h"
#include "accounts/login_service.h"
#include "engine/owner.h"
#include "net/support/string_extensions.h"

namespace accounts {

/// Logs in over a registration; most logins renew the stored session from its refresh token.
class DefaultLoginFlow final : public ILoginFlow, public engine::Owner {
 public:
  DefaultLoginFlow(std::shared_ptr<IRefreshLastSessionStrategy> refreshStrategy,
                   std::shared_ptr<ILoginOverRegistrationStrategy> loginOverRegistrationStrategy,
                   std::shared_ptr<ITrackLoginStrategy> trackLoginStrategy,
                   std::shared_ptr<IAuthorizationContextProvider> contextProvider,
                   std::shared_ptr<IInstallationTrackingObserver> trackingObserver,
                   std::shared_ptr<net::ILogger> logger);

  /// A valid session of the same authenticator is kept; else a refresh, else a full login.
  engine::Task<bool> LoginAsync(AuthenticatorPtr authenticator,
                                engine::CancellationToken token) override;
  /// Renews the stored session; LoginFailedException when it cannot.
  engine::Task<> ReloginAsync(engine::CancellationToken token) override;

 private:
  struct LoginResult {
    bool SessionCreated = false;
    bool FirstRegistration = false;
  };
  engine::Task<LoginResult> Login(AuthenticatorPtr authenticator, engine::CancellationToken token);
  /// Runs beside the login; its outcome reaches only the observer.
  engine::Task<> TrackInstallation();

  std::shared_ptr<IRefreshLastSessionStrategy> _refreshStrategy;
  std::shared_ptr<ILoginOverRegistrationStrategy> _loginOverRegistrationStrategy;
  std::shared_ptr<ITrackLoginStrategy> _trackLoginStrategy;
  std::shared_ptr<IAuthorizationContextProvider> _contextProvider;
  std::shared_ptr<IInstallationTrackingObserver> _trackingObserver;
  std::shared_ptr<net::ILogger> _logger;
};

class RefreshLastSessionStrategy final : public IRefreshLastSessionStrategy, public engine::Owner {
 public:
  RefreshLastSessionStrategy(std::shared_ptr<ILoginService> loginService,
                             std::shared_ptr<const IClientInfo> clientInfo,
                             std::shared_ptr<net::ILogger> logger,
                             std::shared_ptr<const net::ITimeZoneFormatter> timeZoneFormatter,
                             std::shared_ptr<IAuthorizationContextProvider> contextProvider);
  engine::Task<> RefreshAsync(AuthenticatorPtr authenticator,
                              engine::CancellationToken token) override;
  engine::Task<> RefreshAsync(engine::CancellationToken token) override;

 private:
  std::shared_ptr<ILoginService> _loginService;
  std::shared_ptr<const IClientInfo> _clientInfo;
  std::shared_ptr<net::ILogger> _logger;
  std::shared_ptr<const net::ITimeZoneFormatter> _timeZoneFormatter;
  std::shared_ptr<IAuthorizationContextProvider> _contextProvider;
};

class LoginOverRegistrationStrategy final : public ILoginOverRegistrationStrategy,
                                            public engine::Owner {
 public:
  LoginOverRegistrationStrategy(std::shared_ptr<ILoginService> loginService,
                                std::shared_ptr<IRegistrationFacade> registrationFacade,
                                std::shared_ptr<const IClientInfo> clientInfo,
                                std::shared_ptr<const net::ITimeZoneFormatter> timeZoneFormatter,
                                std::shared_ptr<IAuthorizationContextProvider> contextProvider);
  engine::Task<bool> LoginAsync(AuthenticatorPtr authenticator,
                                engine::CancellationToken token) override;

 private:
  std::shared_ptr<ILoginService> _loginService;
  std::shared_ptr<IRegistrationFacade> _registrationFacade;
  std::shared_ptr<const IClientInfo> _clientInfo;
  std::shared_ptr<const net::ITimeZoneFormatter> _timeZoneFormatter;
  std::shared_ptr<IAuthorizationContextProvider> _contextProvider;
};

/// The client description of a login or refresh for `clientType`.
ClientInformationRequestParameters MakeClientInformation(const IClientInfo& clientInfo,
                                                         const net::ITimeZoneFormatter& timeZone,
                                                         std::optional<std::string> clientType);

/// The strategies of each credential kind, looked up by the authenticator's exact kind.
class RegistrationFacade final : public IRegistrationFacade {
 public:
  using IRegistrationFacade::SetConnectStrategy;
  using IRegistrationFacade::SetDeleteAccountStrategy;
  using IRegistrationFacade::SetRegistrationStrategy;
  void SetRegistrationStrategy(const std::type_info& kind,
                               std::shared_ptr<IRegistrationStrategy> strategy) override;
  void SetConnectStrategy(const std::type_info& kind,
                          std::shared_ptr<IConnectStrategy> strategy) override;
  void SetDeleteAccountStrategy(const std::type_info& kind,
                                std::shared_ptr<IDeleteAccountStrategy> strategy) override;
  engine::Task<RegistrationResult> RegisterAsync(AuthenticatorPtr authenticator,
                                                 engine::CancellationToken token) override;
  engine::Task<> ConnectAsync(AuthenticatorPtr authenticator,
                              engine::CancellationToken token) override;
  engine::Task<ConnectEvaluationResult> EvaluateConnectAsync(
      AuthenticatorPtr authenticator, engine::CancellationToken token) override;
  engine::Task<> DeleteAccountAsync(AuthenticatorPtr authenticator,
                                    engine::CancellationToken token) override;

 private:
  std::map<std::type_index, std::shared_ptr<IRegistrationStrategy>> _registration;
  std::map<std::type_index, std::shared_ptr<IConnectStrategy>> _connect;
  std::map<std::type_index, std::shared_ptr<IDeleteAccountStrategy>> _delete;
};

/// Hands the tracking outcome to two handlers; the success handler is optional.
class DefaultInstallationTrackingObserver final : public IInstallationTrackingObserver {
 public:
  DefaultInstallationTrackingObserver(std::function<void(std::exception_ptr)> errorHandler,
                                      std::function<void()> successHandler = {});
  void OnSuccess() override;
  void OnException(std::exception_ptr error) override;

 private:
  std::function<void(std::exception_ptr)> _errorHandler;
  std::function<void()> _successHandler;
};

/// The switches of the social network's limited login, set from the pre-login feature switches.
/// The limited login is never used.
struct LimitedLoginManager {
  static inline bool LimitedSwitchEnabled = false;
  static inline bool IDFAEnabled = false;
  static constexpr const char* IDFA_SWITCH_KEY = "IdfaPopupEnabled";
  static constexpr const char* IDFA_VERSION_KEY = "IdfaPopupVersion";
  static constexpr const char* LIMITED_SWITCH_KEY = "FBLimitedLoginEnabled";
  static constexpr const char* LIMITED_VERSION_KEY = "FBLimitedLoginVersion";
  static constexpr const char* PRELOGIN_CONFIG = "PreloginFeatureSwitches";
  static bool IsLimited() { return false; }
};

}  // namespace accounts
