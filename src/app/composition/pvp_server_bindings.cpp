/*
 * Registers the parts that find a rival and carry a match's moves, for three kinds of match:
 * against the game service, against a simulated bot and the scripted first-time ones. The settings
 * controller holds a match-making source and a game source for each kind. The messaging observer
 * and the match-making controller ask for the current choice each time they need a source, and use
 * the game service's when none is set. That late lookup also lets the bot and scripted sources
 * take the observer in their constructors without a circular build.
 */
#include "app/composition/pvp_server_bindings.h"

#include "accounts/game/account_facade.h"
#include "app/composition/server_platform_adapters.h"
#include "core/event_aggregator.h"
#include "core/features/feature_utils.h"
#include "net/messaging/game/messaging_controller.h"
#include "net/messaging/game/messaging_service.h"
#include "player_data/save/user_model.h"
#include "pvp/engine/pvp_game_settings.h"
#include "pvp/ftue/pvp_ftue_manager.h"
#include "pvp/server/bot_game.h"
#include "pvp/server/ftue_game.h"
#include "pvp/server/pvp_game_service.h"
#include "pvp/server/pvp_matchmaking.h"
#include "pvp/server/pvp_messaging_observer.h"

namespace app {
namespace {

/// What the simulated matches read of the player: the account's id, the equipment the
/// inventory stored, and the tiers of the player record.
pvp::PVPLocalPlayerFacts LocalPlayerFacts(engine::Container& container) {
  pvp::PVPLocalPlayerFacts facts;
  auto* account = container.TryResolve<accounts::KIVAccountFacade>();
  // The account is looked up once, but its id is read on each call, so a sign-in after this point
  // is noticed as long as the account object already existed.
  facts.UserId = [account]() -> std::optional<std::string> {
    return account ? account->GetUserId() : std::nullopt;
  };
  // Without a user model the three functions below stay unset, so whoever uses these facts has to
  // allow for that.
  if (auto* user = container.TryResolve<player_data::UserModel>()) {
    // The model is asked on every call and no tier is copied: if a unit goes from tier 2 to tier 3
    // between matches, the next call asks the model again.
    facts.UnitTier = [user](level::ColorType colour) {
      return user->GetUserUnitsData().GetUnitTier(colour);
    };
    facts.BoosterTier = [user](level::BoosterType type) {
      return user->GetBoosterUpgradeData().GetBoosterTier(type);
    };
    facts.IsBoosterUpgradable = [user](level::BoosterType type) {
      return user->GetBoosterUpgradeData().IsBoosterTypeUpgradable(type);
    };
  }
  return facts;
}

/// The settings of the match in hand, once the match-making screen has chosen them.
pvp::PVPGameSettings* CurrentSettings(engine::Container& container) {
  // The result is a plain pointer into settings owned by the controller. They are chosen anew for
  // each match, so fetch it again for each use and do not store it.
  auto* settings = container.TryResolve<pvp::PVPGameSettingsController>();
  return settings && settings->Settings() ? settings->Settings().get() : nullptr;
}

/// Moves go to the back end of the match in hand; before any choice, to the game service.
std::unique_ptr<pvp::PVPMessagingObserver> MakeObserver(engine::Container& container) {
  using namespace pvp;
  // The two functions given to the observer run later, when it needs a back end or the player's
  // id. Resolving the chosen source here instead would lead back to the observer, because the bot
  // and scripted sources require it.
  return std::make_unique<PVPMessagingObserver>(
      container.Resolve<core::EventAggregator>(),
      container.Resolve<net::messaging::IMessagingController>(),
      [&container]() -> IPVPGameDataSource& {
        auto* settings = CurrentSettings(container);
        // The fallback covers both missing settings and settings whose game source is null.
        if (settings && settings->PVPGameDataSource) return *settings->PVPGameDataSource;
        return container.Resolve<PVPGameDataSourceKIV>();
      },
      [&container] {
        auto* account = container.TryResolve<accounts::KIVAccountFacade>();
        // An empty string stands for no account as well as for an account without an id.
        return account && account->GetUserId() ? *account->GetUserId() : std::string();
      });
}

}  // namespace

void BindPvpServerServices(engine::Container& services) {
  using namespace pvp;
  services.Bind<IPVPGameService, PVPGameServiceKIV>([](engine::Container& container) {
    return std::make_unique<PVPGameServiceKIV>(ServerPlatformOf(container));
  });
  services.Bind<PVPGameDataSourceKIV>([](engine::Container& container) {
    return std::make_unique<PVPGameDataSourceKIV>(container.Resolve<IPVPGameService>());
  });
  services.Bind<PVPMatchMakingKIVService>([](engine::Container& container) {
    return std::make_unique<PVPMatchMakingKIVService>(ServerPlatformOf(container));
  });
  services.Bind<PVPMatchMakingKIVDataSource>([](engine::Container& container) {
    return std::make_unique<PVPMatchMakingKIVDataSource>(
        container.Resolve<PVPMatchMakingKIVService>());
  });
  // The observer is bound under its own type and as the game source, so the HUD code that asks for
  // level::IPVPGameSource is served by it.
  services.BindWithInterfaces<PVPMessagingObserver, level::IPVPGameSource>(MakeObserver);
  services.Bind<PVPMatchMakingController>([](engine::Container& container) {
    // The feature lookup happens once, while the switch itself is read on every call. With no
    // FeatureUtils at build time, PVP counts as disabled for this controller.
    auto* features = container.TryResolve<core::FeatureUtils>();
    return std::make_unique<PVPMatchMakingController>(
        [&container]() -> IPVPMatchMakingDataSource& {
          // Follows the same rule as the observer's back end, so match-making and moves go to the
          // same kind of match once settings with both sources are chosen.
          auto* settings = CurrentSettings(container);
          if (settings && settings->MatchmakingDataSource) return *settings->MatchmakingDataSource;
          return container.Resolve<PVPMatchMakingKIVDataSource>();
        },
        [features] { return features && features->IsPVPEnabled(); });
  });
  // One factory serves two interfaces; the health status below takes the reporter through the
  // first of them.
  services.BindInterfaces<MessagingServiceWebSocketReporter, IMessagingServiceWebSocketReporter,
                          IPVPHealthStatusReporter>([](engine::Container& container) {
    return std::make_unique<MessagingServiceWebSocketReporter>(
        container.Resolve<net::messaging::IMessagingService>());
  });
  // The lobby's health check looks this interface up; without this binding it would treat PVP as
  // healthy.
  services.Bind<IPVPFeatureHealthStatus, PVPFeatureHealthStatus>([](engine::Container& container) {
    return std::make_unique<PVPFeatureHealthStatus>(
        container.Resolve<IMessagingServiceWebSocketReporter>());
  });
  services.Bind<BotGamePVPGameDataSource>([](engine::Container& container) {
    return std::make_unique<BotGamePVPGameDataSource>(container.Resolve<PVPMessagingObserver>(),
                                                      LocalPlayerFacts(container));
  });
  // Built over the bot's game source, so the rival that is found and the match that follows come
  // from the same simulation.
  services.Bind<BotGamePVPMatchMakingDataSource>([](engine::Container& container) {
    return std::make_unique<BotGamePVPMatchMakingDataSource>(
        container.Resolve<BotGamePVPGameDataSource>());
  });
  services.Bind<FTUEGamePVPGameDataSource>([](engine::Container& container) {
    // The manager is looked up once and its step is read per call. Without a manager the step is
    // None, which leaves the scripted source with no lesson to follow.
    auto* ftue = container.TryResolve<PVPFtueManager>();
    return std::make_unique<FTUEGamePVPGameDataSource>(
        container.Resolve<PVPMessagingObserver>(), LocalPlayerFacts(container),
        [ftue] { return ftue ? ftue->CurrentStep() : player_data::PVPFtueStep::None; });
  });
  services.Bind<FTUEGamePVPMatchMakingDataSource>([](engine::Container& container) {
    return std::make_unique<FTUEGamePVPMatchMakingDataSource>(
        container.Resolve<FTUEGamePVPGameDataSource>());
  });
  // Each opening of the match-making screen picks one of the three pairs: the services, the
  // bot simulated here (developer switch) or the scripted first-time matches.
  services.Bind<PVPGameSettingsController>([](engine::Container& container) {
    // All three arguments have the same type, so the compiler will not catch a swap: the order is
    // game service, bot, first-time. Resolving this controller also resolves all six sources, and
    // through them the observer, whichever kind of match is then chosen.
    return std::make_unique<PVPGameSettingsController>(
        PVPBackend{&container.Resolve<PVPMatchMakingKIVDataSource>(),
                   &container.Resolve<PVPGameDataSourceKIV>()},
        PVPBackend{&container.Resolve<BotGamePVPMatchMakingDataSource>(),
                   &container.Resolve<BotGamePVPGameDataSource>()},
        PVPBackend{&container.Resolve<FTUEGamePVPMatchMakingDataSource>(),
                   &container.Resolve<FTUEGamePVPGameDataSource>()});
  });
}

}  // namespace app
