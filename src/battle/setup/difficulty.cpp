/*
 * Keeps two separate loss records: an attempt number per level, written through the user model,
 * and one counter held in PlayerPrefs. The chapter table is settled once, in the constructor, from
 * built-in rows or a JSON resource, and sets how far the counter moves on a full step. Neither
 * count is cached here, so each call goes to its store.
 */
#include "battle/setup/difficulty.h"

#include <climits>
#include <cstdint>

#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include "battle/loop/battle_services.h"
#include "core/save_utils.h"
#include "engine/json.h"
#include "engine/resources.h"

namespace battle {

void LooseLevelDataController::LevelWon(int levelId) {
  _userModel.SetUserLooseCountForLevel(levelId, 1);
}

void LooseLevelDataController::LevelLoose(int levelId) {
  // Stored values 0 and 1 both lead to 2, since a level without an entry was on its first attempt
  // when it was lost; 3 becomes 4.
  const int count = _userModel.GetUserLooseCountForLevel(levelId);
  // An attempt count is never near the largest int; stay there rather than wrap.
  const int next = count == 0 ? 2 : (count == INT_MAX ? count : count + 1);
  _userModel.SetUserLooseCountForLevel(levelId, next);
}

int LooseLevelDataController::GetLooseCountForLevel(int levelId) const {
  return _userModel.GetUserLooseCountForLevel(levelId);
}

void LooseLevelDataController::SetUserLooseCountForLevel(int levelId, int count) {
  _userModel.SetUserLooseCountForLevel(levelId, count);
}

std::vector<ChapterDifficaltyData> DifficultySystemController::BuiltInRows() {
  // Rows must ascend by chapter because the lookup stops at the first match: chapter 2 gives 2,
  // chapter 3 gives 3, and chapter 4 or later falls to the INT_MAX row and gives 4.
  return {{0, 1}, {1, 2}, {2, 2}, {3, 3}, {INT_MAX, 4}};
}

DifficultySystemController::DifficultySystemController()
    : _numberOfLossesForChapter(BuiltInRows()) {
  const auto text = engine::Resources::Current().TryLoadBytes(DifficultySystemFileName, {".json"});
  if (!text) {
    spdlog::warn("{} is missing; the built-in loss table stands", DifficultySystemFileName);
    return;
  }
  try {
    const engine::json::Json json = engine::json::Parse(*text);
    // Rows gather in a local vector and replace the table only once the last is read, so a bad row
    // halfway leaves the built-in table whole.
    std::vector<ChapterDifficaltyData> rows;
    for (const auto& row : json.at("NumberOfLossesForChapter")) {
      rows.push_back({row.at("Chapter").get<int>(), row.at("AmountOfLose").get<int>()});
    }
    _numberOfLossesForChapter = std::move(rows);
  } catch (const std::exception& error) {
    spdlog::error("{} cannot be read ({}); the built-in loss table stands",
                  DifficultySystemFileName, error.what());
  }
}

int DifficultySystemController::GetLoseProgression() const {
  return core::SaveUtils::PlayerPrefs::GetInt(LoseProgression, 0);
}

int DifficultySystemController::GetAmountOfNeedeLose(int chapter) const {
  for (const auto& row : _numberOfLossesForChapter) {
    // A -1 row matches whatever chapter is asked for, so rows placed after it are never reached.
    if (row.Chapter >= chapter || row.Chapter == -1) return row.AmountOfLose;
  }
  return 1;
}

void DifficultySystemController::IncreaseLoseProgression(int chapter, bool toMax) {
  spdlog::info("IncreaseLoseProgression");
  const int64_t counter = GetLoseProgression();
  // Widened to 64 bits so that the sum cannot overflow before the clamps below see it.
  const int64_t step = toMax ? GetAmountOfNeedeLose(chapter) : 1;
  // Stays within an int rather than wrapping round to a negative count.
  int64_t next = counter + step;
  if (next > INT_MAX) next = INT_MAX;
  if (next < INT_MIN) next = INT_MIN;
  core::SaveUtils::PlayerPrefs::SetInt(LoseProgression, static_cast<int>(next));
}

void DifficultySystemController::ClearLoseProgression() {
  core::SaveUtils::PlayerPrefs::SetInt(LoseProgression, 0);
}

}  // namespace battle
