#include "accounts/composition.h"

#include <fmt/format.h>

#include <filesystem>

#include "accounts/authentication_context.h"
#include "accounts/authorization_facade.h"
#include "accounts/connect_flows.h"
#include "accounts/device_registration.h"
#include "accounts/login_flow.h"
#include "accounts/registration_service.h"
#include "accounts/social/external_registration.h"
#include "accounts/social/registration_modules.h"
#include "accounts/user_service_facade.h"
#include "net/http/auth_decorators.h"
#include "net/http/http_errors.h"
#include "net/http/retry.h"
#include "platform/application_data.h"

namespace accounts {
namespace {
using net::Container;
using net::Lifetime;

constexpr const char* kAuthorizationContextKey = "UserService.AuthorizationContext";
constexpr const char* kDeviceGuidKey = "UserService.DeviceAuthenticationContext";
constexpr const char* kSessionTokenHeader = "sessionToken";

[[noreturn]] void Unsupported(Platform platform) {
  throw net::InvalidOperationError(fmt::format("Unsupported platform: {}", PlatformName(platform)));
}

/// Binds the platform's context provider and tracking strategy.
template <class Context, class Provider, class Info>
void BindPlatform(net::ContainerBuilder& builder) {
  builder.Register<IAuthenticationContextProvider<Context>>(
      [](Container& c) {
        return std::make_shared<Provider>(c.Resolve<IDeviceGuidProvider>(),
                                          c.Resolve<IAdvertisingIdProvider>(), c.Resolve<Info>(),
                                          c.Resolve<net::ILogger>());
      },
      Lifetime::Singleton);
  builder.Register<ITrackLoginStrategy>([](Container& c) {
    return std::make_shared<TrackPlatformLogin<Context>>(
        c.Resolve<IInstallationTrackingService>(), c.Resolve<const IClientInfo>(),
        c.Resolve<IAuthorizationContextProvider>(),
        c.Resolve<IAuthenticationContextProvider<Context>>(),
        c.Resolve<const net::ITimeZoneFormatter>());
  });
}

std::shared_ptr<IMobileUserRegistrationService> MobileService(Container& c) {
  return std::make_shared<MobileUserRegistrationServiceApi>(
      c.Resolve<LoginSettings>()->BaseUrl, c.Resolve<net::AuthorizedHttpServiceDecorator>(),
      c.Resolve<net::IHttpService>(), c.Resolve<const net::IDtoFormatter>());
}

template <class Context>
void InstallDeviceStrategies(Container& c, bool tokenOrDevice) {
  auto facade = c.Resolve<IRegistrationFacade>();
  auto contexts = c.Resolve<IAuthenticationContextProvider<Context>>();
  auto tokens = c.Resolve<IInstallationTokenProvider>();
  if (tokenOrDevice) {
    facade->SetRegistrationStrategy<InstallationTokenOrDeviceId>(
        std::make_shared<InstallationTokenOrDeviceIdRegistrationStrategy<Context>>(
            MobileService(c), c.Resolve<IInstallationTokenUserRegistrationServiceApi>(), contexts,
            tokens));
    facade->SetDeleteAccountStrategy<InstallationTokenOrDeviceId>(
        std::make_shared<DeleteAccountStrategy<Context>>(MobileService(c), contexts));
  } else {
    facade->SetRegistrationStrategy<StandaloneUserAuthenticator>(
        std::make_shared<UserRegistrationStrategy<Context>>(MobileService(c), contexts, tokens));
    facade->SetDeleteAccountStrategy<StandaloneUserAuthenticator>(
        std::make_shared<DeleteAccountStrategy<Context>>(MobileService(c), contexts));
  }
}

void LoadDeviceModule(net::ContainerBuilder& builder, Platform platform, bool tokenOrDevice) {
  builder.Register<IMobileUserRegistrationService>([](Container& c) { return MobileService(c); });
  switch (platform) {
    case Platform::Ios:
      builder.RegisterBuildCallback([tokenOrDevice](Container& c) {
        InstallDeviceStrategies<IIosAuthenticationContext>(c, tokenOrDevice);
      });
      return;
    case Platform::Android:
      builder.RegisterBuildCallback([tokenOrDevice](Container& c) {
        InstallDeviceStrategies<IAndroidAuthenticationContext>(c, tokenOrDevice);
      });
      return;
    case Platform::Uwp:
      builder.RegisterBuildCallback([tokenOrDevice](Container& c) {
        InstallDeviceStrategies<IWindowsAuthenticationContext>(c, tokenOrDevice);
      });
      return;
  }
  Unsupported(platform);
}
}  // namespace

const char* PlatformName(Platform platform) {
  switch (platform) {
    case Platform::Ios:
      return "Ios";
    case Platform::Android:
      return "Android";
    case Platform::Uwp:
      return "Uwp";
  }
  return "Unknown";
}

void MakePrivateFolder(const std::string& path) {
  std::filesystem::create_directories(path);
  std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
}

std::unique_ptr<net::ContainerBuilder> UserServiceContainerBuilderFactory::CreateContainerBuilder(
    std::string baseUrl, std::shared_ptr<const IClientInfo> clientInfo,
    net::HttpServicePtr httpService, std::shared_ptr<const net::IDtoFormatter> dtoFormatter,
    std::shared_ptr<IInstallationTrackingObserver> installationTrackingObserver) {
  auto builder = std::make_unique<net::ContainerBuilder>();
  CommonModule common(std::move(baseUrl), GetPlatform(), std::move(clientInfo),
                      std::move(httpService), std::move(dtoFormatter),
                      std::move(installationTrackingObserver));
  builder->RegisterModule(common);
  RegisterPlatformModules(*builder);
  return builder;
}

void EngineUserServiceContainerBuilderFactory::RegisterPlatformModules(
    net::ContainerBuilder& builder) {
  EngineModule module(_platform);
  builder.RegisterModule(module);
}

CommonModule::CommonModule(
    std::string baseUrl, Platform platform, std::shared_ptr<const IClientInfo> clientInfo,
    net::HttpServicePtr httpService, std::shared_ptr<const net::IDtoFormatter> dtoFormatter,
    std::shared_ptr<IInstallationTrackingObserver> installationTrackingObserver)
    : _baseUrl(std::move(baseUrl)),
      _platform(platform),
      _clientInfo(std::move(clientInfo)),
      _httpService(std::move(httpService)),
      _dtoFormatter(std::move(dtoFormatter)),
      _installationTrackingObserver(std::move(installationTrackingObserver)) {}

void CommonModule::Load(net::ContainerBuilder& builder) {
  const std::string baseUrl = _baseUrl;
  builder.Register<const IClientInfo>(_clientInfo);
  builder.Register<net::IHttpService>(_httpService);
  builder.Register<const net::IDtoFormatter>(_dtoFormatter);
  builder.Register<IInstallationTrackingObserver>(_installationTrackingObserver);
  builder.Register<LoginSettings>(std::make_shared<LoginSettings>(LoginSettings{baseUrl}));
  builder.Register<net::ILogger>(std::make_shared<net::XLogAdapter>());
  builder.Register<IRegistrationFacade>(std::make_shared<RegistrationFacade>());
  builder.Register<const net::ITimeZoneFormatter>(
      std::make_shared<net::StandardTimeZoneFormatter>());
  builder.Register<net::IRetryPolicy>(std::make_shared<net::ProgressiveDelayRetryPolicy>(1, 0));
  builder.Register<net::AuthorizedHttpServiceDecorator>([](Container& c) {
    return std::make_shared<net::AuthorizedHttpServiceDecorator>(
        c.Resolve<net::IHttpService>(), c.Resolve<net::IAuthorizationFacade>());
  });
  builder.Register<const UserServiceConfig>(std::make_shared<UserServiceConfig>(
      kAuthorizationContextKey, kDeviceGuidKey, kSessionTokenHeader));
  builder.Register<net::IPersistentStorage>(
      [](Container& c) {
        const std::string folder = c.Resolve<InternalSettings>()->PersistentDataPath;
        MakePrivateFolder(folder);
        return std::make_shared<net::FilePersistentStorage>(folder,
                                                            c.Resolve<const net::IDtoFormatter>());
      },
      Lifetime::Singleton);
  builder.Register<IAuthorizationContextProvider>(
      [](Container& c) {
        return std::make_shared<AuthorizationContextProvider>(c.Resolve<net::IPersistentStorage>(),
                                                              c.Resolve<const UserServiceConfig>(),
                                                              c.Resolve<net::ILogger>());
      },
      Lifetime::Singleton);
  builder.Register<net::IAuthorizationFacade>([](Container& c) {
    return std::make_shared<AuthorizationFacade>(c.Resolve<IAuthorizationContextProvider>(),
                                                 c.Resolve<IRefreshLastSessionStrategy>());
  });
  builder.Register<ILoginService>([baseUrl](Container& c) {
    return std::make_shared<LoginServiceApi>(baseUrl, c.Resolve<net::IHttpService>(),
                                             c.Resolve<const net::IDtoFormatter>());
  });
  builder.Register<IRefreshLastSessionStrategy>([](Container& c) {
    return std::make_shared<RefreshLastSessionStrategy>(
        c.Resolve<ILoginService>(), c.Resolve<const IClientInfo>(), c.Resolve<net::ILogger>(),
        c.Resolve<const net::ITimeZoneFormatter>(), c.Resolve<IAuthorizationContextProvider>());
  });
  builder.Register<ILoginOverRegistrationStrategy>([](Container& c) {
    return std::make_shared<LoginOverRegistrationStrategy>(
        c.Resolve<ILoginService>(), c.Resolve<IRegistrationFacade>(),
        c.Resolve<const IClientInfo>(), c.Resolve<const net::ITimeZoneFormatter>(),
        c.Resolve<IAuthorizationContextProvider>());
  });
  builder.Register<ILoginFlow>([](Container& c) {
    return std::make_shared<DefaultLoginFlow>(
        c.Resolve<IRefreshLastSessionStrategy>(), c.Resolve<ILoginOverRegistrationStrategy>(),
        c.Resolve<ITrackLoginStrategy>(), c.Resolve<IAuthorizationContextProvider>(),
        c.Resolve<IInstallationTrackingObserver>(), c.Resolve<net::ILogger>());
  });
  builder.Register<IConnectFlow>([](Container& c) {
    return std::make_shared<DefaultConnectFlow>(c.Resolve<IRegistrationFacade>(),
                                                c.Resolve<ILoginFlow>(),
                                                c.Resolve<IAuthorizationContextProvider>());
  });
  builder.Register<ILogoutFlow>([](Container& c) {
    return std::make_shared<DefaultLogoutFlow>(c.Resolve<IAuthorizationContextProvider>(),
                                               c.Resolve<IRegistrationFacade>());
  });
  builder.Register<IInstallationTrackingService>([baseUrl](Container& c) {
    return std::make_shared<InstallationTrackingServiceApi>(
        baseUrl, c.Resolve<net::AuthorizedHttpServiceDecorator>(),
        c.Resolve<const net::IDtoFormatter>());
  });
  builder.Register<IUserInfoService>([baseUrl](Container& c) {
    return std::make_shared<UserInfoServiceApi>(baseUrl,
                                                c.Resolve<net::AuthorizedHttpServiceDecorator>(),
                                                c.Resolve<const net::IDtoFormatter>());
  });
  builder.Register<IUserServiceFacade>([](Container& c) {
    return std::make_shared<UserServiceFacade>(
        c.Resolve<IAuthorizationContextProvider>(), c.Resolve<IUserInfoService>(),
        c.Resolve<ILoginFlow>(), c.Resolve<IConnectFlow>(), c.Resolve<ILogoutFlow>(),
        c.Resolve<ExternalConnectStrategy>());
  });
  builder.Register<IDeviceGuidProvider>([](Container& c) {
    return std::make_shared<DeviceGuidProvider>(c.Resolve<net::IPersistentStorage>(),
                                                c.Resolve<const UserServiceConfig>(),
                                                c.Resolve<net::ILogger>());
  });
  builder.Register<IInstallationTokenProvider>(
      [](Container& c) {
        return std::make_shared<InstallationTokenProvider>(c.Resolve<net::ISecureStorage>(),
                                                           c.Resolve<net::ILogger>());
      },
      Lifetime::Singleton);

  switch (_platform) {
    case Platform::Ios:
      BindPlatform<IIosAuthenticationContext, IosAuthenticationContextProvider,
                   IIosDeviceInfoProvider>(builder);
      break;
    case Platform::Android:
      BindPlatform<IAndroidAuthenticationContext, AndroidAuthenticationContextProvider,
                   IAndroidDeviceInfoProvider>(builder);
      break;
    case Platform::Uwp:
      BindPlatform<IWindowsAuthenticationContext, WindowsAuthenticationContextProvider,
                   IWindowsDeviceInfoProvider>(builder);
      break;
  }

  StandaloneRegistrationModule standalone(_platform);
  builder.RegisterModule(standalone);
  InstallationTokenOrDeviceIdRegistrationModule tokenOrDevice(_platform);
  builder.RegisterModule(tokenOrDevice);
  ExternalRegistrationModule external;
  builder.RegisterModule(external);
  InstallationTokenRegistrationModule installation;
  builder.RegisterModule(installation);
}

void StandaloneRegistrationModule::Load(net::ContainerBuilder& builder) {
  LoadDeviceModule(builder, _platform, false);
}

void InstallationTokenOrDeviceIdRegistrationModule::Load(net::ContainerBuilder& builder) {
  LoadDeviceModule(builder, _platform, true);
}

void InstallationTokenRegistrationModule::Load(net::ContainerBuilder& builder) {
  builder.Register<IInstallationTokenUserRegistrationServiceApi>([](Container& c) {
    return std::make_shared<InstallationTokenUserRegistrationServiceApi>(
        c.Resolve<LoginSettings>()->BaseUrl, c.Resolve<net::IHttpService>(),
        c.Resolve<const net::IDtoFormatter>());
  });
  builder.RegisterBuildCallback([](Container& c) {
    c.Resolve<IRegistrationFacade>()->SetRegistrationStrategy<InstallationToken>(
        std::make_shared<InstallationTokenRegistrationStrategy>(
            c.Resolve<IInstallationTokenUserRegistrationServiceApi>(),
            c.Resolve<IInstallationTokenProvider>()));
  });
}

void EngineModule::Load(net::ContainerBuilder& builder) {
  builder.Register<InternalSettings>(std::make_shared<InternalSettings>(
      InternalSettings{platform::ApplicationData::PersistentDataPath()}));
  builder.Register<IAdvertisingIdProvider>(std::make_shared<EngineAdvertisingIdProvider>());
  builder.Register<net::ISecureStorage>(
      std::shared_ptr<net::ISecureStorage>(net::SecureStorageFactory::Create()));
  switch (_platform) {
    case Platform::Android:
      builder.Register<IAndroidDeviceInfoProvider>(std::make_shared<AndroidDeviceInfoProvider>());
      builder.RegisterDecorator<IAuthenticationContextProvider<IAndroidAuthenticationContext>>(
          [](Container&,
             std::shared_ptr<IAuthenticationContextProvider<IAndroidAuthenticationContext>> inner) {
            return std::make_shared<
                AuthenticationContextProviderUIThreadDecorator<IAndroidAuthenticationContext>>(
                std::move(inner));
          });
      return;
    case Platform::Uwp:
      builder.Register<IWindowsDeviceInfoProvider>(std::make_shared<WindowsDeviceInfoProvider>());
      builder.RegisterDecorator<IAuthenticationContextProvider<IWindowsAuthenticationContext>>(
          [](Container&,
             std::shared_ptr<IAuthenticationContextProvider<IWindowsAuthenticationContext>> inner) {
            return std::make_shared<
                AuthenticationContextProviderUIThreadDecorator<IWindowsAuthenticationContext>>(
                std::move(inner));
          });
      return;
    case Platform::Ios:
      break;
  }
  Unsupported(_platform);
}

}  // namespace accounts
