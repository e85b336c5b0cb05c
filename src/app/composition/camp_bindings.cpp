/*
 * Registers the factories for the camp's controller and for the resolvers of unit and booster
 * pictures. Each factory fetches what it needs from the container when it runs, so the user
 * record, the wallet and the economy may be bound before or after this call.
 */
#include "app/composition/camp_bindings.h"

#include "camp/camp_controller.h"
#include "core/event_aggregator.h"
#include "core/popups/popup_manager.h"
#include "level/boosters/boosters_sprite_resolver.h"
#include "level/economy/economy_source.h"
#include "level/sprites/unit_sprite_resolver.h"
#include "player_data/save/user_model.h"
#include "wallet/currencies_controller.h"

namespace app {

void BindCampServices(engine::Container& services) {
  services.Bind<camp::CampController>([](engine::Container& container) {
    return std::make_unique<camp::CampController>(container.Resolve<player_data::UserModel>(),
                                                  container.Resolve<core::PopupManager>(),
                                                  container.Resolve<core::EventAggregator>(),
                                                  container.Resolve<wallet::CurrenciesController>(),
                                                  container.Resolve<level::IEconomySource>());
  });
  services.Bind<level::UnitSpriteResolver>([](engine::Container& container) {
    return std::make_unique<level::UnitSpriteResolver>(level::UnitSpriteResolver::LoadTable(),
                                                       container.Resolve<player_data::UserModel>());
  });
  // Container-wide booster pictures, separate from the resolver that BattleBindings makes and owns
  // for the board. Both read the table through LoadTable and take the upgrade data of the same
  // UserModel.
  services.Bind<level::BoostersSpriteResolver>([](engine::Container& container) {
    auto& user = container.Resolve<player_data::UserModel>();
    return std::make_unique<level::BoostersSpriteResolver>(
        level::BoostersSpriteResolver::LoadTable(), container.Resolve<level::IEconomySource>(),
        user.GetBoosterUpgradeData());
  });
}

}  // namespace app
