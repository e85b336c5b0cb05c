/*
 * Registers the factories that build the quest generator and the quest controller. The generator
 * takes the player record, the quest economy and two plain functions, one for level attempts and
 * one for the time; the controller is given that generator along with the popup, reward and
 * feature services. Both read the time through the same function, so they share one clock.
 */
#include "app/composition/quest_bindings.h"

#include "core/event_aggregator.h"
#include "core/features/feature_utils.h"
#include "core/popups/popup_manager.h"
#include "level/economy/economy_source.h"
#include "player_data/save/user_model.h"
#include "player_data/time_utils.h"
#include "quests/quest_controller.h"
#include "rewards/reward_controller.h"
#include "rewards/reward_handlers.h"
#include "telemetry/analytics/analytics_manager.h"
#include "telemetry/analytics/permanent_data.h"

namespace app {
namespace {

/// How often a level has been started, from the telemetry's lasting counters.
int LevelAttempts(int levelId) {
  auto* analytics = telemetry::AnalyticsManager::Instance();
  // Without a telemetry manager the answer is 0, the same as for a level that was never started.
  if (!analytics) return 0;
  const auto& attempts = analytics->PermanentDataFacade().VerticaData().LevelsAttempts();
  const auto found = attempts.find(levelId);
  // With counters {12: 3}, level 12 gives 3 and level 13 gives 0; find adds no entry for 13.
  return found == attempts.end() ? 0 : found->second;
}

engine::DateTime Now() { return player_data::TimeUtils::CurrentTime(); }

}  // namespace

void BindQuestServices(engine::Container& services) {
  services.Bind<quests::QuestGenerator>([](engine::Container& container) {
    // The functions themselves are passed, not their results, so attempts and time are read when
    // the generator asks.
    return std::make_unique<quests::QuestGenerator>(
        quests::QuestContext{.User = container.Resolve<player_data::UserModel>(),
                             .LevelAttempts = &LevelAttempts},
        container.Resolve<level::IEconomySource>(), &Now);
  });
  services.Bind<quests::QuestController>([](engine::Container& container) {
    return std::make_unique<quests::QuestController>(quests::QuestControllerServices{
        .Bus = container.Resolve<core::EventAggregator>(),
        .User = container.Resolve<player_data::UserModel>(),
        .Popups = container.Resolve<core::PopupManager>(),
        .Rewards = container.Resolve<rewards::RewardController>(),
        .RewardHandler = container.Resolve<rewards::QuestRewardHandler>(),
        .Generator = container.Resolve<quests::QuestGenerator>(),
        .Features = container.Resolve<core::FeatureUtils>(),
        .Now = &Now,
    });
  });
}

}  // namespace app
