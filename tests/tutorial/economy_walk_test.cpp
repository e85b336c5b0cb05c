// The campaign walked in order by a player who never pays: each upgrade that a map lesson makes
// the player buy must be affordable, with the shipped economy files, when the lesson asks for it.

#include <variant>

#include <gtest/gtest.h>

#include "battle/rules/unit_utils.h"
#include "engine/enum_names.h"
#include "level/boosters/booster_economy.h"
#include "level/economy/economy_reader.h"
#include "level/economy/level_economy.h"
#include "level/economy/meta_economies.h"
#include "level/shipped_economy.h"
#include "player_data/save/user_record.h"
#include "tutorial/stages/map_stages.h"

namespace tutorial {
namespace {

using level::BoosterType;
using level::ColorType;

int Count(const auto& entity) { return entity ? entity->RewardCount() : 0; }

/// What a lesson makes the player buy, shown after its level has been won.
struct UpgradeLesson {
  int AfterLevel;
  std::variant<ColorType, BoosterType> What;
};

const UpgradeLesson kUpgradeLessons[] = {
    {CampTutorialStage::kShowAfterLevelId, ColorType::Color2},
    {CampBoosterTutorialStage::kShowAfterLevelId, BoosterType::LeaderGang},
};

/// A player who wins every level once with the least a win pays (one star), takes the rewards
/// that come without asking or that a lesson makes him claim, and spends on nothing but the
/// lessons' upgrades. Not counted, so a margin on top: further stars, the thief's gold, the
/// buildings' wheels, the score chests, the quests and the hourly chests after the first.
class NonPayingPlayer {
 public:
  static constexpr int kStarsPerWin = 1;

  NonPayingPlayer()
      : _record(player_data::NewPlayerRecord(engine::DateTime{}, "")),
        _levels(level::Shipped<level::LevelEconomy>()),
        _units(level::Shipped<level::UnitUpgradeEconomy>()),
        _boosters(level::Shipped<level::BoosterUpgradeEconomy>()) {
    _coins = _record.Coins;
    _stars = _record.Stars;
  }

  bool Loaded() const { return _levels && _units && _boosters; }
  const level::LevelEconomy& Levels() const { return *_levels; }

  /// Arriving on a chapter's page pays its reward once.
  void Arrive(int chapter, const level::ChapterEconomyData& economy) {
    const auto& claimed = _record.ClaimedChaptersRewards;
    if (std::find(claimed.begin(), claimed.end(), chapter) != claimed.end()) return;
    _record.ClaimedChaptersRewards.push_back(chapter);
    _coins += Count(economy.ProgressRewards().Rewards().Coins());
    _stars += Count(economy.ProgressRewards().Rewards().Stars());
  }

  /// Level 0 has no progress entry and pays no stars; every level pays its coins.
  void Win(const level::LevelData& row, int nextLevel) {
    _coins += row.GetNewCoins(kStarsPerWin, 0);
    if (row.LevelId() != 0) _stars += kStarsPerWin;
    _lastUnlocked = nextLevel;
  }

  /// The hourly chest's lesson opens the chest that the open chapter knows.
  void ClaimHourlyChest(const level::ChapterEconomyData& economy) {
    ASSERT_FALSE(economy.HourlyRewards().empty());
    _coins += Count(economy.HourlyRewards().front().Rewards().Coins());
    _stars += Count(economy.HourlyRewards().front().Rewards().Stars());
  }

  /// Buys what the lesson asks for, or says why it cannot.
  ::testing::AssertionResult Buy(const UpgradeLesson& lesson) {
    int coins = 0;
    int stars = 0;
    int unlockLevel = 0;
    std::string name;
    if (const auto* color = std::get_if<ColorType>(&lesson.What)) {
      name = std::string(engine::EnumName(*color));
      if (!battle::ElementUtil::IsUnlocked(*color, _lastUnlocked)) {
        return ::testing::AssertionFailure() << name << " is not in the camp yet";
      }
      auto& tier = _unitTiers[*color];
      if (tier >= _units->MaxTier()) return ::testing::AssertionFailure() << name << " is maxed";
      const level::UpgradeData& cost = _units->GetData(*color, tier + 1);
      coins = cost.MoneyToUpgrade();
      stars = cost.StarsToUpgrade();
      ++tier;
    } else {
      const BoosterType booster = std::get<BoosterType>(lesson.What);
      name = std::string(engine::EnumName(booster));
      const level::BoosterUpgradeData* row = nullptr;
      for (const auto& entry : _boosters->GetData()) {
        if (entry.Type == booster) row = &entry;
      }
      auto& tier = _boosterTiers[booster];
      if (!row || tier + 1 >= static_cast<int>(row->Tiers.size())) {
        return ::testing::AssertionFailure() << name << " has no next tier";
      }
      const level::BoosterUpgradeTier& next = row->Tiers[static_cast<std::size_t>(tier) + 1];
      coins = next.CoinCost;
      stars = next.StarCost;
      unlockLevel = next.UnlockLevel;
      ++tier;
    }
    const auto failure = [&] {
      return ::testing::AssertionFailure()
             << name << " after level " << lesson.AfterLevel << " costs " << coins << " coins and "
             << stars << " stars, unlocks at level " << unlockLevel << "; the player has " << _coins
             << " coins and " << _stars << " stars, level " << _lastUnlocked << " open";
    };
    if (_lastUnlocked < unlockLevel || _coins < coins || _stars < stars) return failure();
    _coins -= coins;
    _stars -= stars;
    return ::testing::AssertionSuccess();
  }

 private:
  player_data::User _record;
  std::shared_ptr<const level::LevelEconomy> _levels;
  std::shared_ptr<const level::UnitUpgradeEconomy> _units;
  std::shared_ptr<const level::BoosterUpgradeEconomy> _boosters;
  std::map<ColorType, int> _unitTiers{{ColorType::Color2, player_data::UnitExpData{}.Tier}};
  std::map<BoosterType, int> _boosterTiers{
      {BoosterType::LeaderGang, player_data::BoosterTierData{}.Tier}};
  int _coins = 0;
  int _stars = 0;
  int _lastUnlocked = -1;
};

TEST(EconomyWalk, EveryUpgradeThatALessonDemandsIsAffordableWithoutPaying) {
  NonPayingPlayer player;
  ASSERT_TRUE(player.Loaded());
  std::map<int, int> lessonsSeen;  // lesson level -> how often the walk reached it
  for (const auto& lesson : kUpgradeLessons) lessonsSeen[lesson.AfterLevel] = 0;

  for (int chapter = 0;; ++chapter) {
    const auto economy = level::ShippedChapter(chapter);
    if (!economy) break;
    auto rows = player.Levels().GetChapterLevels(chapter);
    ASSERT_FALSE(rows.empty()) << "chapter " << chapter << " has chests but no levels";
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
      return a->OrderNumber() < b->OrderNumber();
    });
    player.Arrive(chapter, *economy);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const level::LevelData& row = *rows[i];
      const int next = i + 1 < rows.size() ? rows[i + 1]->LevelId() : (chapter + 1) * 1000 + 1;
      player.Win(row, next);
      if (row.LevelId() == HourlyRewardTutorialStage::kShowAfterLevelId) {
        player.ClaimHourlyChest(*economy);
      }
      for (const auto& lesson : kUpgradeLessons) {
        if (lesson.AfterLevel != row.LevelId()) continue;
        ++lessonsSeen[lesson.AfterLevel];
        EXPECT_TRUE(player.Buy(lesson));
      }
    }
  }
  for (const auto& [level, seen] : lessonsSeen) {
    EXPECT_EQ(seen, 1) << "the walk did not pass the lesson after level " << level;
  }
}

}  // namespace
}  // namespace tutorial
