#pragma once

#include <functional>
#include <map>
#include <vector>

#include "battle/loop/battle_services.h"
#include "battle/outcome/outcome_services.h"
#include "engine/owner.h"
#include "level/elements/active_effects.h"
#include "level/elements/board_services.h"

namespace battle {
class BoosterUsedEvent;
class PlayerSwipedEvent;
}  // namespace battle
namespace core {
class EventAggregator;
}
namespace level {
class LevelModel;
}
namespace telemetry {
class AnalyticsManager;
class IAnalyticsGameState;
}  // namespace telemetry

namespace player_data {
class LevelsProgressController;
class UserModel;
}  // namespace player_data
namespace rewards {
class ActiveEffectsManager;
}

namespace app {

/// The player record as the battle and the end of a level read and write it.
class BattleUserModel : public battle::IBattleUserModel, public battle::IOutcomeUser {
 public:
  explicit BattleUserModel(player_data::UserModel& user) : _user(user) {}

  bool IsTutorialSkipped() const override;
  bool IsTutorialLevelPassed(int levelId) const override;
  bool HasBoardLesson(int levelId) const override;
  /// Where the tutorials say whether a level's lesson will run; without it every level has one.
  void SetBoardLessonLookup(std::function<bool(int)> lookup) {
    _hasBoardLesson = std::move(lookup);
  }
  int LastLevelUnlocked() const override;
  std::vector<int> GetSelectedBoosters() const override;
  int GetUserLooseCountForLevel(int levelId) const override;
  void SetUserLooseCountForLevel(int levelId, int count) override;

  int GetBoosterCount(int boosterType) const override;
  void ResetBoosters() override;
  void AddUnitsExperience(const std::map<level::ColorType, int>& experience) override;
  const level::IReadOnlyUserUnitsData* GetUserUnitsData() const override;
  int GetLastLevelPassedId() const override;
  int LevelCountUntilNextThiefOffer() const override;
  void SetLevelCountUntilNextThiefOffer(int count) override;
  void Save() override;

 private:
  player_data::UserModel& _user;
  std::function<bool(int)> _hasBoardLesson;
};

/// The player's timed attack buffs as the battle asks for them: the buff manager drops the expired
/// ones and answers none in PVP and while the feature is off.
class BattleActiveEffects final : public level::IActiveEffectsSource {
 public:
  explicit BattleActiveEffects(rewards::ActiveEffectsManager& effects) : _effects(effects) {}
  virtual ~BattleActiveEffects() = default;

  std::optional<level::ActiveEffect> TryGetActiveEffect(level::ActiveEffectType type,
                                                        level::ColorType unitColor) override;

 private:
  rewards::ActiveEffectsManager& _effects;
};

/// The level progress as the end of a level reads it.
class BattleLevelsProgress : public battle::ILevelsProgress {
 public:
  explicit BattleLevelsProgress(player_data::LevelsProgressController& progress)
      : _progress(progress) {}
  int LastPlayedLevel() const override;

 private:
  player_data::LevelsProgressController& _progress;
};

/// The level's telemetry as the battle, its thief offer and the board write it: the analytics
/// manager's level counters and events. A player's swipe or a booster's use gives the open turn
/// its action. Nothing
/// is counted or sent before the manager has initialised; the thief offer's events read the
/// remaining moves of the stage's level.
class BattleTelemetry : public engine::Owner,
                        public battle::IBattleTelemetry,
                        public battle::IThiefOfferAnalytics,
                        public level::IActionPhaseStatistics {
 public:
  BattleTelemetry(telemetry::AnalyticsManager& analytics,
                  const telemetry::IAnalyticsGameState& state, player_data::UserModel& user,
                  core::EventAggregator& bus);

  void TurnEnds() override;
  void TurnStarts() override;
  /// The boosters are the player's selected items, each with the count the player holds.
  void StartLevel(int levelId, const std::string& levelVersion, int startingTurnCount,
                  const std::vector<int>& selectedBoosters, level::LevelModel& levelModel) override;
  void AddClientLog(const std::string& context, const std::string& text) override;
  void CountMatchedFigure(bool manual) override;
  void LevelScore(int score) override;
  void AddEnemiesSplashedCount(int count) override;

  void AddThiefOfferPresentedEvent(const level::ThiefOfferData& offer, int levelId) override;
  void AddThiefOfferAcceptedEvent(const level::ThiefOfferData& offer, int levelId) override;
  void AddThiefOfferDeclinedEvent(const level::ThiefOfferData& offer, int levelId) override;
  void AddThiefOfferFailedEvent(const level::ThiefOfferData& offer, int levelId,
                                const std::string& reason) override;
  void AddThiefOfferSuccessEvent(const level::ThiefOfferData& offer, int levelId) override;

  void AddDamage(int damage) override;
  void AddHit() override;

 private:
  bool Ready() const;
  int RemainingMoves() const;
  void OnPlayerSwiped(battle::PlayerSwipedEvent& swiped);
  void OnBoosterUsed(battle::BoosterUsedEvent& used);

  telemetry::AnalyticsManager& _analytics;
  const telemetry::IAnalyticsGameState& _state;
  player_data::UserModel& _user;
};

}  // namespace app
