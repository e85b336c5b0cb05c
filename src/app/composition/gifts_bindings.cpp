/*
 * Registers the gift features with the container and adds their popups to the scene. Most features
 * are built as a chain: a server service feeds a data source, the source feeds a controller, and a
 * presenter joins the controller to the popup manager. The factories resolve their needs only when
 * they run, so the order of the Bind calls does not matter. AddGiftPopups resolves at once, so it
 * has to come after the binding. InAppActionTargets is the bridge from a message's buttons to the
 * map, the quests, sharing and the browser.
 */
#include "app/composition/gifts_bindings.h"

#include "accounts/game/account_facade.h"
#include "app/composition/server_platform_adapters.h"
#include "bonuses/coupons/coupons.h"
#include "bonuses/daily_chest/chest_controller.h"
#include "bonuses/gifts/bundles.h"
#include "bonuses/gifts/user_bonuses.h"
#include "bonuses/inapp/generic_in_app_popup.h"
#include "bonuses/inapp/in_app_pictures.h"
#include "bonuses/inapp/inapps.h"
#include "bonuses/inapp/inapps_presenter.h"
#include "bonuses/invites/friends.h"
#include "bonuses/streak/cumulative_bonus_controller.h"
#include "bonuses/streak/cumulative_bonus_popup.h"
#include "core/event_aggregator.h"
#include "core/features/feature_utils.h"
#include "core/launchables.h"
#include "core/popups/popup_manager.h"
#include "core/save_utils.h"
#include "core/widgets/page_notice.h"
#include "engine/localization.h"
#include "map/world/map_hud.h"
#include "platform/share_sheet.h"
#include "player_data/config/api_utils.h"
#include "player_data/timer.h"
#include "quests/quest_controller.h"
#include "rewards/authentication_manager.h"
#include "rewards/reward_entity_resolver.h"

namespace app {
namespace {

using namespace bonuses;

/// The map HUD, the quests, the share sheet and the browser, for the in-app messages' actions.
class InAppActionTargets : public IInAppActionTargets {
 public:
  // Keeps only the container. Each action looks its target up when it runs, so a target that is
  // missing makes that one action do nothing or give an empty answer, and does not stop this
  // object from being made.
  explicit InAppActionTargets(engine::Container& services) : _services(services) {}

  void SwitchMapHud(MapTab tab) override {
    auto* hud = _services.TryResolve<map::MapHudController>();
    if (!hud) return;
    // Translates the message's own tab type into the HUD's state, so the in-app code needs no
    // knowledge of the map. There is no default case: a tab added to MapTab leaves the HUD as it
    // is until it gets a case here.
    switch (tab) {
      case MapTab::Shop:
        hud->InvokeMapHudSwitch(map::MapHudState::Shop);
        break;
      case MapTab::Camp:
        hud->InvokeMapHudSwitch(map::MapHudState::Camp);
        break;
      case MapTab::PVP:
        hud->InvokeMapHudSwitch(map::MapHudState::PVP);
        break;
    }
  }
  bool IsQuestsUnlocked() const override {
    // A missing quest controller counts as locked quests.
    auto* quests = _services.TryResolve<quests::QuestController>();
    return quests && quests->IsQuestsUnlocked();
  }
  void ShowQuests() override {
    if (auto* quests = _services.TryResolve<quests::QuestController>())
      quests->ShowPopup(false, true);
  }
  void Share() override {
    const auto& texts = engine::Localization::Current();
    // The message is the localized text, one space and the store link: a text "Join me" is sent as
    // "Join me" followed by a space and the link. The result does not end the method; it only
    // chooses which notice is told below.
    const bool shared =
        platform::ShareText(texts.Get("shareTitle"), texts.Get("shareText") + " " +
                                                         player_data::ApiUtils::BrowserStoreLink());
    // The desktop's sheet shows nothing of its own: the notice over the screens tells where the
    // invitation went, as the settings' own share does.
    auto* links = _services.TryResolve<core::widgets::PageLinks>();
    // Two things may be absent here, the links object and its notice. Either way the share has
    // already been tried, and only the message about its outcome is dropped.
    if (auto* notice = links ? links->Notice() : nullptr) {
      notice->Tell(texts.Get(shared ? "settings_share_copied" : "settings_share_unavailable"));
    }
  }
  std::string UserId() const override {
    auto* account = _services.TryResolve<accounts::KIVAccountFacade>();
    // An empty string stands for both no account facade and an account without an id, so a caller
    // cannot tell the two apart. The id is tested before it is dereferenced.
    return account && account->GetUserId() ? *account->GetUserId() : std::string();
  }
  void OpenUrl(const std::string& url) override {
    // The message closes with the tap; a page that does not open is told over the screens.
    core::widgets::OpenPage(_services.TryResolve<core::widgets::PageLinks>(), url);
  }

 private:
  // The container also makes and owns this object, through the IInAppActionTargets binding below,
  // so the reference holds for as long as the object does.
  engine::Container& _services;
};

}  // namespace

void BindGiftServices(engine::Container& services) {
  // The login streak.
  services.Bind<ICumulativeBonusDataSource, CumulativeBonusKIVDataSource>(
      [](engine::Container& container) {
        // The streak takes its service from the account module, while the bonuses, bundles,
        // coupons and in-app messages build theirs over ServerPlatformOf.
        auto& module = container.Resolve<accounts::TarnwickKIVModule>();
        return std::make_unique<CumulativeBonusKIVDataSource>(
            FeatureServiceOf<CumulativeBonusKIVService>(module.GetCumulativeBonusService()));
      });
  services.BindWithInterfaces<CumulativeBonusController, core::ILaunchable>(
      [](engine::Container& container) {
        // DailyPicks is the chest controller's OnOptionSelected member, which ties the streak to
        // the picks made in the daily chest. Resolving it here means that the chest controller
        // exists before the streak controller does.
        return std::make_unique<CumulativeBonusController>(CumulativeBonusController::Services{
            .DataSource = container.Resolve<ICumulativeBonusDataSource>(),
            .Features = container.Resolve<core::FeatureUtils>(),
            .Resolver = container.Resolve<rewards::RewardEntityResolver>(),
            .DailyPicks = container.Resolve<ChestDailyBonusController>().OnOptionSelected,
        });
      });
  services.Bind<CumulativeBonusPresenter>([](engine::Container& container) {
    return std::make_unique<CumulativeBonusPresenter>(
        container.Resolve<CumulativeBonusController>(), container.Resolve<core::PopupManager>());
  });

  // User bonuses.
  services.Bind<IBonusesService, BonusesKivService>([](engine::Container& container) {
    return std::make_unique<BonusesKivService>(ServerPlatformOf(container));
  });
  services.Bind<IBonusesDataSource, BonusesDataSource>([](engine::Container& container) {
    return std::make_unique<BonusesDataSource>(container.Resolve<IBonusesService>());
  });
  services.Bind<IBonusesController, BonusesController>([](engine::Container& container) {
    return std::make_unique<BonusesController>(container.Resolve<IBonusesDataSource>());
  });
  // Takes the controller by its interface, so the chain of service, source and controller above
  // can change without touching the presenter.
  services.Bind<IBonusesPresenter, BonusesPresenter>([](engine::Container& container) {
    return std::make_unique<BonusesPresenter>(container.Resolve<IBonusesController>(),
                                              container.Resolve<core::PopupManager>(),
                                              container.Resolve<rewards::RewardEntityResolver>());
  });

  // Reward bundles.
  services.Bind<IBundlesService, BundlesKIVService>([](engine::Container& container) {
    return std::make_unique<BundlesKIVService>(ServerPlatformOf(container),
                                               container.Resolve<core::FeatureUtils>());
  });
  services.Bind<IBundlesDataSource, BundlesDataSource>([](engine::Container& container) {
    return std::make_unique<BundlesDataSource>(container.Resolve<IBundlesService>());
  });
  // One binding serves the feature calls and the launch, start and dispose hooks. The friend
  // invite popup below reaches it as IBundlesController.
  services.BindInterfaces<BundlesController, IBundlesController, core::ILaunchable,
                          engine::IInitializable, engine::IDisposable>(
      [](engine::Container& container) {
        return std::make_unique<BundlesController>(container.Resolve<IBundlesDataSource>(),
                                                   container.Resolve<core::EventAggregator>());
      });

  // Coupons. The controller is made when the container starts (an initialisable), so that it
  // hears the deep link that opened the game.
  services.Bind<ICouponsService, CouponsKIVService>([](engine::Container& container) {
    return std::make_unique<CouponsKIVService>(ServerPlatformOf(container));
  });
  services.Bind<ICouponsDataSource, CouponsKIVDataSource>([](engine::Container& container) {
    return std::make_unique<CouponsKIVDataSource>(container.Resolve<ICouponsService>());
  });
  // The class itself must stay resolvable beside its interfaces, because CouponsPresenter and
  // InAppsPresenter ask for CouponsController by its own type.
  services.BindWithInterfaces<CouponsController, core::ILaunchable, engine::IInitializable>(
      [](engine::Container& container) {
        return std::make_unique<CouponsController>(container.Resolve<ICouponsDataSource>(),
                                                   container.Resolve<core::EventAggregator>());
      });
  services.Bind<ICouponsPresenter, CouponsPresenter>([](engine::Container& container) {
    return std::make_unique<CouponsPresenter>(container.Resolve<CouponsController>(),
                                              container.Resolve<core::EventAggregator>(),
                                              container.Resolve<core::PopupManager>(),
                                              container.Resolve<rewards::RewardEntityResolver>());
  });

  // Friend invites.
  services.Bind<FriendsPresenter>([](engine::Container& container) {
    return std::make_unique<FriendsPresenter>(container.Resolve<core::FeatureUtils>(),
                                              container.Resolve<core::PopupManager>(),
                                              container.Resolve<core::EventAggregator>(),
                                              container.Resolve<rewards::AuthenticationManager>());
  });

  // In-app messages.
  services.Bind<IInAppsService, InAppsKIVService>([](engine::Container& container) {
    return std::make_unique<InAppsKIVService>(ServerPlatformOf(container));
  });
  services.Bind<IInAppsDataSource, InAppsKIVDataSource>([](engine::Container& container) {
    return std::make_unique<InAppsKIVDataSource>(container.Resolve<IInAppsService>());
  });
  // InAppsPresenter resolves this by its class, while the container's hooks reach it through the
  // three interfaces.
  services.BindWithInterfaces<InAppsController, core::ILaunchable, engine::IInitializable,
                              engine::IDisposable>([](engine::Container& container) {
    return std::make_unique<InAppsController>(container.Resolve<core::PopupManager>(),
                                              container.Resolve<core::EventAggregator>(),
                                              container.Resolve<IInAppsDataSource>());
  });
  // Hands over the whole container instead of resolved targets, since the HUD and the quests are
  // looked up at the moment of the tap.
  services.Bind<IInAppActionTargets, InAppActionTargets>(
      [](engine::Container& container) { return std::make_unique<InAppActionTargets>(container); });
  // The pictures get a folder of their own under the persistent data path: with a path of
  // /data/game they go to /data/game/InAppPictures. The path is read when the factory runs, not
  // when it is bound.
  services.Bind<IInAppPictures, InAppPictures>([](engine::Container&) {
    return std::make_unique<InAppPictures>(core::SaveUtils::PersistentDataPath() / "InAppPictures");
  });
  services.Bind<InAppsPresenter>([](engine::Container& container) {
    // Designated initializers must follow the order in which Services declares its fields, so a
    // field moved there has to move here too. A coupon inside a message uses the shared coupon
    // controller and shows its result through ICouponsPresenter.
    return std::make_unique<InAppsPresenter>(InAppsPresenter::Services{
        .Controller = container.Resolve<InAppsController>(),
        .Coupons = container.Resolve<CouponsController>(),
        .CouponResults = container.Resolve<ICouponsPresenter>(),
        .Popups = container.Resolve<core::PopupManager>(),
        .Friends = &container.Resolve<FriendsPresenter>(),
        .Targets = container.Resolve<IInAppActionTargets>(),
    });
  });
}

// Call this once the services are bound, as all but the ticker are fetched with Resolve. The order
// of the AddChild calls is the stacking order, so moving one changes which popup covers which.
void AddGiftPopups(engine::Node& root, engine::Container& services,
                   std::function<bool()> isMapLoaded) {
  auto& popups = services.Resolve<core::PopupManager>();
  // isMapLoaded is moved into the popup and must not be used after this statement. Ticker is null
  // when no TimeTicker is bound. Now is passed in as a function, so the popup reads the UTC time
  // afresh at each call.
  root.AddChild<GenericInAppPopup>(popups,
                                   GenericInAppPopup::Services{
                                       .Pictures = services.Resolve<IInAppPictures>(),
                                       .Ticker = services.TryResolve<player_data::TimeTicker>(),
                                       .IsMapLoaded = std::move(isMapLoaded),
                                       .Now = [] { return engine::DateTime::UtcNow(); },
                                   });
  root.AddChild<CumulativeBonusPopup>(popups);
  // Shares the sign-in, bundle and bonus objects with the rest of the game, since Resolve hands
  // out the container's own and the popup keeps no services of its own making.
  root.AddChild<FriendsInvitePopup>(popups, services.Resolve<rewards::AuthenticationManager>(),
                                    services.Resolve<IBundlesController>(),
                                    services.Resolve<IBonusesPresenter>());
}

}  // namespace app
