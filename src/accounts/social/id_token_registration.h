#pragma once

#include <memory>
#include <string>

#include "accounts/login_contracts.h"
#include "accounts/registration_service.h"
#include "engine/owner.h"
#include "net/api/user_service_api_base.h"

// The registrations of identity tokens issued by Apple, Google and the maker's cross-product
// account (TavroConnect). Each turns the token into a login token and links it to the signed-in
// account; the Apple and TavroConnect services can also say whether such a link can be made.

namespace accounts {

// The Apple registration service's own errors.
namespace apple {
#define TW_APPLE_EXCEPTION(Name, Base) \
  class Name : public net::Base {      \
   public:                             \
    using net::Base::Base;             \
  };
TW_APPLE_EXCEPTION(GenericClientBadRequestException, UserServiceApiException)
TW_APPLE_EXCEPTION(LinkingDeletedCredentialException, UserServiceApiException)
TW_APPLE_EXCEPTION(ConnectToItselfException, UserServiceApiException)
TW_APPLE_EXCEPTION(MergeDeletedCredentialException, UserServiceApiException)
TW_APPLE_EXCEPTION(MergeUserIsDisabledException, UserServiceApiException)
TW_APPLE_EXCEPTION(TokenMalformedException, TokenException)
#undef TW_APPLE_EXCEPTION
}  // namespace apple

// The cross-product registration service's own errors.
namespace tavro {
#define TW_TAVRO_EXCEPTION(Name)                                 \
  class Name : public net::UserServiceApiException {             \
   public:                                                       \
    using net::UserServiceApiException::UserServiceApiException; \
  };
TW_TAVRO_EXCEPTION(InvalidClientInputException)
TW_TAVRO_EXCEPTION(MergeLimitReachedException)
TW_TAVRO_EXCEPTION(MultiMergeException)
#undef TW_TAVRO_EXCEPTION
}  // namespace tavro

/// The application segment of a credential's registration paths.
struct AppleRegistrationModuleConfig {
  std::string ApplicationName;
};
struct GoogleRegistrationModuleConfig {
  std::string ApplicationName;
};

class IAppleUserRegistrationService {
 public:
  virtual ~IAppleUserRegistrationService() = default;
  virtual engine::Task<RegistrationResponse> RegisterWithIdTokenAsync(
      std::string applicationName, std::string idToken, engine::CancellationToken token) = 0;
  virtual engine::Task<> ConnectWithIdTokenAsync(std::string applicationName, std::string idToken,
                                                 engine::CancellationToken token) = 0;
  virtual engine::Task<ConnectEvaluationResponse> EvaluateConnectWithIdTokenAsync(
      std::string applicationName, std::string idToken, engine::CancellationToken token) = 0;
};

/// Registration without a session, connect and evaluation with the player's; a missing answer
/// stays the HTTP layer's NoResponseException.
class AppleUserRegistrationServiceApi final : public net::UserServiceApiBase,
                                              public IAppleUserRegistrationService {
 public:
  AppleUserRegistrationServiceApi(std::string baseUrl, net::HttpServicePtr authorizedHttpService,
                                  net::HttpServicePtr unauthorizedHttpService,
                                  std::shared_ptr<const net::IDtoFormatter> dtoFormatter);
  engine::Task<RegistrationResponse> RegisterWithIdTokenAsync(
      std::string applicationName, std::string idToken, engine::CancellationToken token) override;
  engine::Task<> ConnectWithIdTokenAsync(std::string applicationName, std::string idToken,
                                         engine::CancellationToken token) override;
  engine::Task<ConnectEvaluationResponse> EvaluateConnectWithIdTokenAsync(
      std::string applicationName, std::string idToken, engine::CancellationToken token) override;

 protected:
  [[noreturn]] void ThrowUserServiceApiException(
      const std::string& methodName, const std::string& errorCode,
      const std::string& errorDescription, const std::string& incidentId,
      const std::shared_ptr<const net::HttpResponse>& response) const override;

 private:
  net::HttpServicePtr _unauthorizedHttpService;
};

class AppleSignInRegistrationStrategy final : public IRegistrationStrategy, public engine::Owner {
 public:
  AppleSignInRegistrationStrategy(std::shared_ptr<IAppleUserRegistrationService> service,
                                  std::shared_ptr<const AppleRegistrationModuleConfig> config)
      : _service(std::move(service)), _config(std::move(config)) {}
  engine::Task<RegistrationResult> RegisterAsync(AuthenticatorPtr authenticator,
                                                 engine::CancellationToken token) override;

 private:
  std::shared_ptr<IAppleUserRegistrationService> _service;
  std::shared_ptr<const AppleRegistrationModuleConfig> _config;
};

class AppleSignInConnectStrategy final : public IConnectStrategy, public engine::Owner {
 public:
  AppleSignInConnectStrategy(std::shared_ptr<IAppleUserRegistrationService> service,
                             std::shared_ptr<const AppleRegistrationModuleConfig> config)
      : _service(std::move(service)), _config(std::move(config)) {}
  engine::Task<> ConnectAsync(AuthenticatorPtr authenticator,
                              engine::CancellationToken token) override;
  engine::Task<ConnectEvaluationResult> EvaluateConnectAsync(
      AuthenticatorPtr authenticator, engine::CancellationToken token) override;

 private:
  std::shared_ptr<IAppleUserRegistrationService> _service;
  std::shared_ptr<const AppleRegistrationModuleConfig> _config;
};

/// Google has no connect evaluation.
class IGoogleUserRegistrationService {
 public:
  virtual ~IGoogleUserRegistrationService() = default;
  virtual engine::Task<RegistrationResponse> RegisterWithIdTokenAsync(
      std::string applicationName, std::string idToken, engine::CancellationToken token) = 0;
  virtual engine::Task<> ConnectWithIdTokenAsync(std::string applicationName, std::string idToken,
                                                 engine::CancellationToken token) = 0;
};

class GoogleUserRegistrationServiceApi final : public net::UserServiceApiBase,
                                               public IGoogleUserRegistrationService {
 public:
  GoogleUserRegistrationServiceApi(std::string baseUrl, net::HttpServicePtr authorizedHttpService,
                                   net::HttpServicePtr unauthorizedHttpService,
                                   std::shared_ptr<const net::IDtoFormatter> dtoFormatter);
  engine::Task<RegistrationResponse> RegisterWithIdTokenAsync(
      std::string applicationName, std::string idToken, engine::CancellationToken token) override;
  engine::Task<> ConnectWithIdTokenAsync(std::string applicationName, std::string idToken,
                                         engine::CancellationToken token) override;

 protected:
  [[noreturn]] void ThrowUserServiceApiException(
      const std::string& methodName, const std::string& errorCode,
      const std::string& errorDescription, const std::string& incidentId,
      const std::shared_ptr<const net::HttpResponse>& response) const override;

 private:
  net::HttpServicePtr _unauthorizedHttpService;
};

class GoogleSignInRegistrationStrategy final : public IRegistrationStrategy, public engine::Owner {
 public:
  GoogleSignInRegistrationStrategy(std::shared_ptr<IGoogleUserRegistrationService> service,
                                   std::shared_ptr<const GoogleRegistrationModuleConfig> config)
      : _service(std::move(service)), _config(std::move(config)) {}
  engine::Task<RegistrationResult> RegisterAsync(AuthenticatorPtr authenticator,
                                                 engine::CancellationToken token) override;

 private:
  std::shared_ptr<IGoogleUserRegistrationService> _service;
  std::shared_ptr<const GoogleRegistrationModuleConfig> _config;
};

class GoogleSignInConnectStrategy final : public IConnectStrategy, public engine::Owner {
 public:
  GoogleSignInConnectStrategy(std::shared_ptr<IGoogleUserRegistrationService> service,
                              std::shared_ptr<const GoogleRegistrationModuleConfig> config)
      : _service(std::move(service)), _config(std::move(config)) {}
  engine::Task<> ConnectAsync(AuthenticatorPtr authenticator,
                              engine::CancellationToken token) override;
  /// Throws NotSupportedError at once: there is no evaluation for Google.
  engine::Task<ConnectEvaluationResult> EvaluateConnectAsync(
      AuthenticatorPtr authenticator, engine::CancellationToken token) override;

 private:
  std::shared_ptr<IGoogleUserRegistrationService> _service;
  std::shared_ptr<const GoogleRegistrationModuleConfig> _config;
};

class ITavroUserRegistrationService {
 public:
  virtual ~ITavroUserRegistrationService() = default;
  virtual engine::Task<RegistrationResponse> RegisterAsync(std::string accessToken,
                                                           engine::CancellationToken token) = 0;
  virtual engine::Task<> ConnectAsync(std::string accessToken, engine::CancellationToken token) = 0;
  virtual engine::Task<ConnectEvaluationResponse> EvaluateConnectAsync(
      std::string accessToken, engine::CancellationToken token) = 0;
};

/// Paths without an application name; a missing answer becomes NoApiResponseException.
class TavroUserRegistrationServiceApi final : public net::UserServiceApiBase,
                                              public ITavroUserRegistrationService {
 public:
  TavroUserRegistrationServiceApi(std::string baseUrl, net::HttpServicePtr authorizedHttpService,
                                  net::HttpServicePtr unauthorizedHttpService,
                                  std::shared_ptr<const net::IDtoFormatter> dtoFormatter);
  engine::Task<RegistrationResponse> RegisterAsync(std::string accessToken,
                                                   engine::CancellationToken token) override;
  engine::Task<> ConnectAsync(std::string accessToken, engine::CancellationToken token) override;
  engine::Task<ConnectEvaluationResponse> EvaluateConnectAsync(
      std::string accessToken, engine::CancellationToken token) override;

 protected:
  [[noreturn]] void ThrowUserServiceApiException(
      const std::string& methodName, const std::string& errorCode,
      const std::string& errorDescription, const std::string& incidentId,
      const std::shared_ptr<const net::HttpResponse>& response) const override;

 private:
  engine::Task<net::HttpStringResponsePtr> Send(net::HttpRequestPtr request,
                                                net::HttpServicePtr service,
                                                engine::CancellationToken token);
  net::HttpServicePtr _unauthorizedHttpService;
};

class TavroConnectRegistrationStrategy final : public IRegistrationStrategy, public engine::Owner {
 public:
  explicit TavroConnectRegistrationStrategy(std::shared_ptr<ITavroUserRegistrationService> service)
      : httpClient(std::move(service)) {}
  engine::Task<RegistrationResult> RegisterAsync(AuthenticatorPtr authenticator,
                                                 engine::CancellationToken token) override;

 private:
  std::shared_ptr<ITavroUserRegistrationService> httpClient;
};

class TavroConnectConnectStrategy final : public IConnectStrategy, public engine::Owner {
 public:
  explicit TavroConnectConnectStrategy(std::shared_ptr<ITavroUserRegistrationService> service)
      : registrationService(std::move(service)) {}
  engine::Task<> ConnectAsync(AuthenticatorPtr authenticator,
                              engine::CancellationToken token) override;
  engine::Task<ConnectEvaluationResult> EvaluateConnectAsync(
      AuthenticatorPtr authenticator, engine::CancellationToken token) override;

 private:
  std::shared_ptr<ITavroUserRegistrationService> registrationService;
};

}  // namespace accounts
