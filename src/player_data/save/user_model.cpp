/*
 * Keeps the player's save in memory as one record, reads it from the save file, repairs and
 * migrates it, and writes it back after most changes. Load or NewRecord puts the record in place,
 * and the other methods then work on it through _currentUser. Changes reach the file through Save,
 * which a SaveBatch gathers into one write and HoldSavesUntilLoad stops until the next Load. Some
 * counters change only the memory and go out with whichever Save comes next. The unit and booster
 * views own no player data: they work on the same record and take prices from the economy.
 */
#include "player_data/save/user_model.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <ctime>
#include <string_view>

#include "core/save_utils.h"
#include "engine/enum_names.h"
#include "engine/files.h"
#include "level/economy/economy_source.h"
#include "level/model/level_ids.h"
#include "player_data/save/user_record_io.h"

namespace player_data {

using level::BoosterType;
using level::ColorType;

namespace {

// The level id that tells AddPassedTutorialStage to record the stage without a level.
constexpr int kNewPlayerLevel = -1;

// Accepts a text only when the whole of it is one number that fits an int: "12" gives 12, while
// "", "12a" and "+12" give nothing. SetLastBuildingOpenedId and the building migration rely on
// this to leave any other text alone.
std::optional<int> ParseInt(const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

int DayOfYear(engine::DateTime date) {
  // Whole days since 1 January, counted from 1: 1 February at 18:00 is 31.75 days in, which is cut
  // to 31 and gives 32.
  return static_cast<int>((date - engine::DateTime::FromParts(date.Year(), 1, 1)).Ticks /
                          engine::TimeSpan::kTicksPerDay) +
         1;
}

// Keeps the first entry of each type and the order of the list; what a later entry of the same
// type held is dropped.
template <class T>
void RemoveDuplicateTypes(std::vector<T>& list, auto typeOf) {
  std::vector<T> kept;
  for (auto& entry : list) {
    const bool seen = std::any_of(kept.begin(), kept.end(),
                                  [&](const T& other) { return typeOf(other) == typeOf(entry); });
    if (!seen) kept.push_back(std::move(entry));
  }
  list = std::move(kept);
}

// A record that only carries its type. The unlocked and selected lists are searched by type in
// this code, so the amount and the level stay 0.
level::BoosterData BoosterRecord(BoosterType type) {
  level::BoosterData record;
  record.Type = type;
  record.BoosterAmount = 0;
  record.UnlockLevel = 0;
  return record;
}

// The old sequential level list of "progress.json": [{"LevelId", "Stars", "Score"}].
struct ObsoleteProgress {
  int LevelId = 0;
  int Stars = 0;
  int Score = 0;
};
// The old file's keys are matched to these member names, so renaming a member would break the
// reading of old saves.
BOOST_DESCRIBE_STRUCT(ObsoleteProgress, (), (LevelId, Stars, Score))

constexpr int kBoxGroupSize = 5;
// Five levels with three stars each: 5 * 3 = 15.
constexpr int kStarsOfFullGroup = 15;

/// The first version of the game whose saves count the map's buildings from 0, as the map does;
/// the versions before counted them from 1.
constexpr std::array<int, 3> kBuildingsFromZero = {0, 2, 0};

/// Whether a save written by `version` ("MAJOR.MINOR.PATCH", which a build signature extends
/// with ".COMMITS") counts the buildings from 1. A save without a version, or with a text that is
/// no version, is none of those builds' and stays as it is.
bool CountsBuildingsFromOne(const std::optional<std::string>& version) {
  if (!version) return false;
  std::array<int, 3> parts{};
  std::string_view rest = *version;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), parts[i]);
    if (error != std::errc() || end == rest.data()) return false;
    rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
    const bool last = i + 1 == parts.size();
    if (!rest.empty() && rest.front() == '.') {
      rest.remove_prefix(1);
    } else if (!last || !rest.empty()) {
      return false;
    }
  }
  // Arrays compare from the first number on: {0, 1, 9} is below {0, 2, 0}, while {0, 2, 0} itself
  // and {1, 0, 0} are not.
  return parts < kBuildingsFromZero;
}

/// A save of the builds that counted the buildings from 1: each building's status moves one
/// down, with the chapter that holds it, and so does the last opened building. Their box 0 was
/// no building (only the wheels' first migration could name it) and goes.
void CountBuildingsFromZero(User& user) {
  auto& statuses = user.BonusBoxStatuses;
  // Has to come before the shift, which would turn box 0 into box -1.
  std::erase_if(statuses, [](const BonusBoxClaimStatus& status) { return status.BoxID <= 0; });
  for (BonusBoxClaimStatus& status : statuses) {
    status.BoxID -= 1;
    // Worked out again from the new number, because the box one lower may belong to another
    // chapter.
    status.ChapterID = level::Validate2Utils::GetChapterIndexByBoxId(status.BoxID);
  }
  if (user.LastBuildingOpenedId) {
    // "4" becomes "3"; "0", a negative number and a text that is no number stay as they are.
    if (const auto last = ParseInt(*user.LastBuildingOpenedId); last && *last > 0) {
      user.LastBuildingOpenedId = std::to_string(*last - 1);
    }
  }
}

}  // namespace

/// The bonus box migration of old saves: collected boxes stay collected, and a box whose five
/// levels of the old progress list all had three stars becomes reached.
std::vector<BonusBoxClaimStatus> ValidateBonusBoxStatuses(const std::vector<int>& collected) {
  std::vector<ObsoleteProgress> old;
  // Without the old file the list stays empty, the loop over the groups does not run, and only the
  // collected boxes come out.
  if (const auto text = engine::files::Read(core::SaveUtils::LevelProgressObsoleteFilePath())) {
    engine::json::ReadText(*text, old);
  }
  std::vector<BonusBoxClaimStatus> statuses;
  for (int box : collected) {
    statuses.push_back(
        {box, level::Validate2Utils::GetChapterIndexByBoxId(box), BonusBoxState::Collected});
  }
  // Entry 0 belongs to no group: box 0 takes entries 1 to 5, box 1 entries 6 to 10, and so on.
  for (std::size_t first = 1, box = 0; first < old.size(); first += kBoxGroupSize, ++box) {
    const int boxId = static_cast<int>(box);
    // A collected box already has its status from the loop above; a second one would contradict
    // it.
    if (std::find(collected.begin(), collected.end(), boxId) != collected.end()) continue;
    int stars = 0;
    // The last group can be shorter than five, hence the second bound. With at most three stars a
    // level, four levels give 12 and the box is not reached.
    for (std::size_t i = first; i < first + kBoxGroupSize && i < old.size(); ++i) {
      stars += old[i].Stars;
    }
    if (stars == kStarsOfFullGroup) {
      statuses.push_back(
          {boxId, level::Validate2Utils::GetChapterIndexByBoxId(boxId), BonusBoxState::Reached});
    }
  }
  return statuses;
}

// --- the sub-record views ------------------------------------------------------------------------

class UserModel::UnitsView final : public IReadOnlyUserUnitsData, public ICheatableUnitsData {
 public:
  // Holds the model and not its record, because Load and NewRecord replace the record while the
  // view lives on.
  explicit UnitsView(UserModel& model) : _model(model) {}

  int GetUnitTier(ColorType color) const override { return Entry(color).Tier; }
  float GetUnitExperience(ColorType color) const override {
    return static_cast<float>(Entry(color).Experience);
  }
  bool GetAnyAvailableUpgrades(int stars, int coins) const override {
    for (ColorType color : level::kUnitColors) {
      if (IsUpgradeAvailableForColor(color, stars, coins)) return true;
    }
    return false;
  }
  // Without an economy no unit counts as maxed, although IsUpgradeAvailableForColor offers no
  // upgrade then either.
  bool IsUnitTierMaxed(ColorType color) const override {
    const auto economy = Economy();
    return economy && GetUnitTier(color) == economy->MaxTier();
  }
  bool IsUpgradeAvailableForColor(ColorType color, int stars, int coins) const override {
    const auto economy = Economy();
    if (!economy) return false;
    const int tier = GetUnitTier(color);
    // Keeps the lookup below within the economy's tiers: with a maximum of 5, tier 4 asks for the
    // data of tier 5, and tier 5 stops here.
    if (tier >= economy->MaxTier()) return false;
    const auto& unlocked = _model._settings.IsUnitUnlocked;
    // The unlock rule is optional; when the settings bring none, no colour is held back.
    if (unlocked && !unlocked(color, _model.GetLastLevelPassedId())) return false;
    // The price belongs to the tier that is bought, not to the one the unit has.
    const level::UpgradeData& cost = economy->GetData(color, tier + 1);
    return stars >= cost.StarsToUpgrade() && coins >= cost.MoneyToUpgrade();
  }

  // Takes each unit one tier down, but not below the economy's minimum (1 without an economy), and
  // clears its experience even when the tier could not go lower. Nothing is saved here; the change
  // reaches the file with the next Save.
  void SetLvlDown() override {
    const auto economy = Economy();
    const int minTier = economy ? economy->MinTier : 1;
    for (auto& [color, unit] : Units()) {
      if (color == ColorType::None) continue;
      if (unit.Tier > minTier) --unit.Tier;
      unit.Experience = 0;
    }
  }

 private:
  // Fetched anew for each question, so the view does not hold on to an old economy. The caller's
  // shared pointer keeps the data alive while it reads the prices.
  std::shared_ptr<const level::UnitUpgradeEconomy> Economy() const {
    auto* source = _model._settings.Economy;
    return source ? source->GetEconomy<level::UnitUpgradeEconomy>() : nullptr;
  }
  // Even a question can change the record: a missing UnitsData is created here, and the [] in
  // Entry adds a default unit for a colour that has none. So the queries need no check for missing
  // data.
  std::map<ColorType, UnitExpData>& Units() const {
    auto& units = _model._currentUser->UnitsData;
    if (!units) units.emplace();
    return units->_unitLevels;
  }
  UnitExpData& Entry(ColorType color) const { return Units()[color]; }

  UserModel& _model;
};

// Answers questions about the booster tiers of the model's current record and can lower them. A
// tier serves as an index into the economy's rows for that booster, so the conditions of the next
// upgrade stand in the row after the current tier.
class UserModel::BoostersView final : public IReadOnlyBoosterUpgradeData,
                                      public ICheatableBoosterUpgradeData {
 public:
  explicit BoostersView(UserModel& model) : _model(model) {}

  int GetBoosterTier(BoosterType type) const override { return Tiers()[type].Tier; }
  bool GetAnyAvailableUpgrades(int stars, int coins, int level) const override {
    // The call looks up a type that the map already holds, so nothing is inserted while the loop
    // runs.
    for (const auto& [type, tier] : Tiers()) {
      if (IsUpgradeAvailableForBooster(type, stars, coins, level)) return true;
    }
    return false;
  }
  bool IsBoosterTierMaxed(BoosterType type) const override {
    const level::BoosterUpgradeData* rows = Rows(type);
    // With 5 rows the highest tier is 4: 4 + 1 >= 5 is maxed, 3 + 1 is not. A type without rows
    // does not count as maxed.
    return rows && GetBoosterTier(type) + 1 >= static_cast<int>(rows->Tiers.size());
  }
  bool IsUpgradeAvailableForBooster(BoosterType type, int stars, int coins,
                                    int level) const override {
    const level::BoosterUpgradeData* rows = Rows(type);
    if (!rows) return false;
    const int next = GetBoosterTier(type) + 1;
    // The lower bound matters for the cast below, where a negative index would become a huge
    // unsigned one.
    if (next < 0 || next >= static_cast<int>(rows->Tiers.size())) return false;
    const level::BoosterUpgradeTier& row = rows->Tiers[static_cast<std::size_t>(next)];
    // All limits are inclusive: exactly the price and exactly the unlock level are enough.
    return row.StarCost <= stars && row.CoinCost <= coins && row.UnlockLevel <= level;
  }
  bool IsBoosterTypeUpgradable(BoosterType type) const override {
    const auto& types = UserBoosterUpgradeData::kUpgradables;
    return std::find(std::begin(types), std::end(types), type) != std::end(types);
  }

  void SetLvlDown() override {
    // Tier 3 becomes 2 and tier 1 stays 1. As with the units, saving is left to a later Save.
    for (auto& [type, tier] : Tiers()) tier.Tier = std::max(tier.Tier - 1, 1);
  }

 private:
  // Finds the economy's rows for one type; null when there is no economy or no entry for it. Use
  // the pointer before the next call of Rows, which may replace _economy and so release the rows
  // it points into.
  const level::BoosterUpgradeData* Rows(BoosterType type) const {
    auto* source = _model._settings.Economy;
    const auto economy = source ? source->GetEconomy<level::BoosterUpgradeEconomy>() : nullptr;
    if (!economy) return nullptr;
    _economy = economy;  // keeps the rows alive while the caller reads them
    for (const auto& entry : economy->GetData()) {
      if (entry.Type == type) return &entry;
    }
    return nullptr;
  }
  // Works like the units' accessor: a missing part is created on first use, and the [] in
  // GetBoosterTier adds a default tier for a type not seen before.
  std::map<BoosterType, BoosterTierData>& Tiers() const {
    auto& upgrades = _model._currentUser->BoosterUpgrades;
    if (!upgrades) upgrades.emplace();
    return upgrades->_boostersData;
  }

  UserModel& _model;
  // Mutable because Rows is const and is called from the const queries.
  mutable std::shared_ptr<const level::BoosterUpgradeEconomy> _economy;
};

// --- the file ------------------------------------------------------------------------------------

UserModel::UserModel(UserModelSettings settings)
    : _settings(std::move(settings)),
      _units(std::make_unique<UnitsView>(*this)),
      _boosters(std::make_unique<BoostersView>(*this)) {}

// Defined here because UnitsView and BoostersView are complete types only in this file, and the
// unique_ptr members need that to destroy them.
UserModel::~UserModel() = default;

// UTC unless the settings supply a clock. GetActiveDay and the push notification clean-up use
// LocalNow instead, so their days change at local midnight.
engine::DateTime UserModel::Now() const {
  return _settings.Now ? _settings.Now() : engine::DateTime::UtcNow();
}

void UserModel::ReportError(const std::string& description) const {
  // The namespace is spelled out to reach the free function; a plain ReportError would find this
  // member again.
  player_data::ReportError(_settings.Telemetry, "e", Feature, description);
}

// Reads the save, or starts a new record when there is no file or its content cannot be used.
// Either way a record is in place afterwards and saves are no longer held.
void UserModel::Load() {
  const auto path = core::SaveUtils::UserModelPath();
  std::optional<std::string> text;
  // A file that cannot be opened leaves `text` empty. If it still exists, it takes the same way as
  // a damaged one further down.
  try {
    text = engine::files::Read(path);
  } catch (const engine::files::FileError& error) {
    spdlog::error("The player save cannot be read: {}", error.what());
  }
  std::optional<User> read;
  if (text) {
    try {
      read = ReadUserText(*text);
    } catch (const std::exception& error) {
      spdlog::error("The player save cannot be read: {}", error.what());
    }
  }
  // Released before Validate and NewRecord, since both save and that save has to reach the file.
  _holdSaves = false;
  if (read) {
    // A new object takes the place of the old record, so references into the old one must not be
    // kept across a Load.
    _currentUser = std::make_shared<User>(std::move(*read));
    // The totals as they stood before this session: UpdateTotalPlayedSeconds adds the session to
    // the first, and GetActiveSessionTime subtracts the second.
    _totalSessionsDurationAtStart = _currentUser->TotalPlayedSeconds;
    _totalActiveSessionsDurationAtStart = _currentUser->TotalActivePlayedSeconds;
    Validate();
  } else {
    // When no file exists this is simply a new player, and nothing is set aside or reported.
    if (std::filesystem::exists(path)) {
      // A damaged save is kept for a later look, and the known profile version is forgotten: the
      // next upload of the new record then meets the cloud profile's conflict, which restores the
      // player rather than overwriting the cloud with a new player's progress.
      const auto aside = engine::files::SetAside(path);
      engine::files::Remove(core::SaveUtils::DocumentServicePath());
      ReportError("The player save could not be read and was kept as " + aside.filename().string());
    }
    NewRecord();
  }
  RequestAdvertisingId();
}

// Replaces the record in memory, whatever it held, and asks for a save at once. The starting
// totals go back to 0 with it, or GetActiveSessionTime would subtract the former record's seconds
// from the new one's.
void UserModel::NewRecord() {
  _currentUser = std::make_shared<User>(NewPlayerRecord(Now(), _settings.BuildSignature));
  _totalSessionsDurationAtStart = 0;
  _totalActiveSessionsDurationAtStart = 0;
  Save();
}

// Writes the whole record, not just the last change. A failed write is logged and reported but not
// thrown: the caller carries on with the record in memory, and the next Save writes everything
// again.
void UserModel::Save() {
  // An open batch only notes that a save was asked for. When the last batch ends it calls Save
  // again, and the hold below is checked then.
  if (_saveBatches > 0) {
    _saveAskedInBatch = true;
    return;
  }
  // A save asked for during the hold is dropped, not queued; Load replaces the record from the
  // file anyway.
  if (_holdSaves) {
    spdlog::info("The player save waits for the downloaded profile to be loaded");
    return;
  }
  try {
    // The text is complete before the write starts, so an error while building it leaves the
    // existing file untouched.
    engine::files::WriteAtomically(core::SaveUtils::UserModelPath(),
                                   WriteUserText(*_currentUser, BoosterTags::Written));
  } catch (const std::exception& error) {
    spdlog::error("The player save failed: {}", error.what());
    ReportError(error.what());
  }
}

void UserModel::RequestAdvertisingId() {
  if (!_settings.RequestAdvertisingId) return;
  // The record may be replaced before the answer comes; the answer goes to the one it was for.
  std::weak_ptr<User> target = _currentUser;
  // The callback captures no `this`, so an answer that comes after the model is gone does no harm.
  // The id is only put into the record; it reaches the file with a later Save.
  _settings.RequestAdvertisingId([target](std::string id, bool trackingEnabled, std::string error) {
    spdlog::info("Advertising Identifier received: ID {}, trackingEnabled {}, error {}", id,
                 trackingEnabled, error);
    // Empty once the record has been released; the late answer is then ignored.
    auto user = target.lock();
    if (user && error.empty() && user->AdvertisingID != id) user->AdvertisingID = id;
  });
}

// Brings a record just read from the file into the state that the other methods expect: missing
// parts are filled, old numberings are converted, and the result is saved. The order matters,
// because later steps dereference parts that earlier ones create and compare types that earlier
// ones convert.
void UserModel::Validate() {
  User& user = *_currentUser;
  const engine::DateTime now = Now();
  // Missing parts.
  if (!user.TutorialProgressData) user.TutorialProgressData.emplace();
  if (!user.WatchedComics) user.WatchedComics.emplace();
  if (!user.UserRateUsData) user.UserRateUsData.emplace();
  if (!user.ID) user.ID = NewGuid();
  if (!user.AdvertisingID) RequestAdvertisingId();
  // A save without this data gets two moments that have already passed, 2 minutes and 1 minute
  // before now, and a count of 0.
  if (!user.HourlyRewardData) {
    user.HourlyRewardData =
        UserHourlyChestData{SaveDateTime::Unzoned(now - engine::TimeSpan::FromMinutes(2)),
                            SaveDateTime::Unzoned(now - engine::TimeSpan::FromMinutes(1)), 0};
  }
  // Sub-records that the operations rely on are repaired rather than refused.
  if (!user.Boosters) user.Boosters.emplace();
  if (!user.BoosterUpgrades) user.BoosterUpgrades.emplace();
  if (!user.UserCustomizableData) user.UserCustomizableData.emplace();
  if (!user.UnitsData) user.UnitsData.emplace();
  if (!user.UserLooseLevelData) user.UserLooseLevelData.emplace();
  if (!user.UserAuthenticationData) user.UserAuthenticationData.emplace();

  // Our own earlier saves' buildings, before the legacy boxes join them in today's numbering.
  if (CountsBuildingsFromOne(user.GameVersion)) CountBuildingsFromZero(user);

  // Legacy bonus boxes and level numbers.
  if (user.CollectedBonusBoxes) {
    try {
      for (auto& status : ValidateBonusBoxStatuses(*user.CollectedBonusBoxes)) {
        user.BonusBoxStatuses.push_back(status);
      }
    } catch (const std::exception& error) {
      spdlog::error("The old level progress could not be read for the bonus boxes: {}",
                    error.what());
    }
    user.CollectedBonusBoxes->clear();
  }
  // A positive value marks a save that still numbers its levels the old way. The passed tutorial
  // levels are in the same numbering and are converted along with it.
  if (user.LastLevelCompleted > 0) {
    user.LastLevelUnlocked =
        level::Validate2Utils::ConvertObsoleteLevelIdOnlyForCheat(user.LastLevelCompleted);
    // Ends the migration for good: on the next load the condition is false, and the numbers
    // converted here are not converted a second time.
    user.LastLevelCompleted = 0;
    std::vector<int> converted;
    for (int number : user.TutorialProgressData->PassedTutorialLevels) {
      converted.push_back(level::Validate2Utils::ConvertObsoleteLevelIdOnlyForCheat(number));
    }
    user.TutorialProgressData->PassedTutorialLevels = std::move(converted);
  }
  if (!user.QuestProgressData) user.QuestProgressData.emplace();
  auto& claimed = user.ClaimedChaptersRewards;
  if (user.LastOpenedChapter >= 1 &&
      std::find(claimed.begin(), claimed.end(), user.LastOpenedChapter) == claimed.end()) {
    for (int chapter = 0; chapter <= user.LastOpenedChapter; ++chapter) claimed.push_back(chapter);
  }

  if (!user.PushNotificationCountInADay) user.PushNotificationCountInADay.emplace();
  ValidatePiggy();
  UserBoostersData& boosters = *user.Boosters;
  // Has to run before the loop over the unlocked boosters: that loop compares types and creates
  // items from them, so it needs the current numbers.
  boosters.MigrateLegacyBoosters();

  // Only now, because CountsBuildingsFromOne above needs the version that wrote the save. Stamped
  // earlier, an old save would pass for a new one and keep its old building numbers.
  user.GameVersion = _settings.AppVersion;

  // Every unlocked booster has an entry.
  for (const auto& unlocked : boosters._unlockedBoostersData) {
    // An entry that came with the save stays as it is, with its count.
    if (FindBooster(unlocked.Type)) continue;
    level::BoosterItemPtr item;
    try {
      item = level::BoosterFactory::Create(unlocked.Type);
    } catch (const std::invalid_argument& error) {
      // Legacy numbers 0 and 6 have no kind: the unlock stays recorded, without an entry.
      spdlog::warn("An unlocked booster has no kind and gets no entry: {}", error.what());
      continue;
    }
    boosters._itemsList.push_back(item);
    const auto& selected = boosters._selectedBoostersData;
    const bool isSelected =
        std::any_of(selected.begin(), selected.end(),
                    [&](const level::BoosterData& record) { return record.Type == unlocked.Type; });
    // GetSelectedBoosters goes through the selected records, so an item without one would not show
    // up there. An existing record is left alone to avoid a repeat.
    if (!isSelected) boosters._selectedBoostersData.push_back(BoosterRecord(unlocked.Type));
  }
  // Saves even when nothing needed repair, since the record now carries the current game version.
  Save();
}

// Gives a save without a piggy tier one that follows from the opened chapter: chapter 4 gives tier
// 3, chapters 1 and 0 give tier 0. A tier that is already there, 0 included, is kept.
void UserModel::ValidatePiggy() {
  if (_currentUser->PiggyTier) return;
  _currentUser->PiggyTier = std::max(_currentUser->CurrentOpenedChapter - 1, 0);
  Save();
}

void UserBoostersData::MigrateLegacyBoosters() {
  // Items already carry current types once read; only repeats go.
  RemoveDuplicateTypes(_itemsList, [](const level::BoosterItemPtr& item) { return item->Type(); });
  for (auto* list : {&_selectedBoostersData, &_unlockedBoostersData}) {
    // The numbers 1 to 4 become 101 to 104, and others stay. This comes before the removal of
    // repeats, because a record of 2 and one of 102 only turn out to be the same booster after the
    // conversion; the first of them is kept.
    for (auto& record : *list) {
      const int number = static_cast<int>(record.Type);
      if (number >= 1 && number <= 4) record.Type = static_cast<BoosterType>(number + 100);
    }
    RemoveDuplicateTypes(*list, [](const level::BoosterData& record) { return record.Type; });
  }
}

// From here on the file holds a newer profile than the memory does, and an ordinary save would
// overwrite it with the old record. The next Load ends the hold.
void UserModel::HoldSavesUntilLoad() { _holdSaves = true; }

// Batches may be nested, so they are counted; while the count is above 0, Save only notes the
// request.
UserModel::SaveBatch::SaveBatch(UserModel& model) : _model(model) { ++_model._saveBatches; }

UserModel::SaveBatch::~SaveBatch() {
  // Only the outermost batch writes, and only if a save was asked for meanwhile. The note is
  // cleared before Save, so the next batch starts without it.
  if (--_model._saveBatches > 0 || !_model._saveAskedInBatch) return;
  _model._saveAskedInBatch = false;
  _model.Save();
}

// --- plain fields --------------------------------------------------------------------------------

void UserModel::SetMedals(int medals) {
  _currentUser->Medals = medals;
  Save();
}

void UserModel::SetLastPassedLevel(int levelId) {
  _currentUser->LastLevelUnlocked = levelId;
  Save();
}

void UserModel::SetCurrentOpenedChapter(int id) {
  // LastOpenedChapter only grows, while CurrentOpenedChapter follows each call: opening 5 and then
  // 2 leaves them at 5 and 2.
  if (_currentUser->LastOpenedChapter < id) _currentUser->LastOpenedChapter = id;
  _currentUser->CurrentOpenedChapter = id;
  Save();
}

void UserModel::SetLastEventTime(engine::DateTime time) {
  _currentUser->LastEventTime = time;
  Save();
}

void UserModel::SetInstallDateTime(engine::DateTime time) {
  _currentUser->InstallDateTime = time;
  Save();
}

void UserModel::SetLastTimePurchase(engine::DateTime time) {
  _currentUser->LastTimePurchased = time;
  Save();
}

std::optional<std::string> UserModel::GetSelectedName() const {
  const auto& data = _currentUser->UserCustomizableData;
  return data ? data->Name : std::nullopt;
}

void UserModel::SetName(std::string name) {
  if (!_currentUser->UserCustomizableData) _currentUser->UserCustomizableData.emplace();
  _currentUser->UserCustomizableData->Name = std::move(name);
  Save();
}

int UserModel::GetSelectedAvatarId() const {
  const auto& data = _currentUser->UserCustomizableData;
  return data ? data->SelectedAvatarId : 0;
}

void UserModel::SetSelectedAvatar(int avatarId) {
  // A negative id is ignored, and nothing is saved.
  if (avatarId < 0) return;
  if (!_currentUser->UserCustomizableData) _currentUser->UserCustomizableData.emplace();
  _currentUser->UserCustomizableData->SelectedAvatarId = avatarId;
  Save();
}

// Hands out the record's own data, created if missing. A change made through the reference is not
// saved by itself; the caller has to see to a Save.
TutorialProgressData& UserModel::GetTutorialProgressData() {
  if (!_currentUser->TutorialProgressData) _currentUser->TutorialProgressData.emplace();
  return *_currentUser->TutorialProgressData;
}

void UserModel::SetScoreBonusProgressData(std::optional<ScoreBonusProgressData> data) {
  _currentUser->ScoreBonusProgressData = data;
  Save();
}

void UserModel::SetLastOpenedScoreBonusReward(int id) {
  _currentUser->LastScoreBonusRewardOpened = id;
  Save();
}

// Returns a copy, with default values when the record has none; changes go back through
// SetLastHourlyBonusData.
UserHourlyChestData UserModel::GetLastHourlyBonusData() const {
  return _currentUser->HourlyRewardData.value_or(UserHourlyChestData{});
}

void UserModel::SetLastHourlyBonusData(UserHourlyChestData data) {
  _currentUser->HourlyRewardData = data;
  Save();
}

const std::vector<int>& UserModel::GetComicsWatched() const {
  // Static, because the method returns a reference that has to outlive the call even when the
  // record has no list.
  static const std::vector<int> kNone;
  return _currentUser->WatchedComics ? *_currentUser->WatchedComics : kNone;
}

// Like GetTutorialProgressData, this creates missing data and returns it for direct change,
// without a save of its own.
QuestProgressData& UserModel::GetQuestProgressData() {
  if (!_currentUser->QuestProgressData) _currentUser->QuestProgressData.emplace();
  return *_currentUser->QuestProgressData;
}

const std::map<int, int>& UserModel::GetPushNotificationCountInADay() const {
  static const std::map<int, int> kNone;
  const auto& counts = _currentUser->PushNotificationCountInADay;
  return counts ? *counts : kNone;
}

void UserModel::SetCurrentPVPFtueStep(PVPFtueStep step) {
  _currentUser->PVPCurrentFtueStep = step;
  Save();
}

void UserModel::SetFirstPVPMatchComplete(bool complete) {
  _currentUser->IsFirstPVPMatchComplete = complete;
  Save();
}

bool UserModel::CheckHasBeenHintedToLogin() const {
  const auto& data = _currentUser->UserAuthenticationData;
  return data && data->HasBeenHintedToLogin;
}

void UserModel::SetHasBeenHintedToLogin(bool hinted) {
  if (!_currentUser->UserAuthenticationData) _currentUser->UserAuthenticationData.emplace();
  _currentUser->UserAuthenticationData->HasBeenHintedToLogin = hinted;
  Save();
}

// --- units and booster tiers ---------------------------------------------------------------------

const IReadOnlyUserUnitsData& UserModel::GetUserUnitsData() { return *_units; }
ICheatableUnitsData& UserModel::GetCheatableUnitsData() { return *_units; }
const IReadOnlyBoosterUpgradeData& UserModel::GetBoosterUpgradeData() { return *_boosters; }
ICheatableBoosterUpgradeData& UserModel::GetCheatableBoosterUpgradeData() { return *_boosters; }

// Adds to what each unit has and leaves the tiers alone, however high the experience gets. A
// colour without an entry starts from a default unit.
void UserModel::AddUnitsExperience(const std::map<ColorType, int>& experience) {
  if (!_currentUser->UnitsData) _currentUser->UnitsData.emplace();
  auto& units = _currentUser->UnitsData->_unitLevels;
  for (const auto& [color, amount] : experience) units[color].Experience += amount;
  Save();
}

void UserModel::UpgradeUnit(ColorType color) {
  if (!_currentUser->UnitsData) _currentUser->UnitsData.emplace();
  // Goes up exactly one tier without looking at price or maximum; IsUpgradeAvailableForColor is
  // the place for those checks. The experience starts from 0 for the new tier.
  UnitExpData& unit = _currentUser->UnitsData->_unitLevels[color];
  ++unit.Tier;
  unit.Experience = 0;
  Save();
  // Raised after the save, so handlers already find the new tier in the record.
  OnUnitUpgraded.Invoke();
}

void UserModel::UpgradeBooster(BoosterType type) {
  if (!_currentUser->BoosterUpgrades) _currentUser->BoosterUpgrades.emplace();
  // A type without an entry gets a default one first and is raised from there.
  ++_currentUser->BoosterUpgrades->_boostersData[type].Tier;
  Save();
  OnBoosterUpgraded.Invoke();
}

// --- currencies, chapters, piggy bank, purchases -------------------------------------------------

void UserModel::SetPiggyTier(int tier) {
  _currentUser->PiggyTier = tier;
  Save();
}

void UserModel::AddPiggyTier(int tierIncrease) {
  // A record without a tier is not given one here; that is the part of ValidatePiggy when the save
  // is loaded.
  if (_currentUser->PiggyTier) *_currentUser->PiggyTier += tierIncrease;
  Save();
}

void UserModel::AddPurchaseToTotalSpend(double usdValue) {
  _currentUser->LifetimeValue += usdValue;
  Save();
}

bool UserModel::IsOneTimePurchaseMade(const std::string& productId) const {
  const auto& list = _currentUser->OneTimePurchases;
  return std::find(list.begin(), list.end(), productId) != list.end();
}

void UserModel::TryAddOneTimePurchase(const std::string& productId) {
  // A product is listed once at most; a repeat changes nothing and saves nothing.
  if (IsOneTimePurchaseMade(productId)) return;
  _currentUser->OneTimePurchases.push_back(productId);
  Save();
}

bool UserModel::IsPurchaseGranted(const std::string& transactionId) const {
  const auto& list = _currentUser->GrantedPurchases;
  return std::find(list.begin(), list.end(), transactionId) != list.end();
}

// Remembers a transaction so that IsPurchaseGranted can recognise it later; a known id is not
// added twice. There is no save here, so the id reaches the file only with the next Save.
void UserModel::RecordGrantedPurchase(const std::string& transactionId) {
  auto& list = _currentUser->GrantedPurchases;
  if (std::find(list.begin(), list.end(), transactionId) != list.end()) return;
  list.push_back(transactionId);
  // New ids are added at the end, so the oldest are cut from the front: with one id too many,
  // exactly the first goes. IsPurchaseGranted no longer knows an id that was cut.
  if (list.size() > GrantedPurchasesKept) {
    list.erase(list.begin(), list.end() - static_cast<std::ptrdiff_t>(GrantedPurchasesKept));
  }
}

// --- booster inventory ---------------------------------------------------------------------------

level::BoosterItem* UserModel::FindBooster(BoosterType type) const {
  // Searches the inventory and skips empty entries. The pointer refers to the inventory's own
  // item, so a change through it changes the record; the list keeps the ownership.
  if (!_currentUser->Boosters) return nullptr;
  for (const auto& item : _currentUser->Boosters->_itemsList) {
    if (item && item->Type() == type) return item.get();
  }
  return nullptr;
}

// Adds only the unlock record, neither an inventory entry nor a save. The entry comes with
// AddBooster or, at the next load, with Validate, which also drops repeated unlocks.
void UserModel::UnlockBooster(BoosterType type) {
  if (!_currentUser->Boosters) _currentUser->Boosters.emplace();
  _currentUser->Boosters->_unlockedBoostersData.push_back(BoosterRecord(type));
}

bool UserModel::WasBoosterUnlockRecorded(BoosterType type) const {
  if (!_currentUser->Boosters) return false;
  const auto& unlocked = _currentUser->Boosters->_unlockedBoostersData;
  return std::any_of(unlocked.begin(), unlocked.end(),
                     [type](const level::BoosterData& record) { return record.Type == type; });
}

// Adds the units one at a time, so the first can create the entry and the others raise it: a count
// of 3 for a new type means one created item and two increments. A count of 0 or less adds
// nothing, but still notifies if asked and saves.
void UserModel::AddBooster(BoosterType type, int count, bool fireUpdate) {
  if (!_currentUser->Boosters) _currentUser->Boosters.emplace();
  UserBoostersData& boosters = *_currentUser->Boosters;
  for (int i = 0; i < count; ++i) {
    if (level::BoosterItem* item = FindBooster(type)) {
      ++item->Count;
    } else {
      boosters._itemsList.push_back(level::BoosterFactory::Create(type));
    }
    const auto& selected = boosters._selectedBoostersData;
    // Adding a booster also selects it, once; GetSelectedBoosters would leave out an item without
    // such a record.
    if (std::none_of(selected.begin(), selected.end(),
                     [&](const level::BoosterData& record) { return record.Type == type; })) {
      boosters._selectedBoostersData.push_back(BoosterRecord(type));
    }
  }
  // Handlers run before the save, so what they change in the record goes out in the same write.
  if (fireUpdate) OnBoostersUpdated.Invoke();
  Save();
}

// The given item only names the type; the inventory's own entry is the one reduced. At 0 it stays
// 0 and remains in the list.
void UserModel::ConsumeBooster(const level::BoosterItem& item) {
  if (level::BoosterItem* entry = FindBooster(item.Type())) {
    entry->Count = std::max(entry->Count - 1, 0);
  }
  Save();
}

// Sets the amount of an existing entry only. A type without one gets no entry, and nothing is
// saved; use AddBooster to create it.
void UserModel::SetBoosterAmount(BoosterType type, int count) {
  level::BoosterItem* entry = FindBooster(type);
  if (!entry) return;
  entry->Count = count;
  Save();
}

int UserModel::GetBoosterCount(BoosterType type) const {
  const level::BoosterItem* entry = FindBooster(type);
  return entry ? entry->Count : 0;
}

const std::vector<level::BoosterItemPtr>& UserModel::GetAvailableBoosters() const {
  static const std::vector<level::BoosterItemPtr> kNone;
  return _currentUser->Boosters ? _currentUser->Boosters->_itemsList : kNone;
}

// Pairs the selected records with inventory items, in the order of the records. ManaBoost and
// records without an item are left out. The items are shared with the inventory, so a change to
// one of them shows in both.
std::vector<level::BoosterItemPtr> UserModel::GetSelectedBoosters() const {
  std::vector<level::BoosterItemPtr> selected;
  if (!_currentUser->Boosters) return selected;
  for (const auto& record : _currentUser->Boosters->_selectedBoostersData) {
    if (record.Type == BoosterType::ManaBoost) continue;
    for (const auto& item : _currentUser->Boosters->_itemsList) {
      if (item && item->Type() == record.Type) {
        selected.push_back(item);
        break;
      }
    }
  }
  return selected;
}

// Replaces the whole selection, not just parts of it; the inventory and its counts stay as they
// are.
void UserModel::SetSelectedBoosters(std::vector<level::BoosterData> boosters) {
  if (!_currentUser->Boosters) _currentUser->Boosters.emplace();
  _currentUser->Boosters->_selectedBoostersData = std::move(boosters);
  OnBoostersUpdated.Invoke();
  Save();
}

void UserModel::ResetBoosters() {
  // In the ascending order of the values as unsigned numbers: the colour bomb (-1) comes last.
  std::vector<BoosterType> types;
  // Takes the types from the enum's description, so a described new booster is reset too without a
  // change here.
  boost::mp11::mp_for_each<boost::describe::describe_enumerators<BoosterType>>(
      [&](auto entry) { types.push_back(entry.value); });
  std::stable_sort(types.begin(), types.end(), [](BoosterType a, BoosterType b) {
    return static_cast<std::uint32_t>(a) < static_cast<std::uint32_t>(b);
  });
  for (BoosterType type : types) {
    // Types without stock are passed over, which spares a write: each SetBoosterAmount that finds
    // an entry saves by itself. A SaveBatch around the call turns these into one write.
    if (GetBoosterCount(type) > 0) SetBoosterAmount(type, 0);
  }
}

// --- tutorials -----------------------------------------------------------------------------------

bool UserModel::IsTutorialStagePassed(int stageId) const {
  const auto& data = _currentUser->TutorialProgressData;
  return data && std::find(data->PassedStages.begin(), data->PassedStages.end(), stageId) !=
                     data->PassedStages.end();
}

bool UserModel::IsTutorialLevelPassed(int levelId) const {
  const auto& data = _currentUser->TutorialProgressData;
  return data && std::find(data->PassedTutorialLevels.begin(), data->PassedTutorialLevels.end(),
                           levelId) != data->PassedTutorialLevels.end();
}

void UserModel::AddPassedTutorialStage(int stageId, int levelId) {
  TutorialProgressData& data = GetTutorialProgressData();
  data.PassedStages.push_back(stageId);
  // The stage is recorded in any case; the level is left out when the caller passes -1.
  if (levelId != kNewPlayerLevel) data.PassedTutorialLevels.push_back(levelId);
  Save();
}

void UserModel::ResetPassedTutorialStage(int stageId) {
  auto& stages = GetTutorialProgressData().PassedStages;
  // Takes back the stage only. A level that was recorded together with it still counts as passed.
  if (const auto it = std::find(stages.begin(), stages.end(), stageId); it != stages.end()) {
    stages.erase(it);
  }
  Save();
}

// --- bonus boxes and chapter rewards -------------------------------------------------------------

void UserModel::SetBonusBoxCollected(int boxId, int chapterId) {
  auto& statuses = _currentUser->BonusBoxStatuses;
  const auto it = std::find_if(statuses.begin(), statuses.end(),
                               [&](const BonusBoxClaimStatus& s) { return s.BoxID == boxId; });
  // A known box keeps its chapter and only changes its state; the chapterId argument matters for a
  // new entry alone.
  if (it != statuses.end()) {
    it->State = BonusBoxState::Collected;
  } else {
    // A negative chapter id stands for the chapter that is open now.
    statuses.push_back(
        {boxId, chapterId < 0 ? GetCurrentOpenedChapter() : chapterId, BonusBoxState::Collected});
  }
  Save();
}

void UserModel::SetBonusBoxReached(int boxId, int chapterId) {
  auto& statuses = _currentUser->BonusBoxStatuses;
  const auto it = std::find_if(statuses.begin(), statuses.end(),
                               [&](const BonusBoxClaimStatus& s) { return s.BoxID == boxId; });
  if (it != statuses.end()) {
    it->State = BonusBoxState::Reached;
  } else {
    statuses.push_back({boxId, chapterId, BonusBoxState::Reached});
  }
  SetLastBuildingOpenedId(std::to_string(boxId));
  // Needed in spite of the save inside SetLastBuildingOpenedId: that method returns early when the
  // stored text is no number, and the new state would then not be written.
  Save();
}

// Moves the last opened building forward, never back: with "3" stored, "5" gives "5" and "2"
// leaves "3". A given text that is no number changes nothing.
void UserModel::SetLastBuildingOpenedId(const std::string& idText) {
  const auto given = ParseInt(idText);
  if (!given) return;
  // Below any building number, so the first building, 0, is stored as 0 when the record has none
  // yet.
  int stored = -1;
  if (const auto& text = _currentUser->LastBuildingOpenedId) {
    const auto parsed = ParseInt(*text);
    // A stored text that is no number is kept rather than replaced by a guess.
    if (!parsed) return;
    stored = *parsed;
  }
  _currentUser->LastBuildingOpenedId = std::to_string(std::max(stored, *given));
  Save();
}

bool UserModel::ClaimedChapterReward(int chapterId) const {
  const auto& claimed = _currentUser->ClaimedChaptersRewards;
  return std::find(claimed.begin(), claimed.end(), chapterId) != claimed.end();
}

void UserModel::SetChapterProgressRewardClaimed(int chapterId) {
  _currentUser->ClaimedChaptersRewards.push_back(chapterId);
  Save();
}

// --- comics and rate-us --------------------------------------------------------------------------

void UserModel::SetComicsWatched(int levelId) {
  if (!_currentUser->WatchedComics) _currentUser->WatchedComics.emplace();
  auto& watched = *_currentUser->WatchedComics;
  // A level already in the list is not added again, and no save is spent on it.
  if (std::find(watched.begin(), watched.end(), levelId) != watched.end()) return;
  watched.push_back(levelId);
  Save();
}

int UserModel::GetWinSequenceCount() const {
  const auto& data = _currentUser->UserRateUsData;
  return data ? data->WinSequenceCount : 0;
}

void UserModel::AddWinSequenceCount() {
  if (!_currentUser->UserRateUsData) _currentUser->UserRateUsData.emplace();
  ++_currentUser->UserRateUsData->WinSequenceCount;
  Save();
}

void UserModel::ClearWinSequenceCount() {
  if (!_currentUser->UserRateUsData) _currentUser->UserRateUsData.emplace();
  _currentUser->UserRateUsData->WinSequenceCount = 0;
  Save();
}

bool UserModel::HasRateUsVoted() const {
  const auto& data = _currentUser->UserRateUsData;
  return data && data->HasVoted;
}

void UserModel::SetHasRateUsVoted(bool voted) {
  if (!_currentUser->UserRateUsData) _currentUser->UserRateUsData.emplace();
  _currentUser->UserRateUsData->HasVoted = voted;
  Save();
}

// --- play time -----------------------------------------------------------------------------------

int UserModel::GetActiveDay() {
  // Goes by the local calendar, so a new active day begins at local midnight.
  const int today = DayOfYear(LocalNow());
  // The first call on a day raises the count and notes the day; further calls on that day return
  // the same number. The change stays in memory until the next Save.
  if (_currentUser->LastDayOfYear != today) {
    ++_currentUser->ActiveDay;
    _currentUser->LastDayOfYear = today;
  }
  return _currentUser->ActiveDay;
}

// Counts in memory only, which spares a file write for every second played.
void UserModel::AddTotalActivePlayedSecond() { ++_currentUser->TotalActivePlayedSeconds; }

void UserModel::UpdateTotalPlayedSeconds(int sessionDuration) {
  // sessionDuration is the length of the session so far, not a step: with 500 seconds at the
  // start, calls with 20 and then 30 give 520 and 530.
  _currentUser->TotalPlayedSeconds = _totalSessionsDurationAtStart + sessionDuration;
}

int UserModel::GetActiveSessionTime() const {
  // The total keeps growing from its value at load, so the difference is this session's share: 740
  // now and 700 at the start give 40.
  return _currentUser->TotalActivePlayedSeconds - _totalActiveSessionsDurationAtStart;
}

// --- loss counters -------------------------------------------------------------------------------

bool UserModel::IsContainsDataForLevelLoose(int levelId) const {
  const auto& data = _currentUser->UserLooseLevelData;
  // Tells a stored count of 0 from no data at all; GetUserLooseCountForLevel answers 0 to both.
  return data && data->_looseData.contains(levelId);
}

int UserModel::GetUserLooseCountForLevel(int levelId) const {
  const auto& data = _currentUser->UserLooseLevelData;
  if (!data) return 0;
  // Looks up with find and not [], so that asking about a level adds no entry to the save.
  const auto it = data->_looseData.find(levelId);
  return it == data->_looseData.end() ? 0 : it->second;
}

void UserModel::SetUserLooseCountForLevel(int levelId, int count) {
  if (!_currentUser->UserLooseLevelData) _currentUser->UserLooseLevelData.emplace();
  _currentUser->UserLooseLevelData->_looseData[levelId] = count;
  Save();
}

void UserModel::IncrementUserLooseCountForLevel(int levelId) {
  const int count = GetUserLooseCountForLevel(levelId);
  // The first loss stores 2: the count is of attempts, and the first attempt was 1.
  SetUserLooseCountForLevel(levelId, count == 0 ? 2 : count + 1);
}

// --- sign-in history -----------------------------------------------------------------------------

bool UserModel::CheckHasBeenLoginWith(AuthVendor vendor) const {
  const auto& data = _currentUser->UserAuthenticationData;
  if (!data) return false;
  if (vendor == AuthVendor::Facebook) return data->HasBeenLoginWithFacebook;
  if (vendor == AuthVendor::Apple) return data->HasBeenLoginWithApple;
  // Only the two vendors above have a flag in the record; for another one the answer is no.
  return false;
}

// Without a value the flag is set; an explicit false clears it again. A vendor without a flag
// changes nothing, yet the record is still saved.
void UserModel::SetHasBeenLoginWith(AuthVendor vendor, std::optional<bool> value) {
  if (!_currentUser->UserAuthenticationData) _currentUser->UserAuthenticationData.emplace();
  auto& data = *_currentUser->UserAuthenticationData;
  if (vendor == AuthVendor::Facebook) data.HasBeenLoginWithFacebook = value.value_or(true);
  if (vendor == AuthVendor::Apple) data.HasBeenLoginWithApple = value.value_or(true);
  Save();
}

bool UserModel::CheckHasBeenConnectedKIVWith(AuthVendor vendor) const {
  const auto& data = _currentUser->UserAuthenticationData;
  if (!data) return false;
  if (vendor == AuthVendor::Facebook) return data->HasBeenConnectedKIVWithFacebook;
  if (vendor == AuthVendor::Apple) return data->HasBeenConnectedKIVWithApple;
  return false;
}

// Can only set the flag; unlike SetHasBeenLoginWith it offers no way to clear it.
void UserModel::SetHasBeenConnectedKIVWith(AuthVendor vendor) {
  if (!_currentUser->UserAuthenticationData) _currentUser->UserAuthenticationData.emplace();
  auto& data = *_currentUser->UserAuthenticationData;
  if (vendor == AuthVendor::Facebook) data.HasBeenConnectedKIVWithFacebook = true;
  if (vendor == AuthVendor::Apple) data.HasBeenConnectedKIVWithApple = true;
  Save();
}

// --- local notification counters -----------------------------------------------------------------

int DayKey(engine::DateTime date) { return date.Year() * 1000 + DayOfYear(date); }

// The device's wall clock in its own time zone, with no zone attached to the result. Do not mix it
// with Now, which is UTC by default.
engine::DateTime LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The C calendar counts years from 1900 and months from 0: 124 and 1 mean 2024 and February.
  return engine::DateTime::FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                     local.tm_hour, local.tm_min, local.tm_sec);
}

int UserModel::GetNumberOfPushNotificationsSentOn(engine::DateTime localDate) const {
  const auto& counts = GetPushNotificationCountInADay();
  // The key joins year and day of the year: day 32 of 2024 is 2024 * 1000 + 32 = 2024032. The time
  // of day plays no part, so all calls on one day share a counter.
  const auto it = counts.find(DayKey(localDate));
  return it == counts.end() ? 0 : it->second;
}

int UserModel::IncrementNumberOfPushNotificationsSentOn(engine::DateTime localDate) {
  if (!_currentUser->PushNotificationCountInADay)
    _currentUser->PushNotificationCountInADay.emplace();
  // A day without a counter starts from 0, so the first call returns 1. The new count is in memory
  // only until something saves.
  return ++(*_currentUser->PushNotificationCountInADay)[DayKey(localDate)];
}

int UserModel::DecrementNumberOfPushNotificationsSentOn(engine::DateTime localDate) {
  if (!_currentUser->PushNotificationCountInADay)
    _currentUser->PushNotificationCountInADay.emplace();
  // The counterpart of the increment, with the same key for the day and likewise without a save.
  return --(*_currentUser->PushNotificationCountInADay)[DayKey(localDate)];
}

void UserModel::CleanPushNotificationCountInADay() {
  if (!_currentUser->PushNotificationCountInADay)
    _currentUser->PushNotificationCountInADay.emplace();
  const int today = DayKey(LocalNow());
  // Removes the days before today and keeps today and later ones. Comparing keys works across a
  // new year too, since the year is the higher part: 2023365 is below 2024001.
  std::erase_if(*_currentUser->PushNotificationCountInADay,
                [today](const auto& entry) { return entry.first < today; });
  // Also takes along the increments and decrements made since the last save.
  Save();
}

// --- quest counters and lists --------------------------------------------------------------------

int UserModel::IncreaseGeneratedDailyQuestCount(int amount) {
  // Returns the new total, after the addition. It is not saved here; the weekly counterpart
  // behaves the same way.
  return _currentUser->GeneratedDailyQuestCount += amount;
}

int UserModel::IncreaseGeneratedWeeklyQuestCount(int amount) {
  return _currentUser->GeneratedWeeklyQuestCount += amount;
}

// Picks the list itself, not a copy, so AddQuest and RemoveQuest change the progress data directly
// through it.
std::vector<UserQuestDataPtr>& QuestProgressData::GetTimelineQuests(
    level::QuestTimelineType timeline) {
  if (timeline == level::QuestTimelineType::Weekly) return WeeklyQuests;
  if (timeline == level::QuestTimelineType::Daily) return DailyQuests;
  // Any other timeline has no list here. The exception passes through AddQuest and RemoveQuest to
  // their callers.
  throw std::invalid_argument("Can't get quests for timiline type " +
                              std::string(engine::EnumName(timeline)));
}

void QuestProgressData::AddQuest(UserQuestDataPtr quest, level::QuestTimelineType timeline) {
  GetTimelineQuests(timeline).push_back(std::move(quest));
}

void QuestProgressData::RemoveQuest(const UserQuestDataPtr& quest,
                                    level::QuestTimelineType timeline) {
  auto& list = GetTimelineQuests(timeline);
  // Compares the pointers, not the quests' contents, so it has to be the same quest object. One
  // that is not in the list is ignored.
  if (const auto it = std::find(list.begin(), list.end(), quest); it != list.end()) list.erase(it);
}

// Builds a new list with the daily quests first and the weekly ones after them. Adding to or
// removing from it does not touch the progress data, but the quests in it are the same objects.
std::vector<UserQuestDataPtr> QuestProgressData::GetAllQuests() const {
  std::vector<UserQuestDataPtr> all = DailyQuests;
  all.insert(all.end(), WeeklyQuests.begin(), WeeklyQuests.end());
  return all;
}

void QuestProgressData::ReplaceQuests(std::vector<UserQuestDataPtr> quests) {
  DailyQuests = std::move(quests);
}

}  // namespace player_data
