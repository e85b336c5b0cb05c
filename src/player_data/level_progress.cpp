/*
 * Keeps the stars and score of each level in memory and writes the whole list to the progress file
 * after a change. A win goes through CompleteLevel, which grants the coins, raises the level's
 * stars and score, and then unlocks the next level. Stars and scores only rise, and listeners are
 * told after the save. The furthest level belongs to the user model and is cached here until Load
 * drops the cache. A win can also be kept in a file of its own, for CompleteKeptWin to finish
 * later.
 */
#include "player_data/level_progress.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "core/save_utils.h"
#include "engine/files.h"
#include "engine/json.h"
#include "level/economy/economy_source.h"
#include "level/economy/level_economy.h"
#include "level/model/level_ids.h"
#include "player_data/save/user_model.h"

namespace player_data {

std::vector<ProgressData> ReadProgressText(std::string_view text) {
  return engine::json::FromText<std::vector<ProgressData>>(text);
}

std::string WriteProgressText(const std::vector<ProgressData>& progress) {
  return engine::json::ToText(progress, core::SaveUtils::SerializerSettings());
}

LevelsProgressController::LevelsProgressController(UserModel& userModel,
                                                   level::IEconomySource& economy,
                                                   ILevelRewardModel* rewards, IStarWallet* stars)
    : _userModel(userModel), _economy(economy), _rewards(rewards), _stars(stars) {}

void LevelsProgressController::Load() {
  // Cleared before anything else because the steps below rely on Save. If saves were still held,
  // ValidateSaveFile would remove the obsolete file without having written the new one.
  _holdSaves = false;
  ValidateSaveFile();
  const auto path = core::SaveUtils::LevelProgressFilePath();
  const auto text = engine::files::Read(path);
  if (!text) {
    _progress.clear();
    Save();
  } else {
    // Parsed into a local list first, so a damaged file leaves the entries in memory as they were.
    // The file is set aside and the error still reaches the caller.
    std::vector<ProgressData> read;
    try {
      read = ReadProgressText(*text);
    } catch (const engine::json::JsonError&) {
      engine::files::SetAside(path);
      throw;
    }
    _progress.clear();
    for (const ProgressData& entry : read)
      _progress.push_back(std::make_shared<ProgressData>(entry));
  }
  // The files may have been replaced by the cloud copy: both cached levels are read again, so
  // that the next win cannot lower the saved frontier to a stale cache.
  _lastPassedLevel = -1;
  _lastPlayedLevel = -1;
}

// Moves progress from the obsolete file to the current one, converting the level ids. The migrated
// list replaces whatever the current file holds, and Load then reads it back from there.
void LevelsProgressController::ValidateSaveFile() {
  const auto obsolete = core::SaveUtils::LevelProgressObsoleteFilePath();
  const auto text = engine::files::Read(obsolete);
  if (!text) return;
  std::vector<std::shared_ptr<ProgressData>> migrated;
  for (const ProgressData& old : ReadProgressText(*text)) {
    migrated.push_back(std::make_shared<ProgressData>(
        ProgressData{level::Validate2Utils::ConvertObsoleteLevelIdOnlyForCheat(old.LevelId),
                     old.Stars, old.Score}));
  }
  _progress = std::move(migrated);
  Save();
  // Removed only after the save: if the write throws, the obsolete file is still there and the
  // next Load migrates again.
  engine::files::Remove(obsolete);
}

void LevelsProgressController::Save() {
  // While saves are held, changes stay in memory; the next Save that is let through writes them
  // all, since it writes the full list.
  if (_holdSaves) return;
  std::vector<ProgressData> list;
  for (const auto& entry : _progress) list.push_back(*entry);
  engine::files::WriteAtomically(core::SaveUtils::LevelProgressFilePath(), WriteProgressText(list));
}

// Returns the live entry, not a copy, so a change made through it is a change to the progress
// itself. Null when the level has no entry.
std::shared_ptr<ProgressData> LevelsProgressController::Find(int levelId) const {
  for (const auto& entry : _progress) {
    if (entry->LevelId == levelId) return entry;
  }
  return nullptr;
}

int LevelsProgressController::GetStars(int levelId) const {
  const auto entry = Find(levelId);
  return entry ? entry->Stars : 0;
}

int LevelsProgressController::GetScore(int levelId) const {
  const auto entry = Find(levelId);
  return entry ? entry->Score : 0;
}

// Having an entry is not enough: SetLevelUnlocked records a newly opened level with a score of 0.
bool LevelsProgressController::IsLevelCompleted(int levelId) const {
  const auto entry = Find(levelId);
  return entry && entry->Score > 0;
}

bool LevelsProgressController::IsLevelOpened(int levelId) { return levelId < LastPassedLevel(); }

int LevelsProgressController::GetTotalStars() const {
  int total = 0;
  for (const auto& entry : _progress) total += GetStars(entry->LevelId);
  return total;
}

int LevelsProgressController::LastPassedLevel() {
  // -1 marks a value not yet read, so the user model is asked again only after Load has reset it.
  if (_lastPassedLevel == -1) _lastPassedLevel = _userModel.GetLastLevelPassedId();
  return _lastPassedLevel;
}

// Only ever raises the cached value, and stores at least 1. The test uses the cache as it stands,
// and -1 lets lower levels through, so the getter should be called first, as SetLevelUnlocked
// does.
void LevelsProgressController::LastPassedLevel(int levelId) {
  if (_lastPassedLevel >= levelId) return;
  _lastPassedLevel = std::max(levelId, 1);
  _userModel.SetLastPassedLevel(_lastPassedLevel);
}

int LevelsProgressController::LastPlayedLevel() {
  if (_lastPlayedLevel == -1) _lastPlayedLevel = _userModel.GetLastLevelPassedId();
  return _lastPlayedLevel;
}

void LevelsProgressController::LastPlayedLevel(int levelId) {
  _lastPlayedLevel = levelId;
  // With a cached furthest level of 12, playing 11 sets the flag, while playing 10 or 12 clears
  // it.
  _isLastLevelGrinding = _lastPassedLevel == levelId + 1;
}

// If the highest order number in chapter 3 is 20, level 20 leads to level 1 of chapter 4 and level
// 7 to level 8 of chapter 3. Whether the next chapter exists is not checked.
int LevelsProgressController::NextLevelOf(int levelId) const {
  const level::LevelIdsData ids = level::LevelUtils::GetLevelsIdsData(levelId);
  const auto economy = _economy.GetEconomy<level::LevelEconomy>();
  if (!economy) throw std::runtime_error("There is no level economy");
  int highest = 0;
  for (const auto& row : economy->GetChapterLevels(ids.Chapter)) {
    highest = std::max(highest, row->OrderNumber());
  }
  if (highest == ids.Level) return level::LevelUtils::GetLevelId(ids.Chapter + 1, 1);
  return level::LevelUtils::GetLevelId(ids.Chapter, ids.Level + 1);
}

int LevelsProgressController::GetNextLevel(int levelId) const { return NextLevelOf(levelId); }

void LevelsProgressController::TryApplyModifiedReward(int levelId,
                                                      std::vector<level::RewardEntityPtr> rewards) {
  if (_rewards) _rewards->ApplyLevelReward(levelId, std::move(rewards));
}

engine::Task<> LevelsProgressController::CompleteLevel(int levelId, int stars, int score,
                                                       int extraCoins) {
  // The economy and the level's row are looked up before anything changes, so a missing one throws
  // with progress and rewards untouched.
  const int chapter = level::LevelUtils::GetLevelsIdsData(levelId).Chapter;
  const auto economy = _economy.GetEconomy<level::LevelEconomy>();
  if (!economy) throw std::runtime_error("There is no level economy");
  const auto row = economy->GetLevelData(chapter, levelId);
  if (!row) throw std::runtime_error("The level economy has no level " + std::to_string(levelId));

  // Must be read before SetLevelData raises the stars, because the coins depend on both the old
  // and the new count.
  const int previousStars = GetStars(levelId);
  TryApplyModifiedReward(levelId, {std::make_shared<level::CoinsRewardEntity>(
                                      row->GetNewCoins(stars, previousStars) + extraCoins, 0)});
  co_await SetLevelData(levelId, stars, score);
  co_await SetLevelUnlocked(NextLevelOf(levelId));
}

void LevelsProgressController::KeepWonLevel(const KeptWin& won) {
  engine::files::WriteAtomically(core::SaveUtils::WonLevelFilePath(),
                                 engine::json::ToText(won, core::SaveUtils::SerializerSettings()));
}

void LevelsProgressController::ForgetWonLevel() {
  engine::files::Remove(core::SaveUtils::WonLevelFilePath());
}

std::optional<int> LevelsProgressController::KeptWonLevelId() const {
  const auto text = engine::files::Read(core::SaveUtils::WonLevelFilePath());
  if (!text) return std::nullopt;
  try {
    return engine::json::FromText<KeptWin>(*text).LevelId;
  } catch (const engine::json::JsonError&) {
    // The damaged file is left where it is; CompleteKeptWin is the one that sets it aside.
    return std::nullopt;
  }
}

engine::Task<std::optional<KeptWin>> LevelsProgressController::CompleteKeptWin() {
  const auto path = core::SaveUtils::WonLevelFilePath();
  const auto text = engine::files::Read(path);
  if (!text) co_return std::nullopt;
  KeptWin won;
  try {
    won = engine::json::FromText<KeptWin>(*text);
  } catch (const engine::json::JsonError& failure) {
    spdlog::error("The kept win cannot be read: {}", failure.what());
    engine::files::SetAside(path);
    co_return std::nullopt;
  }
  spdlog::info("Completing level {} won before the last stop ({} stars, {} thief's gold)",
               won.LevelId, won.Stars, won.ThiefGold);
  // A negative amount of gold counts as 0. The file is forgotten only after this has finished, so
  // a failure here keeps the win for another try.
  co_await CompleteLevel(won.LevelId, won.Stars, won.Score, std::max(won.ThiefGold, 0));
  ForgetWonLevel();
  co_return won;
}

engine::Task<> LevelsProgressController::SetLevelData(int levelId, int stars, int score) {
  const auto entry = Find(levelId);
  if (!entry) {
    // A level without an entry (level 0, or one no unlock recorded): recorded, paying no stars.
    _progress.push_back(std::make_shared<ProgressData>(ProgressData{levelId, stars, score}));
    Save();
    co_return;
  }
  co_await SetStars(entry, stars);
  SetScore(entry, score);
}

// The entry is held by shared pointer, not by reference, because the coroutine can be suspended at
// the wallet and Load may rebuild the list meanwhile.
engine::Task<> LevelsProgressController::SetStars(std::shared_ptr<ProgressData> entry, int stars) {
  const int oldStars = entry->Stars;
  if (oldStars >= stars) co_return;
  entry->Stars = stars;
  Save();
  if (_stars) {
    const int balance = static_cast<int>(_stars->GetStars());
    // Only the improvement is paid: going from 2 to 3 stars with a balance of 40 sets 40 + 3 - 2 =
    // 41.
    co_await _stars->SetStarsQuietly(balance + stars - oldStars);
  }
  OnLevelStarsUpdated.Invoke(LevelStarsUpdate{entry->LevelId, oldStars, stars});
}

void LevelsProgressController::SetScore(std::shared_ptr<ProgressData> entry, int score) {
  if (entry->Score >= score) return;
  // Listeners get the gain, not the new score: 1200 raised to 1500 reports 300.
  const int gained = score - entry->Score;
  entry->Score = score;
  Save();
  OnLevelScoreUpdated.Invoke(gained);
}

// Levels below the furthest one are ignored, so replaying an old level reports no level-up. The
// furthest level itself passes the test and is reported again.
engine::Task<> LevelsProgressController::SetLevelUnlocked(int levelId) {
  if (levelId < LastPassedLevel()) co_return;
  if (LastPassedLevel() < levelId) LastPassedLevel(levelId);
  // Adds an empty entry for a new level; an existing one keeps its stars and score, since zeros
  // never raise them.
  co_await SetLevelData(levelId, 0, 0);
  OnLevelUp.Invoke(levelId);
}

void LevelsProgressController::Dispose() {
  OnLevelScoreUpdated.Clear();
  OnLevelUp.Clear();
}

}  // namespace player_data
