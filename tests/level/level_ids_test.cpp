#include "level/model/level_ids.h"

#include <gtest/gtest.h>

#include <vector>

#include "level/economy/level_economy.h"
#include "level/shipped_economy.h"

namespace level {
namespace {

TEST(LevelIds, JoinAndSplit) {
  EXPECT_EQ(LevelUtils::GetLevelId(0, 1), 1);
  EXPECT_EQ(LevelUtils::GetLevelId(1, 1), 1001);
  EXPECT_EQ(LevelUtils::GetLevelId(21, 50), 21050);
  const LevelIdsData split = LevelUtils::GetLevelsIdsData(21050);
  EXPECT_EQ(split.Chapter, 21);
  EXPECT_EQ(split.Level, 50);
  // -1 is written "-000001": the chapter characters hold the minus sign.
  EXPECT_EQ(LevelUtils::GetLevelsIdsData(-1).Chapter, 0);
  EXPECT_EQ(LevelUtils::GetLevelsIdsData(-1).Level, 0);
  EXPECT_EQ(LevelUtils::GetChapterIndexFromId(-1), 0);
  EXPECT_EQ(LevelUtils::GetLevelIndexFromId(-1), 0);
  EXPECT_EQ(LevelUtils::GetChapterIndexFromId(2030), 2);
  EXPECT_EQ(LevelUtils::GetLevelIndexFromId(2030), 30);
}

TEST(LevelIds, SequentialNumbers) {
  const std::pair<int, int> kToNumber[] = {
      {7, 7}, {1001, 11}, {2030, 65}, {21050, 1000}, {22001, 1}};
  for (auto [id, number] : kToNumber) {
    EXPECT_EQ(Validate2Utils::ConvertLevelIdToNumber(id), number) << id;
  }
  const std::pair<int, int> kToId[] = {{0, 0},      {10, 10},      {11, 1001},  {100, 3035},
                                       {101, 4001}, {1000, 21050}, {1001, 1001}};
  for (auto [number, id] : kToId) {
    EXPECT_EQ(Validate2Utils::ConvertObsoleteLevelIdOnlyForCheat(number), id) << number;
  }
}

// The first chapter ships eleven levels (its boss last) where the table counts ten, so from the
// second chapter on the sequential numbers run one below the map's names. The buildings still
// open where the map puts them: after every win, the building counted from the number of the
// level below the next one to play (one for every five levels) is the last one wholly won.
TEST(LevelIds, TheBuildingOpenedAfterEachShippedWinIsTheLastOneWhollyWon) {
  const auto levels = Shipped<LevelEconomy>();
  std::vector<std::shared_ptr<LevelData>> played;
  for (int chapter = 0; chapter < ShippedChapters(); ++chapter) {
    for (const auto& row : levels->GetChapterLevels(chapter)) {
      if (LevelUtils::GetLevelIndexFromId(row->LevelId()) > 0) played.push_back(row);
    }
  }
  ASSERT_GT(played.size(), 700u);
  int wonBuilding = -1;
  for (std::size_t i = 0; i < played.size(); ++i) {
    const int won = played[i]->LevelId();
    if (const int box = played[i]->_boxId; box >= 0) {
      if (levels->GetLevelIdsByBuilding(box).back() == won) wonBuilding = box;
    }
    const int next = i + 1 < played.size() ? played[i + 1]->LevelId()
                                           : LevelUtils::GetLevelId(played[i]->ChapterId() + 1, 1);
    const int number = Validate2Utils::ConvertLevelIdToNumber(next - 1);
    EXPECT_EQ(number < 5 ? -1 : number / 5 - 1, wonBuilding) << "after level " << won;
  }
}

TEST(LevelIds, BonusBoxChapters) {
  const std::pair<int, int> kCases[] = {{0, 0}, {1, 0},  {2, 1},    {6, 1},
                                        {7, 2}, {20, 4}, {139, 15}, {140, 0}};
  for (auto [box, chapter] : kCases) {
    EXPECT_EQ(Validate2Utils::GetChapterIndexByBoxId(box), chapter) << box;
  }
}

}  // namespace
}  // namespace level
