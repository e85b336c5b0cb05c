#pragma once

#include <memory>
#include <string>

#include "accounts/social/registration_api_base.h"
#include "net/http/retry.h"

namespace accounts {

// The Facebook registration service's own errors; the shared ones are net's.
namespace facebook {
TW_ACCOUNT_EXCEPTION(ConnectedWithDifferentFacebookAccountException, net::UserServiceApiException)
TW_ACCOUNT_EXCEPTION(CredentialAlreadyLinkedException, net::UserServiceApiException)
TW_ACCOUNT_EXCEPTION(FacebookApiErrorException, net::UserServiceApiException)
TW_ACCOUNT_EXCEPTION(FacebookInvalidAuthenticationException, net::UserServiceApiException)
TW_ACCOUNT_EXCEPTION(FailedToParseTokenException, net::UserServiceApiException)
TW_ACCOUNT_EXCEPTION(MissingFacebookPermissionException, net::UserServiceApiException)
TW_ACCOUNT_EXCEPTION(RetryableFacebookErrorException, net::UserServiceApiException)
TW_ACCOUNT_EXCEPTION(UserDataInconsistencyException, net::UserServiceApiException)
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

class FacebookUserRegistrationServiceApi final : public CredentialRegistrationApiBase,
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
};

/// The application segment of the Facebook paths, read on every call.
struct FacebookRegistrationModuleConfig {
  std::string ApplicationName;
};

using FacebookAccessTokenRegistrationStrategy =
    NamedRegistrationStrategy<IFacebookUserRegistrationService, FacebookRegistrationModuleConfig,
                              &IFacebookUserRegistrationService::RegisterWithAccessTokenAsync>;
using FacebookSignedRequestRegistrationStrategy =
    NamedRegistrationStrategy<IFacebookUserRegistrationService, FacebookRegistrationModuleConfig,
                              &IFacebookUserRegistrationService::RegisterWithSignedRequestAsync>;
using FacebookLimitedLoginTokenRegistrationStrategy = NamedRegistrationStrategy<
    IFacebookUserRegistrationService, FacebookRegistrationModuleConfig,
    &IFacebookUserRegistrationService::RegisterWithLimitedLoginTokenAsync>;
using FacebookAccessTokenConnectStrategy =
    NamedConnectStrategy<IFacebookUserRegistrationService, FacebookRegistrationModuleConfig,
                         &IFacebookUserRegistrationService::ConnectWithAccessTokenAsync,
                         &IFacebookUserRegistrationService::EvaluateConnectWithAccessTokenAsync>;
using FacebookSignedRequestConnectStrategy =
    NamedConnectStrategy<IFacebookUserRegistrationService, FacebookRegistrationModuleConfig,
                         &IFacebookUserRegistrationService::ConnectWithSignedRequestAsync,
                         &IFacebookUserRegistrationService::EvaluateConnectWithSignedRequestAsync>;
using FacebookLimitedLoginTokenConnectStrategy = NamedConnectStrategy<
    IFacebookUserRegistrationService, FacebookRegistrationModuleConfig,
    &IFacebookUserRegistrationService::ConnectWithLimitedLoginTokenAsync,
    &IFacebookUserRegistrationService::EvaluateConnectWithLimitedLoginTokenAsync>;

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
