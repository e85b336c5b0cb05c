/*
 * Checks the player's save at three levels: its text form, the migrations applied on load, and the
 * model that changes the record and writes it. The specialisations at the top tell the field
 * fixture how to fill and compare types that have their own reader and writer, so that one round
 * trip can cover the whole record. Settings() fixes the clock and the versions, which lets dates
 * be compared exactly. Tests of the model create a SaveFolder first, because the data path is
 * shared by the process, then call Load() before using the model, and read the file back to see
 * what was really stored.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "engine/json.h"
#include "engine/json_fields_fixture.h"
#include "level/boosters/booster_economy.h"
#include "level/economy/economy_source.h"
#include "level/economy/meta_economies.h"
#include "player_data/profile_client.h"
#include "player_data/save/user_model.h"
#include "player_data/save/user_record_io.h"
#include "save_fixture.h"

// The parts of the save that have a reader and writer of their own.
template <>
struct engine::json_fields::Fields<player_data::SaveDateTime> {
  // The remainders keep every part in range: months 1 to 12, days 1 to 28, which exist in every
  // month. The last part is never zero, so the fraction of a second is also put to the test.
  static void Fill(player_data::SaveDateTime& value, Filler& filler) {
    value.Value = engine::DateTime::FromParts(2020, 1 + filler.Next() % 12, 1 + filler.Next() % 28,
                                              filler.Next() % 24, filler.Next() % 60,
                                              filler.Next() % 60, 1 + filler.Next() % 999);
    // Flipped rather than set, so the flag differs from its default and a reader that loses it is
    // caught.
    value.IsUtc = !value.IsUtc;
  }
  static void Expect(const player_data::SaveDateTime& expected,
                     const player_data::SaveDateTime& actual, const std::string& path) {
    // The same ticks with another zone flag is a different saved date, so both are compared.
    EXPECT_EQ(expected.Value.Ticks, actual.Value.Ticks) << path;
    EXPECT_EQ(expected.IsUtc, actual.IsUtc) << path;
  }
};

// An inventory entry is made by its kind; a selected or unlocked booster keeps only its type.
template <>
struct engine::json_fields::Fields<player_data::UserBoostersData> {
  // Items are created through the factory because the kind of a booster is given by its class, not
  // by a field that could be filled. Count and both flags are then set, so their loss would show.
  static void Fill(player_data::UserBoostersData& value, Filler& filler) {
    for (auto type : {level::BoosterType::ArrowsRain, level::BoosterType::ColorBomb}) {
      auto item = level::BoosterFactory::Create(type);
      item->Count = filler.Next();
      item->IsAdditionalBooster = true;
      item->IsFreeBooster = true;
      value._itemsList.push_back(item);
      value._selectedBoostersData.emplace_back().Type = type;
    }
    value._unlockedBoostersData.emplace_back().Type = level::BoosterType::DeadlyWind;
  }
  static void Expect(const player_data::UserBoostersData& expected,
                     const player_data::UserBoostersData& actual, const std::string& path) {
    // The assertion leaves this function when the sizes differ, which keeps the loop below from
    // indexing past the shorter list.
    ASSERT_EQ(expected._itemsList.size(), actual._itemsList.size()) << path;
    for (std::size_t i = 0; i < expected._itemsList.size(); ++i) {
      const level::BoosterItem& want = *expected._itemsList[i];
      const level::BoosterItem& got = *actual._itemsList[i];
      EXPECT_EQ(want.Type(), got.Type()) << path << "._itemsList";
      EXPECT_EQ(want.Count, got.Count) << path << "._itemsList";
      EXPECT_EQ(want.IsAdditionalBooster, got.IsAdditionalBooster) << path << "._itemsList";
      EXPECT_EQ(want.IsFreeBooster, got.IsFreeBooster) << path << "._itemsList";
    }
    // Pointers to members let one loop compare both lists. Only the type is checked, since it is
    // all that these entries keep.
    for (auto list : {&player_data::UserBoostersData::_selectedBoostersData,
                      &player_data::UserBoostersData::_unlockedBoostersData}) {
      ASSERT_EQ((expected.*list).size(), (actual.*list).size()) << path;
      for (std::size_t i = 0; i < (expected.*list).size(); ++i) {
        EXPECT_EQ((expected.*list)[i].Type, (actual.*list)[i].Type) << path;
      }
    }
  }
};

template <>
struct engine::json_fields::Fields<player_data::UserBoosterUpgradeData> {
  // The table is the one member to carry over, so the work goes to the fixture's own handling of
  // maps; the suffix added in Expect names the table in a failure message.
  static void Fill(player_data::UserBoosterUpgradeData& value, Filler& filler) {
    FillValue(value._boostersData, filler);
  }
  static void Expect(const player_data::UserBoosterUpgradeData& expected,
                     const player_data::UserBoosterUpgradeData& actual, const std::string& path) {
    ExpectValue(expected._boostersData, actual._boostersData, path + "._boostersData");
  }
};

template <>
struct engine::json_fields::Fields<player_data::UserUnitsData> {
  static void Fill(player_data::UserUnitsData& value, Filler& filler) {
    FillValue(value._unitLevels, filler);
  }
  static void Expect(const player_data::UserUnitsData& expected,
                     const player_data::UserUnitsData& actual, const std::string& path) {
    ExpectValue(expected._unitLevels, actual._unitLevels, path + "._unitLevels");
  }
};

template <>
struct engine::json_fields::Fields<player_data::SavedRewardArray> {
  static void Fill(player_data::SavedRewardArray& value, Filler& filler) {
    FillValue(value.Value, filler);
  }
  static void Expect(const player_data::SavedRewardArray& expected,
                     const player_data::SavedRewardArray& actual, const std::string& path) {
    // The path gets no suffix because the wrapper leaves no level of its own in the JSON: a saved
    // CurrentRewardData holds Coins directly.
    ExpectValue(expected.Value, actual.Value, path);
  }
};

template <>
struct engine::json_fields::Fields<player_data::UserQuestData> {
  // Fill and Expect have to name the same members. One that is filled but not compared could be
  // lost by the writer without any test failing.
  static void Fill(player_data::UserQuestData& value, Filler& filler) {
    FillValue(value.QuestSaveId, filler);
    FillValue(value.QuestData, filler);
    FillValue(value.CurrentCount, filler);
    FillValue(value.ChestType, filler);
    FillValue(value.Status, filler);
    FillValue(value.FinishTime, filler);
    FillValue(value.CurrentRewardData, filler);
    FillValue(value.IsFirstQuest, filler);
    FillValue(value.SequentialId, filler);
  }
  static void Expect(const player_data::UserQuestData& expected,
                     const player_data::UserQuestData& actual, const std::string& path) {
    ExpectValue(expected.QuestSaveId, actual.QuestSaveId, path + ".QuestSaveId");
    ExpectValue(expected.QuestData, actual.QuestData, path + ".QuestData");
    ExpectValue(expected.CurrentCount, actual.CurrentCount, path + ".CurrentCount");
    ExpectValue(expected.ChestType, actual.ChestType, path + ".ChestType");
    ExpectValue(expected.Status, actual.Status, path + ".Status");
    ExpectValue(expected.FinishTime, actual.FinishTime, path + ".FinishTime");
    ExpectValue(expected.CurrentRewardData, actual.CurrentRewardData, path + ".CurrentRewardData");
    ExpectValue(expected.IsFirstQuest, actual.IsFirstQuest, path + ".IsFirstQuest");
    ExpectValue(expected.SequentialId, actual.SequentialId, path + ".SequentialId");
  }
};

// The cloud profile carries the save, the level progress and the active effects file.
template <>
struct engine::json_fields::Fields<player_data::UserProfileDto> {
  // A part added to the profile has to be added here and in Expect, or the round trip of the
  // document will not cover it.
  static void Fill(player_data::UserProfileDto& value, Filler& filler) {
    FillValue(value.userData, filler);
    FillValue(value.progressData, filler);
    FillValue(value.activeEffects, filler);
  }
  static void Expect(const player_data::UserProfileDto& expected,
                     const player_data::UserProfileDto& actual, const std::string& path) {
    ExpectValue(expected.userData, actual.userData, path + ".userData");
    ExpectValue(expected.progressData, actual.progressData, path + ".progressData");
    ExpectValue(expected.activeEffects, actual.activeEffects, path + ".activeEffects");
  }
};

namespace player_data {
namespace {

using level::BoosterType;
using level::ColorType;
using testing::SaveFolder;

// The fixed present from which expected dates are worked out: one second earlier is 11:59:59, two
// minutes earlier is 11:58:00.
const engine::DateTime kNow = engine::DateTime::FromParts(2026, 12, 28, 12, 0, 0);

// The application version and the build signature differ on purpose, so a test can tell which of
// the two ended up in GameVersion.
UserModelSettings Settings() {
  UserModelSettings settings;
  settings.Now = [] { return kNow; };
  settings.AppVersion = "1.4.2";
  settings.BuildSignature = "build-77";
  return settings;
}

class RecordingTelemetry : public IErrorTelemetry {
 public:
  void AddErrorTelemetry(const std::string& eventName, const std::string& feature,
                         const std::string& description) override {
    // Joined with bars so that a test can check the event and feature as one prefix and leave the
    // description open.
    events.push_back(eventName + "|" + feature + "|" + description);
  }
  std::vector<std::string> events;
};

// A stored record with the given members over those of a new player.
std::string Stored(const engine::json::Value& members) {
  engine::json::Json json = WriteUser(NewPlayerRecord(kNow, "old"), BoosterTags::Written);
  // Members replace whole top-level values and are not merged into them. A case that gives
  // Boosters with one list therefore really leaves the other lists out.
  for (const auto& [key, value] : members.items()) json[key] = value;
  return json.dump();
}

TEST(UserModel, NewPlayerIsWrittenBeforeLoadReturns) {
  SaveFolder folder;
  UserModel model(Settings());
  model.Load();
  ASSERT_TRUE(folder.Has("userData.data"));
  // Parsed from the file and not taken from the model, so this proves that Load() itself wrote the
  // new record.
  const User saved = ReadUserText(folder.Read("userData.data"));
  EXPECT_EQ(saved.Energy, 15);
  EXPECT_EQ(saved.Coins, 1000);
  EXPECT_EQ(saved.LastLevelUnlocked, -1);
  // Chapter 0 counts as claimed from the start, so the list holds one entry and is not empty.
  EXPECT_EQ(saved.ClaimedChaptersRewards, std::vector<int>{0});
  EXPECT_EQ(saved.PiggyTier, 0);
  EXPECT_EQ(saved.LastScoreBonusRewardOpened, -1);
  EXPECT_EQ(saved.GameVersion, "build-77");
  // 36 characters is the length of a GUID written with hyphens.
  EXPECT_EQ(saved.ID->size(), 36u);
  for (BoosterType type : UserBoosterUpgradeData::kUpgradables) {
    EXPECT_EQ(model.GetBoosterUpgradeData().GetBoosterTier(type), 1);
  }
  for (ColorType color : level::kUnitColors) {
    EXPECT_EQ(model.GetUserUnitsData().GetUnitTier(color), 1);
  }
  // The last event lies one second in the past, so it is already over when the player starts.
  EXPECT_EQ(saved.LastEventTime.Value, kNow - engine::TimeSpan::FromSeconds(1));
  EXPECT_FALSE(saved.HourlyRewardData->LastCollectTime.IsUtc);
  // The lists of a new player are written empty, not absent.
  const auto file = engine::json::Parse(folder.Read("userData.data"));
  for (const char* list : {"WatchedComics", "CollectedBonusBoxes", "OneTimePurchases",
                           "BonusBoxStatuses", "PushNotificationCountInADay"}) {
    // An empty array and a null both count as empty in the JSON library, so null has to be ruled
    // out separately.
    EXPECT_TRUE(file[list].empty() && !file[list].is_null()) << list;
  }

  // The next start writes the application's version.
  UserModel again(Settings());
  again.Load();
  // The first save was stamped build-77. Loading it again replaces that with the application's
  // version.
  EXPECT_EQ(again.GetUser().GameVersion, "1.4.2");
}

TEST(UserRecord, EveryFieldSurvivesTheSaveAndTheProfileForm) {
  // Runs the record through both forms: with booster tags, as in the save file, and without them,
  // as in the cloud profile. The second has to recover each booster's kind from its type alone.
  for (const BoosterTags tags : {BoosterTags::Written, BoosterTags::Left}) {
    engine::json_fields::ExpectEveryFieldRoundTrips<User>(
        tags == BoosterTags::Written ? "userData.data" : "profile userData",
        [tags](const User& user) { return WriteUserText(user, tags); },
        [](const std::string& text) { return ReadUserText(text); });
  }
  // The profile is turned into text and parsed again, so the trip includes what the JSON text
  // itself can hold.
  engine::json_fields::ExpectEveryFieldRoundTrips<UserProfileDto>(
      "profile document",
      [](const UserProfileDto& profile) { return WriteProfile(profile).dump(); },
      [](const std::string& text) { return ReadProfile(engine::json::Parse(text)); });
}

TEST(UserRecord, DatesKeepTheirZoneAndTheZeroDate) {
  const User user = NewPlayerRecord(kNow, "x");
  const engine::json::Json json = WriteUser(user, BoosterTags::Written);
  // A UTC date ends in Z and a local one has no suffix, as the next line shows. The zone survives
  // only through that letter.
  EXPECT_EQ(json["LastEventTime"], "2026-12-28T11:59:59Z");
  EXPECT_EQ(json["HourlyRewardData"]["LastCollectTime"], "2026-12-28T11:58:00");
  // An unset date is written as the first day of year 1 and not as null.
  EXPECT_EQ(json["InstallDateTime"], "0001-01-01T00:00:00");
  // The tier tables are keyed by the name of the colour or booster, not by its number.
  EXPECT_EQ(json["UnitsData"]["_unitLevels"]["Color4"]["Tier"], 1);
  EXPECT_EQ(json["BoosterUpgrades"]["_boostersData"]["ColorBomb"]["Tier"], 1);

  // Seven decimals reach down to single ticks of 100 ns: .1234567 must come back as 1234567 ticks
  // past the second.
  User read = ReadUserText(Stored({{"LastTimePurchased", "2026-01-02T03:04:05.1234567Z"},
                                   {"InstallDateTime", "2026-01-02T03:04:05.5"}}));
  EXPECT_TRUE(read.LastTimePurchased.IsUtc);
  EXPECT_EQ(read.LastTimePurchased.Value.Ticks % engine::TimeSpan::kTicksPerSecond, 1234567);
  EXPECT_FALSE(read.InstallDateTime.IsUtc);
  EXPECT_EQ(WriteUser(read, BoosterTags::Left)["LastTimePurchased"],
            "2026-01-02T03:04:05.1234567Z");
  // The fraction is written as short as it was read: .5 does not grow trailing zeros, and the
  // missing Z stays missing.
  EXPECT_EQ(WriteUser(read, BoosterTags::Left)["InstallDateTime"], "2026-01-02T03:04:05.5");
}

TEST(UserModel, LoadMigratesOldRecords) {
  struct Case {
    const char* name;
    engine::json::Value members;
    std::function<void(const User&)> check;
  };
  // Each case overrides members of a new player's record and checks what Load() makes of them. An
  // unset piggy tier, for example, becomes the current chapter less one: chapter 1 gives 0 and
  // chapter 5 gives 4.
  const Case cases[] = {
      {"chapters opened before the claims were kept",
       {{"LastOpenedChapter", 3}, {"ClaimedChaptersRewards", {0}}},
       [](const User& u) {
         // Chapter 3 is not among the claims, so chapters 0 to 3 are appended to what was there.
         // The 0 already in the list stays, which is why it appears twice.
         EXPECT_EQ(u.ClaimedChaptersRewards, (std::vector<int>{0, 0, 1, 2, 3}));
       }},
      {"claimed chapter already there",
       {{"LastOpenedChapter", 3}, {"ClaimedChaptersRewards", {3}}},
       [](const User& u) { EXPECT_EQ(u.ClaimedChaptersRewards, std::vector<int>{3}); }},
      {"unset piggy tier, chapter 1",
       {{"PiggyTier", nullptr}, {"CurrentOpenedChapter", 1}},
       [](const User& u) { EXPECT_EQ(u.PiggyTier, 0); }},
      {"unset piggy tier, chapter 5",
       {{"PiggyTier", nullptr}, {"CurrentOpenedChapter", 5}},
       [](const User& u) { EXPECT_EQ(u.PiggyTier, 4); }},
      {"sequential level numbers",
       {{"LastLevelCompleted", 36}, {"TutorialProgressData", {{"PassedTutorialLevels", {5, 11}}}}},
       [](const User& u) {
         // Level 36 of the old running count becomes 2001 and moves to LastLevelUnlocked, while
         // the old field goes to 0. In the tutorial list 5 keeps its number and 11 becomes 1001.
         EXPECT_EQ(u.LastLevelUnlocked, 2001);
         EXPECT_EQ(u.LastLevelCompleted, 0);
         EXPECT_EQ(u.TutorialProgressData->PassedTutorialLevels, (std::vector<int>{5, 1001}));
       }},
      {"legacy booster types",
       {{"Boosters",
         {{"_itemsList",
           {{{"Type", 2}, {"Count", 4}},
            {{"$type", "Assets.Scripts.Data.Boosters.ArrowsRainBoosterItem, Assembly-CSharp"},
             {"Count", 9}}}},
          {"_selectedBoostersData", {{{"Type", 2}}, {{"Type", 102}}, {{"Type", 101}}}},
          {"_unlockedBoostersData", {{{"Type", 104}}}}}}},
       [](const User& u) {
         // Type 2 and the ArrowsRain tag name the same booster, so the two stored entries become
         // one. The first wins with its count of 4 and the 9 is dropped; the second place belongs
         // to chain lightning.
         ASSERT_EQ(u.Boosters->_itemsList.size(), 2u);
         EXPECT_EQ(u.Boosters->_itemsList[0]->Type(), BoosterType::ArrowsRain);
         EXPECT_EQ(u.Boosters->_itemsList[0]->Count, 4);
         // The unlocked chain lightning had no entry: it gets one and is selected.
         EXPECT_EQ(u.Boosters->_itemsList[1]->Type(), BoosterType::ChainLightning);
         EXPECT_EQ(u.Boosters->_itemsList[1]->Count, 1);
         std::vector<BoosterType> selected;
         for (const auto& r : u.Boosters->_selectedBoostersData) selected.push_back(r.Type);
         // Types 2 and 102 both mean ArrowsRain and collapse into one selection, 101 becomes
         // LeaderGang, and the newly added chain lightning comes last.
         EXPECT_EQ(selected,
                   (std::vector<BoosterType>{BoosterType::ArrowsRain, BoosterType::LeaderGang,
                                             BoosterType::ChainLightning}));
       }},
      {"tier tables with missing entries",
       {{"BoosterUpgrades", {{"_boostersData", {{"LeaderGang", {{"Tier", 3}}}}}}},
        {"UnitsData", {{"_unitLevels", {{"Color1", {{"Tier", 2}, {"Experience", 5}}}}}}}},
       [](const User& u) {
         // Tiers that were saved are kept, and the boosters and colours missing from the tables
         // are filled in at tier 1.
         EXPECT_EQ(u.BoosterUpgrades->_boostersData.at(BoosterType::LeaderGang).Tier, 3);
         EXPECT_EQ(u.BoosterUpgrades->_boostersData.at(BoosterType::ColorBomb).Tier, 1);
         EXPECT_EQ(u.UnitsData->_unitLevels.at(ColorType::Color1).Tier, 2);
         EXPECT_EQ(u.UnitsData->_unitLevels.at(ColorType::Color4).Tier, 1);
       }},
      {"missing parts",
       {{"ID", nullptr},
        {"WatchedComics", nullptr},
        {"QuestProgressData", nullptr},
        {"HourlyRewardData", nullptr},
        {"UnitsData", nullptr}},
       [](const User& u) {
         // A null id is replaced by a newly made one, so only its length can be checked.
         EXPECT_EQ(u.ID->size(), 36u);
         EXPECT_TRUE(u.WatchedComics && u.WatchedComics->empty());
         EXPECT_TRUE(u.QuestProgressData.has_value());
         EXPECT_EQ(u.HourlyRewardData->NextCollectTime.Value,
                   kNow - engine::TimeSpan::FromMinutes(1));
         // A missing table is rebuilt with one entry for each of the six colours.
         EXPECT_EQ(u.UnitsData->_unitLevels.size(), 6u);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SaveFolder folder;
    // The old file has to be in place before Load(), since that is where the migrations run.
    folder.Write("userData.data", Stored(c.members));
    UserModel model(Settings());
    model.Load();
    // The same check runs on the model and on the file, so a case may only look at things that are
    // saved.
    c.check(model.GetUser());
    // The migrated record is what the file holds now.
    c.check(ReadUserText(folder.Read("userData.data")));
  }
}

TEST(UserModel, BonusBoxesOfAnOldSaveComeFromTheOldProgress) {
  SaveFolder folder;
  engine::json::Value old = engine::json::Value::array();
  for (int i = 0; i <= 10; ++i) {
    // Levels 0 to 5 get one star and levels 6 to 10 get three, 6 + 15 = 21 stars in all. The old
    // save has no statuses, so what was reached has to come from this progress.
    old.push_back({{"LevelId", i}, {"Stars", i >= 6 ? 3 : 1}, {"Score", 100}});
  }
  folder.Write("progress.json", old.dump());
  folder.Write("userData.data", Stored({{"CollectedBonusBoxes", {0}}}));
  UserModel model(Settings());
  model.Load();
  const auto& statuses = model.GetBonusBoxesStatuses();
  ASSERT_EQ(statuses.size(), 2u);
  EXPECT_EQ(statuses[0].BoxID, 0);
  // Box 0 stands in the old list of collected boxes, so it is Collected. Box 1 does not, so the
  // progress can only make it Reached.
  EXPECT_EQ(statuses[0].State, BonusBoxState::Collected);
  EXPECT_EQ(statuses[1].BoxID, 1);
  EXPECT_EQ(statuses[1].ChapterID, 0);
  EXPECT_EQ(statuses[1].State, BonusBoxState::Reached);
  // The move empties the old list; its ids now live in the statuses.
  EXPECT_TRUE(model.GetUser().CollectedBonusBoxes->empty());
}

TEST(UserModel, SavesOfTheBuildsThatCountedBuildingsFromOneMoveThemDownOnce) {
  // Written by those builds: buildings counted from 1 (box 0 was none), the chapters as the
  // wheels' sync or the map gave them.
  const engine::json::Value statuses = engine::json::Value::parse(R"([
      {"BoxID": 1, "ChapterID": 0, "State": 3}, {"BoxID": 2, "ChapterID": 1, "State": 2},
      {"BoxID": 7, "ChapterID": 1, "State": 3}, {"BoxID": 140, "ChapterID": 0, "State": 2},
      {"BoxID": 0, "ChapterID": 0, "State": 2}])");
  // Box, chapter and state after the move. Each box number drops by one, the entry for box 0
  // disappears, and the chapter follows the new number: the old box 2 said chapter 1 and ends as
  // box 1 of chapter 0, while the old box 140 said 0 and ends in 15. The states stay.
  const std::vector<std::tuple<int, int, BonusBoxState>> moved = {
      {0, 0, BonusBoxState::Collected},
      {1, 0, BonusBoxState::Reached},
      {6, 1, BonusBoxState::Collected},
      {139, 15, BonusBoxState::Reached}};
  // The same entries just as they were stored, box 0 included: the expected result for saves that
  // must be left alone.
  std::vector<std::tuple<int, int, BonusBoxState>> kept;
  for (const auto& status : statuses) {
    kept.emplace_back(status["BoxID"].get<int>(), status["ChapterID"].get<int>(),
                      static_cast<BonusBoxState>(status["State"].get<int>()));
  }
  struct Case {
    const char* version;  // null: a save without one
    bool fromOne;
  };
  // Versions up to 0.1.0, with or without a fourth part, count as the old numbering, and 0.2.0 and
  // later do not. A missing version, or text without three numeric parts such as 0.1, is left
  // alone, because lowering numbers that are already right would damage them.
  const Case cases[] = {{"0.1.0.607", true}, {"0.1.0", true},    {"0.0.9", true},
                        {"0.2.0", false},    {"0.2.0.3", false}, {"1.4.2", false},
                        {"old", false},      {"0.1", false},     {nullptr, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version ? c.version : "no version");
    SaveFolder folder;
    const engine::json::Value version = c.version ? engine::json::Value(c.version) : nullptr;
    folder.Write("userData.data", Stored({{"GameVersion", version},
                                          {"BonusBoxStatuses", statuses},
                                          {"LastBuildingOpenedId", "7"}}));
    // The first load saves the moved numbers under the new version. The second must then find
    // nothing to do: building 7 becomes 6 and stays 6 instead of sinking to 5.
    for (int load = 0; load < 2; ++load) {
      UserModel model(Settings());
      model.Load();
      std::vector<std::tuple<int, int, BonusBoxState>> loaded;
      for (const auto& status : model.GetBonusBoxesStatuses()) {
        loaded.emplace_back(status.BoxID, status.ChapterID, status.State);
      }
      EXPECT_EQ(loaded, c.fromOne ? moved : kept) << "load " << load;
      EXPECT_EQ(model.GetUser().LastBuildingOpenedId, c.fromOne ? "6" : "7") << "load " << load;
    }
  }
}

TEST(UserRecord, BoosterEntriesAreReadByTagOrByType) {
  // Untagged entries (the profile's form) by their type, legacy numbers moved on.
  User profile = ReadUserText(
      Stored({{"Boosters", {{"_itemsList", {{{"Type", 102}, {"Count", 7}}, {{"Type", 3}}}}}}}));
  ASSERT_EQ(profile.Boosters->_itemsList.size(), 2u);
  // The old number 102 is moved on to ArrowsRain, while 3 below is read as ManaBoost.
  EXPECT_EQ(profile.Boosters->_itemsList[0]->Type(), BoosterType::ArrowsRain);
  EXPECT_EQ(profile.Boosters->_itemsList[0]->Count, 7);
  EXPECT_EQ(profile.Boosters->_itemsList[1]->Type(), BoosterType::ManaBoost);
  // This entry was stored without a count and reads as one booster, not as none.
  EXPECT_EQ(profile.Boosters->_itemsList[1]->Count, 1);

  // The save's form carries tags, the profile's does not; each reads back.
  const auto tagged = WriteUser(profile, BoosterTags::Written);
  // The tag is compared in full because the reader accepts only exact names from its table.
  EXPECT_EQ(tagged["Boosters"]["_itemsList"][0]["$type"],
            "Assets.Scripts.Data.Boosters.ArrowsRainBoosterItem, Assembly-CSharp");
  EXPECT_FALSE(
      WriteUser(profile, BoosterTags::Left)["Boosters"]["_itemsList"][0].contains("$type"));
  // The tag, written from the kind of the item, has to lead back to the same kind.
  EXPECT_EQ(ReadUser(tagged).Boosters->_itemsList[1]->Type(), BoosterType::ManaBoost);

  // A tag outside the closed table is refused.
  EXPECT_THROW(
      ReadUserText(Stored(
          {{"Boosters", {{"_itemsList", {{{"$type", "System.Diagnostics.Process, System"}}}}}}})),
      engine::json::JsonError);
}

TEST(UserRecord, UnitAndBoosterTiersOfAValueWithoutANameReadBack) {
  // A colour or booster the game has no name for (a newer game's, or a damaged save's) is kept
  // by its number: the save written from it reads back, as the named ones do.
  const User read = ReadUserText(
      Stored({{"UnitsData",
               {{"_unitLevels",
                 {{"Color2", {{"Tier", 2}, {"Experience", 14}}}, {"7", {{"Experience", 16}}}}}}},
              {"BoosterUpgrades",
               {{"_boostersData", {{"ArrowsRain", {{"Tier", 3}}}, {"999", {{"Tier", 2}}}}}}}}));
  // Read, written and read again: the unnamed entries have to survive the writer as well as the
  // first read.
  const User again = ReadUserText(WriteUserText(read));
  EXPECT_EQ(again.UnitsData->_unitLevels.at(ColorType::Color2).Tier, 2);
  // Colour 7 and booster 999 have no name, so their numbers serve as keys in the table and in the
  // file.
  EXPECT_EQ(again.UnitsData->_unitLevels.at(static_cast<ColorType>(7)).Experience, 16);
  EXPECT_EQ(again.BoosterUpgrades->_boostersData.at(BoosterType::ArrowsRain).Tier, 3);
  EXPECT_EQ(again.BoosterUpgrades->_boostersData.at(static_cast<BoosterType>(999)).Tier, 2);
  // Writing the record a second time gives the same text, so repeated saves do not drift.
  EXPECT_EQ(WriteUserText(again), WriteUserText(read));
}

TEST(UserRecord, SavedQuestsKeepTheirChestAndBundle) {
  auto quest = std::make_shared<UserQuestData>(level::QuestData{}, RewardChestType::Gold);
  quest->QuestData._goalCount = 12;
  // The reward array starts out empty in a new quest, so one is made here to have a bundle worth
  // saving.
  quest->CurrentRewardData.Value = std::make_shared<level::EconomyRewardArray>();
  quest->CurrentRewardData.Value->Coins()->_count = 250;
  User user = NewPlayerRecord(kNow, "x");
  user.QuestProgressData->AddQuest(quest, level::QuestTimelineType::Daily);

  const auto json = WriteUser(user, BoosterTags::Written);
  const auto& saved = json["QuestProgressData"]["DailyQuests"][0];
  // The chest is stored as its number under a key that differs from the member's name; Gold is 3.
  // The goal count on the next line also has a key of its own.
  EXPECT_EQ(saved["_chestType"], 3);
  EXPECT_EQ(saved["QuestData"]["GoalCount"], 12);
  // A quest without a finish time writes an explicit null, which reads back as no value.
  EXPECT_TRUE(saved["FinishTime"].is_null());
  EXPECT_TRUE(saved["CurrentRewardData"].contains("Coins"));

  const User read = ReadUser(json);
  const auto& back = read.QuestProgressData->DailyQuests.at(0);
  EXPECT_EQ(back->ChestType, RewardChestType::Gold);
  EXPECT_EQ(back->QuestData._goalCount, 12);
  EXPECT_FALSE(back->FinishTime.has_value());
  EXPECT_EQ(back->CurrentRewardData.Value->Coins()->_count, 250);

  engine::json::Value noChest = json;
  // The chest type is required. A quest without it makes the whole read fail instead of falling
  // back to some default chest.
  noChest["QuestProgressData"]["DailyQuests"][0].erase("_chestType");
  EXPECT_THROW(ReadUser(noChest), engine::json::JsonError);

  // There is no list of hourly quests, so asking for that timeline is an error and not an empty
  // answer.
  EXPECT_THROW(user.QuestProgressData->GetTimelineQuests(level::QuestTimelineType::Hourly),
               std::invalid_argument);
}

TEST(UserModel, DamagedSaveIsKeptAsideAndANewRecordStarts) {
  SaveFolder folder;
  // Cut off in the middle of a member, as a partly written file would be.
  folder.Write("userData.data", "{\"Coins\": 12, \"Energy\": ");
  folder.Write("documentData.data", "{\"profile\":{\"version\":9}}");
  RecordingTelemetry telemetry;
  auto settings = Settings();
  settings.Telemetry = &telemetry;
  UserModel model(settings);
  model.Load();
  // The damaged text is kept byte for byte under another name, so nothing of it is lost when the
  // new record takes its place.
  EXPECT_EQ(folder.Read("userData.data.unreadable"), "{\"Coins\": 12, \"Energy\": ");
  // 1000 and not 12: no value is picked out of the damaged text.
  EXPECT_EQ(model.GetUser().Coins, 1000);
  // The cloud profile is then ahead of the next upload, which restores the player.
  EXPECT_FALSE(folder.Has("documentData.data"));
  ASSERT_EQ(telemetry.events.size(), 1u);
  // The prefix is the event and the feature. The description after the second bar is left open, as
  // it depends on the parser's message.
  EXPECT_TRUE(telemetry.events[0].starts_with("e|UserModel|"));
}

TEST(UserModel, FailedSaveIsReportedAndTheGameGoesOn) {
  SaveFolder folder;
  RecordingTelemetry telemetry;
  auto settings = Settings();
  settings.Telemetry = &telemetry;
  UserModel model(settings);
  model.Load();
  // The data folder becomes a file: every write fails.
  std::filesystem::remove_all(folder.path);
  // The new name is stored in the folder object itself, so its destructor will remove the file
  // that now stands there.
  folder.path.replace_filename(folder.path.filename().string() + "-file");
  engine::files::WriteAtomically(folder.path, "x");
  core::SaveUtils::SetPersistentDataPath(folder.path);
  model.SetMedals(5);
  model.SetMedals(6);
  // A failed write does not undo the change in memory; the game goes on with 6 medals.
  EXPECT_EQ(model.GetMedals(), 6);
  // One report for each failed save: loading gave none and the two setters gave one each.
  EXPECT_EQ(telemetry.events.size(), 2u);
}

TEST(UserModel, BoosterInventory) {
  SaveFolder folder;
  UserModel model(Settings());
  model.Load();
  int updates = 0;
  engine::Owner listener;
  model.OnBoostersUpdated.Add(listener, [&] { ++updates; });

  model.AddBooster(BoosterType::ArrowsRain, 3);
  EXPECT_EQ(model.GetBoosterCount(BoosterType::ArrowsRain), 3);
  // Adding a booster without the third argument also puts it among the selected ones.
  EXPECT_EQ(model.GetUser().Boosters->_selectedBoostersData.size(), 1u);
  EXPECT_EQ(updates, 1);

  model.AddBooster(BoosterType::ManaBoost, 1, false);
  model.AddBooster(BoosterType::LeaderGang, 1, false);
  // Three boosters are asked for and one is accepted. ManaBoost is owned but is not selected, and
  // Slingshot was never added to the inventory.
  model.SetSelectedBoosters({level::BoosterData{BoosterType::ManaBoost},
                             level::BoosterData{BoosterType::LeaderGang},
                             level::BoosterData{BoosterType::Slingshot}});
  const auto selected = model.GetSelectedBoosters();
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(selected[0]->Type(), BoosterType::LeaderGang);
  // The two additions with false and the selection raise the counter by just one between them.
  EXPECT_EQ(updates, 2);

  level::LeaderGangBoosterItem used;
  model.ConsumeBooster(used);
  // Only one was owned. The second call finds none left, and the count stays at 0 instead of going
  // negative.
  model.ConsumeBooster(used);
  EXPECT_EQ(model.GetBoosterCount(BoosterType::LeaderGang), 0);

  model.ResetBoosters();
  EXPECT_EQ(model.GetBoosterCount(BoosterType::ArrowsRain), 0);
  // After the reset DeadlyWind counts as unlocked, although this test never added one.
  EXPECT_TRUE(model.IsBoosterUnlocked(BoosterType::DeadlyWind));
  // The Legacy types exist for reading old saves; adding one to the inventory is refused.
  EXPECT_THROW(model.AddBooster(BoosterType::LegacyColorBomb, 1), std::invalid_argument);
  EXPECT_EQ(ReadUserText(folder.Read("userData.data")).Boosters->_itemsList.size(), 3u);
}

// Three unit tiers (tier t costs t stars and 100 t coins) and, for each upgradable booster, the
// tiers 0 to 2 (tier k costs k stars and 10 k coins, from level 1000 + k).
class UpgradePrices : public level::IEconomySource {
 public:
  UpgradePrices() {
    // Unit rows start at tier 1, so tier t sits at index t - 1.
    for (int tier = 1; tier <= 3; ++tier) {
      level::ColorUpgradeData entry;
      entry._defaultData._starsToUpgrade = tier;
      entry._defaultData._moneyToUpgrade = 100 * tier;
      _units->_data.push_back(entry);
    }
    for (BoosterType type : UserBoosterUpgradeData::kUpgradables) {
      level::BoosterUpgradeData row{.Type = type};
      // Booster rows start at tier 0, so here index and tier agree, unlike the units above.
      for (int k = 0; k < 3; ++k) {
        row.Tiers.push_back({.StarCost = k, .UnlockLevel = 1000 + k, .CoinCost = 10 * k});
      }
      _boosters->_data.push_back(row);
    }
  }
  std::shared_ptr<const level::AbstractEconomy> GetEconomyRecord(std::string_view name) override {
    if (name == level::UnitUpgradeEconomy::kTypeName) return _units;
    if (name == level::BoosterUpgradeEconomy::kTypeName) return _boosters;
    // Null tells the model that the economy has no record of that name.
    return nullptr;
  }

 private:
  std::shared_ptr<level::UnitUpgradeEconomy> _units = std::make_shared<level::UnitUpgradeEconomy>();
  std::shared_ptr<level::BoosterUpgradeEconomy> _boosters =
      std::make_shared<level::BoosterUpgradeEconomy>();
};

TEST(UserModel, UpgradeQueriesPriceTheNextTierAndKnowTheLastOne) {
  SaveFolder folder;
  UpgradePrices prices;
  UserModelSettings settings = Settings();
  // The settings keep a plain pointer, so the prices are declared before the model and outlive it.
  settings.Economy = &prices;
  // The level is ignored: Color6 is locked however far the player is.
  settings.IsUnitUnlocked = [](ColorType color, int) { return color != ColorType::Color6; };
  UserModel model(settings);
  model.Load();

  // Every unit starts at tier 1; tier 2 costs 2 stars and 200 coins.
  const auto& units = model.GetUserUnitsData();
  // One star short, then one coin short, then the exact price: both limits count as reached when
  // they are equal.
  EXPECT_FALSE(units.GetAnyAvailableUpgrades(1, 200));
  EXPECT_FALSE(units.GetAnyAvailableUpgrades(2, 199));
  EXPECT_TRUE(units.GetAnyAvailableUpgrades(2, 200));
  EXPECT_FALSE(units.IsUnitTierMaxed(ColorType::Color1));
  // The five unlocked colours at the top: only the locked one is below it, and it cannot rise.
  for (ColorType color : level::kUnitColors) {
    if (color == ColorType::Color6) continue;
    // Two upgrades lead from tier 1 through 2 to 3, the last priced tier.
    model.UpgradeUnit(color);
    model.UpgradeUnit(color);
  }
  EXPECT_TRUE(units.IsUnitTierMaxed(ColorType::Color1));
  EXPECT_FALSE(units.IsUnitTierMaxed(ColorType::Color6));
  // Stars and coins are plentiful, so only the lock on Color6 can make this false.
  EXPECT_FALSE(units.GetAnyAvailableUpgrades(100, 100000));

  // Every booster starts at tier 1 of 0..2; tier 2 costs 2 stars and 20 coins from level 1002.
  const auto& boosters = model.GetBoosterUpgradeData();
  // The arguments are stars, coins and level. The price is met here, but level 1001 is one below
  // the unlock level of tier 2.
  EXPECT_FALSE(boosters.GetAnyAvailableUpgrades(2, 20, 1001));
  EXPECT_FALSE(boosters.GetAnyAvailableUpgrades(2, 19, 1002));
  EXPECT_TRUE(boosters.GetAnyAvailableUpgrades(2, 20, 1002));
  const BoosterType last = UserBoosterUpgradeData::kUpgradables[0];
  EXPECT_FALSE(boosters.IsBoosterTierMaxed(last));
  // One upgrade each is enough: boosters start at tier 1 and tier 2 is the last of their row.
  for (BoosterType type : UserBoosterUpgradeData::kUpgradables) model.UpgradeBooster(type);
  EXPECT_TRUE(boosters.IsBoosterTierMaxed(last));
  // Far more than any tier costs, so the answer is false because there is no next tier.
  EXPECT_FALSE(boosters.GetAnyAvailableUpgrades(100, 100000, 5000));
  // A type the economy does not price is never at its top.
  EXPECT_FALSE(boosters.IsBoosterTierMaxed(BoosterType::DeadlyWind));

  // Without an economy nothing is available and nothing is at its top.
  UserModel unpriced(Settings());
  unpriced.Load();
  EXPECT_FALSE(unpriced.GetUserUnitsData().IsUnitTierMaxed(ColorType::Color1));
  EXPECT_FALSE(unpriced.GetUserUnitsData().GetAnyAvailableUpgrades(100, 100000));
  EXPECT_FALSE(unpriced.GetBoosterUpgradeData().IsBoosterTierMaxed(last));
}

TEST(UserModel, CountersAndHistory) {
  SaveFolder folder;
  UserModel model(Settings());
  model.Load();

  model.SetCurrentOpenedChapter(5);
  // Going back to chapter 2 changes the current chapter only; the last opened one keeps the
  // highest value, 5.
  model.SetCurrentOpenedChapter(2);
  EXPECT_EQ(model.GetLastOpennedChapter(), 5);
  EXPECT_EQ(model.GetCurrentOpenedChapter(), 2);

  model.GetUser().PiggyTier.reset();
  // Adding to an unset tier leaves it unset and does not count up from zero.
  model.AddPiggyTier(1);
  EXPECT_FALSE(model.GetPiggyTier().has_value());

  // The first loss stores 2.
  EXPECT_FALSE(model.IsContainsDataForLevelLoose(7));
  model.IncrementUserLooseCountForLevel(7);
  EXPECT_TRUE(model.IsContainsDataForLevelLoose(7));
  EXPECT_EQ(model.GetUserLooseCountForLevel(7), 2);
  // A stored 0 still counts as data for the level, which is different from a level with no entry.
  model.SetUserLooseCountForLevel(8, 0);
  EXPECT_TRUE(model.IsContainsDataForLevelLoose(8));
  model.SetUserLooseCountForLevel(8, 1);
  // Level 8 has an entry, so each loss adds one: 1, 2, 3. Only a level without one jumps straight
  // to 2.
  model.IncrementUserLooseCountForLevel(8);
  model.IncrementUserLooseCountForLevel(8);
  EXPECT_EQ(model.GetUserLooseCountForLevel(8), 3);

  model.SetLastBuildingOpenedId("12");
  // The ids are strings but are compared as numbers: 7 is below 12 and is ignored, although it
  // would sort after it as text. Text that is no number is ignored too.
  model.SetLastBuildingOpenedId("7");
  model.SetLastBuildingOpenedId("not a number");
  EXPECT_EQ(model.GetUser().LastBuildingOpenedId, "12");

  // Box 4 has no status yet, so collecting it has no lasting effect, and the next call records it
  // as Reached.
  model.SetBonusBoxCollected(4);
  model.SetBonusBoxReached(4, 1);
  EXPECT_EQ(model.GetBonusBoxesStatuses().at(0).State, BonusBoxState::Reached);
  EXPECT_EQ(model.GetBonusBoxesStatuses().at(0).ChapterID, 2);

  model.SetSelectedAvatar(-1);
  // A negative avatar id is stored as 0.
  EXPECT_EQ(model.GetSelectedAvatarId(), 0);
  model.SetHasBeenLoginWith(AuthVendor::Facebook);
  EXPECT_TRUE(model.CheckHasBeenLoginWith(AuthVendor::Facebook));
  EXPECT_FALSE(model.CheckHasBeenLoginWith(AuthVendor::None));

  const engine::DateTime jan1 = engine::DateTime::FromParts(2027, 1, 1);
  // The key is the year times 1000 plus the day of the year: 2027 * 1000 + 1 = 2027001.
  EXPECT_EQ(DayKey(jan1), 2027001);
  EXPECT_EQ(model.IncrementNumberOfPushNotificationsSentOn(jan1), 1);
  EXPECT_EQ(model.DecrementNumberOfPushNotificationsSentOn(jan1), 0);
  // The count has no floor at zero. A caller that takes back more than it sent gets a negative
  // number.
  EXPECT_EQ(model.DecrementNumberOfPushNotificationsSentOn(jan1), -1);

  // No Save() was called in this test, so whatever the file holds was written by the setters.
  const User saved = ReadUserText(folder.Read("userData.data"));
  EXPECT_EQ(saved.UserLooseLevelData->_looseData.at(8), 3);
  EXPECT_EQ(saved.BonusBoxStatuses.size(), 1u);
}

TEST(UserModel, PlayTimeContinuesTheStoredTotals) {
  SaveFolder folder;
  folder.Write("userData.data",
               Stored({{"TotalPlayedSeconds", 5000}, {"TotalActivePlayedSeconds", 4000}}));
  UserModel model(Settings());
  model.Load();
  for (int second = 1; second <= 60; ++second) {
    model.AddTotalActivePlayedSecond();
    // This takes the seconds of the session so far, not an increment. The stored 5000 plus the
    // latest value, 60, gives 5060; adding up every call would give 6830.
    model.UpdateTotalPlayedSeconds(second);
  }
  EXPECT_EQ(model.GetTotalPlayedSeconds(), 5060);
  EXPECT_EQ(model.GetTotalActivePlayedSeconds(), 4060);
  // The session counter starts at zero with the model, while the active total carries on from the
  // stored 4000.
  EXPECT_EQ(model.GetActiveSessionTime(), 60);
}

TEST(UserModel, HeldSavesWaitForTheNextLoad) {
  SaveFolder folder;
  UserModel model(Settings());
  model.Load();
  // Stands for a download that replaces the file behind the model's back.
  folder.Write("userData.data", Stored({{"Coins", 4242}}));
  model.HoldSavesUntilLoad();
  // The change stays in memory. Were it written, the whole old record would go out with it and the
  // 4242 coins would be lost.
  model.SetMedals(3);
  EXPECT_EQ(ReadUserText(folder.Read("userData.data")).Coins, 4242);
  // Loading takes over the new file and ends the hold, so the next setter writes again.
  model.Load();
  EXPECT_EQ(model.GetUser().Coins, 4242);
  model.SetMedals(3);
  EXPECT_EQ(ReadUserText(folder.Read("userData.data")).Medals, 3);
}

TEST(UserModel, AGrantAndItsPurchaseReachTheSaveInOneWrite) {
  SaveFolder folder;
  UserModel model(Settings());
  // A save written before granted purchases were kept reads as none granted.
  engine::json::Json old = WriteUser(NewPlayerRecord(kNow, "old"), BoosterTags::Written);
  // Checking that one key was erased proves that the name is right; with a misspelt key the test
  // would pass without testing the old form.
  ASSERT_EQ(old.erase("GrantedPurchases"), 1u);
  folder.Write("userData.data", old.dump());
  model.Load();
  EXPECT_FALSE(model.IsPurchaseGranted("GPA.1"));

  {
    // The batch needs a name: an unnamed result would be destroyed at the end of this line, and
    // the calls below would each save for themselves.
    const UserModel::SaveBatch together = model.BatchSaves();
    model.TryAddOneTimePurchase("starter");
    model.SetMedals(9);
    model.RecordGrantedPurchase("GPA.1");
    // The model already has all three changes, but the file must still show none of them.
    const User onDisk = ReadUserText(folder.Read("userData.data"));
    EXPECT_TRUE(onDisk.OneTimePurchases.empty()) << "nothing written while the batch lives";
    EXPECT_TRUE(onDisk.GrantedPurchases.empty());
  }
  // The closing brace above ended the batch, and the single write it held back carries the grant
  // and its purchase together. A crash can thus not leave one without the other.
  const User saved = ReadUserText(folder.Read("userData.data"));
  EXPECT_EQ(saved.OneTimePurchases, std::vector<std::string>{"starter"});
  EXPECT_EQ(saved.Medals, 9);
  EXPECT_EQ(saved.GrantedPurchases, std::vector<std::string>{"GPA.1"});

  // Only the latest are kept; a batch in which nothing asked for a save writes nothing.
  for (int i = 2; i <= 101; ++i) model.RecordGrantedPurchase("GPA." + std::to_string(i));
  EXPECT_FALSE(model.IsPurchaseGranted("GPA.1"));
  EXPECT_TRUE(model.IsPurchaseGranted("GPA.2"));
  EXPECT_EQ(model.GetUser().GrantedPurchases.size(), UserModel::GrantedPurchasesKept);
  {
    const UserModel::SaveBatch idle = model.BatchSaves();
  }
  // The file still lists GPA.1 alone, so recording a purchase does not ask for a save by itself. A
  // caller has to make it in a batch with a change that does, or save afterwards.
  EXPECT_EQ(ReadUserText(folder.Read("userData.data")).GrantedPurchases.size(), 1u);
}

}  // namespace
}  // namespace player_data
