#pragma once

#include <cstdint>
#include <string_view>

namespace core {

/// The id of every screen, HUD and dialog. The number is the registration key; the member name is
/// the popup's name in telemetry. Value 57 is reserved: no popup registers under it.
enum class PopupType : int32_t {
  BlockInputs = 0,
  Loading = 1,
  MapHUD = 2,
  GameHUD = 3,
  Level = 4,
  StartLevel = 5,
  PreLoose = 6,
  Loose = 7,
  Win = 8,
  ShopScreen = 9,
  Simple = 10,
  Shuffle = 11,
  Pause = 12,
  Combo = 13,
  AvatarSelecting = 14,
  AvatarRename = 15,
  CampScreen = 16,
  UnitUpgrade = 17,
  ScoreBonusProgress = 18,
  Reward = 19,
  ChapterTransition = 20,
  Settings = 21,
  FixGate = 22,
  ShopPopup = 23,
  Tutorial = 24,
  Comics = 25,
  Wait = 26,
  FlyingRewards = 27,
  Cheat = 28,
  RateUs = 29,
  BoosterScreen = 30,
  BoosterUnlocked = 31,
  Policy = 32,
  Hint = 33,
  UnitUnlocked = 34,
  Quest = 35,
  Slots = 36,
  Offer = 37,
  EnergyShop = 38,
  QuestCheat = 39,
  PVPCheat = 40,
  EditorAdsCheat = 41,
  Confirmation = 42,
  BonusRewards = 43,
  MentorReward = 44,
  ActiveEffectsMapTutorial = 45,
  Migration = 46,
  ChestDailyBonus = 47,
  Piggy = 48,
  GenericInApp = 49,
  CumulativeBonusPopup = 50,
  ThiefOfferChallenge = 51,
  ThiefOfferCongratulation = 52,
  ActiveEffectsPopup = 53,
  BonusWheel = 54,
  Login = 55,
  ThiefRaffle = 56,
  FriendsInvite = 58,
  IDFA = 59,
  PVP_Progression = 60,
  PVP_MainScreen = 61,
  PVP_GameHUD = 62,
  PVP_GameEnd = 63,
  PVP_SelectionScreen = 64,
  PVP_MatchMaking = 65,
  PVP_Captain = 66,
  PVP_BuyBoosters = 67,
  PVP_Teaser = 68,
  PVP_Tutorial = 69,
  PVP_Pause = 70,
  PVPBackToBattlePopup = 71,
};

/// The member name of a popup type ("MapHUD"), or "" for a value that names none.
std::string_view PopupTypeName(PopupType type);

/// The skin of the chest in the reward popup, by chest type.
enum class RewardChestType : int32_t { None = 0, Bronze = 1, Silver = 2, Gold = 3, Diamond = 4 };

namespace PopupsUtils {
/// False for the eight base screens (HUDs and full screens), true for every other popup. Only
/// additional popups count for the top-most question, "any popup shown" and closing all popups.
bool IsAdditionalPopup(PopupType type);
/// "Score_Chest", "Lootbox_lvl1".. "Lootbox_lvl3", "Weekly_Chest"; throws for any other value.
std::string_view GetRewardPopupSkinNameByChestType(RewardChestType chestType);
}  // namespace PopupsUtils

}  // namespace core
