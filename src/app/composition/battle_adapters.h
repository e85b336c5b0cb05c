#pragma once

#include <map>
#include <vector>

#include "battle/loop/battle_services.h"
#include "battle/outcome/outcome_services.h"

namespace player_data {
class LevelsProgressController;
class UserModel;
}  // namespace player_data

namespace app {

/// The player record as the battle and the end of a level read and write it.
class BattleUserModel : public battle::IBattleUserModel, public battle::IOutcomeUser {
 public:
  explicit BattleUserModel(player_data::UserModel& user) : _user(user) {}

  bool IsTutorialSkipped() const override;
  bool IsTutorialLevelPassed(int levelId) const override;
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

}  // namespace app
