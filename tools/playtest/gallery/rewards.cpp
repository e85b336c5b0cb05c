// The reward screens: a chest opening, the list of granted rewards and the rewards flying home.
#include <memory>

#include "core/popups/popup_manager.h"
#include "driver.h"
#include "engine/container.h"
#include "gallery/to_the_map.h"
#include "level/economy/reward_entities.h"
#include "platform/social_sdk.h"
#include "player_data/time_utils.h"
#include "rewards/active_effects/active_effects_manager.h"
#include "rewards/bonus_rewards_popup_args.h"
#include "rewards/popups/reward_popup_args.h"
#include "rewards/score_bonus_progress.h"
#include "wallet/currencies_controller.h"

namespace playtest {
namespace {

/// These popups show on the map, where the game opens them: the quests' and the score's chests,
/// the gifts' reward list and the score bar after a level.
core::PopupManager& Popups(Driver& driver) {
  ToTheQuietMap(driver, 6);
  return driver.GetGame().Services().Resolve<core::PopupManager>();
}

std::vector<level::RewardEntityPtr> SomeRewards() {
  auto buff = std::make_shared<level::ActiveEffectRewardEntity>(30, 0);
  buff->_unitColor = level::ColorType::Color3;
  buff->_activeEffectType = level::ActiveEffectType::SplashAttack;
  return {std::make_shared<level::CoinsRewardEntity>(250, 0),
          std::make_shared<level::StarsRewardEntity>(5, 0), buff};
}

void ShowChest(Driver& driver, core::RewardChestType chest, rewards::RewardType type) {
  rewards::RewardPopupArgs args;
  args.RewardType = type;
  args.PopupType = rewards::RewardPopupType::QuestChest;
  args.RewardChestType = chest;
  args.Rewards = SomeRewards();
  Popups(driver).ShowPopupByTypeAndArgs(core::PopupType::Reward, args);
  // The chest opens and the buttons grow in.
  driver.Advance(1.5);
}

const GalleryRegistrar kQuestChest{"reward_chest", [](Driver& driver) {
                                     ShowChest(driver, core::RewardChestType::Gold,
                                               rewards::RewardType::Quest);
                                   }};

const GalleryRegistrar kScoreChest{"reward_chest_score", [](Driver& driver) {
                                     ShowChest(driver, core::RewardChestType::None,
                                               rewards::RewardType::ScoreBonusReward);
                                   }};

/// The free chest of the shop for a player who has not signed in with Facebook: the sign-in offer
/// shows over it.
const GalleryRegistrar kHourlyChest{"reward_chest_hourly", [](Driver& driver) {
                                      Popups(driver);
                                      platform::FacebookSdk::LogOut();
                                      ShowChest(driver, core::RewardChestType::Silver,
                                                rewards::RewardType::HourlyReward);
                                    }};

const GalleryRegistrar kBonusRewards{
    "reward_list", [](Driver& driver) {
      rewards::BonusRewardsPopupArgs args;
      args.TitleText = "New chapter!";
      args.Rewards = {std::make_shared<level::CoinsRewardEntity>(500, 0),
                      std::make_shared<level::StarsRewardEntity>(10, 0),
                      std::make_shared<level::EnergyRewardEntity>(12, 0)};
      Popups(driver).ShowPopupByTypeAndArgs(core::PopupType::BonusRewards, args);
    }};

const GalleryRegistrar kFlyingRewards{
    "reward_flying", [](Driver& driver) {
      // On the map, where every caller sends rewards home: the flight's counters stand where the
      // map's own do.
      ToTheQuietMap(driver, 6);
      // Granted before the flight, as every caller does.
      auto& wallet = driver.GetGame().Services().Resolve<wallet::CurrenciesController>();
      wallet.SetCurrency(wallet::CurrenciesController::FeatureType::Default,
                         level::RewardDataEntityTypes::Star, 5, false);
      driver.Advance(0.1);
      driver.GetGame().Services().Resolve<core::PopupManager>().ShowPopupByTypeAndArgs(
          core::PopupType::FlyingRewards,
          rewards::FlyingRewardPopupArgs{.Rewards = SomeRewards(), .AppliedMultiplier = 2});
    }};

}  // namespace
}  // namespace playtest

namespace playtest {
namespace {

const GalleryRegistrar kScoreBonus{
    "reward_score_bar", [](Driver& driver) {
      auto& popups = Popups(driver);
      if (auto* bar = popups.GetPopupByType<rewards::ScoreBonusProgressPopup>(
              core::PopupType::ScoreBonusProgress)) {
        bar->SetupCurrentStage(1400, 2500, 1000);
      }
      popups.ShowPopupByTypeAndArgs(core::PopupType::ScoreBonusProgress,
                                    rewards::ScoreBonusProgressArgs{.Diff = 600});
    }};

const GalleryRegistrar kActiveEffects{
    "reward_buffs", [](Driver& driver) {
      ToTheQuietMap(driver, 6);  // the map's buffs button opens them
      auto& services = driver.GetGame().Services();
      auto* effects = services.TryResolve<rewards::ActiveEffectsManager>();
      if (!effects) return;
      const auto now = player_data::TimeUtils::CurrentTime();
      auto buff = [](level::ActiveEffectType type, level::ColorType color, int minutes) {
        auto entity = std::make_shared<level::ActiveEffectRewardEntity>(minutes, 0);
        entity->_activeEffectType = type;
        entity->_unitColor = color;
        return entity;
      };
      effects->AddNewActiveEffect(rewards::ActiveEffect::WithExpiry(
          buff(level::ActiveEffectType::SplashAttack, level::ColorType::Color3, 30),
          now + engine::TimeSpan::FromMinutes(25)));
      effects->AddNewActiveEffect(rewards::ActiveEffect::WithExpiry(
          buff(level::ActiveEffectType::BoostedAttack, level::ColorType::Color2, 15),
          now + engine::TimeSpan::FromSeconds(90)));
      services.Resolve<core::PopupManager>().ShowPopupByType(core::PopupType::ActiveEffectsPopup);
    }};

}  // namespace
}  // namespace playtest
