// The server platform's side of the composition: the account container's module and its
// providers, the user service and data source, and the clients of the server platform's
// services, in the order of the server-platform installer.

#include "accounts/game/kiv_module.h"
#include "accounts/game/user_service.h"
#include "app/composition/installers.h"
#include "app/composition/messaging_bindings.h"
#include "app/composition/server_platform_adapters.h"
#include "app/entry/version_fetcher.h"
#include "bonuses/daily_chest/chest_service.h"
#include "bonuses/streak/cumulative_bonus_service.h"
#include "core/event_aggregator.h"
#include "core/events/account_events.h"
#include "platform/attribution_sdk.h"
#include "player_data/assets_kiv_service.h"
#include "player_data/config/api_utils.h"
#include "player_data/connection_validator.h"
#include "player_data/ntp_client.h"
#include "player_data/profile_client.h"
#include "pvp/medal_track/reward_progression_service_api.h"
#include "store/piggy/piggy_service.h"
#include "wallet/segments_controller.h"

namespace app {
namespace {

/// Where the client says it was opened from when no link opened it: a fixed loopback address.
constexpr const char* kDeepLinkPlaceholder = "http://127.0.0.1/tarnwick";

// Holds no state, so each call reads the build signature, platform and attribution id again. The
// account module and the user service below take it by interface, and the messaging binding reads
// it once when its service is made.
class TarnwickClientInfoProvider : public accounts::IClientInfoProvider {
 public:
  std::string GetClientType() const override {
    std::string type;
    // The result of the lookup is dropped, so a lookup that writes nothing leaves an empty string
    // for the caller.
    player_data::ApiUtils::TryGetClientType(type);
    return type;
  }
  accounts::ClientInfo GetClientInfo() const override {
    using player_data::ApiUtils;
    accounts::ClientInfo info;
    info.clientVersion = VersionFetcher::GetBuildSignatureFromFile(false);
    info.link = accounts::DeepLink{kDeepLinkPlaceholder, "DeepLink"};
    info.clientLanguage = "en";
    info.containerType = "app";
    info.marketType = ApiUtils::GetMarketType(ApiUtils::CurrentPlatform());
    // Written in place with its result ignored: if no platform type is written, the field keeps
    // the value a fresh ClientInfo starts with.
    ApiUtils::TryGetPlatformType(info.platformType);
    info.attributionId = platform::AttributionSdk::GetAttributionId();
    return info;
  }
};

// Both values are fetched from ApiUtils on each call and not cached, so callers that keep this
// provider and ask it late see the endpoint as it is at that moment.
class TarnwickKIVConfigProvider : public accounts::IKIVConfigProvider {
 public:
  std::string GetBaseUrl() const override { return player_data::ApiUtils::GetServicesEndPoint(); }
  std::string GetProxy() const override { return player_data::ApiUtils::GetProxy(); }
};

/// A container singleton handed to the account library, which keeps shared pointers.
template <class T>
std::shared_ptr<T> Borrowed(T& service) {
  // The deleter does nothing, because the container owns the object. Copies of this pointer
  // therefore do not keep the service alive: the container's singleton has to outlive every
  // holder. Naming T at the call, as with IConnectionValidator below, hands the service over as
  // its interface.
  return std::shared_ptr<T>(&service, [](T*) {});
}

}  // namespace

// The factories resolve one another across this list, some of them bound further down, so nothing
// here may be resolved until the whole list is bound. The composition context is not needed here.
void KIVInstaller(engine::Container& services, const CompositionContext&) {
  services.Bind<accounts::IClientInfoProvider, TarnwickClientInfoProvider>();
  services.Bind<net::ILogger, accounts::TarnwickKIVLogger>();
  services.Bind<accounts::IKIVConfigProvider, TarnwickKIVConfigProvider>();
  // Builds the account module from three groups: what the account container needs from the game,
  // the feature services, and the two providers bound above. Resolving the module also makes the
  // services it borrows.
  services.Bind<accounts::TarnwickKIVModule>([](engine::Container& container) {
    auto& bus = container.Resolve<core::EventAggregator>();
    // One borrowed logger serves both the container services and the module's own constructor
    // argument.
    std::shared_ptr<net::ILogger> logger = Borrowed(container.Resolve<net::ILogger>());
    accounts::KIVContainerServices kiv;
    kiv.Logger = logger;
    kiv.Clock = player_data::NtpClient::Sink();
    kiv.Connection =
        Borrowed<net::IConnectionValidator>(container.Resolve<player_data::ConnectionValidator>());
    // Turns a revoked session into a game event, so the account library needs no knowledge of the
    // game's bus. The bus is captured by reference and must outlive the module.
    kiv.OnSessionRevoked = [&bus] { bus.SendEvent(core::SessionTokenExpiredEvent{}); };
    // Uses the facade's static check, so building the module does not resolve a facade instance.
    kiv.IsGameLoggedIn = [] { return accounts::KIVAccountFacade::IsLoggedIn(); };
    accounts::TarnwickKIVModule::FeatureServices features;
    // The document configuration provider is bound further down and depends only on
    // IKIVConfigProvider, not on this module, so resolving it here makes no cycle. Keep it that
    // way if its factory changes.
    features.UserProfileSync =
        std::make_shared<ProfileSyncSetup>(std::make_shared<player_data::UserProfileSyncKIVService>(
            Borrowed<const player_data::IDocumentServiceConfigProvider>(
                container.Resolve<player_data::IDocumentServiceConfigProvider>())));
    // The three wrapped feature services and the reward progression callback share this one
    // provider by reference, so it has to live as long as they do.
    auto& config = container.Resolve<accounts::IKIVConfigProvider>();
    features.ChestDailyBonus =
        std::make_shared<KIVFeatureService<bonuses::ChestDailyBonusKIVService>>(config);
    features.Piggy = std::make_shared<KIVFeatureService<store::PiggyKIVService>>(config);
    features.CumulativeBonus =
        std::make_shared<KIVFeatureService<bonuses::CumulativeBonusKIVService>>(config);
    // Takes a callback instead of a string, so the base URL is asked for when the service needs it
    // and not fixed while the module is being built.
    features.RewardProgression = std::make_shared<pvp::RewardProgressionServiceApi>(
        [&config] { return config.GetBaseUrl(); });
    // Both groups are moved into the module, so they have to be complete by this point and must
    // not be used afterwards.
    return std::make_unique<accounts::TarnwickKIVModule>(
        logger, container.Resolve<accounts::IClientInfoProvider>(),
        container.Resolve<accounts::IKIVConfigProvider>(), std::move(kiv), std::move(features));
  });
  // Needs the user service bound next, which in turn needs the module: resolving the data source
  // first builds the whole chain.
  services.Bind<accounts::IUserDataSource, accounts::KIVUserDataSource>(
      [](engine::Container& container) {
        return std::make_unique<accounts::KIVUserDataSource>(
            container.Resolve<accounts::IUserService>(), container.Resolve<AccountUserData>());
      });
  services.Bind<accounts::IUserService, accounts::KIVUserService>([](engine::Container& container) {
    return std::make_unique<accounts::KIVUserService>(
        container.Resolve<accounts::TarnwickKIVModule>(),
        container.Resolve<accounts::IClientInfoProvider>());
  });
  services.Bind<wallet::ISegmentsService, wallet::SegmentsKivService>(
      [](engine::Container& container) {
        return std::make_unique<wallet::SegmentsKivService>(ServerPlatformOf(container));
      });
  // Depends on the ISegmentsService interface bound just above, not on the concrete service.
  services.Bind<wallet::ISegmentsDataSource, wallet::SegmentsKIVDataSource>(
      [](engine::Container& container) {
        return std::make_unique<wallet::SegmentsKIVDataSource>(
            container.Resolve<wallet::ISegmentsService>());
      });
  // Base URL and proxy are passed as callbacks over the configuration provider, so both are read
  // at call time.
  services.Bind<player_data::IDocumentServiceConfigProvider,
                player_data::DocumentServiceGatewayConfigProvider>([](engine::Container& c) {
    auto& config = c.Resolve<accounts::IKIVConfigProvider>();
    return std::make_unique<player_data::DocumentServiceGatewayConfigProvider>(
        [&config] { return config.GetBaseUrl(); }, [&config] { return config.GetProxy(); });
  });
  services.Bind<player_data::IAssetsService, player_data::AssetsKIVService>(
      [](engine::Container& container) {
        // All four callbacks capture the module by reference and ask it again on each call.
        // Storing the result of GetContext() here instead would pin the service to the container
        // that was current at construction.
        auto& module = container.Resolve<accounts::TarnwickKIVModule>();
        player_data::AssetsServiceSources sources;
        sources.BaseUrl = [&module] { return module.Config().GetBaseUrl(); };
        // Each client takes its stack from the container current when it is first built: the
        // anonymous one before the login, the signed-in one after it.
        sources.AuthorisedHttpService = [&module]() -> net::HttpServicePtr {
          return module.GetContext()->Resolve<net::IHttpServiceWithAuth>();
        };
        sources.HttpService = [&module] {
          return module.GetContext()->Resolve<net::IHttpService>();
        };
        sources.Formatter = [&module] {
          return module.GetContext()->Resolve<const net::IDtoFormatter>();
        };
        return std::make_unique<player_data::AssetsKIVService>(std::move(sources));
      });
  // The messaging factories read the client info and configuration providers bound above.
  BindMessagingServices(services);
}

}  // namespace app
