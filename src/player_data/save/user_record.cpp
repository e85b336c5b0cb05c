/*
 * Turns the player record into JSON and back, and makes new records and ids. WriteUser and
 * ReadUser pass the whole record to the engine's JSON layer, and the Converter specialisations at
 * the end handle the types whose stored form differs from their members, with help from the
 * functions of the unnamed namespace. The tag choice reaches WriteBoosterItem through the
 * thread-local gTags, which WriteUser sets for the length of one write. Read errors are JsonError,
 * and the helpers prepend member names and indexes as an error travels outwards, so that it ends
 * up with the path to the bad value.
 */
#include "player_data/save/user_record.h"

#include <fmt/format.h>

#include <array>
#include <mutex>
#include <random>

#include "engine/enum_names.h"
#include "player_data/save/user_record_io.h"

namespace player_data {

namespace {

using engine::json::JsonError;
using engine::json::Value;
using level::BoosterType;

// The writer of the save form tags booster entries; the profile's writer does not.
thread_local BoosterTags gTags = BoosterTags::Written;

// The trailing dot belongs to the prefix: TypeOfTag strips exactly this text and compares the rest
// with the bare class names.
constexpr std::string_view kTagNamespace = "Assets.Scripts.Data.Boosters.";
constexpr std::string_view kTagAssembly = ", Assembly-CSharp";

// One row of the table that serves both directions: TypeOfTag searches it by class name,
// KindOfType by type. Each name and each type must therefore appear once, since both searches stop
// at the first match.
struct KindEntry {
  std::string_view className;
  BoosterType type;
};
// The closed table of booster item kinds that a tag may name.
constexpr std::array<KindEntry, 13> kKinds = {{
    {"ColorBombBoosterItem", BoosterType::ColorBomb},
    {"LeaderCrossBoosterItem", BoosterType::LeaderCross},
    {"LeaderGangBoosterItem", BoosterType::LeaderGang},
    {"ArrowsRainBoosterItem", BoosterType::ArrowsRain},
    {"ManaBoostBoosterItem", BoosterType::ManaBoost},
    {"ChainLightningBoosterItem", BoosterType::ChainLightning},
    {"DeadlyWindBoosterItem", BoosterType::DeadlyWind},
    {"PoisonArrowsBoosterItem", BoosterType::PoisonArrows},
    {"PoisonSwordsBoosterItem", BoosterType::PoisonSwords},
    {"SlingshotBoosterItem", BoosterType::Slingshot},
    {"BarrelBarrageBoosterItem", BoosterType::BarrelBarrage},
    {"SurpriseSkirmishBoosterItem", BoosterType::SurpriseSkirmish},
    {"RollingReinforcementsBoosterItem", BoosterType::RollingReinforcements},
}};

// Returns a pointer into the static table, so it stays valid and nobody owns it. Null means the
// type has no row, which BoosterTypeTag turns into an error.
const KindEntry* KindOfType(BoosterType type) {
  for (const KindEntry& kind : kKinds) {
    if (kind.type == type) return &kind;
  }
  return nullptr;
}

// The class name a tag names: the text before the assembly, after the namespace.
std::optional<BoosterType> TypeOfTag(std::string_view tag) {
  // "Assets.Scripts.Data.Boosters.ColorBombBoosterItem, Assembly-CSharp" is cut at the comma,
  // loses the namespace and leaves "ColorBombBoosterItem", which gives ColorBomb. The assembly is
  // not compared, and a tag without a comma is taken whole.
  if (const auto comma = tag.find(','); comma != std::string_view::npos) tag = tag.substr(0, comma);
  if (!tag.starts_with(kTagNamespace)) return std::nullopt;
  tag.remove_prefix(kTagNamespace.size());
  for (const KindEntry& kind : kKinds) {
    if (kind.className == tag) return kind.type;
  }
  return std::nullopt;
}

// Old numbers 1 to 4 moved up by 100, so 3 becomes 103; 0, 6 and numbers already above 100 pass
// through unchanged. Applying it twice does no harm, because 103 is outside the range.
BoosterType MigrateLegacy(BoosterType type) {
  const int number = static_cast<int>(type);
  if (number >= 1 && number <= 4) return static_cast<BoosterType>(number + 100);
  return type;
}

// Builds one inventory entry. The kind is settled first, from the tag or else the number, because
// the factory needs it to create the item; only then are the stored fields laid over that item.
level::BoosterItemPtr ReadBoosterItem(const Value& json) {
  if (!json.is_object()) engine::json::detail::ThrowExpected("an object", json);
  BoosterType type;
  // A null tag counts as no tag. When there is a tag it decides alone: "Type" is then neither read
  // nor compared with it.
  if (const auto tag = json.find("$type"); tag != json.end() && !tag->is_null()) {
    if (!tag->is_string()) engine::json::detail::ThrowExpected("a string", *tag);
    const auto tagged = TypeOfTag(tag->get<std::string>());
    // The tag's text stays out of the message: it is outside input.
    if (!tagged) throw JsonError("$type: names no booster item kind");
    type = *tagged;
  } else {
    const auto number = json.find("Type");
    if (number == json.end()) throw JsonError("Type: missing in an untagged booster entry");
    type = MigrateLegacy(engine::json::ReadAs<BoosterType>(*number));
  }
  // An unknown type number throws the factory's std::invalid_argument; the file is refused.
  level::BoosterItemPtr item;
  // The factory's exception is translated because the callers that add the path to an error catch
  // only JsonError.
  try {
    item = level::BoosterFactory::Create(type);
  } catch (const std::invalid_argument&) {
    throw JsonError("Type: names no booster item kind");
  }
  // A missing field keeps the value the factory gave the item.
  if (const auto count = json.find("Count"); count != json.end()) {
    engine::json::Read(*count, item->Count);
  }
  if (const auto flag = json.find("IsAdditionalBooster"); flag != json.end()) {
    engine::json::Read(*flag, item->IsAdditionalBooster);
  }
  if (const auto flag = json.find("IsFreeBooster"); flag != json.end()) {
    engine::json::Read(*flag, item->IsFreeBooster);
  }
  return item;
}

// "Name" and "MovesDuration" are written but ReadBoosterItem does not read them: on reading they
// follow from the item's kind.
Value WriteBoosterItem(const level::BoosterItem& item) {
  Value out = Value::object();
  // The choice comes from the WriteUser call running on this thread. Outside such a call the tag
  // is written, as that is the initial value of gTags.
  if (gTags == BoosterTags::Written) out["$type"] = BoosterTypeTag(item);
  out["Name"] = item.Name();
  out["Type"] = static_cast<int>(item.Type());
  out["MovesDuration"] = item.MovesDuration();
  out["Count"] = item.Count;
  out["IsAdditionalBooster"] = item.IsAdditionalBooster;
  out["IsFreeBooster"] = item.IsFreeBooster;
  return out;
}

// Writes the ISO 8601 form that the SaveDateTime converter reads back, with "Z" only for a UTC
// date.
std::string FormatDate(const SaveDateTime& date) {
  const engine::DateTime value = date.Value;
  std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", value.Year(), value.Month(),
                                 value.Day(), value.Hour(), value.Minute(), value.Second());
  // Up to seven digits of fraction, without trailing zeros.
  const std::int64_t fraction = value.Ticks % engine::TimeSpan::kTicksPerSecond;
  // The loop below relies on this test: a fraction of zero would be "0000000", and stripping its
  // zeros would empty the string and then call back() on it. A fraction of 1200000 ticks gives
  // ".12", and 50 ticks give ".000005", since the padding keeps the leading zeros.
  if (fraction != 0) {
    std::string digits = fmt::format("{:07}", fraction);
    while (digits.back() == '0') digits.pop_back();
    text += "." + digits;
  }
  if (date.IsUtc) text += "Z";
  return text;
}

// Reward bundle members under their property names, in the bundle's order.
template <class F>
void ForEachBundleMember(level::EconomyRewardArray& bundle, F&& visit) {
  // Reading and writing both walk this list, so a name changed here changes the written form and
  // also stops older files from being read under the old name.
  visit("Energy", bundle._energy);
  visit("Coins", bundle._coins);
  visit("Stars", bundle._stars);
  visit("Moves", bundle._moves);
  visit("ColorBomb", bundle._colorBomb);
  visit("Boosters", bundle._boosters);
  visit("ActiveEffects", bundle._activeEffects);
  visit("PiggyTier", bundle._piggyTier);
}

// The counterpart of ReadSavedQuestDefinition; the keys of the two must stay the same.
// Enumerations are stored as numbers.
Value WriteSavedQuestDefinition(const level::QuestData& quest) {
  Value out = Value::object();
  out["Id"] = quest._id;
  out["Type"] = static_cast<int>(quest._type);
  out["QuestTaskType"] = static_cast<int>(quest._questTaskType);
  out["GoalCount"] = quest._goalCount;
  out["Chance"] = engine::json::Write(quest._chance);
  out["StartLevel"] = quest._startLevel;
  out["EndLevel"] = quest._endLevel;
  Value options = Value::array();
  for (const auto& option : quest._rewardArray) {
    // The bundle is copied into a temporary SavedRewardArray so that its converter writes it under
    // the property names of ForEachBundleMember.
    options.push_back(Value{
        {"Chance", engine::json::Write(option._chance)},
        {"RewardArray", engine::json::Write(SavedRewardArray{
                            std::make_shared<level::EconomyRewardArray>(option._rewardArray)})}});
  }
  out["RewardArray"] = std::move(options);
  return out;
}

// An absent key leaves the target untouched, so the caller's default stands; this lets records
// that lack a newer field still load. A failing value gets its key prepended, and the bare throw
// passes on the same, now extended, error object.
template <class T>
void ReadIfPresent(const Value& json, std::string_view key, T& out) {
  const auto it = json.find(std::string(key));
  if (it == json.end()) return;
  try {
    engine::json::Read(*it, out);
  } catch (JsonError& error) {
    error.PrependMember(key);
    throw;
  }
}

void ReadSavedQuestDefinition(const Value& json, level::QuestData& quest) {
  if (!json.is_object()) engine::json::detail::ThrowExpected("an object", json);
  ReadIfPresent(json, "Id", quest._id);
  ReadIfPresent(json, "Type", quest._type);
  ReadIfPresent(json, "QuestTaskType", quest._questTaskType);
  ReadIfPresent(json, "GoalCount", quest._goalCount);
  ReadIfPresent(json, "Chance", quest._chance);
  ReadIfPresent(json, "StartLevel", quest._startLevel);
  ReadIfPresent(json, "EndLevel", quest._endLevel);
  const auto options = json.find("RewardArray");
  // Without a list, or with null, the quest keeps the reward options it already has; an array,
  // even an empty one, replaces them.
  if (options == json.end() || options->is_null()) return;
  if (!options->is_array()) engine::json::detail::ThrowExpected("an array", *options);
  quest._rewardArray.clear();
  for (const Value& option : *options) {
    level::QuestEconomyReward reward;
    ReadIfPresent(option, "Chance", reward._chance);
    SavedRewardArray bundle;
    ReadIfPresent(option, "RewardArray", bundle);
    // A missing or null bundle has no object to copy, so the option keeps its default bundle.
    if (bundle.Value) reward._rewardArray = *bundle.Value;
    quest._rewardArray.push_back(std::move(reward));
  }
}

}  // namespace

/// The key of an enumeration's entry: its name, or its number when it has none (a value of a
/// newer game, or a damaged save), which reads back as the same value.
template <class E>
std::string EntryKey(E value) {
  const std::string_view name = engine::EnumName(value);
  if (!name.empty()) return std::string(name);
  return std::to_string(static_cast<std::underlying_type_t<E>>(value));
}

// The inverse of TypeOfTag. A type without a row throws, which fails the whole record's write;
// with BoosterTags::Left this function is not called by the writer and such an item passes.
std::string BoosterTypeTag(const level::BoosterItem& item) {
  const KindEntry* kind = KindOfType(item.Type());
  if (!kind) throw JsonError("Type: a booster item without a kind cannot be written");
  return std::string(kTagNamespace) + std::string(kind->className) + std::string(kTagAssembly);
}

// The converter's Read counts on these entries: it resets to this state before it lays the file's
// entries over it.
UserBoosterUpgradeData::UserBoosterUpgradeData() {
  for (BoosterType type : kUpgradables) _boostersData[type] = BoosterTierData{};
}

UserUnitsData::UserUnitsData() {
  for (level::ColorType color : level::kUnitColors) _unitLevels[color] = UnitExpData{};
}

// Both parameters are taken by value and the definition is moved in, so the quest owns its copy.
// The remaining members keep their defaults from the header.
UserQuestData::UserQuestData(level::QuestData definition, RewardChestType chest)
    : QuestSaveId(NextSaveId()), QuestData(std::move(definition)), ChestType(chest) {}

// Ids are drawn at random, not counted up, so a larger id does not mean a later quest. The lock is
// needed because the generator changes its state on each draw; the language guards only the first
// initialisation of the statics. The upper bound is inclusive.
int UserQuestData::NextSaveId() {
  static std::mutex mutex;
  static std::mt19937 generator(std::random_device{}());
  std::lock_guard lock(mutex);
  return std::uniform_int_distribution<int>(0, 2'147'483'646)(generator);
}

std::string User::ToString() const {
  return fmt::format("Energy: {} Coins: {} LastEventTime: {}", Energy, Coins,
                     FormatDate(LastEventTime));
}

// Makes a random (version 4) UUID: sixteen random bytes, of which two are then adjusted to carry
// the fixed version and variant bits.
std::string NewGuid() {
  static std::mutex mutex;
  static std::mt19937_64 generator(std::random_device{}());
  std::array<std::uint8_t, 16> bytes{};
  {
    std::lock_guard lock(mutex);
    // Each byte keeps the low 8 bits of its own 64-bit draw.
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(generator());
  }
  // The high half of the byte is replaced: 0xa7 becomes 0x07, then 0x47, so the third group of the
  // text starts with 4.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);  // version 4
  // The top two bits become 10: 0xff becomes 0x3f, then 0xbf, so the fourth group starts with 8,
  // 9, a or b.
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Hyphens before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 digits.
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += fmt::format("{:02x}", bytes[i]);
  }
  return text;
}

// Members not set here keep their header defaults, so optionals such as SessionId, ABGroup and
// ScoreBonusProgressData stay empty.
User NewPlayerRecord(engine::DateTime now, std::string buildSignature) {
  User user;
  user.GameVersion = std::move(buildSignature);
  user.ID = NewGuid();
  user.Energy = 15;
  user.Coins = 1000;
  user.PiggyTier = 0;
  // The implicit SaveDateTime constructor marks this date as UTC. With now at 12:00:00 it is
  // stored as 11:59:59 with "Z".
  user.LastEventTime = now - engine::TimeSpan::FromSeconds(1);
  user.LastLevelUnlocked = -1;
  // One entry with the value 0, not an empty list.
  user.ClaimedChaptersRewards = {0};
  // emplace makes the list present but empty, which differs from an absent optional. The same
  // holds for the other emplace calls below.
  user.WatchedComics.emplace();
  // Both times lie before now, so the next collect time has already passed when the record is
  // made. Unzoned keeps "Z" out of their stored text, unlike LastEventTime.
  user.HourlyRewardData =
      UserHourlyChestData{SaveDateTime::Unzoned(now - engine::TimeSpan::FromMinutes(2)),
                          SaveDateTime::Unzoned(now - engine::TimeSpan::FromMinutes(1)), 0};
  user.Boosters.emplace();
  // Runs the constructor that fills in the tier 1 entries; UnitsData below does the same for the
  // colours.
  user.BoosterUpgrades.emplace();
  user.UserCustomizableData.emplace();
  user.UnitsData.emplace();
  user.LastScoreBonusRewardOpened = -1;
  user.IsScoreBonusRewardOpened = true;
  user.TutorialProgressData.emplace();
  user.UserRateUsData.emplace();
  user.QuestProgressData.emplace();
  user.UserLooseLevelData.emplace();
  user.CollectedBonusBoxes.emplace();
  user.PushNotificationCountInADay.emplace();
  user.UserAuthenticationData.emplace();
  return user;
}

// A converter's Write receives only the value, so the tag choice travels in gTags instead of a
// parameter. The former value is put back on both the normal and the failing path; otherwise one
// failed write would leave its choice behind for later writes on this thread. Other threads have
// their own gTags and are not affected.
engine::json::Json WriteUser(const User& user, BoosterTags tags) {
  const BoosterTags previous = gTags;
  gTags = tags;
  try {
    engine::json::Json json = engine::json::Write(user);
    gTags = previous;
    return json;
  } catch (...) {
    gTags = previous;
    throw;
  }
}

std::string WriteUserText(const User& user, BoosterTags tags) {
  return WriteUser(user, tags).dump();
}

// Needs no BoosterTags argument, because ReadBoosterItem looks for the tag entry by entry. The
// fields are laid over a default User.
User ReadUser(const engine::json::Value& json) {
  if (!json.is_object()) engine::json::detail::ThrowExpected("an object", json);
  User user;
  engine::json::Read(json, user);
  return user;
}

User ReadUserText(std::string_view text) { return ReadUser(engine::json::Parse(text)); }

}  // namespace player_data

using engine::json::JsonError;
using engine::json::Value;

void engine::json::Converter<player_data::SaveDateTime>::Read(const Value& json,
                                                              player_data::SaveDateTime& out) {
  if (!json.is_string()) detail::ThrowExpected("a date-time text", json);
  const std::string& text = json.get_ref<const std::string&>();
  const auto parsed = engine::DateTime::ParseIso8601(text);
  if (!parsed) throw JsonError("expected a date-time, found another text");
  out.Value = *parsed;
  // "Z" or an offset is a zoned time (held in UTC); none is a time without a zone.
  const auto timePart = text.find('T');
  // The search for a sign starts at the "T" because the date part has hyphens of its own.
  // "2024-05-01T10:00:00+02:00" is zoned, "2024-05-01T10:00:00" is not, and a text without "T"
  // counts as having no zone. An offset is not kept: such a date is written back with "Z".
  out.IsUtc = timePart != std::string::npos &&
              (text.back() == 'Z' || text.find_first_of("+-", timePart) != std::string::npos);
}

Value engine::json::Converter<player_data::SaveDateTime>::Write(
    const player_data::SaveDateTime& value) {
  return player_data::FormatDate(value);
}

void engine::json::Converter<player_data::UserBoostersData>::Read(
    const Value& json, player_data::UserBoostersData& out) {
  if (json.is_null()) {
    out = {};
    return;
  }
  if (!json.is_object()) detail::ThrowExpected("an object", json);
  if (const auto items = json.find("_itemsList"); items != json.end()) {
    // A null list empties the inventory, while an absent key leaves it as it was.
    out._itemsList.clear();
    if (!items->is_null()) {
      if (!items->is_array()) detail::ThrowExpected("an array", *items);
      for (std::size_t i = 0; i < items->size(); ++i) {
        try {
          out._itemsList.push_back(player_data::ReadBoosterItem((*items)[i]));
        } catch (JsonError& error) {
          // The index goes in before the member name because each call adds at the front, so the
          // path reads list first, then position.
          error.PrependIndex(i);
          error.PrependMember("_itemsList");
          throw;
        }
      }
    }
  }
  // MigrateLegacy is applied to inventory entries only; old type numbers in these two lists are
  // not converted during the read.
  player_data::ReadIfPresent(json, "_selectedBoostersData", out._selectedBoostersData);
  player_data::ReadIfPresent(json, "_unlockedBoostersData", out._unlockedBoostersData);
}

Value engine::json::Converter<player_data::UserBoostersData>::Write(
    const player_data::UserBoostersData& value) {
  Value items = Value::array();
  for (const auto& item : value._itemsList) {
    items.push_back(item ? player_data::WriteBoosterItem(*item) : Value(nullptr));
  }
  Value out = Value::object();
  out["_itemsList"] = std::move(items);
  out["_selectedBoostersData"] = engine::json::Write(value._selectedBoostersData);
  out["_unlockedBoostersData"] = engine::json::Write(value._unlockedBoostersData);
  return out;
}

void engine::json::Converter<player_data::UserBoosterUpgradeData>::Read(
    const Value& json, player_data::UserBoosterUpgradeData& out) {
  out = {};
  if (json.is_null()) return;
  if (!json.is_object()) detail::ThrowExpected("an object", json);
  // "Upgradables" is constant and not read. Entries missing from the file keep tier 1.
  std::map<level::BoosterType, player_data::BoosterTierData> read;
  player_data::ReadIfPresent(json, "_boostersData", read);
  // The file's entries are read into a separate map and laid over the defaults. A file that holds
  // only ColorBomb at tier 3 gives ColorBomb 3 and tier 1 for the other three. An entry for a type
  // outside kUpgradables is kept too.
  for (auto& [type, tier] : read) out._boostersData[type] = tier;
}

Value engine::json::Converter<player_data::UserBoosterUpgradeData>::Write(
    const player_data::UserBoosterUpgradeData& value) {
  Value upgradables = Value::array();
  for (auto type : player_data::UserBoosterUpgradeData::kUpgradables) {
    upgradables.push_back(static_cast<int>(type));
  }
  Value tiers = Value::object();
  for (const auto& [type, tier] : value._boostersData) {
    // Types are numbers in "Upgradables" but names in the keys here, or numbers as text when they
    // have no name. The double braces make an object; a single pair would make a two-element
    // array.
    tiers[player_data::EntryKey(type)] = Value{{"Tier", tier.Tier}};
  }
  return Value{{"Upgradables", std::move(upgradables)}, {"_boostersData", std::move(tiers)}};
}

void engine::json::Converter<player_data::UserUnitsData>::Read(const Value& json,
                                                               player_data::UserUnitsData& out) {
  out = {};
  if (json.is_null()) return;
  if (!json.is_object()) detail::ThrowExpected("an object", json);
  std::map<level::ColorType, player_data::UnitExpData> read;
  player_data::ReadIfPresent(json, "_unitLevels", read);
  // The same overlay as for the booster tiers: colours missing from the file keep the
  // constructor's entry.
  for (auto& [color, unit] : read) out._unitLevels[color] = unit;
}

Value engine::json::Converter<player_data::UserUnitsData>::Write(
    const player_data::UserUnitsData& value) {
  Value colors = Value::array();
  for (auto color : level::kUnitColors) colors.push_back(static_cast<int>(color));
  Value units = Value::object();
  for (const auto& [color, unit] : value._unitLevels) {
    units[player_data::EntryKey(color)] =
        Value{{"Tier", unit.Tier}, {"Experience", unit.Experience}};
  }
  // "UnitTypes" is output only: the reader above takes nothing but "_unitLevels".
  return Value{{"UnitTypes", std::move(colors)}, {"_unitLevels", std::move(units)}};
}

void engine::json::Converter<player_data::SavedRewardArray>::Read(
    const Value& json, player_data::SavedRewardArray& out) {
  if (json.is_null()) {
    out.Value = nullptr;
    return;
  }
  if (!json.is_object()) detail::ThrowExpected("an object", json);
  // The bundle is filled apart and handed over only after every member has been read, so a failure
  // leaves the target unchanged. Being a new object, it also leaves other holders of the previous
  // shared bundle undisturbed.
  auto bundle = std::make_shared<level::EconomyRewardArray>();
  player_data::ForEachBundleMember(*bundle, [&](std::string_view key, auto& member) {
    player_data::ReadIfPresent(json, key, member);
  });
  out.Value = std::move(bundle);
}

Value engine::json::Converter<player_data::SavedRewardArray>::Write(
    const player_data::SavedRewardArray& value) {
  // A null pointer is stored as null, which the reader turns back into a null pointer, so "no
  // bundle" stays distinct from an empty one.
  if (!value.Value) return nullptr;
  Value out = Value::object();
  // The const of the value does not extend to the bundle behind the shared pointer, which is why
  // the visitor can receive mutable references; it only reads through them.
  player_data::ForEachBundleMember(*value.Value, [&](std::string_view key, auto& member) {
    out[std::string(key)] = engine::json::Write(member);
  });
  return out;
}

void engine::json::Converter<player_data::UserQuestData>::Read(const Value& json,
                                                               player_data::UserQuestData& out) {
  if (!json.is_object()) detail::ThrowExpected("an object", json);
  // The chest is read from its field, which a saved quest must have.
  const auto chest = json.find("_chestType");
  if (chest == json.end()) throw JsonError("_chestType: missing in a saved quest");
  player_data::ReadIfPresent(json, "_chestType", out.ChestType);
  player_data::ReadIfPresent(json, "QuestSaveId", out.QuestSaveId);
  // An absent or null definition leaves the quest's default one in place.
  if (const auto quest = json.find("QuestData"); quest != json.end() && !quest->is_null()) {
    try {
      // The definition is read by a plain function, not through ReadIfPresent, so the member name
      // has to be prepended here by hand.
      player_data::ReadSavedQuestDefinition(*quest, out.QuestData);
    } catch (JsonError& error) {
      error.PrependMember("QuestData");
      throw;
    }
  }
  player_data::ReadIfPresent(json, "CurrentCount", out.CurrentCount);
  player_data::ReadIfPresent(json, "Status", out.Status);
  player_data::ReadIfPresent(json, "FinishTime", out.FinishTime);
  player_data::ReadIfPresent(json, "CurrentRewardData", out.CurrentRewardData);
  player_data::ReadIfPresent(json, "IsFirstQuest", out.IsFirstQuest);
  player_data::ReadIfPresent(json, "SequentialId", out.SequentialId);
}

Value engine::json::Converter<player_data::UserQuestData>::Write(
    const player_data::UserQuestData& value) {
  Value out = Value::object();
  // The chest is stored twice, here and as "ChestType" further down. Only this key is read back,
  // and the reader refuses a quest without it.
  out["_chestType"] = static_cast<int>(value.ChestType);
  out["QuestSaveId"] = value.QuestSaveId;
  out["QuestData"] = player_data::WriteSavedQuestDefinition(value.QuestData);
  out["CurrentCount"] = value.CurrentCount;
  out["ChestType"] = static_cast<int>(value.ChestType);
  out["Status"] = static_cast<int>(value.Status);
  out["FinishTime"] = engine::json::Write(value.FinishTime);
  out["CurrentRewardData"] = engine::json::Write(value.CurrentRewardData);
  out["IsFirstQuest"] = value.IsFirstQuest;
  out["SequentialId"] = value.SequentialId;
  return out;
}
