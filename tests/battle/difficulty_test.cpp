/*
 * Checks two kinds of loss counter and the static helpers that describe units and boosters. The
 * attempt counter works through a fake user model that keeps its numbers in a map, so those tests
 * need no save data. The loss progression is kept in PlayerPrefs instead, and its step comes from
 * a table of chapter rows given to the controller. The helper tests pin exact texts, colours and
 * fallback numbers, so a change to a format or a default shows up here.
 */
#include <gtest/gtest.h>

#include <climits>
#include <map>

#include "battle/loop/battle_services.h"
#include "battle/rules/unit_utils.h"
#include "battle/setup/difficulty.h"
#include "core/save_utils.h"
#include "engine/preferences.h"

namespace battle {
namespace {

class FakeUser : public IBattleUserModel {
 public:
  // Level id to stored count; a level without an entry reads as 0, and reading adds no entry.
  std::map<int, int> Counts;
  bool IsTutorialSkipped() const override { return false; }
  bool IsTutorialLevelPassed(int) const override { return false; }
  int LastLevelUnlocked() const override { return 0; }
  std::vector<int> GetSelectedBoosters() const override { return {}; }
  int GetUserLooseCountForLevel(int levelId) const override {
    const auto found = Counts.find(levelId);
    return found == Counts.end() ? 0 : found->second;
  }
  void SetUserLooseCountForLevel(int levelId, int count) override { Counts[levelId] = count; }
};

TEST(LooseLevelDataTest, AttemptsCountFromOneAndAWinStartsOver) {
  FakeUser user;
  LooseLevelDataController attempts(user);
  attempts.LevelLoose(1001);
  // The number is that of the coming attempt, not of the losses: one loss on a fresh level gives
  // 2, and a win puts it back to 1.
  EXPECT_EQ(attempts.GetLooseCountForLevel(1001), 2);
  attempts.LevelLoose(1001);
  EXPECT_EQ(attempts.GetLooseCountForLevel(1001), 3);
  attempts.LevelWon(1001);
  EXPECT_EQ(attempts.GetLooseCountForLevel(1001), 1);
  // Starts at the largest int, because one more loss must hold the value there; a plain increment
  // would be signed overflow.
  attempts.SetUserLooseCountForLevel(1002, INT_MAX);
  attempts.LevelLoose(1002);
  EXPECT_EQ(attempts.GetLooseCountForLevel(1002), INT_MAX);
}

TEST(DifficultySystemTest, ChapterStepsFollowTheTable) {
  const DifficultySystemController builtIn(DifficultySystemController::BuiltInRows());
  const std::pair<int, int> kSteps[] = {{-3, 1}, {0, 1}, {1, 2}, {2, 2}, {3, 3}, {5, 4}};
  for (const auto& [chapter, step] : kSteps) {
    EXPECT_EQ(builtIn.GetAmountOfNeedeLose(chapter), step) << chapter;
  }
  // Row order decides: the -1 row fits any chapter and stands first, so chapter 3 gets 7 and the
  // exact row {3, 3} is not reached.
  const DifficultySystemController anyFirst({{-1, 7}, {3, 3}});
  EXPECT_EQ(anyFirst.GetAmountOfNeedeLose(3), 7);
  // Chapter 3 has no row here, so the step falls back to 1.
  const DifficultySystemController tooLow({{2, 5}});
  EXPECT_EQ(tooLow.GetAmountOfNeedeLose(3), 1);
}

TEST(DifficultySystemTest, TheCounterRisesByStepsAndNeverWraps) {
  engine::Preferences prefs{""};
  DifficultySystemController difficulty(DifficultySystemController::BuiltInRows());
  difficulty.IncreaseLoseProgression(5, true);
  difficulty.IncreaseLoseProgression(5, true);
  difficulty.IncreaseLoseProgression(5, false);
  // With true the chapter's step is added, with false just one: chapter 5 has step 4, so 4 + 4 + 1
  // = 9.
  EXPECT_EQ(difficulty.GetLoseProgression(), 9);
  // Written past the controller under its own key, so the next increase must start from the stored
  // value. Adding 4 to INT_MAX - 1 has to stop at INT_MAX.
  core::SaveUtils::PlayerPrefs::SetInt(DifficultySystemController::LoseProgression, INT_MAX - 1);
  difficulty.IncreaseLoseProgression(5, true);
  EXPECT_EQ(difficulty.GetLoseProgression(), INT_MAX);
  difficulty.IncreaseLoseProgression(1, false);
  EXPECT_EQ(difficulty.GetLoseProgression(), INT_MAX);
  difficulty.ClearLoseProgression();
  EXPECT_EQ(difficulty.GetLoseProgression(), 0);
}

TEST(UnitUtilsTest, ColoursDirectionsAndTexts) {
  EXPECT_FALSE(ElementUtil::IsRanger(level::ColorType::None));
  EXPECT_FALSE(ElementUtil::IsRanger(level::ColorType::Color6));
  EXPECT_TRUE(ElementUtil::IsRanger(level::ColorType::Color4));
  EXPECT_FALSE(ElementUtil::IsUnlocked(level::ColorType::Color3, -1));
  EXPECT_TRUE(ElementUtil::IsUnlocked(level::ColorType::Color3, 1001));
  EXPECT_FALSE(ElementUtil::IsUnlocked(level::BoosterType::ChainLightning, 1010));
  EXPECT_EQ(ElementUtil::GetUnitColor(level::ColorType::Color2), engine::Color::FromHex(0xED4E40));
  EXPECT_EQ(ElementUtil::GetUnitColor(level::ColorType::None), engine::Color::Clear());
  EXPECT_EQ(ElementUtil::GetSingleAttackSoundName(level::ColorType::None), "");
  // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
  // rest of the name open.
  EXPECT_EQ(ElementUtil::GetSingleAttackSoundName(level::ColorType::Color1)
                .rfind("melee_attack_unit1_", 0),
            0u);

  EXPECT_EQ(VectorExtensions::ToDirection(0, 1), level::Direction::Up);
  // Only a straight step of length one has a direction: a diagonal of unit length gives None, and
  // so does an upward step of two.
  EXPECT_EQ(VectorExtensions::ToDirection(0.7071f, 0.7071f), level::Direction::None);
  EXPECT_EQ(VectorExtensions::ToDirection(0, 2), level::Direction::None);

  using Type = UpgradeUtils::DamageType;
  EXPECT_EQ(UpgradeUtils::FormatDamageText(Type::AddedPercent, 1.0f), "+0%");
  // The value is a multiplier and the text shows what it adds: 1.25 - 1 = 0.25, hence +25%. Flat
  // damage is rounded and grouped by thousands instead.
  EXPECT_EQ(UpgradeUtils::FormatDamageText(Type::AddedPercent, 1.25f), "+25%");
  EXPECT_EQ(UpgradeUtils::FormatDamageText(Type::Flat, 1234.6f), "1,235");
  EXPECT_EQ(UpgradeUtils::GetDamageType(level::BoosterType::LeaderGang), Type::AddedPercent);
  EXPECT_EQ(UpgradeUtils::GetDamageType(level::BoosterType::ArrowsRain), Type::Flat);
}

TEST(UnitUtilsTest, BoosterDamageFallsBackWithoutAnEconomyRow) {
  EXPECT_EQ(UpgradeUtils::GetCurrentDamage(level::BoosterType::ChainLightning), 50);
  EXPECT_EQ(UpgradeUtils::GetCurrentDamage(level::BoosterType::ArrowsRain), 25);
  EXPECT_EQ(UpgradeUtils::GetCurrentDamage(level::BoosterType::LeaderCross), 1);
  // No level economy: the unlocking level 4 is named as its button on the map reads then.
  EXPECT_EQ(ElementUtil::GetUnlockedLevelName(level::ColorType::Color3), "4");
  EXPECT_EQ(ElementUtil::GetUnlockedLevelName(level::BoosterType::ArrowsRain), "5");
  EXPECT_EQ(ElementUtil::GetUnlockedLevelName(level::BoosterType::ManaBoost), "0");
}

}  // namespace
}  // namespace battle
