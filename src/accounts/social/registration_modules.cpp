/*
 * Wires each outside credential into the container and the registration facade. A Load method
 * registers the configuration, where there is one, and a factory for the HTTP client, then leaves
 * a build callback that resolves them and sets the strategies under the authenticator kind.
 * Nothing is resolved while Load itself runs, so a module can be loaded before the modules that
 * register the facade, the settings or the HTTP services, provided these are there once the
 * callbacks run.
 */
#include "accounts/social/registration_modules.h"

#include "accounts/composition.h"
#include "accounts/social/external_registration.h"
#include "accounts/social/facebook_registration.h"
#include "accounts/social/id_token_registration.h"
#include "net/http/auth_decorators.h"
#include "net/http/retry.h"

namespace accounts {
namespace {
using net::Container;

/// A client over both HTTP services: the authorised one for connects, the plain one for
/// registrations.
template <class Api>
std::shared_ptr<Api> MakeClient(Container& c) {
  // The order must match the client constructors. The authorised service is asked for by its
  // decorator type, because the plain interface type stands for the service without a session;
  // both convert to the same pointer type, so a swap would go unnoticed.
  return std::make_shared<Api>(
      c.Resolve<LoginSettings>()->BaseUrl, c.Resolve<net::AuthorizedHttpServiceDecorator>(),
      c.Resolve<net::IHttpService>(), c.Resolve<const net::IDtoFormatter>());
}

/// A credential whose paths carry an application name: its configuration, its client, and its
/// two strategies in the registration facade under the authenticator kind.
template <class Kind, class Config, class Service, class Api, class Registration, class Connect>
void LoadNamedCredential(net::ContainerBuilder& builder, const std::string& applicationName) {
  // The name is copied into the configuration at once, so the caller's string need not outlive
  // this call. It is registered as const Config and must be resolved under that same type.
  builder.Register<const Config>(std::make_shared<const Config>(Config{applicationName}));
  builder.Register<Service>([](Container& c) { return MakeClient<Api>(c); });
  // Captures nothing, so it does not depend on the module or the builder still existing when it
  // runs.
  builder.RegisterBuildCallback([](Container& c) {
    // Resolved once and given to both strategies, so registration and connect share one client.
    auto service = c.Resolve<Service>();
    auto config = c.Resolve<const Config>();
    auto facade = c.Resolve<IRegistrationFacade>();
    facade->SetRegistrationStrategy<Kind>(std::make_shared<Registration>(service, config));
    facade->SetConnectStrategy<Kind>(std::make_shared<Connect>(service, config));
  });
}
}  // namespace

void AppleRegistrationModule::Load(net::ContainerBuilder& builder) {
  LoadNamedCredential<AppleIdToken, AppleRegistrationModuleConfig, IAppleUserRegistrationService,
                      AppleUserRegistrationServiceApi, AppleSignInRegistrationStrategy,
                      AppleSignInConnectStrategy>(builder, _applicationName);
}

void GoogleRegistrationModule::Load(net::ContainerBuilder& builder) {
  // The connect strategy here is a class of its own and not a Named template, but its constructor
  // takes the same two arguments and so fits the shared loader.
  LoadNamedCredential<GoogleIdToken, GoogleRegistrationModuleConfig, IGoogleUserRegistrationService,
                      GoogleUserRegistrationServiceApi, GoogleSignInRegistrationStrategy,
                      GoogleSignInConnectStrategy>(builder, _applicationName);
}

void FacebookRegistrationModule::Load(net::ContainerBuilder& builder) {
  // Spelled out instead of calling LoadNamedCredential, which serves one authenticator kind: here
  // three kinds share one configuration and one client.
  builder.Register<const FacebookRegistrationModuleConfig>(
      std::make_shared<const FacebookRegistrationModuleConfig>(
          FacebookRegistrationModuleConfig{_applicationName}));
  builder.Register<IFacebookUserRegistrationService>(
      [](Container& c) { return MakeClient<FacebookUserRegistrationServiceApi>(c); });
  builder.RegisterBuildCallback([](Container& c) {
    auto service = c.Resolve<IFacebookUserRegistrationService>();
    auto config = c.Resolve<const FacebookRegistrationModuleConfig>();
    auto facade = c.Resolve<IRegistrationFacade>();
    // The registration by access token is wrapped in a decorator that gets the retry policy; its
    // connect strategy and the strategies of the other two kinds are set without one.
    facade->SetRegistrationStrategy<FacebookAccessToken>(
        std::make_shared<FacebookAccessTokenRegistrationStrategyExecutionPolicyDecorator>(
            std::make_shared<FacebookAccessTokenRegistrationStrategy>(service, config),
            c.Resolve<net::IRetryPolicy>()));
    facade->SetConnectStrategy<FacebookAccessToken>(
        std::make_shared<FacebookAccessTokenConnectStrategy>(service, config));
    facade->SetRegistrationStrategy<FacebookSignedRequest>(
        std::make_shared<FacebookSignedRequestRegistrationStrategy>(service, config));
    facade->SetConnectStrategy<FacebookSignedRequest>(
        std::make_shared<FacebookSignedRequestConnectStrategy>(service, config));
    facade->SetRegistrationStrategy<FacebookLimitedLoginToken>(
        std::make_shared<FacebookLimitedLoginTokenRegistrationStrategy>(service, config));
    facade->SetConnectStrategy<FacebookLimitedLoginToken>(
        std::make_shared<FacebookLimitedLoginTokenConnectStrategy>(service, config));
  });
}

void TavroConnectRegistrationModule::Load(net::ContainerBuilder& builder) {
  // No configuration is registered, since the TavroConnect strategies take the service alone.
  builder.Register<ITavroUserRegistrationService>(
      [](Container& c) { return MakeClient<TavroUserRegistrationServiceApi>(c); });
  builder.RegisterBuildCallback([](Container& c) {
    auto service = c.Resolve<ITavroUserRegistrationService>();
    auto facade = c.Resolve<IRegistrationFacade>();
    facade->SetRegistrationStrategy<TavroConnectAccessToken>(
        std::make_shared<TavroConnectRegistrationStrategy>(service));
    facade->SetConnectStrategy<TavroConnectAccessToken>(
        std::make_shared<TavroConnectConnectStrategy>(service));
  });
}

void ExternalRegistrationModule::Load(net::ContainerBuilder& builder) {
  builder.Register<IExternalUserRegistrationApiService>(
      [](Container& c) { return MakeClient<ExternalUserRegistrationApiService>(c); });
  // The connect strategy is registered in the container under its own type and not set in the
  // facade, so code that wants it must resolve ExternalConnectStrategy directly.
  builder.Register<ExternalConnectStrategy>([](Container& c) {
    return std::make_shared<ExternalConnectStrategy>(
        c.Resolve<IExternalUserRegistrationApiService>());
  });
  builder.RegisterBuildCallback([](Container& c) {
    // Registration also needs the installation token provider, which must therefore be registered
    // by the time this callback runs.
    c.Resolve<IRegistrationFacade>()->SetRegistrationStrategy<ExternalToken>(
        std::make_shared<ExternalRegistrationStrategy>(
            c.Resolve<IExternalUserRegistrationApiService>(),
            c.Resolve<IInstallationTokenProvider>()));
  });
}

}  // namespace accounts
