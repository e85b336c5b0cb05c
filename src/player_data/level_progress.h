#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <boost/describe/class.hpp>

#include "core/launchables.h"
#include "engine/container.h"
#include "engine/owner.h"
#include "engine/signal.h"
#include "engine/task.h"
#include "level/economy/reward_entities.h"

namespace level {
class IEconomySource;
}

namespace player_data {

class UserModel;

/// One level's best result. 0 stars and score 0: unlocked, not won yet.
struct ProgressData {
  std::int32_t LevelId = 0;
  std::int32_t Stars = 0;
  std::int32_t Score = 0;
};
BOOST_DESCRIBE_STRUCT(ProgressData, (), (LevelId, Stars, Score))

/// A level whose goal was met and whose result is still to be completed: what completing it gives.
struct KeptWin {
  std::int32_t LevelId = 0;
  std::int32_t Stars = 0;
  std::int32_t Score = 0;
  /// The thief's gold not paid yet; completing pays it with the coins of the stars.
  std::int32_t ThiefGold = 0;
  /// The level's coins in all, not put into the piggy bank yet.
  std::int32_t PiggyCoins = 0;
};
BOOST_DESCRIBE_STRUCT(KeptWin, (), (LevelId, Stars, Score, ThiefGold, PiggyCoins))

/// A level's stars grew.
struct LevelStarsUpdate {
  std::int32_t LevelId = 0;
  std::int32_t OldStars = 0;
  std::int32_t NewStars = 0;
};

/// Grants a level's reward through the reward model (its type LevelReward), with the contents
/// given in place of the level's own. The rewards folder implements it; the composition binds it.
class ILevelRewardModel {
 public:
  virtual ~ILevelRewardModel() = default;
  virtual void ApplyLevelReward(int levelId, std::vector<level::RewardEntityPtr> rewards) = 0;
};

/// The star currency of the wallet.
class IStarWallet {
 public:
  virtual ~IStarWallet() = default;
  virtual float GetStars() = 0;
  /// Sets the stars without the wallet's change notification.
  virtual engine::Task<> SetStarsQuietly(int stars) = 0;
};

/// The store of the player's level results ("progressData.data"): best stars and score per level
/// and the highest unlocked level, which decides what the map opens. Completes a won level: pays
/// its coins for the stars gained, records the result, pays new stars and unlocks the next level.
/// Main thread only.
class LevelsProgressController : public engine::Owner,
                                 public core::IPreLaunchable,
                                 public engine::IDisposable {
 public:
  /// `rewards` and `stars` may be null: then nothing is granted or paid.
  LevelsProgressController(UserModel& userModel, level::IEconomySource& economy,
                           ILevelRewardModel* rewards, IStarWallet* stars);

  /// The pre-launch hook: Load.
  void OnPreLaunch() override { Load(); }
  /// Migrates "progress.json", then reads "progressData.data" or starts and saves an empty list.
  /// Also after the save files were replaced by the cloud copy: the cached levels are then read
  /// again from the player record. A file that cannot be read throws, after being kept aside.
  void Load();
  /// Writes the list; a write failure throws engine::files::FileError.
  void Save();
  /// Skips saves until the next Load (the files hold a downloaded profile).
  void HoldSavesUntilLoad() { _holdSaves = true; }

  /// Grants the coins of the stars gained (and `extraCoins` with them), records the result and
  /// unlocks the next level. A level without an economy row fails before anything is granted or
  /// stored.
  engine::Task<> CompleteLevel(int levelId, int stars, int score, int extraCoins = 0);

  /// Keeps a level whose goal is met as won, in a file of its own, until its result is completed
  /// or given up: a stop before then (the thief still running off with the moves left) loses no
  /// win. Kept again as the end of the level goes on. A write failure throws
  /// engine::files::FileError.
  void KeepWonLevel(const KeptWin& won);
  /// The level of the kept win; none when there is none or it cannot be read.
  std::optional<int> KeptWonLevelId() const;
  /// The kept win is completed or given up.
  void ForgetWonLevel();
  /// Completes a win kept by an earlier run that stopped before its result was completed (its
  /// stars, score, coins and thief's gold), and answers it; nothing when there is none. What the
  /// piggy bank is still owed is the caller's to put in. A kept file that cannot be read is set
  /// aside.
  engine::Task<std::optional<KeptWin>> CompleteKeptWin();
  engine::Task<> SetLevelUnlocked(int levelId);
  engine::Task<> SetLevelData(int levelId, int stars, int score);
  engine::Task<> SetStars(std::shared_ptr<ProgressData> entry, int stars);
  void SetScore(std::shared_ptr<ProgressData> entry, int score);
  void TryApplyModifiedReward(int levelId, std::vector<level::RewardEntityPtr> rewards);

  int GetStars(int levelId) const;
  int GetScore(int levelId) const;
  /// An entry exists and its score is above 0.
  bool IsLevelCompleted(int levelId) const;
  /// Below the highest unlocked level (which itself is not "opened").
  bool IsLevelOpened(int levelId);
  int GetTotalStars() const;
  /// The next index in the chapter, or index 1 of the next chapter after its last level.
  int GetNextLevel(int levelId) const;

  /// The level to play next; read from the player record while the cache is -1.
  int LastPassedLevel();
  /// Only ever rises, and never below 1; saves the player record.
  void LastPassedLevel(int levelId);
  int LastPlayedLevel();
  /// Set when a level starts; records whether it replays the level just below the frontier.
  void LastPlayedLevel(int levelId);
  bool IsLastLevelGrinding() const { return _isLastLevelGrinding; }

  const std::vector<std::shared_ptr<ProgressData>>& Entries() const { return _progress; }

  engine::Signal<LevelStarsUpdate> OnLevelStarsUpdated;
  /// The score gained.
  engine::Signal<int> OnLevelScoreUpdated;
  engine::Signal<int> OnLevelUp;

  /// Drops the listeners of OnLevelScoreUpdated and OnLevelUp (the container's tear-down).
  void Dispose() override;

 private:
  void ValidateSaveFile();
  std::shared_ptr<ProgressData> Find(int levelId) const;
  int NextLevelOf(int levelId) const;

  UserModel& _userModel;
  level::IEconomySource& _economy;
  ILevelRewardModel* _rewards;
  IStarWallet* _stars;
  std::vector<std::shared_ptr<ProgressData>> _progress;
  int _lastPassedLevel = -1;
  int _lastPlayedLevel = -1;
  bool _isLastLevelGrinding = false;
  bool _holdSaves = false;
};

/// The progress list as the file and the profile hold it: an indented array of
/// {"LevelId", "Stars", "Score"}. Throws engine::json::JsonError.
std::vector<ProgressData> ReadProgressText(std::string_view text);
std::string WriteProgressText(const std::vector<ProgressData>& progress);

}  // namespace player_data
