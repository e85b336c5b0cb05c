#include "accounts/game/kiv_module.h"

#include <spdlog/spdlog.h>

#include "accounts/authorization_context.h"
#include "accounts/composition.h"
#include "accounts/login_flow.h"
#include "accounts/social/registration_modules.h"
#include "core/save_utils.h"
#include "net/api/dto_formatter.h"
#include "net/http/android_http_service.h"
#include "net/http/http_errors.h"
#include "net/http/retry.h"

namespace accounts {
namespace {

constexpr const char* kTrackingFailure =
    "Analytics failure occured. Needs to be analyzed if errors happen too often. Exception "
    "message: ";

}  // namespace

void TarnwickKIVLogger::Log(net::LogLevel, const std::string& message) {
  spdlog::info("{}{}{}", kTag, message, kSeparator);
}

KIVContainerModule::KIVContainerModule(std::string baseUrl, std::shared_ptr<net::ILogger> logger,
                                       std::string /*proxy: no proxy is applied*/,
                                       ClientInfo clientInfo, const KIVContainerServices& services)
    : _baseUrl(std::move(baseUrl)),
      _logger(std::move(logger)),
      _clientInfo(std::move(clientInfo)),
      _services(services) {}

std::string KIVContainerModule::StorageFolder() {
  return (core::SaveUtils::PersistentDataPath() / core::SaveUtils::GetSaveFilePath(kFolderName))
      .string();
}

net::HttpServicePtr KIVContainerModule::CreateHttpService() const {
  if (_services.HttpService) return _services.HttpService();
  return net::EngineHttpServiceBuilderFactory::NewBuilder()->Build();
}

std::shared_ptr<net::Container> KIVContainerModule::Build() {
  auto logger = _logger;
  auto observer =
      std::make_shared<DefaultInstallationTrackingObserver>([logger](std::exception_ptr error) {
        if (logger) logger->Log(net::LogLevel::Error, kTrackingFailure + net::MessageOf(error));
      });
  EngineUserServiceContainerBuilderFactory factory(Platform::Android);
  auto builder = factory.CreateContainerBuilder(
      _baseUrl, std::make_shared<ClientInfo>(_clientInfo), CreateHttpService(),
      std::make_shared<net::JsonDtoFormatter>(), observer);

  const std::string folder = _services.StorageFolder ? _services.StorageFolder() : StorageFolder();
  MakePrivateFolder(folder);
  builder->RegisterDecorator<InternalSettings>(
      [folder](net::Container&, std::shared_ptr<InternalSettings>) {
        return std::make_shared<InternalSettings>(InternalSettings{folder});
      });
  AppleRegistrationModule apple("vremb-mobile-ios");
  GoogleRegistrationModule google("google-oauth-infra");
  FacebookRegistrationModule facebook("mobile");
  TavroConnectRegistrationModule tavroConnect;
  builder->RegisterModule(apple).RegisterModule(google).RegisterModule(facebook).RegisterModule(
      tavroConnect);
  if (_logger) builder->Register<net::ILogger>(_logger);

  // The plain chain: a decorator registered later wraps the ones before it.
  builder->RegisterDecorator<net::IHttpService>([](net::Container&, net::HttpServicePtr inner) {
    return std::make_shared<net::RetryHttpServiceDecorator>(
        std::move(inner),
        std::make_shared<net::ProgressiveDelayRetryPolicy>(kRetries, kRetryBaseDelayMs));
  });
  auto clock = _services.Clock;
  builder->RegisterDecorator<net::IHttpService>(
      [clock](net::Container&, net::HttpServicePtr inner) -> net::HttpServicePtr {
        if (!clock) return inner;
        return std::make_shared<net::SyncTimeHttpServiceDecorator>(std::move(inner), clock);
      });
  auto revoked = _services.OnSessionRevoked;
  builder->RegisterDecorator<net::IHttpService>(
      [revoked](net::Container&, net::HttpServicePtr inner) {
        return std::make_shared<net::KickOutHttpServiceDecorator>(std::move(inner), revoked);
      });
  auto connection = _services.Connection;
  builder->RegisterDecorator<net::IHttpService>(
      [connection](net::Container&, net::HttpServicePtr inner) -> net::HttpServicePtr {
        if (!connection) return inner;
        return std::make_shared<net::ValidateConnectionHttpServiceDecorator>(std::move(inner),
                                                                             connection);
      });

  // The authorised chain: a new one at every resolve, each with its own refresh guard.
  builder->Register<net::IHttpServiceWithAuth>([](net::Container& c) {
    auto authorised = std::make_shared<net::AuthorizedHttpServiceDecorator>(
        c.Resolve<net::IHttpService>(), c.Resolve<net::IAuthorizationFacade>());
    return std::make_shared<net::WrapHttpServiceWithAuthDecorator>(std::move(authorised));
  });
  auto isGameLoggedIn = _services.IsGameLoggedIn;
  builder->RegisterDecorator<net::IHttpServiceWithAuth>(
      [isGameLoggedIn](net::Container& c, std::shared_ptr<net::IHttpServiceWithAuth> inner) {
        return std::make_shared<net::ValidateAuthContextHttpServiceDecorator>(
            std::move(inner), c.Resolve<IAuthorizationContextProvider>(), isGameLoggedIn);
      });
  return builder->Build();
}

TarnwickKIVModule::TarnwickKIVModule(std::shared_ptr<net::ILogger> logger,
                                     const IClientInfoProvider& clientInfo,
                                     const IKIVConfigProvider& config,
                                     KIVContainerServices services, FeatureServices features)
    : _logger(std::move(logger)),
      _clientInfo(clientInfo.GetClientInfo()),
      _config(config),
      _services(std::move(services)),
      _features(std::move(features)) {
  _firstContext = BuildContainer();
  _context = _firstContext;
}

std::shared_ptr<net::Container> TarnwickKIVModule::BuildContainer() const {
  KIVContainerModule module(_config.GetBaseUrl(), _logger, _config.GetProxy(), _clientInfo,
                            _services);
  return module.Build();
}

void TarnwickKIVModule::Setup() {
  _context = BuildContainer();
  for (const auto& service : {_features.UserProfileSync, _features.ChestDailyBonus, _features.Piggy,
                              _features.CumulativeBonus}) {
    if (service) service->Setup(*_context);
  }
  if (_features.RewardProgression && !_rewardProgressionSetUp) {
    _features.RewardProgression->Setup(*_context);
    _rewardProgressionSetUp = true;
  }
}

}  // namespace accounts
