#include "app/composition/raffle_bindings.h"

#include "app/composition/server_platform_adapters.h"
#include "bonuses/raffle/raffle_controller.h"
#include "bonuses/raffle/raffle_popup.h"
#include "wallet/segments_controller.h"
#include "core/popups/popup_manager.h"
#include "engine/node.h"
#include "level_ui/win_popup.h"
#include "player_data/level_progress.h"
#include "rewards/reward_entity_resolver.h"
#include "wallet/currencies_controller.h"

namespace app {

void BindRaffleServices(engine::Container& services) {
  using namespace bonuses;
  services.Bind<ThiefRaffleKIVService>([](engine::Container& container) {
    return std::make_unique<ThiefRaffleKIVService>(ServerPlatformOf(container));
  });
  services.Bind<IThiefRaffleDataSource, ThiefRaffleKIVDataSource>(
      [](engine::Container& container) {
        return std::make_unique<ThiefRaffleKIVDataSource>(
            container.Resolve<ThiefRaffleKIVService>());
      });
  services.Bind<IRaffleLevels, RaffleLevels>([](engine::Container& container) {
    return std::make_unique<RaffleLevels>(
        container.Resolve<player_data::LevelsProgressController>());
  });
  services.Bind<ThiefRaffleController>([](engine::Container& container) {
    return std::make_unique<ThiefRaffleController>(
        container.Resolve<IThiefRaffleDataSource>(), container.Resolve<wallet::SegmentsController>(),
        container.Resolve<wallet::CurrenciesController>(),
        container.Resolve<rewards::RewardEntityResolver>(), container.Resolve<IRaffleLevels>(),
        container.Resolve<core::PopupManager>());
  });
}

void AddRafflePopups(engine::Node& root, engine::Container& services) {
  auto& popups = services.Resolve<core::PopupManager>();
  auto* raffle = services.TryResolve<bonuses::ThiefRaffleController>();
  auto* wallet = services.TryResolve<wallet::CurrenciesController>();
  if (raffle && wallet) {
    root.AddChild<bonuses::ThiefRafflePopup>(popups, *raffle, *wallet);
    if (auto* win = root.FindOfType<level_ui::WinPopup>()) win->SetThiefRaffle(raffle);
  }
}

}  // namespace app
