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
  return std::make_shared<Api>(
      c.Resolve<LoginSettings>()->BaseUrl, c.Resolve<net::AuthorizedHttpServiceDecorator>(),
      c.Resolve<net::IHttpService>(), c.Resolve<const net::IDtoFormatter>());
}
}  // namespace

void AppleRegistrationModule::Load(net::ContainerBuilder& builder) {
  builder.Register<const AppleRegistrationModuleConfig>(
      std::make_shared<const AppleRegistrationModuleConfig>(
          AppleRegistrationModuleConfig{_applicationName}));
  builder.Register<IAppleUserRegistrationService>(
      [](Container& c) { return MakeClient<AppleUserRegistrationServiceApi>(c); });
  builder.RegisterBuildCallback([](Container& c) {
    auto service = c.Resolve<IAppleUserRegistrationService>();
    auto config = c.Resolve<const AppleRegistrationModuleConfig>();
    auto facade = c.Resolve<IRegistrationFacade>();
    facade->SetRegistrationStrategy<AppleIdToken>(
        std::make_shared<AppleSignInRegistrationStrategy>(service, config));
    facade->SetConnectStrategy<AppleIdToken>(
        std::make_shared<AppleSignInConnectStrategy>(service, config));
  });
}

void GoogleRegistrationModule::Load(net::ContainerBuilder& builder) {
  builder.Register<const GoogleRegistrationModuleConfig>(
      std::make_shared<const GoogleRegistrationModuleConfig>(
          GoogleRegistrationModuleConfig{_applicationName}));
  builder.Register<IGoogleUserRegistrationService>(
      [](Container& c) { return MakeClient<GoogleUserRegistrationServiceApi>(c); });
  builder.RegisterBuildCallback([](Container& c) {
    auto service = c.Resolve<IGoogleUserRegistrationService>();
    auto config = c.Resolve<const GoogleRegistrationModuleConfig>();
    auto facade = c.Resolve<IRegistrationFacade>();
    facade->SetRegistrationStrategy<GoogleIdToken>(
        std::make_shared<GoogleSignInRegistrationStrategy>(service, config));
    facade->SetConnectStrategy<GoogleIdToken>(
        std::make_shared<GoogleSignInConnectStrategy>(service, config));
  });
}

void FacebookRegistrationModule::Load(net::ContainerBuilder& builder) {
  builder.Register<const FacebookRegistrationModuleConfig>(
      std::make_shared<const FacebookRegistrationModuleConfig>(
          FacebookRegistrationModuleConfig{_applicationName}));
  builder.Register<IFacebookUserRegistrationService>(
      [](Container& c) { return MakeClient<FacebookUserRegistrationServiceApi>(c); });
  builder.RegisterBuildCallback([](Container& c) {
    auto service = c.Resolve<IFacebookUserRegistrationService>();
    auto config = c.Resolve<const FacebookRegistrationModuleConfig>();
    auto facade = c.Resolve<IRegistrationFacade>();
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
  builder.Register<ExternalConnectStrategy>([](Container& c) {
    return std::make_shared<ExternalConnectStrategy>(
        c.Resolve<IExternalUserRegistrationApiService>());
  });
  builder.RegisterBuildCallback([](Container& c) {
    c.Resolve<IRegistrationFacade>()->SetRegistrationStrategy<ExternalToken>(
        std::make_shared<ExternalRegistrationStrategy>(
            c.Resolve<IExternalUserRegistrationApiService>(),
            c.Resolve<IInstallationTokenProvider>()));
  });
}

}  // namespace accounts
