/*
 * Connects the reward screens to the map through two small adapters that face opposite ways.
 * RewardMapServices lets the reward controller use the map's energy, reminders and chapter, and
 * ChapterRewards lets the map open a reward through that controller. Dependencies therefore run
 * one way, from map services to RewardMapServices to the controller to ChapterRewards, with no
 * cycle for the container to resolve. The adapters keep references and copy no state, so each call
 * reads or changes the live object.
 */
#include "app/composition/reward_bindings.h"

#include "core/event_aggregator.h"
#include "core/popups/popup_manager.h"
#include "level/economy/economy_source.h"
#include "level/economy/global_economy.h"
#include "level/sprites/reward_sprite_resolver.h"
#include "map/notifications/notification_manager.h"
#include "map/time/energy_counter.h"
#include "map/world/map_features.h"
#include "player_data/content/chapter_loader.h"
#include "player_data/level_progress.h"
#include "player_data/save/user_model.h"
#include "player_data/time_utils.h"
#include "rewards/active_effects/active_effects_popup.h"
#include "rewards/authentication_manager.h"
#include "rewards/reward_controller.h"
#include "rewards/reward_emitters.h"
#include "rewards/reward_handlers.h"
#include "rewards/reward_model.h"
#include "rewards/score_bonus_progress.h"
#include "wallet/currencies_controller.h"

namespace app {
namespace {

/// The map's energy, reminders and chapter as the reward controller needs them.
class RewardMapServices : public rewards::IRewardMapServices {
 public:
  // The four references are kept for the adapter's whole life, so the objects behind them must
  // outlive it.
  RewardMapServices(map::EnergyCounter& energy, map::NotificationManager& notifications,
                    player_data::ChapterLoader& chapters, level::IEconomySource& economy)
      : _energy(energy), _notifications(notifications), _chapters(chapters), _economy(economy) {}

  void StartNewChapterRefill() override { _energy.NewChapterRefill(); }
  // This is the energy counter's current field, read at each call, while the limit for a given
  // chapter comes from the economy instead.
  int MaxEnergy() const override { return _energy.MaxEnergy; }
  int MaxPlayerEnergy(int chapterId) const override {
    const auto energy = _economy.GetEconomy<level::EnergyEconomy>();
    // When the source has no energy economy to give, the limit is 0 for each chapter, so a caller
    // can't tell missing data from a real limit of 0.
    return energy ? energy->GetMaxPlayerEnergy(chapterId) : 0;
  }
  // Read live, so a change of chapter on the map shows at the next call.
  int CurrentMapChapter() const override { return _chapters.CurrentMapChapter; }
  void SetHourlyRewardNotification(engine::DateTime next) override {
    _notifications.SetHourlyRewardNotification(next);
  }

 private:
  map::EnergyCounter& _energy;
  map::NotificationManager& _notifications;
  player_data::ChapterLoader& _chapters;
  level::IEconomySource& _economy;
};

/// The map's chapter reward is the reward controller's chapter-progress reward.
class ChapterRewards : public map::IChapterRewards {
 public:
  explicit ChapterRewards(rewards::RewardController& rewards) : _rewards(rewards) {}
  bool ShowChapterProgressReward(int chapterId, std::function<void()> claimed) override {
    // The claimed callback is moved on to the controller and is not called here; the controller's
    // bool goes back to the map unchanged.
    return _rewards.ShowChapterProgressReward(chapterId, std::move(claimed));
  }
  // Hands out the controller's own signal rather than a second one, so the map's handlers connect
  // straight to it and a claim needs no forwarding.
  engine::Signal<>& QuestRewardClaimed() override { return _rewards.OnQuestRewardClaimed; }

 private:
  rewards::RewardController& _rewards;
};

}  // namespace

void BindChestServices(engine::Container& services) {
  // The pictures of reward entities, which entities look up in the project container.
  services.Bind<level::RewardSpriteResolver>([](engine::Container&) {
    // The table is loaded when this factory runs, not on each picture lookup.
    return std::make_unique<level::RewardSpriteResolver>(level::RewardSpriteResolver::LoadTable());
  });
  services.Bind<rewards::IRewardMapServices, RewardMapServices>([](engine::Container& container) {
    return std::make_unique<RewardMapServices>(container.Resolve<map::EnergyCounter>(),
                                               container.Resolve<map::NotificationManager>(),
                                               container.Resolve<player_data::ChapterLoader>(),
                                               container.Resolve<level::IEconomySource>());
  });
  services.Bind<rewards::RewardController>([](engine::Container& container) {
    // The sign-in, model, wallet and chapter economy are resolved here but not bound in this
    // function, so they must be registered before the controller is first resolved. The clock is a
    // function, so each use gets the time at that moment.
    return std::make_unique<rewards::RewardController>(rewards::RewardControllerServices{
        .SignIn = container.Resolve<rewards::AuthenticationManager>(),
        .Popups = container.Resolve<core::PopupManager>(),
        .User = container.Resolve<player_data::UserModel>(),
        .Model = container.Resolve<rewards::RewardModel>(),
        .Bus = container.Resolve<core::EventAggregator>(),
        .Wallet = container.Resolve<wallet::CurrenciesController>(),
        .Economy = container.Resolve<level::IEconomySource>(),
        .Chapters = container.Resolve<rewards::IChapterEconomySource>(),
        .Map = container.Resolve<rewards::IRewardMapServices>(),
        .Now = [] { return player_data::TimeUtils::CurrentTime(); },
    });
  });
  // The map sees only the interface, which keeps it free of a dependency on the reward
  // controller's type.
  services.Bind<map::IChapterRewards, ChapterRewards>([](engine::Container& container) {
    return std::make_unique<ChapterRewards>(container.Resolve<rewards::RewardController>());
  });
  services.Bind<rewards::ScoreBonusProgressController>([](engine::Container& container) {
    return std::make_unique<rewards::ScoreBonusProgressController>(
        container.Resolve<player_data::LevelsProgressController>(),
        container.Resolve<player_data::UserModel>(), container.Resolve<rewards::RewardController>(),
        container.Resolve<core::PopupManager>(), container.Resolve<level::IEconomySource>());
  });
  services.Bind<rewards::ActiveEffectsPopupController>([](engine::Container& container) {
    return std::make_unique<rewards::ActiveEffectsPopupController>(
        container.Resolve<core::PopupManager>());
  });
  // No factory is given, so construction is left to the container; constructor arguments would
  // call for a lambda like those above.
  services.Bind<rewards::RewardEmitterController>();
}

}  // namespace app
