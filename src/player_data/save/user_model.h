#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/dates.h"
#include "engine/owner.h"
#include "engine/signal.h"
#include "level/elements/board_services.h"
#include "player_data/error_telemetry.h"
#include "player_data/save/user_record.h"

namespace level {
class IEconomySource;
}

namespace player_data {

/// The sign-in vendors the record keeps a history of.
enum class AuthVendor : int32_t { None = 0, Apple = 1, Facebook = 2 };

/// Loads and saves the player record.
class IUserModel {
 public:
  virtual ~IUserModel() = default;
  virtual void Save() = 0;
  virtual void Load() = 0;
};

/// The unit record as the camp and the HUD read it (experience, tiers and upgrade checks against
/// the unit upgrade economy).
class IReadOnlyUserUnitsData : public level::IReadOnlyUserUnitsData {
 public:
  virtual float GetUnitExperience(level::ColorType color) const = 0;
  /// Whether any unit colour can be upgraded now.
  virtual bool GetAnyAvailableUpgrades(int stars, int coins) const = 0;
  /// Whether the colour's tier is the economy's highest.
  virtual bool IsUnitTierMaxed(level::ColorType color) const = 0;
  virtual bool IsUpgradeAvailableForColor(level::ColorType color, int stars, int coins) const = 0;

 protected:
  ~IReadOnlyUserUnitsData() = default;
};

/// Developer changes of the unit record; the caller saves.
class ICheatableUnitsData {
 public:
  /// Every colour loses a tier (not below the economy's minimum) and its experience.
  virtual void SetLvlDown() = 0;

 protected:
  ~ICheatableUnitsData() = default;
};

/// The booster tiers as the camp reads them, against the booster upgrade economy: row k of a
/// type's tiers is tier k, so the highest tier is the row count minus 1.
class IReadOnlyBoosterUpgradeData : public level::IReadOnlyBoosterUpgradeData {
 public:
  /// Whether any booster of the tier table can be upgraded now.
  virtual bool GetAnyAvailableUpgrades(int stars, int coins, int level) const = 0;
  /// Whether the economy has the type and no tier follows its current one.
  virtual bool IsBoosterTierMaxed(level::BoosterType type) const = 0;
  virtual bool IsUpgradeAvailableForBooster(level::BoosterType type, int stars, int coins,
                                            int level) const = 0;
  /// One of LeaderGang, ChainLightning, ArrowsRain and ColorBomb.
  virtual bool IsBoosterTypeUpgradable(level::BoosterType type) const = 0;

 protected:
  ~IReadOnlyBoosterUpgradeData() = default;
};

/// Developer change of the booster tiers: every tier minus 1, not below 1; the caller saves.
class ICheatableBoosterUpgradeData {
 public:
  virtual void SetLvlDown() = 0;

 protected:
  ~ICheatableBoosterUpgradeData() = default;
};

/// What the player model needs from outside: the clock, the version texts, the economy, the unit
/// unlock rule and the error telemetry. Unset parts fall back to the device clock, empty texts,
/// no economy (no upgrade is available), every colour unlocked and logged errors.
struct UserModelSettings {
  std::function<engine::DateTime()> Now;
  /// The application's version text, written into the record at every load.
  std::string AppVersion;
  /// The build signature, the version of a record made for a new player (empty when missing).
  std::string BuildSignature;
  level::IEconomySource* Economy = nullptr;
  /// Whether the last passed level has unlocked a unit colour.
  std::function<bool(level::ColorType, int lastLevelPassedId)> IsUnitUnlocked;
  IErrorTelemetry* Telemetry = nullptr;
  /// Asks the platform for the advertising id; the desktop has none.
  std::function<bool(std::function<void(std::string, bool, std::string)>)> RequestAdvertisingId;
};

/// The one owner of the player record for the whole app: every feature reads and changes the
/// player's saved state through it, and each change saves the whole record unless its comment
/// says otherwise. Before `Load` it holds an empty record. Main thread only.
class UserModel : public engine::Owner, public IUserModel, public level::IUserUnitsDataProvider {
 public:
  static constexpr const char* Feature = "UserModel";

  explicit UserModel(UserModelSettings settings = {});
  ~UserModel() override;

  // --- the file ----------------------------------------------------------------------------------

  /// Reads "userData.data" (validating and migrating it, then saving), or makes and saves a new
  /// player's record when there is none. A file that cannot be read (nor its kept copy) is kept
  /// aside as "userData.data.unreadable", the known profile version is forgotten and a new
  /// player's record starts, so that the cloud profile's conflict brings the progress back.
  void Load() override;
  /// Writes the record aside and renames it over the file, so that a crash leaves the old or the
  /// new save. A failure is reported as error telemetry and swallowed.
  void Save() override;

  /// Skips every save until the next Load: the save files now hold a downloaded profile that the
  /// coming relaunch loads, and the record in memory must not overwrite it.
  void HoldSavesUntilLoad();

  /// While a batch lives, the saves asked for wait; when the last batch ends the record is written
  /// once, if any was asked. Changes that must reach the file together (a grant and the record
  /// that it was made) are made under one batch. The model must outlive its batches.
  class SaveBatch {
   public:
    explicit SaveBatch(UserModel& model);
    ~SaveBatch();
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;

   private:
    UserModel& _model;
  };
  [[nodiscard]] SaveBatch BatchSaves() { return SaveBatch(*this); }

  /// The live record, for the services that change it directly and then call Save. Shared:
  /// holders keep the record they took even across a Load.
  const UserPtr& CurrentUser() const { return _currentUser; }
  User& GetUser() { return *_currentUser; }

  /// Raised by AddBooster (when asked) and SetSelectedBoosters.
  engine::Signal<> OnBoostersUpdated;
  /// Raised by UpgradeUnit, after the save.
  engine::Signal<> OnUnitUpgraded;
  /// Raised by UpgradeBooster, after the save.
  engine::Signal<> OnBoosterUpgraded;

  // --- plain fields ------------------------------------------------------------------------------

  int GetMedals() const { return _currentUser->Medals; }
  void SetMedals(int medals);
  int GetMedalBucket() const { return _currentUser->MedalBucket; }
  /// The level to play next ("LastLevelUnlocked"); -1 for a new player.
  int GetLastLevelPassedId() const { return _currentUser->LastLevelUnlocked; }
  void SetLastPassedLevel(int levelId);
  int GetLastOpennedChapter() const { return _currentUser->LastOpenedChapter; }
  int GetCurrentOpenedChapter() const { return _currentUser->CurrentOpenedChapter; }
  /// Raises the last opened chapter when it is below `id`; saves.
  void SetCurrentOpenedChapter(int id);
  /// Not saved by itself.
  int LevelCountUntilNextThiefOffer() const { return _currentUser->LevelCountUntilNextThiefOffer; }
  void LevelCountUntilNextThiefOffer(int count) {
    _currentUser->LevelCountUntilNextThiefOffer = count;
  }
  engine::DateTime GetLastEventTime() const { return _currentUser->LastEventTime; }
  void SetLastEventTime(engine::DateTime time);
  engine::DateTime GetInstallDateTime() const { return _currentUser->InstallDateTime; }
  void SetInstallDateTime(engine::DateTime time);
  /// The last purchase's time has only its setter, and the record's A/B group no accessors: both
  /// are kept in the save and synced with the profile, but nothing in the game reads them, and an
  /// accessor nobody calls would only look like a rule that is not there.
  void SetLastTimePurchase(engine::DateTime time);
  std::string GetUserID() const { return _currentUser->ID.value_or(""); }
  std::string GetSessionId() const { return _currentUser->SessionId.value_or(""); }
  /// Not saved by itself.
  void SetSessionId(std::string sessionId) { _currentUser->SessionId = std::move(sessionId); }
  std::string GetUserAdvertisingID() const { return _currentUser->AdvertisingID.value_or(""); }
  /// Not saved by itself.
  bool WasUpdatePressed() const { return _currentUser->WasUpdatePressedLastTime; }
  void WasUpdatePressed(bool pressed) { _currentUser->WasUpdatePressedLastTime = pressed; }
  std::optional<std::string> GetSelectedName() const;
  void SetName(std::string name);
  int GetSelectedAvatarId() const;
  /// A negative id is ignored (and nothing is saved).
  void SetSelectedAvatar(int avatarId);
  TutorialProgressData& GetTutorialProgressData();
  std::optional<ScoreBonusProgressData> GetScoreBonusProgressData() const {
    return _currentUser->ScoreBonusProgressData;
  }
  void SetScoreBonusProgressData(std::optional<ScoreBonusProgressData> data);
  int GetLastOpenedScoreBonusReward() const { return _currentUser->LastScoreBonusRewardOpened; }
  void SetLastOpenedScoreBonusReward(int id);
  /// Not saved by itself.
  bool MigratedBonusBoxes() const { return _currentUser->MigratedBonusBoxes; }
  void MigratedBonusBoxes(bool migrated) { _currentUser->MigratedBonusBoxes = migrated; }
  /// The live list.
  std::vector<BonusBoxClaimStatus>& GetBonusBoxesStatuses() {
    return _currentUser->BonusBoxStatuses;
  }
  UserHourlyChestData GetLastHourlyBonusData() const;
  /// False for a player who has never collected an hourly chest.
  bool HasLastHourlyBonusData() const { return _currentUser->HourlyRewardData.has_value(); }
  /// Replaces the record whole; saves.
  void SetLastHourlyBonusData(UserHourlyChestData data);
  const std::vector<int>& GetComicsWatched() const;
  QuestProgressData& GetQuestProgressData();
  int GetGeneratedDailyQuestCount() const { return _currentUser->GeneratedDailyQuestCount; }
  int GetGeneratedWeeklyQuestCount() const { return _currentUser->GeneratedWeeklyQuestCount; }
  int GetTotalActivePlayedSeconds() const { return _currentUser->TotalActivePlayedSeconds; }
  int GetTotalPlayedSeconds() const { return _currentUser->TotalPlayedSeconds; }
  const std::map<int, int>& GetPushNotificationCountInADay() const;
  PVPFtueStep GetCurrentPVPFtueStep() const { return _currentUser->PVPCurrentFtueStep; }
  void SetCurrentPVPFtueStep(PVPFtueStep step);
  bool IsFirstPVPMatchComplete() const { return _currentUser->IsFirstPVPMatchComplete; }
  void SetFirstPVPMatchComplete(bool complete);
  bool CheckHasBeenHintedToLogin() const;
  void SetHasBeenHintedToLogin(bool hinted = true);
  /// The build signature; empty when there is none.
  const std::string& ClientVersion() const { return _settings.BuildSignature; }
  void ClientVersion(std::string version) { _settings.BuildSignature = std::move(version); }

  // --- units and booster tiers -------------------------------------------------------------------

  const IReadOnlyUserUnitsData& GetUserUnitsData() override;
  ICheatableUnitsData& GetCheatableUnitsData();
  const IReadOnlyBoosterUpgradeData& GetBoosterUpgradeData();
  ICheatableBoosterUpgradeData& GetCheatableBoosterUpgradeData();
  /// Adds experience per colour (creating tier-1 entries); saves once.
  void AddUnitsExperience(const std::map<level::ColorType, int>& experience);
  /// Tier plus 1, experience 0; saves, then raises OnUnitUpgraded. The camp checks the maximum.
  void UpgradeUnit(level::ColorType color);
  /// Tier plus 1; saves, then raises OnBoosterUpgraded.
  void UpgradeBooster(level::BoosterType type);

  // --- currencies, chapters, piggy bank, purchases -----------------------------------------------

  /// Nothing while the tier is unset.
  std::optional<int> GetPiggyTier() const { return _currentUser->PiggyTier; }
  void SetPiggyTier(int tier);
  /// Adds to a set tier; an unset tier stays unset. Saves in both cases.
  void AddPiggyTier(int tierIncrease);
  void AddPurchaseToTotalSpend(double usdValue);
  bool IsOneTimePurchaseMade(const std::string& productId) const;
  /// Adds and saves only when the product is not in the list yet.
  void TryAddOneTimePurchase(const std::string& productId);
  /// Whether the store's transaction was granted into this record.
  bool IsPurchaseGranted(const std::string& transactionId) const;
  /// Records the transaction as granted, keeping the latest `GrantedPurchasesKept`. Does not save:
  /// it reaches the file with the grant's own save, under one batch.
  void RecordGrantedPurchase(const std::string& transactionId);
  /// Enough to outlast every purchase that the store can still deliver again.
  static constexpr std::size_t GrantedPurchasesKept = 100;

  // --- booster inventory -------------------------------------------------------------------------

  /// Appends the type to the unlocked list (no duplicate check, no save).
  void UnlockBooster(level::BoosterType type);
  /// One at a time: grows the type's entry or makes one (count 1), and selects the type when it is
  /// not selected. Raises OnBoostersUpdated when `fireUpdate`; saves. A type without an item kind
  /// throws std::invalid_argument before anything is saved.
  void AddBooster(level::BoosterType type, int count, bool fireUpdate = true);
  /// The entry of the item's type loses one, not below 0; saves.
  void ConsumeBooster(const level::BoosterItem& item);
  /// Nothing when the type has no entry; else sets its count and saves.
  void SetBoosterAmount(level::BoosterType type, int count);
  int GetBoosterCount(level::BoosterType type) const;
  const std::vector<level::BoosterItemPtr>& GetAvailableBoosters() const;
  /// The entries of the selected types, in selection order; never ManaBoost, never a type without
  /// an entry.
  std::vector<level::BoosterItemPtr> GetSelectedBoosters() const;
  /// Replaces the selection, raises OnBoostersUpdated, saves.
  void SetSelectedBoosters(std::vector<level::BoosterData> boosters);
  /// Every type's count above 0 becomes 0 (the colour bomb last).
  void ResetBoosters();
  /// Always true: every booster counts as unlocked.
  bool IsBoosterUnlocked(level::BoosterType) const { return true; }
  /// Whether `UnlockBooster` has recorded the type: its unlock gift has been given.
  bool WasBoosterUnlockRecorded(level::BoosterType type) const;
  /// Always true.
  bool HasAnyActiveBoosters() const { return true; }

  // --- tutorials ---------------------------------------------------------------------------------

  bool IsTutorialStagePassed(int stageId) const;
  bool IsTutorialLevelPassed(int levelId) const;
  /// Appends the stage (repeats allowed) and the level unless it is -1; saves.
  void AddPassedTutorialStage(int stageId, int levelId);
  /// Removes the first occurrence; saves.
  void ResetPassedTutorialStage(int stageId);

  // --- bonus boxes and chapter rewards -----------------------------------------------------------

  /// Marks the box Collected, adding it (in the opened chapter when `chapterId` is negative).
  void SetBonusBoxCollected(int boxId, int chapterId = -1);
  /// Marks the box Reached whatever its state, adding it; records it as the last opened building.
  void SetBonusBoxReached(int boxId, int chapterId);
  /// Keeps the larger of the stored and the given decimal ids; a text that is no number (given or
  /// stored) changes nothing.
  void SetLastBuildingOpenedId(const std::string& idText);
  bool ClaimedChapterReward(int chapterId) const;
  /// Appends (no duplicate check); saves.
  void SetChapterProgressRewardClaimed(int chapterId);

  // --- comics and rate-us ------------------------------------------------------------------------

  /// Appends and saves only when not watched yet.
  void SetComicsWatched(int levelId);
  int GetWinSequenceCount() const;
  void AddWinSequenceCount();
  void ClearWinSequenceCount();
  bool HasRateUsVoted() const;
  void SetHasRateUsVoted(bool voted);

  // --- play time ---------------------------------------------------------------------------------

  /// Counts today (device local calendar) when it is a new day; not saved by itself.
  int GetActiveDay();
  /// Not saved by itself.
  void AddTotalActivePlayedSecond();
  /// The total at the start of the session plus the session's length; not saved by itself.
  void UpdateTotalPlayedSeconds(int sessionDuration);
  /// Active seconds since the session started.
  int GetActiveSessionTime() const;

  // --- loss counters -----------------------------------------------------------------------------

  bool IsContainsDataForLevelLoose(int levelId) const;
  int GetUserLooseCountForLevel(int levelId) const;
  void SetUserLooseCountForLevel(int levelId, int count);
  /// Counter plus 1, but 2 when there is none or it is 0; saves.
  void IncrementUserLooseCountForLevel(int levelId);

  // --- sign-in history ---------------------------------------------------------------------------

  bool CheckHasBeenLoginWith(AuthVendor vendor) const;
  /// Sets the Apple or Facebook flag (true when no value is given); saves in every case.
  void SetHasBeenLoginWith(AuthVendor vendor, std::optional<bool> value = std::nullopt);
  bool CheckHasBeenConnectedKIVWith(AuthVendor vendor) const;
  void SetHasBeenConnectedKIVWith(AuthVendor vendor);

  // --- local notification counters (not saved by themselves)
  // --------------------------------------

  int GetNumberOfPushNotificationsSentOn(engine::DateTime localDate) const;
  int IncrementNumberOfPushNotificationsSentOn(engine::DateTime localDate);
  int DecrementNumberOfPushNotificationsSentOn(engine::DateTime localDate);
  /// Keeps only today's key (device local time) and later ones; saves.
  void CleanPushNotificationCountInADay();

  // --- quest counters (not saved by themselves)
  // ----------------------------------------------------

  int IncreaseGeneratedDailyQuestCount(int amount = 1);
  int IncreaseGeneratedWeeklyQuestCount(int amount = 1);

 private:
  class UnitsView;
  class BoostersView;

  void NewRecord();
  void Validate();
  /// An unset piggy tier becomes max(opened chapter - 1, 0), and the record is saved.
  void ValidatePiggy();
  void RequestAdvertisingId();
  void ReportError(const std::string& description) const;
  engine::DateTime Now() const;
  level::BoosterItem* FindBooster(level::BoosterType type) const;

  UserModelSettings _settings;
  UserPtr _currentUser = std::make_shared<User>();
  bool _holdSaves = false;
  int _saveBatches = 0;
  bool _saveAskedInBatch = false;
  int _totalSessionsDurationAtStart = 0;
  int _totalActiveSessionsDurationAtStart = 0;
  std::unique_ptr<UnitsView> _units;
  std::unique_ptr<BoostersView> _boosters;
};

/// The key of a day in the notification counters: year x 1000 + day of the year.
int DayKey(engine::DateTime date);
/// The device's local time now.
engine::DateTime LocalNow();

}  // namespace player_data
