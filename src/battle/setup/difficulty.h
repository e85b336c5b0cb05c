#pragma once

#include <string_view>
#include <utility>
#include <vector>

namespace battle {

class IBattleUserModel;

/// The number of the player's attempt in progress at each level, kept in the player record
/// (1 for the first attempt, 0 for a level never started). The level-start slot machine reads it.
class LooseLevelDataController {
 public:
  explicit LooseLevelDataController(IBattleUserModel& userModel) : _userModel(userModel) {}

  /// The next attempt is a first one again.
  void LevelWon(int levelId);
  /// One attempt more; a level without an entry goes to 2.
  void LevelLoose(int levelId);
  int GetLooseCountForLevel(int levelId) const;
  void SetUserLooseCountForLevel(int levelId, int count);

 private:
  IBattleUserModel& _userModel;
};

/// One row of the chapter loss table: up to `Chapter` (-1: every chapter), `AmountOfLose` losses
/// make one step.
struct ChapterDifficaltyData {
  int Chapter = 0;
  int AmountOfLose = 0;
};

/// The loss-progression counter of this device, with the chapter loss table. The level stage
/// raises it when the newest level is lost and clears it when that level is won; a shop purchase
/// raises it by its chapter's step. The battle itself does not read it.
class DifficultySystemController {
 public:
  static constexpr std::string_view LoseProgression = "LoseProgression";
  static constexpr std::string_view DifficultySystemFileName = "DifficultySystemData";

  /// Starts from the built-in rows, then takes the rows of the "DifficultySystemData" resource.
  DifficultySystemController();
  /// With the given rows, as the resource would give them.
  explicit DifficultySystemController(std::vector<ChapterDifficaltyData> rows)
      : _numberOfLossesForChapter(std::move(rows)) {}

  static std::vector<ChapterDifficaltyData> BuiltInRows();

  int GetLoseProgression() const;
  /// The first row covering the chapter (or any with -1); 1 when none does.
  int GetAmountOfNeedeLose(int chapter) const;
  /// With `toMax` the counter grows by the chapter's step, else by one (never past the largest
  /// int); it never wraps into the negative.
  void IncreaseLoseProgression(int chapter, bool toMax);
  void ClearLoseProgression();

  const std::vector<ChapterDifficaltyData>& NumberOfLossesForChapter() const {
    return _numberOfLossesForChapter;
  }

 private:
  std::vector<ChapterDifficaltyData> _numberOfLossesForChapter;
};

}  // namespace battle
