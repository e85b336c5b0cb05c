#pragma once

#include <memory>

#include "core/app_events.h"
#include "core/events/battle_events.h"
#include "core/events/stage_events.h"
#include "core/events/tutorial_events.h"
#include "engine/task.h"
#include "level/economy/reward_entities.h"
#include "tutorial/stages/map_stages.h"

namespace core {
class FeatureUtils;
class PopupManager;
}  // namespace core
namespace level_ui {
class GameHUDPopup;
}
namespace rewards {
class ActiveEffectsManager;
class RewardEntityResolver;
}  // namespace rewards

namespace tutorial {

/// What the buff lessons reach: the feature switch, the buffs and the reward resolver that
/// grants them. Without the switch (or with it off) no buff lesson arms.
struct EffectServices {
  core::FeatureUtils* Features = nullptr;
  rewards::ActiveEffectsManager* Effects = nullptr;
  rewards::RewardEntityResolver* Rewards = nullptr;
};

/// The texts of one buff lesson.
struct EffectLesson {
  int LevelId = 0;
  level::ActiveEffectType Type = level::ActiveEffectType::BoostedAttack;
  level::ColorType Color = level::ColorType::None;
  const char* MentorKey = "";
  const char* TitleKey = "";
  const char* MessageKey = "";
  const char* MatchKey = "";
};

/// A level of chapter 1 that gives a buff: its start shows the buff in the mentor's reward popup,
/// the close grants it for 15 minutes, and the mentor asks for a match of four to see it work.
/// The level HUD's settings stay locked from the level's start until that match.
class ActiveEffectTutorialStage : public ActionPhaseTutorialStage {
 public:
  static constexpr int DefaultActiveEffectDuration = 15;
  static constexpr float kRewardPower = 3;
  static constexpr int kMatchCount = 4;

  ActiveEffectTutorialStage(core::EventAggregator& eventAggregator,
                            core::PopupManager& popupManager, EffectServices services,
                            EffectLesson lesson)
      : ActionPhaseTutorialStage(eventAggregator),
        _popupManager(popupManager),
        _services(services),
        _lesson(lesson) {}

  int Id() const override { return _lesson.LevelId; }
  int LevelId() const override { return _lesson.LevelId; }
  void Init() override;
  void Clear() override;

  /// The reward of this lesson, one for the application's life: each grant may top its minutes
  /// up, and a buff made from it keeps referring to it.
  virtual const std::shared_ptr<level::ActiveEffectRewardEntity>& ActiveEffectReward() const = 0;
  /// Grants the buff, topping an existing one up to 15 minutes; errors end it quietly.
  engine::Task<> EnsurePlayerHasActiveEffectInInventory();

 protected:
  static std::shared_ptr<level::ActiveEffectRewardEntity> MakeReward(level::ActiveEffectType type,
                                                                     level::ColorType color);

 private:
  void StartedGame(core::StartGameMessage& message);
  void BlockFieldChanged(core::BlockFieldEvent& event);
  void LevelLeft(core::ExitGameModeEvent& event);
  void LevelRestarted(core::RestartMessage& message);
  void Disarm();
  void OnMatchCompleted();
  void UnlockSettingButton();
  level_ui::GameHUDPopup* GameHud();

  core::PopupManager& _popupManager;
  EffectServices _services;
  EffectLesson _lesson;
  level_ui::GameHUDPopup* _gameHudPopup = nullptr;
  bool _listeningToBoard = false;
};

/// Level 1011: green archers hit harder.
class BoostedAttackTutorialStage : public ActiveEffectTutorialStage {
 public:
  BoostedAttackTutorialStage(core::EventAggregator& eventAggregator,
                             core::PopupManager& popupManager, EffectServices services);
  const std::shared_ptr<level::ActiveEffectRewardEntity>& ActiveEffectReward() const override;
};

/// Level 1016: blue knights' matches bring backup fighters.
class BackupAttackTutorialStage : public ActiveEffectTutorialStage {
 public:
  BackupAttackTutorialStage(core::EventAggregator& eventAggregator,
                            core::PopupManager& popupManager, EffectServices services);
  const std::shared_ptr<level::ActiveEffectRewardEntity>& ActiveEffectReward() const override;
};

/// Level 1021: red knights' blows splash onto the enemies around.
class SplashAttackTutorialStage : public ActiveEffectTutorialStage {
 public:
  SplashAttackTutorialStage(core::EventAggregator& eventAggregator,
                            core::PopupManager& popupManager, EffectServices services);
  const std::shared_ptr<level::ActiveEffectRewardEntity>& ActiveEffectReward() const override;
};

/// Back on the map after level 1011: a swipeable popup explains the buffs.
class ActiveEffectsMapTutorialStage : public ScoreBonusTutorialStage {
 public:
  static constexpr int kId = 1111;
  static constexpr int kShowAfterLevelId = 1011;
  ActiveEffectsMapTutorialStage(core::EventAggregator& eventAggregator,
                                player_data::UserModel& userModel,
                                engine::Signal<>* scoreBonusClosed,
                                core::PopupManager& popupManager, core::FeatureUtils* features)
      : ScoreBonusTutorialStage(eventAggregator, userModel, scoreBonusClosed),
        _popupManager(popupManager),
        _features(features) {}
  int Id() const override { return kId; }

 protected:
  int ShowAfterLevelId() const override { return kShowAfterLevelId; }
  bool CanStart() override;
  void BuildPoints() override;

 private:
  core::PopupManager& _popupManager;
  core::FeatureUtils* _features;
};

}  // namespace tutorial
