/*
 * Binds the world map's services and adapts the account side to the settings popup. Reminders form
 * a chain: the energy counter uses the notification manager, the manager uses the notification
 * center handler, and the handler wraps the desktop notification service. The factories resolve
 * what they need from the container, including services bound later in the same list, so they rely
 * on running after binding is complete. Player data, the event bus and the economy source are
 * shared by reference between several of these services. Account and profile are optional for the
 * settings, which then fall back to the local player data.
 */
#include "app/composition/map_installer.h"

#include "accounts/game/account_facade.h"
#include "accounts/game/user_profile_service.h"
#include "app/app_links.h"
#include "app/dialogs/rate_us.h"
#include "app/dialogs/settings_popup.h"
#include "core/event_aggregator.h"
#include "core/launchables.h"
#include "core/popups/popup_manager.h"
#include "core/save_utils.h"
#include "core/widgets/page_notice.h"
#include "level/economy/economy_source.h"
#include "map/notifications/notification_center_handler.h"
#include "map/notifications/notification_manager.h"
#include "map/time/energy_counter.h"
#include "map/world/bonus_box_controller.h"
#include "map/world/bonus_box_search_controller.h"
#include "map/world/level_button.h"
#include "map/world/map_controller.h"
#include "platform/device_facts.h"
#include "platform/local_notifications.h"
#include "player_data/level_progress.h"
#include "player_data/save/user_model.h"
#include "rewards/authentication_manager.h"
#include "wallet/currencies_controller.h"

namespace app {
namespace {

/// The settings' account block over the account facade, the profile and the social sign-in.
class SettingsAccount : public ISettingsAccount {
 public:
  // The account and the profile may be null and are tested before use; the player data and the
  // authentication manager are references and must exist. Nothing is owned here, so all four have
  // to outlive this object.
  SettingsAccount(player_data::UserModel& user, const accounts::KIVAccountFacade* account,
                  const accounts::UPSController* profile,
                  rewards::AuthenticationManager& authentication)
      : _user(user), _account(account), _profile(profile), _authentication(authentication) {}

  std::string UserId() const override {
    // The account's id wins when there is an account and it has an id; otherwise the id in the
    // player data is shown. With a facade present but no id yet, the second test fails and the
    // local id is returned.
    if (_account && _account->GetUserId()) return *_account->GetUserId();
    return _user.GetUserID();
  }
  std::string DisplayName() const override {
    // Same order as for the id: the profile's name first, then the locally selected one. The test
    // is whether a name is present, so a present but empty profile name would still be returned.
    if (_profile && _profile->GetProfileItem().DisplayName) {
      return *_profile->GetProfileItem().DisplayName;
    }
    // With neither name set the result is an empty string, so callers need no separate check for a
    // missing name.
    return _user.GetSelectedName().value_or("");
  }
  bool IsSignedInWith(core::AuthVendor vendor) const override {
    return _authentication.IsLoginWith(vendor);
  }
  void LoginWith(core::AuthVendor vendor) override { _authentication.LoginWith(vendor); }
  void LogoutAll() override { _authentication.LogoutAll(true); }
  engine::Task<> TryGiveLoginBonus() override { return _authentication.TryGiveLoginBonus(); }

 private:
  // References and plain pointers to services that live elsewhere. The pointers are fixed at
  // construction, so an account or profile that becomes available later is not picked up by this
  // object.
  player_data::UserModel& _user;
  const accounts::KIVAccountFacade* _account;
  const accounts::UPSController* _profile;
  rewards::AuthenticationManager& _authentication;
};

}  // namespace

// Only registers factories; the composition context is not used. The rating controller also joins
// the pre-launch hooks, which run in binding order, so moving its binding changes when its hook
// runs.
void MapInstaller(engine::Container& services, const CompositionContext&) {
  // Also bound as a tickable, so that the engine's ticks reach the same instance that the
  // notification wrapper below uses.
  services.BindWithInterfaces<platform::DesktopLocalNotifications,
                              platform::ILocalNotificationService, engine::ITickable>(
      [](engine::Container&) {
        // Reminders are kept in a file under the persistent data folder. The clock is passed as a
        // function, and the Android wrapper below gets the same one, so both work in local time.
        return std::make_unique<platform::DesktopLocalNotifications>(
            core::SaveUtils::PersistentDataPath() / "LocalNotifications.json",
            &player_data::LocalNow);
      });
  services.Bind<map::BonusBoxController>([](engine::Container& container) {
    return std::make_unique<map::BonusBoxController>(
        container.Resolve<player_data::LevelsProgressController>(),
        container.Resolve<map::IBonusBoxRewardPresenter>(),
        // The map's level buttons point at a building's levels.
        container.Resolve<map::LevelController>(), container.Resolve<player_data::UserModel>(),
        container.Resolve<core::EventAggregator>(), container.Resolve<level::IEconomySource>());
  });
  // Energy lives in the wallet: the counter is made only where the wallet is bound.
  services.Bind<map::EnergyCounter>([](engine::Container& container) {
    return std::make_unique<map::EnergyCounter>(container.Resolve<player_data::UserModel>(),
                                                container.Resolve<map::NotificationManager>(),
                                                container.Resolve<wallet::CurrenciesController>(),
                                                container.Resolve<level::IEconomySource>());
  });
  // Sits between the energy counter above and the handler at the end of the list; neither the
  // counter nor the player data talks to the platform service through this binding directly.
  services.Bind<map::NotificationManager>([](engine::Container& container) {
    return std::make_unique<map::NotificationManager>(
        container.Resolve<player_data::UserModel>(), container.Resolve<core::EventAggregator>(),
        container.Resolve<map::NotificationCenterHandler>());
  });
  services.BindWithInterfaces<RateUsController, core::IPreLaunchable>(
      [](engine::Container& container) {
        return std::make_unique<RateUsController>(
            container.Resolve<core::EventAggregator>(), container.Resolve<player_data::UserModel>(),
            container.Resolve<core::PopupManager>(),
            RateUsPlatform{
                .IsOnline =
                    [] {
                      // Anything other than NotReachable counts as online. This tells only that a
                      // network is there, not that a particular server answers.
                      return platform::CurrentReachability() !=
                             platform::NetworkReachability::NotReachable;
                    },
                // The desktop has no store app: its store page is the download page.
                .OpenStore =
                    [links = container.TryResolve<core::widgets::PageLinks>()](const std::string&) {
                      core::widgets::OpenPage(links, AppLinks::Store());
                    },
            });
      });
  services.Bind<map::BonusBoxSearchController>([](engine::Container& container) {
    return std::make_unique<map::BonusBoxSearchController>(
        container.Resolve<player_data::UserModel>(), container.Resolve<core::EventAggregator>(),
        // The map scrolls to a building or moves to its chapter.
        container.Resolve<map::MapController>(), container.Resolve<core::PopupManager>());
  });
  services.Bind<ISettingsAccount, SettingsAccount>([](engine::Container& container) {
    // The player data and the authentication manager are required, while the account and the
    // profile use TryResolve so that the settings also work where those are not bound.
    return std::make_unique<SettingsAccount>(container.Resolve<player_data::UserModel>(),
                                             container.TryResolve<accounts::KIVAccountFacade>(),
                                             container.TryResolve<accounts::UPSController>(),
                                             container.Resolve<rewards::AuthenticationManager>());
  });
  // The wrapper is made here and moved into the handler, which becomes its only owner. It reaches
  // the notification service through the interface bound at the top of this list.
  services.Bind<map::NotificationCenterHandler>([](engine::Container& container) {
    auto wrapper = std::make_unique<map::AndroidNotificationWrapper>(
        container.Resolve<platform::ILocalNotificationService>(), &player_data::LocalNow);
    return std::make_unique<map::NotificationCenterHandler>(
        container.Resolve<player_data::UserModel>(), std::move(wrapper));
  });
}

}  // namespace app
