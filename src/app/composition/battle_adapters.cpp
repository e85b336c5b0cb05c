#include "app/composition/battle_adapters.h"

#include "level/boosters/booster_item.h"
#include "player_data/level_progress.h"
#include "player_data/save/user_model.h"

namespace app {

bool BattleUserModel::IsTutorialSkipped() const {
  return _user.GetTutorialProgressData().IsSkipped;
}

bool BattleUserModel::IsTutorialLevelPassed(int levelId) const {
  return _user.IsTutorialLevelPassed(levelId);
}

int BattleUserModel::LastLevelUnlocked() const { return _user.GetLastLevelPassedId(); }

std::vector<int> BattleUserModel::GetSelectedBoosters() const {
  std::vector<int> types;
  for (const auto& item : _user.GetSelectedBoosters())
    types.push_back(static_cast<int>(item->Type()));
  return types;
}

int BattleUserModel::GetUserLooseCountForLevel(int levelId) const {
  return _user.GetUserLooseCountForLevel(levelId);
}

void BattleUserModel::SetUserLooseCountForLevel(int levelId, int count) {
  _user.SetUserLooseCountForLevel(levelId, count);
}

int BattleUserModel::GetBoosterCount(int boosterType) const {
  return _user.GetBoosterCount(static_cast<level::BoosterType>(boosterType));
}

void BattleUserModel::ResetBoosters() { _user.ResetBoosters(); }

void BattleUserModel::AddUnitsExperience(const std::map<level::ColorType, int>& experience) {
  _user.AddUnitsExperience(experience);
}

const level::IReadOnlyUserUnitsData* BattleUserModel::GetUserUnitsData() const {
  return &_user.GetUserUnitsData();
}

int BattleUserModel::GetLastLevelPassedId() const { return _user.GetLastLevelPassedId(); }

int BattleUserModel::LevelCountUntilNextThiefOffer() const {
  return _user.LevelCountUntilNextThiefOffer();
}

void BattleUserModel::SetLevelCountUntilNextThiefOffer(int count) {
  _user.LevelCountUntilNextThiefOffer(count);
}

void BattleUserModel::Save() { _user.Save(); }

int BattleLevelsProgress::LastPlayedLevel() const { return _progress.LastPlayedLevel(); }

}  // namespace app
