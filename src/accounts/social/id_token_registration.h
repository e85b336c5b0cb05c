/*
 * Gives Apple, Google and TavroConnect credentials the same three layers: a service interface that
 * takes plain strings, an HTTP client that implements it on CredentialRegistrationApiBase, and
 * strategies that turn an authenticator into a call on the interface. Control runs from strategy
 * to interface to client, and the answer comes back as a registration or evaluation result. Apple
 * and Google calls carry an application name, which their strategies take from a shared
 * configuration object; TavroConnect calls carry the token alone. The strategies share ownership
 * of their service, so a client lives at least as long as a strategy that uses it.
 */
#pragma once

#include <memory>
#include <string>

#include "accounts/social/registration_api_base.h"

// The registrations of identity tokens issued by Apple, Google and the maker's cross-product
// account (TavroConnect). Each turns the token into a login token and links it to the signed-in
// account; the Apple and TavroConnect services can also say whether such a link can be made.

namespace accounts {

// The Apple registration service's own errors.
namespace apple {
// The namespace keeps these names apart, so another credential's service can declare an exception
// of the same name without a clash.
TW_ACCOUNT_EXCEPTION(GenericClientBadRequestException, net::UserServiceApiException)
TW_ACCOUNT_EXCEPTION(LinkingDeletedCredentialException, net::UserServiceApiException)
TW_ACCOUNT_EXCEPTION(ConnectToItselfException, net::UserServiceApiException)
TW_ACCOUNT_EXCEPTION(MergeDeletedCredentialException, net::UserServiceApiException)
TW_ACCOUNT_EXCEPTION(MergeUserIsDisabledException, net::UserServiceApiException)
TW_ACCOUNT_EXCEPTION(TokenMalformedException, net::TokenException)
}  // namespace apple

// The cross-product registration service's own errors.
namespace tavro {
TW_ACCOUNT_EXCEPTION(InvalidClientInputException, net::UserServiceApiException)
TW_ACCOUNT_EXCEPTION(MergeLimitReachedException, net::UserServiceApiException)
TW_ACCOUNT_EXCEPTION(MultiMergeException, net::UserServiceApiException)
}  // namespace tavro

/// The application segment of a credential's registration paths.
struct AppleRegistrationModuleConfig {
  // Held behind a pointer to const that both Apple strategies share, so registration and connect
  // work with the same name.
  std::string ApplicationName;
};
// A type of its own although its content matches the Apple one: the container registers
// configurations by type, and with one shared type the two modules could not each have their own
// name.
struct GoogleRegistrationModuleConfig {
  std::string ApplicationName;
};

// The strategy aliases below take pointers to these member functions as template arguments, so a
// changed parameter list must still fit the call in NamedRegistrationStrategy and
// NamedConnectStrategy: application name, credential, cancellation token. The first two are both
// strings, so swapping them would still compile.
class IAppleUserRegistrationService {
 public:
  virtual ~IAppleUserRegistrationService() = default;
  virtual engine::Task<RegistrationResponse> RegisterWithIdTokenAsync(
      std::string applicationName, std::string idToken, engine::CancellationToken token) = 0;
  // The strings are taken by value for a reason: NamedConnectStrategy::ConnectAsync returns this
  // task without awaiting it, so its temporary credential text is gone once it returns. A
  // reference kept in a suspended coroutine would dangle.
  virtual engine::Task<> ConnectWithIdTokenAsync(std::string applicationName, std::string idToken,
                                                 engine::CancellationToken token) = 0;
  // Answers the response as the service sent it; the strategy reduces it to a
  // ConnectEvaluationResult through EvaluationOf.
  virtual engine::Task<ConnectEvaluationResponse> EvaluateConnectWithIdTokenAsync(
      std::string applicationName, std::string idToken, engine::CancellationToken token) = 0;
};

/// Registration without a session, connect and evaluation with the player's; a missing answer
/// stays the HTTP layer's NoResponseException.
class AppleUserRegistrationServiceApi final : public CredentialRegistrationApiBase,
                                              public IAppleUserRegistrationService {
 public:
  // Both HTTP services have the same type, so the compiler does not notice a swap: registrations
  // would then go out with the session and connects without it. MakeClient passes the arguments in
  // this order to all clients, so the constructors must keep it in common.
  AppleUserRegistrationServiceApi(std::string baseUrl, net::HttpServicePtr authorizedHttpService,
                                  net::HttpServicePtr unauthorizedHttpService,
                                  std::shared_ptr<const net::IDtoFormatter> dtoFormatter);
  engine::Task<RegistrationResponse> RegisterWithIdTokenAsync(
      std::string applicationName, std::string idToken, engine::CancellationToken token) override;
  engine::Task<> ConnectWithIdTokenAsync(std::string applicationName, std::string idToken,
                                         engine::CancellationToken token) override;
  engine::Task<ConnectEvaluationResponse> EvaluateConnectWithIdTokenAsync(
      std::string applicationName, std::string idToken, engine::CancellationToken token) override;
};

using AppleSignInRegistrationStrategy =
    NamedRegistrationStrategy<IAppleUserRegistrationService, AppleRegistrationModuleConfig,
                              &IAppleUserRegistrationService::RegisterWithIdTokenAsync>;
using AppleSignInConnectStrategy =
    NamedConnectStrategy<IAppleUserRegistrationService, AppleRegistrationModuleConfig,
                         &IAppleUserRegistrationService::ConnectWithIdTokenAsync,
                         &IAppleUserRegistrationService::EvaluateConnectWithIdTokenAsync>;

/// Google has no connect evaluation.
class IGoogleUserRegistrationService {
 public:
  virtual ~IGoogleUserRegistrationService() = default;
  // Has the parameter list that NamedRegistrationStrategy calls, which is why Google can use that
  // template for registration though not the matching one for connect.
  virtual engine::Task<RegistrationResponse> RegisterWithIdTokenAsync(
      std::string applicationName, std::string idToken, engine::CancellationToken token) = 0;
  virtual engine::Task<> ConnectWithIdTokenAsync(std::string applicationName, std::string idToken,
                                                 engine::CancellationToken token) = 0;
};

class GoogleUserRegistrationServiceApi final : public CredentialRegistrationApiBase,
                                               public IGoogleUserRegistrationService {
 public:
  // Same argument order as the Apple client, the authorised service first, because MakeClient
  // builds both.
  GoogleUserRegistrationServiceApi(std::string baseUrl, net::HttpServicePtr authorizedHttpService,
                                   net::HttpServicePtr unauthorizedHttpService,
                                   std::shared_ptr<const net::IDtoFormatter> dtoFormatter);
  engine::Task<RegistrationResponse> RegisterWithIdTokenAsync(
      std::string applicationName, std::string idToken, engine::CancellationToken token) override;
  engine::Task<> ConnectWithIdTokenAsync(std::string applicationName, std::string idToken,
                                         engine::CancellationToken token) override;
};

using GoogleSignInRegistrationStrategy =
    NamedRegistrationStrategy<IGoogleUserRegistrationService, GoogleRegistrationModuleConfig,
                              &IGoogleUserRegistrationService::RegisterWithIdTokenAsync>;

// Written out instead of using NamedConnectStrategy, because that template needs a pointer to an
// evaluation method and IGoogleUserRegistrationService has none to give.
class GoogleSignInConnectStrategy final : public IConnectStrategy, public engine::Owner {
 public:
  // Takes the service and then the configuration, as the template strategies do, so that
  // LoadNamedCredential can build it in the same way.
  GoogleSignInConnectStrategy(std::shared_ptr<IGoogleUserRegistrationService> service,
                              std::shared_ptr<const GoogleRegistrationModuleConfig> config)
      : _service(std::move(service)), _config(std::move(config)) {}
  engine::Task<> ConnectAsync(AuthenticatorPtr authenticator,
                              engine::CancellationToken token) override;
  /// Throws NotSupportedError at once: there is no evaluation for Google.
  engine::Task<ConnectEvaluationResult> EvaluateConnectAsync(
      AuthenticatorPtr authenticator, engine::CancellationToken token) override;

 private:
  // The same client that the Google registration strategy holds, since LoadNamedCredential hands
  // one pointer to both.
  std::shared_ptr<IGoogleUserRegistrationService> _service;
  std::shared_ptr<const GoogleRegistrationModuleConfig> _config;
};

// No call takes an application name, so the strategies on this interface need no configuration and
// do not fit the Named templates, which read one on each call.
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
class TavroUserRegistrationServiceApi final : public CredentialRegistrationApiBase,
                                              public ITavroUserRegistrationService {
 public:
  // The argument order is again the one that MakeClient uses, with the authorised service before
  // the plain one.
  TavroUserRegistrationServiceApi(std::string baseUrl, net::HttpServicePtr authorizedHttpService,
                                  net::HttpServicePtr unauthorizedHttpService,
                                  std::shared_ptr<const net::IDtoFormatter> dtoFormatter);
  engine::Task<RegistrationResponse> RegisterAsync(std::string accessToken,
                                                   engine::CancellationToken token) override;
  engine::Task<> ConnectAsync(std::string accessToken, engine::CancellationToken token) override;
  engine::Task<ConnectEvaluationResponse> EvaluateConnectAsync(
      std::string accessToken, engine::CancellationToken token) override;
};

// Registered in the facade for TavroConnectAccessToken. It depends on the interface and not on the
// HTTP client, so another implementation can take the client's place.
class TavroConnectRegistrationStrategy final : public IRegistrationStrategy, public engine::Owner {
 public:
  explicit TavroConnectRegistrationStrategy(std::shared_ptr<ITavroUserRegistrationService> service)
      : httpClient(std::move(service)) {}
  engine::Task<RegistrationResult> RegisterAsync(AuthenticatorPtr authenticator,
                                                 engine::CancellationToken token) override;

 private:
  // Despite its name this is the registration service, one level above the HTTP services that the
  // client holds.
  std::shared_ptr<ITavroUserRegistrationService> httpClient;
};

// Supports evaluation as well as connect, unlike the Google strategy, because its service
// interface offers both.
class TavroConnectConnectStrategy final : public IConnectStrategy, public engine::Owner {
 public:
  explicit TavroConnectConnectStrategy(std::shared_ptr<ITavroUserRegistrationService> service)
      : registrationService(std::move(service)) {}
  engine::Task<> ConnectAsync(AuthenticatorPtr authenticator,
                              engine::CancellationToken token) override;
  engine::Task<ConnectEvaluationResult> EvaluateConnectAsync(
      AuthenticatorPtr authenticator, engine::CancellationToken token) override;

 private:
  // Shared with the registration strategy: the module resolves the service once and passes it to
  // both.
  std::shared_ptr<ITavroUserRegistrationService> registrationService;
};

}  // namespace accounts
