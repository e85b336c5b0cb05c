/*
 * Wires two bonus features into the container and later puts their screens under a scene node. The
 * raffle chain runs from a server client through its data source to the controller, while the
 * daily chest takes its client from the account module, which already holds it. AddRafflePopups
 * looks the finished objects up in the container, so it has to run after BindRaffleServices for
 * the screens to appear. A feature whose objects can't be found gets no screen.
 */
#include "app/composition/raffle_bindings.h"

#include "accounts/game/account_facade.h"
#include "app/composition/server_platform_adapters.h"
#include "bonuses/daily_chest/chest_controller.h"
#include "bonuses/daily_chest/chest_popup.h"
#include "bonuses/raffle/raffle_controller.h"
#include "bonuses/raffle/raffle_popup.h"
#include "core/features/feature_utils.h"
#include "core/launchables.h"
#include "core/popups/popup_manager.h"
#include "engine/node.h"
#include "level_ui/win_popup.h"
#include "map/notifications/notification_manager.h"
#include "player_data/level_progress.h"
#include "rewards/reward_entity_resolver.h"
#include "store/purchases/iap_service.h"
#include "wallet/currencies_controller.h"
#include "wallet/modules_common_util.h"
#include "wallet/segments_controller.h"

namespace app {
namespace {

/// The daily chest's reminder among the map's notifications.
class ChestReminder : public bonuses::IDailyChestReminder {
 public:
  explicit ChestReminder(map::NotificationManager& notifications) : _notifications(notifications) {}
  void SetDailyRewardNotification(std::int64_t timeToNextClaimMs, int chestsLeft) override {
    _notifications.SetDailyRewardNotification(timeToNextClaimMs, chestsLeft);
  }

 private:
  map::NotificationManager& _notifications;
};

}  // namespace

void BindRaffleServices(engine::Container& services) {
  using namespace bonuses;
  services.Bind<ThiefRaffleKIVService>([](engine::Container& container) {
    return std::make_unique<ThiefRaffleKIVService>(ServerPlatformOf(container));
  });
  services.Bind<IThiefRaffleDataSource, ThiefRaffleKIVDataSource>([](engine::Container& container) {
    return std::make_unique<ThiefRaffleKIVDataSource>(container.Resolve<ThiefRaffleKIVService>());
  });
  services.Bind<IRaffleLevels, RaffleLevels>([](engine::Container& container) {
    return std::make_unique<RaffleLevels>(
        container.Resolve<player_data::LevelsProgressController>());
  });
  services.Bind<ThiefRaffleController>([](engine::Container& container) {
    return std::make_unique<ThiefRaffleController>(
        container.Resolve<IThiefRaffleDataSource>(),
        container.Resolve<wallet::SegmentsController>(),
        container.Resolve<wallet::CurrenciesController>(),
        container.Resolve<rewards::RewardEntityResolver>(), container.Resolve<IRaffleLevels>(),
        container.Resolve<core::PopupManager>());
  });

  services.Bind<IChestDailyBonusDataSource, ChestDailyBonusKIVDataSource>(
      [](engine::Container& container) {
        // FeatureServiceOf throws if the module holds no chest client of this type, so the module
        // must have been given one before the data source is first resolved.
        auto& module = container.Resolve<accounts::TarnwickKIVModule>();
        auto* account = container.TryResolve<accounts::KIVAccountFacade>();
        return std::make_unique<ChestDailyBonusKIVDataSource>(
            FeatureServiceOf<ChestDailyBonusKIVService>(module.GetChestDailyBonusService()),
            container.Resolve<store::IAPService>(),
            container.Resolve<wallet::IPaymentPageService>(), [account] {
              // The id is fetched at each call, so a login after construction is seen. With no
              // account facade, or no id yet, the result is an empty string. The facade pointer
              // itself is fixed when the data source is built.
              return account && account->GetUserId() ? *account->GetUserId() : std::string();
            });
      });
  services.Bind<ChestReminder>([](engine::Container& container) {
    return std::make_unique<ChestReminder>(container.Resolve<map::NotificationManager>());
  });
  services.BindWithInterfaces<ChestDailyBonusController, core::ILaunchable>(
      [](engine::Container& container) {
        // The reminder is passed as a plain pointer to the container's object, so the controller
        // doesn't own it and the container must keep it alive as long as the controller uses it.
        return std::make_unique<ChestDailyBonusController>(
            container.Resolve<IChestDailyBonusDataSource>(),
            container.Resolve<core::FeatureUtils>(),
            container.Resolve<rewards::RewardEntityResolver>(),
            &container.Resolve<ChestReminder>());
      });
  services.Bind<ChestDailyBonusPresenter>([](engine::Container& container) {
    return std::make_unique<ChestDailyBonusPresenter>(
        container.Resolve<ChestDailyBonusController>(), container.Resolve<core::PopupManager>());
  });
}

void AddRafflePopups(engine::Node& root, engine::Container& services) {
  auto& popups = services.Resolve<core::PopupManager>();
  auto* raffle = services.TryResolve<bonuses::ThiefRaffleController>();
  auto* wallet = services.TryResolve<wallet::CurrenciesController>();
  // The popup takes both by reference, so one missing service leaves out the screen and the win
  // popup's link too.
  if (raffle && wallet) {
    root.AddChild<bonuses::ThiefRafflePopup>(popups, *raffle, *wallet);
    // The win popup must already be under root at this point; if it isn't found, the raffle is not
    // handed over and nothing reports it.
    if (auto* win = root.FindOfType<level_ui::WinPopup>()) win->SetThiefRaffle(raffle);
  }
  // The presenter is looked up only to learn whether the chest is available; the popup is given
  // just the popup manager.
  if (services.TryResolve<bonuses::ChestDailyBonusPresenter>()) {
    root.AddChild<bonuses::ChestDailyBonusPopup>(popups);
  }
}

}  // namespace app
