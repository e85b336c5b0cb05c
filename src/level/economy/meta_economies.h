#pragma once
// The economy files of the meta game: unit upgrades, quests, the level-start slot machine and
// rewarded videos.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>

#include "engine/json_fwd.h"
#include "level/economy/economy_reward_array.h"
#include "level/economy/economy_source.h"
#include "level/elements/color_type.h"

namespace level {

// --- unit upgrades

/// The price of one unit tier for one colour.
struct UpgradeData {
  ColorType _color = ColorType::None;
  int _starsToUpgrade = 0;
  int _moneyToUpgrade = 0;

  ColorType Color() const { return _color; }
  int StarsToUpgrade() const { return _starsToUpgrade; }
  int MoneyToUpgrade() const { return _moneyToUpgrade; }
};
BOOST_DESCRIBE_STRUCT(UpgradeData, (), (_color, _starsToUpgrade, _moneyToUpgrade))

/// One unit tier: a price per colour, and one for colours without their own.
struct ColorUpgradeData {
  std::string Name;
  UpgradeData _defaultData;
  std::vector<UpgradeData> _data;
};
BOOST_DESCRIBE_STRUCT(ColorUpgradeData, (), (Name, _defaultData, _data))

class UnitUpgradeEconomy : public AbstractEconomy {
 public:
  static constexpr std::string_view kTypeName = "UnitUpgradeEconomy";

  /// The price of `tier` (clamped to 1 .. MaxTier) for the colour, or the tier's default. With no
  /// tiers it throws std::out_of_range.
  const UpgradeData& GetData(ColorType color, int tier) const;
  /// The number of tiers.
  int MaxTier() const { return static_cast<int>(_data.size()); }

  /// Entry i describes tier i + 1.
  std::vector<ColorUpgradeData> _data;
  /// Lowering a unit's tier never goes below it.
  int MinTier = 1;
};
BOOST_DESCRIBE_STRUCT(UnitUpgradeEconomy, (), (_data, MinTier))

// --- quests

enum class QuestType : int32_t { Map = 1, LevelGoals = 2, Gameplay = 3 };
BOOST_DESCRIBE_ENUM(QuestType, Map, LevelGoals, Gameplay)

enum class QuestTaskType : int32_t {
  CollectStars = 1,
  OpenStarChest = 2,
  MakeCombos = 3,
  UseColorPoison = 4,
  HitThief = 5,
  DefeatEnemies = 6,
  DestroyBarricades = 7,
  DefeatOneBoss = 8,
  PassNewLevels = 9,
  PassNewLevelsFirstAttempt = 10,
  PassNewLevelsScoutMission = 11,
  PassNewLevelsPrisoners = 12,
  RebuildLocation = 13,
  DestroyBoxes = 14,
  Count = 15,
};
BOOST_DESCRIBE_ENUM(QuestTaskType, CollectStars, OpenStarChest, MakeCombos, UseColorPoison,
                    HitThief, DefeatEnemies, DestroyBarricades, DefeatOneBoss, PassNewLevels,
                    PassNewLevelsFirstAttempt, PassNewLevelsScoutMission, PassNewLevelsPrisoners,
                    RebuildLocation, DestroyBoxes, Count)

enum class QuestTimelineType : int32_t { None = 0, Hourly = 1, Daily = 2, Weekly = 3 };
BOOST_DESCRIBE_ENUM(QuestTimelineType, None, Hourly, Daily, Weekly)

/// When a completed quest is shown: on the win popup, on the map, or at once.
enum class QuestCheckType : int32_t { WinPopup = 0, Map = 1, Instant = 2 };
BOOST_DESCRIBE_ENUM(QuestCheckType, WinPopup, Map, Instant)

/// One reward option of a quest, with its chance.
struct QuestEconomyReward {
  float _chance = 0.0f;
  EconomyRewardArray _rewardArray;
};
BOOST_DESCRIBE_STRUCT(QuestEconomyReward, (), (_chance, _rewardArray))

/// One quest definition of the quest pools.
struct QuestData {
  int _id = 0;
  QuestType _type = QuestType::Map;
  QuestTaskType _questTaskType = QuestTaskType::CollectStars;
  int _goalCount = 0;
  float _chance = 0.0f;
  int _startLevel = 0;
  int _endLevel = 0;
  std::vector<QuestEconomyReward> _rewardArray;

  /// A copy with a goal count of its own; its reward options share their entities with these.
  /// The option list itself is copied with it, as a value: a list shared between the pool and a
  /// player's quest would let a change to one reach the other, and the saved quest with it.
  QuestData Clone() const { return *this; }
};
BOOST_DESCRIBE_STRUCT(QuestData, (),
                      (_id, _type, _questTaskType, _goalCount, _chance, _startLevel, _endLevel,
                       _rewardArray))

/// One scripted first quest. The saved-quest part is kept as it stands in the file, for the quest
/// system to read.
struct HardCodedQuest {
  int Order = 0;
  QuestTimelineType TimelineType = QuestTimelineType::None;
  QuestTaskType TaskType = QuestTaskType::CollectStars;
  std::shared_ptr<engine::json::Json> UserQuestData;
  level::QuestData QuestData;
};
BOOST_DESCRIBE_STRUCT(HardCodedQuest, (), (Order, TimelineType, TaskType, UserQuestData, QuestData))

class QuestEconomy : public AbstractEconomy {
 public:
  static constexpr std::string_view kTypeName = "QuestEconomy";

  const std::vector<QuestData>& DailyQuests() const { return _dailyQuestData; }
  const std::vector<QuestData>& WeeklyQuests() const { return _weeklyQuestData; }
  const std::vector<HardCodedQuest>& FirstQuests() const { return _firstQuestData; }

  std::vector<QuestData> _dailyQuestData;
  std::vector<QuestData> _weeklyQuestData;
  std::vector<HardCodedQuest> _firstQuestData;
};
BOOST_DESCRIBE_STRUCT(QuestEconomy, (), (_dailyQuestData, _weeklyQuestData, _firstQuestData))

// --- the level-start slot machine

/// The symbols of the slot reels; in a reward row `Any` stands for any element.
enum class ReelElement : int32_t {
  Any = -1,
  Coin = 1,
  Energy = 2,
  Move = 5,
  LeaderGangBooster = 101,
  ArrowRainBooster = 102,
  ChainLightningBooster = 104,
  Jackpot = 555,
  Wild = 777,
  TutorialJackpot = 5555,
};
BOOST_DESCRIBE_ENUM(ReelElement, Any, Coin, Energy, Move, LeaderGangBooster, ArrowRainBooster,
                    ChainLightningBooster, Jackpot, Wild, TutorialJackpot)

/// Reads a reel strip such as "[1;2;5;777]": the brackets are optional, pieces are split on ';'
/// only and each is a whole number taken as a symbol unchecked. A piece that is not a whole
/// number makes the strip malformed: it is logged and read as empty, so no spin plays from it.
/// An empty text logs "Could not find reel config for index {reelIndex}".
std::vector<ReelElement> ParseReelStrip(const std::string& strip, int reelIndex);

/// One weighted set of three result strips.
struct SlotReelArray {
  float _probability = 0.0f;
  std::string _reel1;
  std::string _reel2;
  std::string _reel3;

  float Probability() const { return _probability; }
  const std::string& Reel1() const { return _reel1; }
  /// Reel 1, 2 or 3's strip, parsed anew; any other index reads as an empty strip.
  std::vector<ReelElement> GetReelArray(int reelIndex) const;
};
BOOST_DESCRIBE_STRUCT(SlotReelArray, (), (_probability, _reel1, _reel2, _reel3))

/// One reel configuration.
struct SlotConfigData {
  int _id = 0;
  std::vector<SlotReelArray> _reels;

  int ID() const { return _id; }
  const std::vector<SlotReelArray>& Reels() const { return _reels; }
};
BOOST_DESCRIBE_STRUCT(SlotConfigData, (), (_id, _reels))

/// The reward of a number of matching reels of one element.
struct SlotRewardData {
  int _id = 0;
  int _reelMatches = 0;
  level::ReelElement _reelElement = level::ReelElement::Any;
  EconomyRewardArray _economyRewardArray;

  int Id() const { return _id; }
  int ReelMatches() const { return _reelMatches; }
  level::ReelElement ReelElement() const { return _reelElement; }
  const EconomyRewardArray& RewardArray() const { return _economyRewardArray; }
};
BOOST_DESCRIBE_STRUCT(SlotRewardData, (), (_id, _reelMatches, _reelElement, _economyRewardArray))

/// The strips drawn on the three reels while a configuration is active.
struct SlotReelData {
  int _id = 0;
  std::string _reel1;
  std::string _reel2;
  std::string _reel3;

  int Id() const { return _id; }
  const std::string& Reel1() const { return _reel1; }
  /// Reel 1, 2 or 3's display strip, parsed anew; any other index reads as an empty strip.
  std::vector<ReelElement> GetReelArray(int reelIndex) const;
};
BOOST_DESCRIBE_STRUCT(SlotReelData, (), (_id, _reel1, _reel2, _reel3))

/// The free spins and spin prices of one attempt at a level.
struct LevelAttemptSlotParametersData {
  int _freeSpinsCount = 0;
  std::string _freeSpinsReelConfig;
  int _energySpinCost = 0;
  int _coinSpinCost = 0;
  std::string _energySpinsReelConfig;
  bool _isConfigured = true;

  int FreeSpinsCount() const { return _freeSpinsCount; }
  const std::string& FreeSpinsReelConfig() const { return _freeSpinsReelConfig; }
  int EnergySpinCost() const { return _energySpinCost; }
  int CoinSpinCost() const { return _coinSpinCost; }
  const std::string& EnergySpinsReelConfig() const { return _energySpinsReelConfig; }

  /// Reads a list of configuration ids such as "[3;4,4,7]": brackets optional, ';' and ','
  /// alike. An empty text logs "Reel config is empty"; a piece that is not a whole number makes
  /// the whole list malformed (logged, read as empty).
  static std::vector<int> ParseReelArray(const std::string& ids);
  /// The id of spin `spinCount` (0 = the first): that item, or the last past the list's end;
  /// none for an empty list.
  static std::optional<int> GetReelId(const std::string& ids, int spinCount);
  std::optional<int> GetFreeSpinReelConfig(int freeSpinCount) const {
    return GetReelId(_freeSpinsReelConfig, freeSpinCount);
  }
  std::optional<int> GetEnergySpinReelConfig(int energySpinCount) const {
    return GetReelId(_energySpinsReelConfig, energySpinCount);
  }
};
BOOST_DESCRIBE_STRUCT(LevelAttemptSlotParametersData, (),
                      (_freeSpinsCount, _freeSpinsReelConfig, _energySpinCost, _coinSpinCost,
                       _energySpinsReelConfig, _isConfigured))

/// The slot parameters of one level, by attempt.
struct SlotLevelData {
  int _levelId = 0;
  std::vector<LevelAttemptSlotParametersData> _levelsAttempts;

  int LevelId() const { return _levelId; }
  /// The first configured entry at or after the attempt index; the last entry serves every
  /// attempt at or past it, configured or not. `configIndexUsed` is that entry's index, -1 (and
  /// null) when the level lists none.
  const LevelAttemptSlotParametersData* GetLevelAttemptSlotParametersData(
      int attemptCount, int& configIndexUsed) const;
};
BOOST_DESCRIBE_STRUCT(SlotLevelData, (), (_levelId, _levelsAttempts))

/// The three symbols of a spin's result, reel 1 first.
class ReelsContainer {
 public:
  static constexpr int kReelCount = 3;

  ReelsContainer() = default;
  ReelsContainer(ReelElement first, ReelElement second, ReelElement third)
      : _reels{first, second, third} {}

  ReelElement r1() const { return _reels[0]; }
  ReelElement r2() const { return _reels[1]; }
  ReelElement r3() const { return _reels[2]; }
  /// Index 0..2; a larger one is logged and reads reel 1.
  ReelElement operator[](int index) const;
  /// Index 0..2; a larger one is logged and changes nothing.
  void Set(int index, ReelElement element);

  /// Reels matching reel 1 from the left (a wild matches), 1 to 3.
  int GetMatchesCount() const;
  bool IsJackpot(int index) const;
  /// A wild on any reel but the last.
  bool IsHyperSpin() const;

  bool operator==(const ReelsContainer&) const = default;

 private:
  std::array<ReelElement, kReelCount> _reels{ReelElement{}, ReelElement{}, ReelElement{}};
};

/// A forced spin of the developer tools: the configuration, optionally the reel set within it,
/// optionally the result itself.
struct SlotRuleContainer {
  int WheelId = 0;
  std::optional<int> ReelId;
  std::optional<ReelsContainer> winNumbers;
};

class SlotsEconomy : public AbstractEconomy {
 public:
  static constexpr std::string_view kTypeName = "SlotsEconomy";

  /// The slot machine is offered from this level id on.
  int UnlockLevel() const { return _unlockLevel; }
  const std::vector<SlotConfigData>& SlotConfigs() const { return _slotConfigs; }
  const std::vector<SlotRewardData>& SlotRewards() const { return _slotRewards; }
  const std::vector<SlotReelData>& SlotReels() const { return _slotReels; }
  const std::vector<SlotLevelData>& SlotLevelConfigData() const { return _slotLevelConfigData; }

  /// The row of those matches and that element, else of those matches and any element; else a
  /// new empty bundle, logged.
  EconomyRewardArray GetRewardArrayForSlot(int reelMatches, ReelElement element) const;
  /// The first settings of the level, or null.
  const SlotLevelData* GetSlotLevelData(int levelId) const;

  int _unlockLevel = 0;
  std::vector<SlotConfigData> _slotConfigs;
  std::vector<SlotRewardData> _slotRewards;
  std::vector<SlotReelData> _slotReels;
  std::vector<SlotLevelData> _slotLevelConfigData;
};
BOOST_DESCRIBE_STRUCT(SlotsEconomy, (),
                      (_unlockLevel, _slotConfigs, _slotRewards, _slotReels, _slotLevelConfigData))

// --- rewarded videos

/// Caps, amounts, multipliers and cooldowns (minutes) of each rewarded-video placement.
class AdMonetizationEconomy : public AbstractEconomy {
 public:
  static constexpr std::string_view kTypeName = "AdMonetizationEconomy";

  int SlotsSpinViewCapPerDay = 0;
  int SlotsSpinMultiplier = 0;
  int SlotsSpinAddedPerView = 0;
  int OutOfMovesRequiredLooses = 0;
  int OutOfMovesViewCapPerDay = 0;
  int MoveAddedPerView = 0;
  int EnergyAddedPerView = 0;
  int EnergyViewCapPerPeriod = 0;
  int EnergyViewSpanInMinutes = 0;
  int EnergyPeriodInMinutes = 0;
  int BoosterViewCapPerDay = 0;
  int BoosterAddedPerView = 0;
  int HourlyRewardChestViewCapPerDay = 0;
  int HourlyRewardChestMultiplier = 0;
  int HourlyRewardChestCooldownInMinutes = 0;
  int QuestChestViewCapPerDay = 0;
  int QuestChestMultiplier = 0;
  int QuestChestCooldownInMinutes = 0;
  int ScoreChestViewCapPerDay = 0;
  int ScoreChestMultiplier = 0;
  int ScoreChestCooldownInMinutes = 0;
  int LevelEndCoinsViewCapPerDay = 0;
  int LevelEndCoinsMultiplier = 0;
  int LevelEndCoinsCoolDownInMinutes = 0;
};
BOOST_DESCRIBE_STRUCT(AdMonetizationEconomy, (),
                      (SlotsSpinViewCapPerDay, SlotsSpinMultiplier, SlotsSpinAddedPerView,
                       OutOfMovesRequiredLooses, OutOfMovesViewCapPerDay, MoveAddedPerView,
                       EnergyAddedPerView, EnergyViewCapPerPeriod, EnergyViewSpanInMinutes,
                       EnergyPeriodInMinutes, BoosterViewCapPerDay, BoosterAddedPerView,
                       HourlyRewardChestViewCapPerDay, HourlyRewardChestMultiplier,
                       HourlyRewardChestCooldownInMinutes, QuestChestViewCapPerDay,
                       QuestChestMultiplier, QuestChestCooldownInMinutes, ScoreChestViewCapPerDay,
                       ScoreChestMultiplier, ScoreChestCooldownInMinutes,
                       LevelEndCoinsViewCapPerDay, LevelEndCoinsMultiplier,
                       LevelEndCoinsCoolDownInMinutes))

// --- the chests of a chapter

struct ChapterEconomyHourlyReward {
  int _id = 0;
  /// Stored with the row; no rule reads it.
  int _hours = 0;
  EconomyRewardArray _rewardArray;

  int ID() const { return _id; }
  int Hours() const { return _hours; }
  const EconomyRewardArray& Rewards() const { return _rewardArray; }
};
BOOST_DESCRIBE_STRUCT(ChapterEconomyHourlyReward, (), (_id, _hours, _rewardArray))

struct ChapterEconomyProgressReward {
  EconomyRewardArray _rewardArray;
  const EconomyRewardArray& Rewards() const { return _rewardArray; }
};
BOOST_DESCRIBE_STRUCT(ChapterEconomyProgressReward, (), (_rewardArray))

/// The chest file of one chapter ("ChapterEconomy" and the chapter id, in its content folder).
struct ChapterEconomyData {
  static constexpr std::string_view kFilePrefix = "ChapterEconomy";

  /// "ChapterEconomy" followed by the chapter id, without the extension.
  static std::string FileName(int chapterId) {
    return std::string(kFilePrefix) + std::to_string(chapterId);
  }

  const std::vector<ChapterEconomyHourlyReward>& HourlyRewards() const { return _hourlyRewards; }
  const ChapterEconomyProgressReward& ProgressRewards() const { return _progressRewards; }

  std::vector<ChapterEconomyHourlyReward> _hourlyRewards;
  ChapterEconomyProgressReward _progressRewards;
};
BOOST_DESCRIBE_STRUCT(ChapterEconomyData, (), (_hourlyRewards, _progressRewards))

}  // namespace level
