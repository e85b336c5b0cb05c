#pragma once

// The player's save record, "userData.data", and the same record as the "userData" of the cloud
// profile. Member names are the file's names. Read and write it through user_record_io.h.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/describe/enum.hpp>

#include "engine/dates.h"
#include "level/boosters/booster_economy.h"
#include "level/boosters/booster_item.h"
#include "level/economy/economy_reward_array.h"
#include "level/economy/meta_economies.h"
#include "level/elements/color_type.h"
#include "level/grid_cell.h"

namespace player_data {

/// A stored date-time: the moment and whether it is in UTC ("...Z") or has no zone. A date never
/// set is the zero date, year 1, without a zone.
struct SaveDateTime {
  engine::DateTime Value;
  bool IsUtc = false;

  SaveDateTime() = default;
  /// A UTC moment, as the game clock gives them.
  SaveDateTime(engine::DateTime value) : Value(value), IsUtc(true) {}  // NOLINT: implicit
  static SaveDateTime Unzoned(engine::DateTime value) {
    SaveDateTime date(value);
    date.IsUtc = false;
    return date;
  }
  operator engine::DateTime() const { return Value; }  // NOLINT: implicit
  bool operator==(const SaveDateTime&) const = default;
};

/// The steps of the first-time PVP sequence.
enum class PVPFtueStep : int32_t {
  None = 0,
  PVPIntroStage = 101,
  PVPMatchA = 201,
  PVPScreenStage = 301,
  PVPMatchB = 401,
  PVPBasicBooster = 501,
  PVPMatchC = 601,
  PVPAwardBooster = 701,
  PVPOpponentMatch = 801,
  PVPMedalsIntro = 901,
  Complete = 1001,
};
BOOST_DESCRIBE_ENUM(PVPFtueStep, None, PVPIntroStage, PVPMatchA, PVPScreenStage, PVPMatchB,
                    PVPBasicBooster, PVPMatchC, PVPAwardBooster, PVPOpponentMatch, PVPMedalsIntro,
                    Complete)

/// The state of a map building (bonus box).
enum class BonusBoxState : int32_t { Locked = 0, Unlocked = 1, Reached = 2, Collected = 3 };
BOOST_DESCRIBE_ENUM(BonusBoxState, Locked, Unlocked, Reached, Collected)

struct BonusBoxClaimStatus {
  int BoxID = 0;
  int ChapterID = 0;
  BonusBoxState State = BonusBoxState::Locked;
};

struct UserHourlyChestData {
  SaveDateTime LastCollectTime;
  SaveDateTime NextCollectTime;
  int LastCollectedId = 0;
};

/// The boosters the player owns, selected for the next level and unlocked.
struct UserBoostersData {
  /// Legacy types 1 to 4 of the selected and unlocked lists become 101 to 104 (0 and 6 stay),
  /// and each list keeps only the first record of a type; so does the inventory.
  void MigrateLegacyBoosters();

  std::vector<level::BoosterItemPtr> _itemsList;
  std::vector<level::BoosterData> _selectedBoostersData;
  std::vector<level::BoosterData> _unlockedBoostersData;
};

struct BoosterTierData {
  int Tier = 1;
};

struct UnitExpData {
  int Tier = 1;
  int Experience = 0;
};

struct UserCustomizableData {
  std::optional<std::string> Name;
  int SelectedAvatarId = 0;
};

struct TutorialProgressData {
  int CurrentTutorialStage = 0;
  std::vector<int> PassedStages;
  std::vector<int> PassedTutorialLevels;
  bool IsSkipped = false;
};

struct UserRateUsData {
  int WinSequenceCount = 0;
  bool HasVoted = false;
};

enum class QuestStatus : int32_t { Hidden = 0, InProgress = 1, Completed = 2, Collected = 3 };
enum class RewardChestType : int32_t { None = 0, Bronze = 1, Silver = 2, Gold = 3, Diamond = 4 };
BOOST_DESCRIBE_ENUM(QuestStatus, Hidden, InProgress, Completed, Collected)
BOOST_DESCRIBE_ENUM(RewardChestType, None, Bronze, Silver, Gold, Diamond)

/// A reward bundle as the general writer stores it outside the economy files: the same entities
/// under the names "Energy", "Coins", "Stars", "Moves", "ColorBomb", "Boosters", "ActiveEffects",
/// "PiggyTier". Shared, since quests hand their bundle to the reward model.
struct SavedRewardArray {
  std::shared_ptr<level::EconomyRewardArray> Value;
};

/// One quest of the player, saved with the record.
struct UserQuestData {
  /// A new quest of a definition (a copy) and a chest, hidden, with a fresh save id.
  UserQuestData(level::QuestData definition, RewardChestType chest);
  UserQuestData() = default;

  int QuestSaveId = 0;
  level::QuestData QuestData;
  int CurrentCount = 0;
  RewardChestType ChestType = RewardChestType::None;
  QuestStatus Status = QuestStatus::Hidden;
  std::optional<SaveDateTime> FinishTime;
  SavedRewardArray CurrentRewardData;
  bool IsFirstQuest = false;
  int SequentialId = 0;

  /// The next save id of the process-wide generator: a non-negative integer below 2^31 - 1.
  static int NextSaveId();
};
using UserQuestDataPtr = std::shared_ptr<UserQuestData>;

/// The daily and weekly quests. Nothing here saves; the quest services save the record.
struct QuestProgressData {
  SaveDateTime DailyQuestInitTime;
  SaveDateTime WeeklyQuestInitTime;
  std::vector<UserQuestDataPtr> DailyQuests;
  std::vector<UserQuestDataPtr> WeeklyQuests;

  /// Daily (2) or Weekly (3); any other timeline throws std::invalid_argument
  /// "Can't get quests for timiline type NAME".
  std::vector<UserQuestDataPtr>& GetTimelineQuests(level::QuestTimelineType timeline);
  void AddQuest(UserQuestDataPtr quest, level::QuestTimelineType timeline);
  void RemoveQuest(const UserQuestDataPtr& quest, level::QuestTimelineType timeline);
  /// The daily quests, then the weekly ones.
  std::vector<UserQuestDataPtr> GetAllQuests() const;
  /// The daily list becomes `quests`; the weekly list is untouched.
  void ReplaceQuests(std::vector<UserQuestDataPtr> quests);
};

struct UserLooseLevelData {
  std::map<int, int> _looseData;
};

struct UserAuthenticationData {
  bool HasBeenHintedToLogin = false;
  bool HasBeenLoginWithApple = false;
  bool HasBeenLoginWithFacebook = false;
  bool HasBeenConnectedKIVWithApple = false;
  bool HasBeenConnectedKIVWithFacebook = false;
};

struct ScoreBonusProgressData {
  std::int64_t Min = 0;
  std::int64_t Current = 0;
  std::int64_t Total = 0;
};

/// The booster tiers. Only these four types have tiers.
struct UserBoosterUpgradeData {
  static constexpr level::BoosterType kUpgradables[] = {
      level::BoosterType::LeaderGang, level::BoosterType::ChainLightning,
      level::BoosterType::ArrowsRain, level::BoosterType::ColorBomb};

  /// One tier-1 entry per upgradable type.
  UserBoosterUpgradeData();
  std::map<level::BoosterType, BoosterTierData> _boostersData;
};

/// The unit tiers and experience per colour.
struct UserUnitsData {
  /// One tier-1 entry per colour.
  UserUnitsData();
  std::map<level::ColorType, UnitExpData> _unitLevels;
};

/// The player's whole meta-game state.
struct User {
  std::optional<std::string> GameVersion;
  std::optional<std::string> ID;
  std::optional<std::string> SessionId;
  std::optional<std::string> AdvertisingID;
  float Energy = 0;
  int Coins = 0;
  int Medals = 0;
  int MedalBucket = 0;
  int Stars = 0;
  int TotalStars = 0;
  std::optional<int> PiggyTier;
  SaveDateTime LastEventTime;
  int LastLevelUnlocked = 0;
  int LevelCountUntilNextThiefOffer = 0;
  int CurrentOpenedChapter = 0;
  int LastOpenedChapter = 0;
  std::vector<int> ClaimedChaptersRewards;
  std::vector<BonusBoxClaimStatus> BonusBoxStatuses;
  bool MigratedBonusBoxes = false;
  std::optional<std::vector<int>> WatchedComics;
  std::optional<UserHourlyChestData> HourlyRewardData;
  std::optional<UserBoostersData> Boosters;
  std::optional<UserBoosterUpgradeData> BoosterUpgrades;
  std::optional<UserCustomizableData> UserCustomizableData;
  std::optional<UserUnitsData> UnitsData;
  std::optional<ScoreBonusProgressData> ScoreBonusProgressData;
  int LastScoreBonusRewardOpened = 0;
  bool IsScoreBonusRewardOpened = false;
  std::optional<TutorialProgressData> TutorialProgressData;
  std::optional<UserRateUsData> UserRateUsData;
  std::optional<QuestProgressData> QuestProgressData;
  std::optional<std::string> ABGroup;
  int LastDayOfYear = 0;
  int ActiveDay = 0;
  int TotalPlayedSeconds = 0;
  int TotalActivePlayedSeconds = 0;
  std::optional<UserLooseLevelData> UserLooseLevelData;
  std::vector<std::string> OneTimePurchases;
  int LastLevelCompleted = 0;
  std::optional<std::vector<int>> CollectedBonusBoxes;
  bool WasUpdatePressedLastTime = false;
  SaveDateTime LastTimePurchased;
  double LifetimeValue = 0;
  std::optional<std::map<int, int>> PushNotificationCountInADay;
  std::optional<UserAuthenticationData> UserAuthenticationData;
  SaveDateTime InstallDateTime;
  int GeneratedDailyQuestCount = 0;
  int GeneratedWeeklyQuestCount = 0;
  std::optional<std::string> LastBuildingOpenedId;
  PVPFtueStep PVPCurrentFtueStep = PVPFtueStep::None;
  bool IsFirstPVPMatchComplete = false;
  /// The store's transaction ids of the latest purchases granted into this record, written with
  /// their grant: a purchase the store delivers again after a crash is not granted twice. Saves
  /// written before it existed read as none granted.
  std::vector<std::string> GrantedPurchases;

  /// "Energy: E Coins: C LastEventTime: T", for logs.
  std::string ToString() const;
};
using UserPtr = std::shared_ptr<User>;

/// One extra damage at a board cell, kept in the battle's temporary data.
struct ExtraDamageInfo {
  level::GridCell SpawnPosition;
  int BonusDamage = 0;
  level::ColorType Color = level::ColorType::None;
};

/// The wallet's change notifications take whether the change is shown animated.
using AnimatedAction = std::function<void(bool animated)>;

/// The record of a new player at `now` (the game clock), with a fresh id and the given version.
User NewPlayerRecord(engine::DateTime now, std::string buildSignature);

/// A new id in the 36-character hyphenated lower-case form.
std::string NewGuid();

}  // namespace player_data
