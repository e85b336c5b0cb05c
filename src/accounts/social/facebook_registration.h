#pragma once

#include <memory>
#include <string>

#include "accounts/login_contracts.h"
#include "accounts/registration_service.h"
#include "engine/owner.h"
#include "net/api/user_service_api_base.h"
#include "net/http/retry.h"

namespace accounts {

// The Facebook registration service's own errors; the shared ones are net's.
namespace facebook {
#define TW_FACEBOOK_EXCEPTION(Name)                              \
  class Name : public net::UserServiceApiException {             \
   public:                                                       \
    using net::UserServiceApiException::UserServiceApiException; \
  };
TW_FACEBOOK_EXCEPTION(ConnectedWithDifferentFacebookAccountException)
TW_FACEBOOK_EXCEPTION(CredentialAlreadyLinkedException)
TW_FACEBOOK_EXCEPTION(FacebookApiErrorException)
TW_FACEBOOK_EXCEPTION(FacebookInvalidAuthenticationException)
TW_FACEBOOK_EXCEPTION(FailedToParseTokenException)
TW_FACEBOOK_EXCEPTION(MissingFacebookPermissionException)
TW_FACEBOOK_EXCEPTION(RetryableFacebookErrorException)
TW_FACEBOOK_EXCEPTION(UserDataInconsistencyException)
#undef TW_FACEBOOK_EXCEPTION
}  // namespace facebook

/// Turns a Facebook credential (access token, signed request or limited-login token) into a
/// server account, links it to the signed-in one, or asks whether such a link can be made.
/// Registration goes without a session; connect and evaluation carry the player's.
class IFacebookUserRegistrationService {
 public:
  virtual ~IFacebookUserRegistrationService() = default;
  virtual engine::Task<RegistrationResponse> RegisterWithAccessTokenAsync(
      std::string applicationName, std::string credential, engine::CancellationToken token) = 0;
  virtual engine::Task<RegistrationResponse> RegisterWithSignedRequestAsync(
      std::string applicationName, std::string credential, engine::CancellationToken token) = 0;
  virtual engine::Task<RegistrationResponse> RegisterWithLimitedLoginTokenAsync(
      std::string applicationName, std::string credential, engine::CancellationToken token) = 0;
  virtual engine::Task<> ConnectWithAccessTokenAsync(std::string applicationName,
                                                     std::string credential,
                                                     engine::CancellationToken token) = 0;
  virtual engine::Task<> ConnectWithSignedRequestAsync(std::string applicationName,
                                                       std::string credential,
                                                       engine::CancellationToken token) = 0;
  virtual engine::Task<> ConnectWithLimitedLoginTokenAsync(std::string applicationName,
                                                           std::string credential,
                                                           engine::CancellationToken token) = 0;
  virtual engine::Task<ConnectEvaluationResponse> EvaluateConnectWithAccessTokenAsync(
      std::string applicationName, std::string credential, engine::CancellationToken token) = 0;
  virtual engine::Task<ConnectEvaluationResponse> EvaluateConnectWithSignedRequestAsync(
      std::string applicationName, std::string credential, engine::CancellationToken token) = 0;
  virtual engine::Task<ConnectEvaluationResponse> EvaluateConnectWithLimitedLoginTokenAsync(
      std::string applicationName, std::string credential, engine::CancellationToken token) = 0;
};

/// The three forms differ only in the path's last segment and the member that carries the
/// credential.
enum class FacebookCredentialForm { AccessToken, SignedRequest, LimitedLogin };

class FacebookUserRegistrationServiceApi final : public net::UserServiceApiBase,
                                                 public IFacebookUserRegistrationService {
 public:
  static constexpr const char* ServiceName = "facebook-user-registration-service";
  FacebookUserRegistrationServiceApi(std::string baseUrl, net::HttpServicePtr authorizedHttpService,
                                     net::HttpServicePtr unauthorizedHttpService,
                                     std::shared_ptr<const net::IDtoFormatter> dtoFormatter);

  engine::Task<RegistrationResponse> RegisterWithAccessTokenAsync(
      std::string applicationName, std::string credential,
      engine::CancellationToken token) override;
  engine::Task<RegistrationResponse> RegisterWithSignedRequestAsync(
      std::string applicationName, std::string credential,
      engine::CancellationToken token) override;
  engine::Task<RegistrationResponse> RegisterWithLimitedLoginTokenAsync(
      std::string applicationName, std::string credential,
      engine::CancellationToken token) override;
  engine::Task<> ConnectWithAccessTokenAsync(std::string applicationName, std::string credential,
                                             engine::CancellationToken token) override;
  engine::Task<> ConnectWithSignedRequestAsync(std::string applicationName, std::string credential,
                                               engine::CancellationToken token) override;
  engine::Task<> ConnectWithLimitedLoginTokenAsync(std::string applicationName,
                                                   std::string credential,
                                                   engine::CancellationToken token) override;
  engine::Task<ConnectEvaluationResponse> EvaluateConnectWithAccessTokenAsync(
      std::string applicationName, std::string credential,
      engine::CancellationToken token) override;
  engine::Task<ConnectEvaluationResponse> EvaluateConnectWithSignedRequestAsync(
      std::string applicationName, std::string credential,
      engine::CancellationToken token) override;
  engine::Task<ConnectEvaluationResponse> EvaluateConnectWithLimitedLoginTokenAsync(
      std::string applicationName, std::string credential,
      engine::CancellationToken token) override;

 protected:
  [[noreturn]] void ThrowUserServiceApiException(
      const std::string& methodName, const std::string& errorCode,
      const std::string& errorDescription, const std::string& incidentId,
      const std::shared_ptr<const net::HttpResponse>& response) const override;

 private:
  engine::Task<RegistrationResponse> Register(FacebookCredentialForm form,
                                              std::string applicationName, std::string credential,
                                              std::string methodName,
                                              engine::CancellationToken token);
  engine::Task<> Connect(FacebookCredentialForm form, std::string applicationName,
                         std::string credential, std::string methodName,
                         engine::CancellationToken token);
  engine::Task<ConnectEvaluationResponse> Evaluate(FacebookCredentialForm form,
                                                   std::string applicationName,
                                                   std::string credential, std::string methodName,
                                                   engine::CancellationToken token);
  engine::Task<net::HttpStringResponsePtr> Send(net::HttpRequestPtr request,
                                                net::HttpServicePtr service,
                                                engine::CancellationToken token);

  net::HttpServicePtr _unauthorizedHttpService;
};

/// The application segment of the Facebook paths, read on every call.
struct FacebookRegistrationModuleConfig {
  std::string ApplicationName;
};

/// Registration and connect of one credential form: thin adapters over the client.
template <FacebookCredentialForm Form>
class FacebookRegistrationStrategy final : public IRegistrationStrategy, public engine::Owner {
 public:
  FacebookRegistrationStrategy(std::shared_ptr<IFacebookUserRegistrationService> service,
                               std::shared_ptr<const FacebookRegistrationModuleConfig> config)
      : _service(std::move(service)), _config(std::move(config)) {}
  engine::Task<RegistrationResult> RegisterAsync(AuthenticatorPtr authenticator,
                                                 engine::CancellationToken token) override;

 private:
  std::shared_ptr<IFacebookUserRegistrationService> _service;
  std::shared_ptr<const FacebookRegistrationModuleConfig> _config;
};

template <FacebookCredentialForm Form>
class FacebookConnectStrategy final : public IConnectStrategy, public engine::Owner {
 public:
  FacebookConnectStrategy(std::shared_ptr<IFacebookUserRegistrationService> service,
                          std::shared_ptr<const FacebookRegistrationModuleConfig> config)
      : _service(std::move(service)), _config(std::move(config)) {}
  engine::Task<> ConnectAsync(AuthenticatorPtr authenticator,
                              engine::CancellationToken token) override;
  engine::Task<ConnectEvaluationResult> EvaluateConnectAsync(
      AuthenticatorPtr authenticator, engine::CancellationToken token) override;

 private:
  std::shared_ptr<IFacebookUserRegistrationService> _service;
  std::shared_ptr<const FacebookRegistrationModuleConfig> _config;
};

using FacebookAccessTokenRegistrationStrategy =
    FacebookRegistrationStrategy<FacebookCredentialForm::AccessToken>;
using FacebookSignedRequestRegistrationStrategy =
    FacebookRegistrationStrategy<FacebookCredentialForm::SignedRequest>;
using FacebookLimitedLoginTokenRegistrationStrategy =
    FacebookRegistrationStrategy<FacebookCredentialForm::LimitedLogin>;
using FacebookAccessTokenConnectStrategy =
    FacebookConnectStrategy<FacebookCredentialForm::AccessToken>;
using FacebookSignedRequestConnectStrategy =
    FacebookConnectStrategy<FacebookCredentialForm::SignedRequest>;
using FacebookLimitedLoginTokenConnectStrategy =
    FacebookConnectStrategy<FacebookCredentialForm::LimitedLogin>;

/// Repeats an access-token registration that failed with a Facebook API error or a retryable
/// Facebook error, as often as the policy allows (the library's: once, at once).
class FacebookAccessTokenRegistrationStrategyExecutionPolicyDecorator final
    : public IRegistrationStrategy,
      public engine::Owner {
 public:
  FacebookAccessTokenRegistrationStrategyExecutionPolicyDecorator(
      std::shared_ptr<IRegistrationStrategy> decorated,
      std::shared_ptr<const net::IRetryPolicy> policy);
  engine::Task<RegistrationResult> RegisterAsync(AuthenticatorPtr authenticator,
                                                 engine::CancellationToken token) override;

 private:
  std::shared_ptr<IRegistrationStrategy> _decorated;
  std::shared_ptr<net::Retrier> _retrier;
};

}  // namespace accounts
