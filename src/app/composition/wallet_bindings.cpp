/*
 * Registers the wallet, the server's balance and inventory controllers and the reward handlers
 * with the container, and implements the small adapters through which the level progress and the
 * battle's end reach them. The Bind functions store factories; resolving a service runs its
 * factory, which pulls in what that service needs. A level's grant enters at LevelRewardModel and
 * goes to RewardModel, while the handlers share a RewardEntityResolver binding that leads back to
 * CurrenciesController. The adapters hold plain references, so the objects they wrap have to
 * outlive them.
 */
#include "app/composition/wallet_bindings.h"

#include "accounts/game/account_facade.h"
#include "app/composition/account_bindings.h"
#include "app/composition/server_platform_adapters.h"
#include "app/stages/stage_controller.h"
#include "battle/outcome/outcome_services.h"
#include "core/event_aggregator.h"
#include "core/features/feature_utils.h"
#include "core/launchables.h"
#include "core/popups/popup_manager.h"
#include "engine/container.h"
#include "player_data/content/chapter_loader.h"
#include "player_data/level_progress.h"
#include "player_data/save/user_model.h"
#include "rewards/active_effects/active_effects_manager.h"
#include "rewards/reward_entity_resolver.h"
#include "rewards/reward_handlers.h"
#include "rewards/reward_model.h"
#include "rewards/user_quest_rewards.h"
#include "wallet/currencies_controller.h"
#include "wallet/economy_service_controller.h"
#include "wallet/internal_payment_controller.h"
#include "wallet/inventory_service.h"
#include "wallet/inventory_service_controller.h"
#include "wallet/segments_controller.h"
#include "wallet/user_model_wallet.h"

namespace app {
namespace {

using level::RewardDataEntityTypes;

/// The chapters' chest files of the chapter loader.
class ChapterEconomies : public rewards::IChapterEconomySource {
 public:
  explicit ChapterEconomies(player_data::ChapterLoader& loader) : _loader(loader) {}
  std::shared_ptr<const level::ChapterEconomyData> GetChapterEconomy(int chapterId) override {
    return _loader.GetChapterEconomy(chapterId);
  }

 private:
  player_data::ChapterLoader& _loader;
};

}  // namespace

// Swaps the contents of this level's stored reward for `rewards`, then has the model apply it by
// the same type and id. A level with no reward in the model ends at the null test: nothing is
// granted and the caller is not told.
void LevelRewardModel::ApplyLevelReward(int levelId, std::vector<level::RewardEntityPtr> rewards) {
  const rewards::RewardPtr reward =
      _model.GetRewardByType(rewards::RewardType::LevelReward, levelId);
  if (!reward) return;
  auto data = std::make_shared<rewards::LevelRewardData>();
  data->Id = levelId;
  data->Rewards = std::move(rewards);
  // Has to come before the apply call, which carries just the type and the id, so the contents can
  // reach it through the reward alone.
  reward->SetModifiedReward(std::move(data));
  _model.ApplyRewardByType(rewards::RewardType::LevelReward, levelId);
}

// The balance is a float while SetStarsQuietly takes an int, so writing back a value that was read
// drops any fraction: 12.5 would return as 12.
float WalletStars::GetStars() { return _wallet.GetCurrency(RewardDataEntityTypes::Star); }

// Differs from OutcomeWallet::SetCurrency in the last argument, false here and true there, so the
// two are not interchangeable. The wallet's task goes straight to the caller, who has to await it
// to know that the change is done.
engine::Task<> WalletStars::SetStarsQuietly(int stars) {
  return _wallet.SetCurrency(wallet::CurrenciesController::FeatureType::Default,
                             RewardDataEntityTypes::Star, stars, false);
}

float OutcomeWallet::GetCurrency(Currency currency) const {
  return _wallet.GetCurrency(Type(currency));
}

engine::Task<> OutcomeWallet::SetCurrency(Currency currency, int amount) {
  return _wallet.SetCurrency(wallet::CurrenciesController::FeatureType::Default, Type(currency),
                             amount, true);
}

// Coin is the only value tested and everything else maps to Star, so a currency added to the enum
// would be read and paid as stars until it gets its own case.
RewardDataEntityTypes OutcomeWallet::Type(Currency currency) {
  return currency == Currency::Coin ? RewardDataEntityTypes::Coin : RewardDataEntityTypes::Star;
}

void BindWalletServices(engine::Container& services) {
  using namespace wallet;
  // The player record enters the wallet here. The local currency source and both server
  // controllers resolve this interface, so UserModel must be resolvable before any of them is
  // made.
  services.Bind<IWalletUserModel, UserModelWallet>([](engine::Container& container) {
    return std::make_unique<UserModelWallet>(container.Resolve<player_data::UserModel>());
  });
  services.Bind<CurrenciesLocalDataSource>([](engine::Container& container) {
    return std::make_unique<CurrenciesLocalDataSource>(container.Resolve<IWalletUserModel>());
  });
  services.Bind<CurrenciesKIVDataSource>();
  services.Bind<CurrenciesController>([](engine::Container& container) {
    return std::make_unique<CurrenciesController>(container.Resolve<SegmentsController>(),
                                                  container.Resolve<CurrenciesLocalDataSource>(),
                                                  container.Resolve<CurrenciesKIVDataSource>());
  });
  services.Bind<player_data::IStarWallet, WalletStars>([](engine::Container& container) {
    return std::make_unique<WalletStars>(container.Resolve<CurrenciesController>());
  });
  // Bound under its own type, unlike WalletStars, which is bound under its interface: code asks
  // for OutcomeWallet, not for battle::IOutcomeWallet.
  services.Bind<OutcomeWallet>([](engine::Container& container) {
    return std::make_unique<OutcomeWallet>(container.Resolve<CurrenciesController>());
  });
}

void BindServerWalletServices(engine::Container& services) {
  using namespace wallet;
  // The data source that this factory resolves is bound further down. That works because the
  // factory runs at resolve time, so the chain from controller to data source to KIV service to
  // server platform may be bound in any order.
  services.BindWithInterfaces<InventoryServiceController, engine::IInitializable,
                              engine::IDisposable, core::ILaunchable>(
      [](engine::Container& container) {
        return std::make_unique<InventoryServiceController>(
            container.Resolve<core::EventAggregator>(), container.Resolve<IWalletUserModel>(),
            container.Resolve<IInventoryServiceDataSource>());
      });
  services.Bind<IInventoryServiceDataSource, InventoryServiceKIVDataSource>(
      [](engine::Container& container) {
        return std::make_unique<InventoryServiceKIVDataSource>(
            container.Resolve<InventoryKIVService>());
      });
  services.Bind<InventoryKIVService>([](engine::Container& container) {
    return std::make_unique<InventoryKIVService>(ServerPlatformOf(container));
  });
  // The place of this call matters: it puts the profile's bindings between the inventory and the
  // balances, and so its launch hook too.
  BindUserProfileServices(services);
  services.BindWithInterfaces<EconomyServiceController, engine::IInitializable, engine::IDisposable,
                              core::ILaunchable>([](engine::Container& container) {
    return std::make_unique<EconomyServiceController>(
        container.Resolve<core::EventAggregator>(), container.Resolve<IEconomyServiceDataSource>(),
        container.Resolve<IWalletUserModel>());
  });
  services.Bind<IEconomyServiceDataSource, EconomyServiceKIVDataSource>(
      [](engine::Container& container) {
        return std::make_unique<EconomyServiceKIVDataSource>(
            container.Resolve<EconomyKIVService>());
      });
  services.Bind<EconomyKIVService>([](engine::Container& container) {
    return std::make_unique<EconomyKIVService>(ServerPlatformOf(container));
  });
}

void BindRewardServices(engine::Container& services) {
  using namespace rewards;
  services.BindWithInterfaces<ActiveEffectsManager, core::IPreLaunchable>(
      [](engine::Container& container) {
        // A match is played by both clients on equal terms: the player's own timed buffs, which
        // the rival's game does not know, would make the two boards part.
        return std::make_unique<ActiveEffectsManager>(
            container.Resolve<core::EventAggregator>(), container.Resolve<core::FeatureUtils>(),
            GameClock{}, [] {
              // Looked up on each call, not captured, so the answer follows the stage on show at
              // that moment. With no StageController bound, TryResolve gives null and the answer
              // is false, as outside a match.
              const auto* stages = engine::ProjectContainer().TryResolve<StageController>();
              return stages != nullptr && stages->IsPVPStageShown();
            });
      });
  // Needed under the concrete type as well as the interface: the hourly and chapter progress
  // factories below resolve ChapterEconomies itself.
  services.BindWithInterfaces<ChapterEconomies, IChapterEconomySource>(
      [](engine::Container& container) {
        return std::make_unique<ChapterEconomies>(container.Resolve<player_data::ChapterLoader>());
      });
  services.Bind<UserQuestRewards>([](engine::Container& container) {
    return std::make_unique<UserQuestRewards>(container.Resolve<player_data::UserModel>());
  });
  services.Bind<LevelRewardHandler>([](engine::Container& container) {
    return std::make_unique<LevelRewardHandler>(container.Resolve<RewardEntityResolver>(),
                                                container.Resolve<level::IEconomySource>());
  });
  services.Bind<ScoreBonusRewardHandler>([](engine::Container& container) {
    return std::make_unique<ScoreBonusRewardHandler>(container.Resolve<RewardEntityResolver>(),
                                                     container.Resolve<level::IEconomySource>());
  });
  services.Bind<HourlyRewardHandler>([](engine::Container& container) {
    return std::make_unique<HourlyRewardHandler>(container.Resolve<RewardEntityResolver>(),
                                                 container.Resolve<ChapterEconomies>());
  });
  services.Bind<QuestRewardHandler>([](engine::Container& container) {
    return std::make_unique<QuestRewardHandler>(container.Resolve<RewardEntityResolver>(),
                                                container.Resolve<UserQuestRewards>());
  });
  services.Bind<ChapterProgressRewardHandler>([](engine::Container& container) {
    return std::make_unique<ChapterProgressRewardHandler>(container.Resolve<RewardEntityResolver>(),
                                                          container.Resolve<ChapterEconomies>());
  });
  // Bound for the slot machine's reward type; the model registers no handler for it.
  services.Bind<SlotsRewardHandler>([](engine::Container& container) {
    return std::make_unique<SlotsRewardHandler>(container.Resolve<RewardEntityResolver>());
  });
  services.Bind<ActiveEffectsRewardHandler>([](engine::Container& container) {
    return std::make_unique<ActiveEffectsRewardHandler>(container.Resolve<RewardEntityResolver>());
  });
  services.Bind<RewardModel>();
  // Brings the model and the six handlers together. The handler factories do not resolve the
  // model, which keeps the graph free of a cycle. A new handler has to be passed in here, not just
  // bound.
  services.Bind<RewardInitializeController>([](engine::Container& container) {
    return std::make_unique<RewardInitializeController>(
        container.Resolve<RewardModel>(), container.Resolve<LevelRewardHandler>(),
        container.Resolve<ScoreBonusRewardHandler>(), container.Resolve<HourlyRewardHandler>(),
        container.Resolve<QuestRewardHandler>(), container.Resolve<ChapterProgressRewardHandler>(),
        container.Resolve<ActiveEffectsRewardHandler>());
  });
  // Each handler factory above resolves this service, so all four of its dependencies must be
  // resolvable before any handler can be made. None of them may in turn resolve a handler, or the
  // chain would loop.
  services.Bind<RewardEntityResolver>([](engine::Container& container) {
    return std::make_unique<RewardEntityResolver>(
        container.Resolve<wallet::CurrenciesController>(), container.Resolve<IPiggyTiers>(),
        container.Resolve<ActiveEffectsManager>(), container.Resolve<level::IEconomySource>());
  });
  services.Bind<player_data::ILevelRewardModel, LevelRewardModel>([](engine::Container& container) {
    return std::make_unique<LevelRewardModel>(container.Resolve<RewardModel>());
  });
}

}  // namespace app
