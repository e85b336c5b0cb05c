/*
 * Serves the camp, where cats and boosters are upgraded for coins and stars. An upgrade first
 * becomes a data record with its price, then the price is paid, then the user model raises the
 * tier, and last the result is reported. Balances, tiers and prices are read afresh on each call,
 * so nothing here can go stale between calls. The upgrade path does not compare price and balance
 * itself, so whether the player can afford it has to be settled before HandleUpgradeEvent is
 * called.
 */
#include "camp/camp_controller.h"

#include "battle/rules/unit_utils.h"
#include "camp/camp_screen.h"
#include "core/event_aggregator.h"
#include "core/popups/popup_manager.h"
#include "engine/enum_names.h"
#include "engine/localization.h"
#include "level/boosters/booster_economy.h"
#include "level/economy/economy_source.h"
#include "level/economy/global_economy.h"
#include "level/economy/meta_economies.h"
#include "player_data/save/user_model.h"
#include "player_data/save/user_record.h"
#include "telemetry/analytics/analytics_manager.h"
#include "telemetry/analytics/analytics_utils.h"
#include "wallet/currencies_controller.h"

namespace camp {
namespace {

using level::RewardDataEntityTypes;

// The colour's number is part of the text key: "charactercardName" with colour 2 looks up
// "charactercardName2". Renumbering ColorType would therefore break the texts.
std::string Text(std::string_view key, level::ColorType color) {
  return engine::Localization::Current().Get(std::string(key) +
                                             std::to_string(static_cast<int>(color)));
}

// Gives the first row of that type, or null if there is no economy or no such row. The pointer is
// borrowed from the economy's data; callers use it at once and do not keep it.
const level::BoosterUpgradeData* BoosterRow(const level::IEconomySource& economy,
                                            level::BoosterType booster) {
  const auto upgrades =
      const_cast<level::IEconomySource&>(economy).GetEconomy<level::BoosterUpgradeEconomy>();
  if (!upgrades) return nullptr;
  for (const auto& row : upgrades->GetData()) {
    if (row.Type == booster) return &row;
  }
  return nullptr;
}

}  // namespace

CampController::CampController(player_data::UserModel& user, core::PopupManager& popups,
                               core::EventAggregator& bus, wallet::CurrenciesController& wallet,
                               level::IEconomySource& economy)
    : _user(user), _popups(popups), _bus(bus), _wallet(wallet), _economy(economy) {}

void CampController::Init() {
  if (auto* screen = _popups.GetPopupByType<CampScreen>(core::PopupType::CampScreen)) {
    // A cat's card shows once the level that brings the cat into the squad has been passed.
    const int lastPassed = _user.GetLastLevelPassedId();
    // Cards are numbered from 1, matching the ColorType values they are cast to.
    for (int color = 1; color <= screen->CharacterCardsCount(); ++color) {
      const auto type = static_cast<level::ColorType>(color);
      screen->SetUnitActive(type, battle::ElementUtil::IsUnlocked(type, lastPassed));
    }
  }
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) analytics->AddOpenCampEvent();
}

// Without the economy the limit is 0, so PrepareUpgradeData treats a unit of tier 0 or higher as
// maximal and never touches the missing table.
int CampController::MaxUnitTier() const {
  const auto upgrades = _economy.GetEconomy<level::UnitUpgradeEconomy>();
  return upgrades ? upgrades->MaxTier() : 0;
}

int CampController::UnitDamage(level::ColorType color, int tier) const {
  const auto global = _economy.GetEconomy<level::GlobalEconomy>();
  return global ? global->FightingData().GetUnitDamage(color, tier) : 0;
}

bool CampController::AnyUnitUpgradeAffordable() const {
  const int coins = static_cast<int>(_wallet.GetCurrency(RewardDataEntityTypes::Coin));
  const int stars = static_cast<int>(_wallet.GetCurrency(RewardDataEntityTypes::Star));
  const int lastPassed = _user.GetLastLevelPassedId();
  for (level::ColorType color : level::kUnitColors) {
    // A cat that the camp does not show yet lights no badge.
    if (!battle::ElementUtil::IsUnlocked(color, lastPassed)) continue;
    const auto data = PrepareUpgradeData(color);
    // Coins and stars must both suffice: 500 coins and 2 stars do not buy an upgrade at 400 coins
    // and 3 stars. IsMaximal is tested because a maximal unit's price is never filled in.
    if (!data.IsMaximal && coins >= data.UpgradeMoney && stars >= data.UpgradeStars) return true;
  }
  return false;
}

bool CampController::AnyBoosterUpgradeAffordable() const {
  const int coins = static_cast<int>(_wallet.GetCurrency(RewardDataEntityTypes::Coin));
  const int stars = static_cast<int>(_wallet.GetCurrency(RewardDataEntityTypes::Star));
  const auto& tiers = _user.GetBoosterUpgradeData();
  for (level::BoosterType booster : player_data::UserBoosterUpgradeData::kUpgradables) {
    // Boosters are judged by the player's own tier data, which also takes the last passed level.
    // Note the order: stars come before coins.
    if (tiers.IsUpgradeAvailableForBooster(booster, stars, coins, _user.GetLastLevelPassedId())) {
      return true;
    }
  }
  return false;
}

CampCalculatedUpgradeData CampController::PrepareUpgradeData(level::ColorType color) const {
  CampCalculatedUpgradeData data;
  const int tier = _user.GetUserUnitsData().GetUnitTier(color);
  const int max = MaxUnitTier();
  data.CurrentDamage = static_cast<float>(UnitDamage(color, tier));
  // The price and the gain belong to the next tier. At tier 3 of 10 the cost comes from row 4, and
  // DamageDiff is the damage at tier 4 less that at tier 3.
  if (tier < max) {
    const auto& next = _economy.GetEconomy<level::UnitUpgradeEconomy>()->GetData(color, tier + 1);
    data.Tier = tier;
    data.DamageDiff = static_cast<float>(UnitDamage(color, tier + 1) - UnitDamage(color, tier));
    data.UpgradeMoney = next.MoneyToUpgrade();
    data.UpgradeStars = next.StarsToUpgrade();
    data.IsMaximal = false;
  } else {
    // A saved tier above the table is shown as the highest one, and the price and DamageDiff keep
    // their defaults.
    data.Tier = max;
    data.IsMaximal = true;
  }
  data.IsRanger = level::IsRangedColor(color);
  data.ColorType = color;
  data.Name = Text("charactercardName", color);
  data.History = Text("charactercardHistory", color);
  data.Caption = Text("charactercardTitle", color);
  auto& loc = engine::Localization::Current();
  data.AttackType = loc.Get(data.IsRanger ? "characterTypeRange" : "characterTypeMelee");
  data.TypeDescription =
      loc.Get(data.IsRanger ? "charactercardRangeDescription" : "charactercardMeleeDescription");
  return data;
}

CampCalculatedUpgradeData CampController::PrepareUpgradeData(level::BoosterType booster) const {
  CampCalculatedUpgradeData data;
  data.BoosterType = booster;
  // Tiers are indexed directly, so a booster at tier 1 takes its price from Tiers[2]. Past the
  // last tier, or without a row, both prices keep their defaults.
  const int nextTier = _user.GetBoosterUpgradeData().GetBoosterTier(booster) + 1;
  if (const auto* row = BoosterRow(_economy, booster);
      row && nextTier >= 0 && static_cast<std::size_t>(nextTier) < row->Tiers.size()) {
    data.UpgradeMoney = row->Tiers[static_cast<std::size_t>(nextTier)].CoinCost;
    data.UpgradeStars = row->Tiers[static_cast<std::size_t>(nextTier)].StarCost;
  }
  return data;
}

// Takes the record by value, so that it outlives the caller's argument while the wallet is
// awaited. SetCurrency is given the new balance, not the change: 900 coins less 250 are written as
// 650.
engine::Task<> CampController::Pay(CampCalculatedUpgradeData data) {
  using Feature = wallet::CurrenciesController::FeatureType;
  const int coins = static_cast<int>(_wallet.GetCurrency(RewardDataEntityTypes::Coin));
  co_await _wallet.SetCurrency(Feature::Default, RewardDataEntityTypes::Coin,
                               coins - data.UpgradeMoney, true);
  // Read only after the coins are written, so that a change of stars during that wait is not
  // overwritten with an old balance.
  const int stars = static_cast<int>(_wallet.GetCurrency(RewardDataEntityTypes::Star));
  co_await _wallet.SetCurrency(Feature::Default, RewardDataEntityTypes::Star,
                               stars - data.UpgradeStars, true);
}

engine::Task<> CampController::HandleUpgradeEvent(level::ColorType color) {
  co_await DoUpgrade(PrepareUpgradeData(color));
}

engine::Task<> CampController::HandleUpgradeEvent(level::BoosterType booster) {
  co_await DoUpgradeBooster(PrepareUpgradeData(booster));
}

engine::Task<> CampController::DoUpgrade(CampCalculatedUpgradeData data) {
  // Awaited first, so a payment that throws leaves the unit at its old tier and nothing is
  // reported.
  co_await Pay(data);
  _user.UpgradeUnit(data.ColorType);
  UpgradeUnitEvent event;
  event.ColorType = data.ColorType;
  // Sent after the model has changed, so that listeners who read the tier see the new one.
  _bus.SendEvent(event);
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    // The balances are those left after payment, while the price comes from the record; working it
    // out again here would give the cost of the following tier.
    analytics->AddUpgradeUnitEvent(
        telemetry::AnalyticsExtensions::GetColorName(data.ColorType),
        static_cast<int>(_wallet.GetCurrency(RewardDataEntityTypes::Coin)),
        static_cast<int>(_wallet.GetCurrency(RewardDataEntityTypes::Star)), data.UpgradeMoney,
        data.UpgradeStars);
  }
}

engine::Task<> CampController::DoUpgradeBooster(CampCalculatedUpgradeData data) {
  co_await Pay(data);
  _user.UpgradeBooster(data.BoosterType);
  // Read after the upgrade, so this is the new tier. The row is looked up after the payment too,
  // so no borrowed pointer is held across the wait.
  const int tier = _user.GetBoosterUpgradeData().GetBoosterTier(data.BoosterType);
  auto* analytics = telemetry::AnalyticsManager::Instance();
  const auto* row = BoosterRow(_economy, data.BoosterType);
  // Tier 1 is the lowest that has a tier before it. Going from 2 to 3 reports the power of
  // Tiers[2] and Tiers[3], with the unlock level of Tiers[2]; outside the table the upgrade stands
  // but is not reported.
  if (analytics && row && tier >= 1 && static_cast<std::size_t>(tier) < row->Tiers.size()) {
    const auto& before = row->Tiers[static_cast<std::size_t>(tier - 1)];
    const auto& after = row->Tiers[static_cast<std::size_t>(tier)];
    analytics->AddUpgradeBoosterEvent(
        std::string(engine::EnumName(data.BoosterType)),
        static_cast<int>(_wallet.GetCurrency(RewardDataEntityTypes::Coin)),
        static_cast<int>(_wallet.GetCurrency(RewardDataEntityTypes::Star)), data.UpgradeMoney,
        data.UpgradeStars, tier - 1, before.Power, tier, after.Power, before.UnlockLevel);
  }
}

}  // namespace camp
