#include "level/model/level_ids.h"

#include <gtest/gtest.h>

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

TEST(LevelIds, BonusBoxChapters) {
  const std::pair<int, int> kCases[] = {{0, 0}, {1, 0},  {2, 1},    {6, 1},
                                        {7, 2}, {20, 4}, {139, 15}, {140, 0}};
  for (auto [box, chapter] : kCases) {
    EXPECT_EQ(Validate2Utils::GetChapterIndexByBoxId(box), chapter) << box;
  }
}

}  // namespace
}  // namespace level
