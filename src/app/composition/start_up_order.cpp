/*
 * Gives the container two ordered lists of services, one for the hooks that run before login and
 * one for the hooks started at launch. The calls name types and no instances. Each named class
 * also has to be bound to the matching hook interface by its own feature, as the tutorial and
 * personal offers controllers are to ILaunchable in their binding functions.
 */
#include "app/composition/start_up_order.h"

#include "accounts/game/user_profile_service.h"
#include "app/dialogs/rate_us.h"
#include "bonuses/coupons/coupons.h"
#include "bonuses/daily_chest/chest_controller.h"
#include "bonuses/gifts/bundles.h"
#include "bonuses/inapp/inapps.h"
#include "bonuses/streak/cumulative_bonus_controller.h"
#include "bonuses/wheel/bonus_wheel_controller.h"
#include "core/launchables.h"
#include "player_data/level_progress.h"
#include "pvp/ftue/pvp_ftue_manager.h"
#include "pvp/medal_track/pvp_reward_progression_controller.h"
#include "rewards/active_effects/active_effects_manager.h"
#include "store/offers/personal_offers_controller.h"
#include "store/shop/shop_controller.h"
#include "store/shop/shop_presenter.h"
#include "tutorial/tutorial_controller.h"
#include "wallet/economy_service_controller.h"
#include "wallet/inventory_service_controller.h"

namespace app {

void OrderStartUpHooks(engine::Container& services) {
  // The first type is the hook interface and the rest are its implementers in running order:
  // LevelsProgressController leads and ActiveEffectsManager comes last. The empty comment marks
  // keep a formatter from joining the names on one line.
  services.OrderAll<core::IPreLaunchable,                   //
                    player_data::LevelsProgressController,  //
                    RateUsController,                       //
                    rewards::ActiveEffectsManager>();
  // A position here decides when a hook starts, not that the one before it has finished. The shop
  // controller stands ahead of its presenter.
  services.OrderAll<core::ILaunchable,                    //
                    pvp::PvpRewardProgressionController,  //
                    store::ShopController,                //
                    store::ShopPresenter,                 //
                    tutorial::TutorialController,         //
                    bonuses::ChestDailyBonusController,   //
                    bonuses::CumulativeBonusController,   //
                    store::PersonalOffersController,      //
                    bonuses::InAppsController,            //
                    bonuses::CouponsController,           //
                    bonuses::BundlesController,           //
                    bonuses::BonusWheelController,        //
                    wallet::InventoryServiceController,   //
                    accounts::UPSController,              //
                    wallet::EconomyServiceController,     //
                    pvp::PVPFtueManager>();
}

}  // namespace app
