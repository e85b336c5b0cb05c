/*
 * Registers the Facebook and Apple facades and the authentication manager that works over both.
 * All three are also bound as initializable and disposable, so the container can start and stop
 * them through those interfaces. The manager is bound as the Facebook listener too, which lets
 * Facebook events reach it without the facade knowing its type.
 */
#include "app/composition/social_bindings.h"

#include "accounts/game/account_facade.h"
#include "accounts/game/user_profile_service.h"
#include "accounts/social/apple_facade.h"
#include "accounts/social/facebook_facade.h"
#include "core/event_aggregator.h"
#include "core/features/feature_utils.h"
#include "core/popups/popup_manager.h"
#include "engine/container.h"
#include "level/economy/economy_source.h"
#include "net/support/storage.h"
#include "player_data/connection_validator.h"
#include "player_data/save/user_model.h"
#include "rewards/authentication_manager.h"
#include "rewards/reward_entity_resolver.h"

namespace app {

void BindSocialSignIn(engine::Container& services) {
  // No factory is given, so the container constructs this facade itself.
  services
      .BindWithInterfaces<accounts::FacebookFacade, engine::IInitializable, engine::IDisposable>();
  services.BindWithInterfaces<accounts::AppleFacade, engine::IInitializable, engine::IDisposable>(
      [](engine::Container&) {
        // The storage is created here for this facade and is not registered in the container, so
        // nothing else can resolve this instance.
        return std::make_unique<accounts::AppleFacade>(
            std::shared_ptr<net::ISecureStorage>(net::SecureStorageFactory::Create()));
      });
  services.BindWithInterfaces<rewards::AuthenticationManager, engine::IInitializable,
                              engine::IDisposable, accounts::IFacebookListener>(
      [](engine::Container& container) {
        // The reward resolver and the user profile controller may be null, and sign-in is still
        // built without them. The other entries are required, among them the account facade, so
        // they must be bound before the manager is first resolved.
        return std::make_unique<rewards::AuthenticationManager>(rewards::AuthenticationServices{
            .Apple = container.Resolve<accounts::AppleFacade>(),
            .Facebook = container.Resolve<accounts::FacebookFacade>(),
            .Features = container.Resolve<core::FeatureUtils>(),
            .Bus = container.Resolve<core::EventAggregator>(),
            .Popups = container.Resolve<core::PopupManager>(),
            .User = container.Resolve<player_data::UserModel>(),
            .Account = container.Resolve<accounts::KIVAccountFacade>(),
            .Connection = container.Resolve<player_data::ConnectionValidator>(),
            .Economy = container.Resolve<level::IEconomySource>(),
            .Resolver = container.TryResolve<rewards::RewardEntityResolver>(),
            .UserProfile = container.TryResolve<accounts::UPSController>(),
        });
      });
}

}  // namespace app
