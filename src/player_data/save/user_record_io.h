#pragma once

// The JSON form of the player record. Include only in .cpp files: it brings the JSON library.

#include <string>
#include <string_view>

#include "engine/json.h"
#include "player_data/save/user_record.h"

namespace player_data {

// The members of the record, in the file's order, each under its own name.
BOOST_DESCRIBE_STRUCT(BonusBoxClaimStatus, (), (BoxID, ChapterID, State))
BOOST_DESCRIBE_STRUCT(UserHourlyChestData, (), (LastCollectTime, NextCollectTime, LastCollectedId))
BOOST_DESCRIBE_STRUCT(BoosterTierData, (), (Tier))
BOOST_DESCRIBE_STRUCT(UnitExpData, (), (Tier, Experience))
BOOST_DESCRIBE_STRUCT(UserCustomizableData, (), (Name, SelectedAvatarId))
BOOST_DESCRIBE_STRUCT(TutorialProgressData, (),
                      (CurrentTutorialStage, PassedStages, PassedTutorialLevels, IsSkipped))
BOOST_DESCRIBE_STRUCT(UserRateUsData, (), (WinSequenceCount, HasVoted))
BOOST_DESCRIBE_STRUCT(QuestProgressData, (),
                      (DailyQuestInitTime, WeeklyQuestInitTime, DailyQuests, WeeklyQuests))
BOOST_DESCRIBE_STRUCT(UserLooseLevelData, (), (_looseData))
BOOST_DESCRIBE_STRUCT(UserAuthenticationData, (),
                      (HasBeenHintedToLogin, HasBeenLoginWithApple, HasBeenLoginWithFacebook,
                       HasBeenConnectedKIVWithApple, HasBeenConnectedKIVWithFacebook))
BOOST_DESCRIBE_STRUCT(ScoreBonusProgressData, (), (Min, Current, Total))
BOOST_DESCRIBE_STRUCT(
    User, (),
    (GameVersion, ID, SessionId, AdvertisingID, Energy, Coins, Medals, MedalBucket, Stars,
     TotalStars, PiggyTier, LastEventTime, LastLevelUnlocked, LevelCountUntilNextThiefOffer,
     CurrentOpenedChapter, LastOpenedChapter, ClaimedChaptersRewards, BonusBoxStatuses,
     MigratedBonusBoxes, WatchedComics, HourlyRewardData, Boosters, BoosterUpgrades,
     UserCustomizableData, UnitsData, ScoreBonusProgressData, LastScoreBonusRewardOpened,
     IsScoreBonusRewardOpened, TutorialProgressData, UserRateUsData, QuestProgressData, ABGroup,
     LastDayOfYear, ActiveDay, TotalPlayedSeconds, TotalActivePlayedSeconds, UserLooseLevelData,
     OneTimePurchases, LastLevelCompleted, CollectedBonusBoxes, WasUpdatePressedLastTime,
     LastTimePurchased, LifetimeValue, PushNotificationCountInADay, UserAuthenticationData,
     InstallDateTime, GeneratedDailyQuestCount, GeneratedWeeklyQuestCount, LastBuildingOpenedId,
     PVPCurrentFtueStep, IsFirstPVPMatchComplete, GrantedPurchases))

/// Whether booster inventory entries carry their "$type" tag: the save file has them, the profile
/// document does not.
enum class BoosterTags { Written, Left };

/// The record as JSON. Throws engine::json::JsonError.
engine::json::Json WriteUser(const User& user, BoosterTags tags);
/// The record as one line of text, the form of "userData.data".
std::string WriteUserText(const User& user, BoosterTags tags = BoosterTags::Written);

/// Reads a record written by either form: a tagged booster entry takes its kind from the closed
/// table of kinds (another tag fails the read); an untagged one from its "Type". Throws
/// engine::json::JsonError for a document that is not a record of this form.
User ReadUser(const engine::json::Value& json);
User ReadUserText(std::string_view text);

/// The "$type" tag of a booster item kind, "Assets.Scripts.Data.Boosters.NAME, Assembly-CSharp".
std::string BoosterTypeTag(const level::BoosterItem& item);

}  // namespace player_data

template <>
struct engine::json::Converter<player_data::SaveDateTime> {
  static void Read(const Value& json, player_data::SaveDateTime& out);
  static Value Write(const player_data::SaveDateTime& value);
};

template <>
struct engine::json::Converter<player_data::UserBoostersData> {
  static void Read(const Value& json, player_data::UserBoostersData& out);
  static Value Write(const player_data::UserBoostersData& value);
};

template <>
struct engine::json::Converter<player_data::UserBoosterUpgradeData> {
  static void Read(const Value& json, player_data::UserBoosterUpgradeData& out);
  static Value Write(const player_data::UserBoosterUpgradeData& value);
};

template <>
struct engine::json::Converter<player_data::UserUnitsData> {
  static void Read(const Value& json, player_data::UserUnitsData& out);
  static Value Write(const player_data::UserUnitsData& value);
};

template <>
struct engine::json::Converter<player_data::SavedRewardArray> {
  static void Read(const Value& json, player_data::SavedRewardArray& out);
  static Value Write(const player_data::SavedRewardArray& value);
};

template <>
struct engine::json::Converter<player_data::UserQuestData> {
  static void Read(const Value& json, player_data::UserQuestData& out);
  static Value Write(const player_data::UserQuestData& value);
};
