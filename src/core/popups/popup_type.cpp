/*
 * Answers questions about popup and chest ids by fixed look-ups that keep no state. The names go
 * out with popup telemetry, while the split into base screens and additional popups steers
 * PopupManager's queries and closing, and decides which popups may settle when they open. Unknown
 * values are treated differently by each look-up: a name comes back empty, a popup counts as
 * additional, and a chest type throws.
 */
#include "core/popups/popup_type.h"

#include <array>
#include <stdexcept>
#include <string>
#include <utility>

namespace core {
namespace {

// Boost.Describe stops at 52 names, so the 71 names of the popup types stand in a table.
constexpr std::array<std::pair<PopupType, std::string_view>, 71> kNames{{
    {PopupType::BlockInputs, "BlockInputs"},
    {PopupType::Loading, "Loading"},
    {PopupType::MapHUD, "MapHUD"},
    {PopupType::GameHUD, "GameHUD"},
    {PopupType::Level, "Level"},
    {PopupType::StartLevel, "StartLevel"},
    {PopupType::PreLoose, "PreLoose"},
    {PopupType::Loose, "Loose"},
    {PopupType::Win, "Win"},
    {PopupType::ShopScreen, "ShopScreen"},
    {PopupType::Simple, "Simple"},
    {PopupType::Shuffle, "Shuffle"},
    {PopupType::Pause, "Pause"},
    {PopupType::Combo, "Combo"},
    {PopupType::AvatarSelecting, "AvatarSelecting"},
    {PopupType::AvatarRename, "AvatarRename"},
    {PopupType::CampScreen, "CampScreen"},
    {PopupType::UnitUpgrade, "UnitUpgrade"},
    {PopupType::ScoreBonusProgress, "ScoreBonusProgress"},
    {PopupType::Reward, "Reward"},
    {PopupType::ChapterTransition, "ChapterTransition"},
    {PopupType::Settings, "Settings"},
    {PopupType::FixGate, "FixGate"},
    {PopupType::ShopPopup, "ShopPopup"},
    {PopupType::Tutorial, "Tutorial"},
    {PopupType::Comics, "Comics"},
    {PopupType::Wait, "Wait"},
    {PopupType::FlyingRewards, "FlyingRewards"},
    {PopupType::Cheat, "Cheat"},
    {PopupType::RateUs, "RateUs"},
    {PopupType::BoosterScreen, "BoosterScreen"},
    {PopupType::BoosterUnlocked, "BoosterUnlocked"},
    {PopupType::Policy, "Policy"},
    {PopupType::Hint, "Hint"},
    {PopupType::UnitUnlocked, "UnitUnlocked"},
    {PopupType::Quest, "Quest"},
    {PopupType::Slots, "Slots"},
    {PopupType::Offer, "Offer"},
    {PopupType::EnergyShop, "EnergyShop"},
    {PopupType::QuestCheat, "QuestCheat"},
    {PopupType::PVPCheat, "PVPCheat"},
    {PopupType::EditorAdsCheat, "EditorAdsCheat"},
    {PopupType::Confirmation, "Confirmation"},
    {PopupType::BonusRewards, "BonusRewards"},
    {PopupType::MentorReward, "MentorReward"},
    {PopupType::ActiveEffectsMapTutorial, "ActiveEffectsMapTutorial"},
    {PopupType::Migration, "Migration"},
    {PopupType::ChestDailyBonus, "ChestDailyBonus"},
    {PopupType::Piggy, "Piggy"},
    {PopupType::GenericInApp, "GenericInApp"},
    {PopupType::CumulativeBonusPopup, "CumulativeBonusPopup"},
    {PopupType::ThiefOfferChallenge, "ThiefOfferChallenge"},
    {PopupType::ThiefOfferCongratulation, "ThiefOfferCongratulation"},
    {PopupType::ActiveEffectsPopup, "ActiveEffectsPopup"},
    {PopupType::BonusWheel, "BonusWheel"},
    {PopupType::Login, "Login"},
    {PopupType::ThiefRaffle, "ThiefRaffle"},
    {PopupType::FriendsInvite, "FriendsInvite"},
    {PopupType::IDFA, "IDFA"},
    {PopupType::PVP_Progression, "PVP_Progression"},
    {PopupType::PVP_MainScreen, "PVP_MainScreen"},
    {PopupType::PVP_GameHUD, "PVP_GameHUD"},
    {PopupType::PVP_GameEnd, "PVP_GameEnd"},
    {PopupType::PVP_SelectionScreen, "PVP_SelectionScreen"},
    {PopupType::PVP_MatchMaking, "PVP_MatchMaking"},
    {PopupType::PVP_Captain, "PVP_Captain"},
    {PopupType::PVP_BuyBoosters, "PVP_BuyBoosters"},
    {PopupType::PVP_Teaser, "PVP_Teaser"},
    {PopupType::PVP_Tutorial, "PVP_Tutorial"},
    {PopupType::PVP_Pause, "PVP_Pause"},
    {PopupType::PVPBackToBattlePopup, "PVPBackToBattlePopup"},
}};

}  // namespace

// Searches by value because table positions and enum numbers part after 56: FriendsInvite is 58
// but stands at index 57. Indexing by number would give IDFA's name for it, and 71 would lie past
// the end. The views point to string literals, so callers may keep them.
std::string_view PopupTypeName(PopupType type) {
  for (const auto& [value, name] : kNames) {
    if (value == type) return name;
  }
  // An enum member that is added without a row in the table also ends here, and its telemetry
  // would carry an empty name.
  return {};
}

bool PopupsUtils::IsAdditionalPopup(PopupType type) {
  // The list alone decides, not the wording of a name: BoosterScreen is not in it, so it counts as
  // additional and CloseAllPopups hides it.
  switch (type) {
    case PopupType::Loading:
    case PopupType::MapHUD:
    case PopupType::GameHUD:
    case PopupType::ShopScreen:
    case PopupType::CampScreen:
    case PopupType::PVP_Progression:
    case PopupType::PVP_MainScreen:
    case PopupType::PVP_SelectionScreen:
      return false;
    // A new type lands here without any change to the switch. A new base screen must be listed
    // above, or closing all popups would hide it as well.
    default:
      return true;
  }
}

std::string_view PopupsUtils::GetRewardPopupSkinNameByChestType(RewardChestType chestType) {
  // There is no default case, which lets a compiler warn when a new chest type has no skin here.
  switch (chestType) {
    // None is a valid input with a skin of its own, not an error.
    case RewardChestType::None:
      return "Score_Chest";
    case RewardChestType::Bronze:
      return "Lootbox_lvl1";
    case RewardChestType::Silver:
      return "Lootbox_lvl2";
    case RewardChestType::Gold:
      return "Lootbox_lvl3";
    // The skin name cannot be built from the number: 1 to 3 match the lvl suffix, but 4 breaks the
    // pattern.
    case RewardChestType::Diamond:
      return "Weekly_Chest";
  }
  // Reached only by a number outside the enum, such as a cast 5, which gives "Can't find skin name
  // for 5 chest type". The cast to int is needed because a scoped enum does not convert by itself.
  throw std::invalid_argument("Can't find skin name for " +
                              std::to_string(static_cast<int>(chestType)) + " chest type");
}

}  // namespace core
