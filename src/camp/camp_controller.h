#pragma once

#include <limits>
#include <string>

#include "core/event_data.h"
#include "engine/owner.h"
#include "engine/task.h"
#include "level/boosters/booster_type.h"
#include "level/elements/color_type.h"

namespace core {
class EventAggregator;
class PopupManager;
}  // namespace core
namespace level {
class IEconomySource;
}
namespace player_data {
class UserModel;
}
namespace wallet {
class CurrenciesController;
}

namespace camp {

/// A unit colour gained a tier in the camp.
class UpgradeUnitEvent : public core::EventData {
 public:
  level::ColorType ColorType = level::ColorType::None;
};

/// What the next tier of a unit colour or a booster costs and gives.
struct CampCalculatedUpgradeData {
  float CurrentDamage = 0;
  float DamageDiff = 0;
  int Tier = 0;
  std::string Name;
  std::string History;
  std::string Caption;
  std::string AttackType;
  std::string TypeDescription;
  bool IsRanger = false;
  bool IsMaximal = false;
  level::ColorType ColorType = level::ColorType::None;
  level::BoosterType BoosterType = level::BoosterType::LeaderCross;
  int UpgradeMoney = 0;
  int UpgradeStars = 0;
};

/// The cost of what cannot be bought (a tier past the last).
inline constexpr int kUnaffordable = std::numeric_limits<int>::max();

/// Prepares and performs upgrades in the camp: the wallet pays coins and stars, the tier in the
/// player record goes up by one and is saved, the bus and telemetry hear of it. Local only; the
/// camp screen decides when an upgrade may start.
class CampController : public engine::Owner {
 public:
  CampController(player_data::UserModel& user, core::PopupManager& popups,
                 core::EventAggregator& bus, wallet::CurrenciesController& wallet,
                 level::IEconomySource& economy);

  /// Shows the cards of the unlocked colours and records the camp's opening.
  void Init();

  CampCalculatedUpgradeData PrepareUpgradeData(level::ColorType color) const;
  CampCalculatedUpgradeData PrepareUpgradeData(level::BoosterType booster) const;
  engine::Task<> HandleUpgradeEvent(level::ColorType color);
  engine::Task<> HandleUpgradeEvent(level::BoosterType booster);
  engine::Task<> DoUpgrade(CampCalculatedUpgradeData data);
  engine::Task<> DoUpgradeBooster(CampCalculatedUpgradeData data);

  /// Some colour's next tier, or some booster's whose level is passed, is within the balances
  /// (the map HUD's camp badge).
  bool AnyUnitUpgradeAffordable() const;
  bool AnyBoosterUpgradeAffordable() const;
  /// The colour's damage at a tier.
  int UnitDamage(level::ColorType color, int tier) const;
  int MaxUnitTier() const;

 private:
  engine::Task<> Pay(CampCalculatedUpgradeData data);

  player_data::UserModel& _user;
  core::PopupManager& _popups;
  core::EventAggregator& _bus;
  wallet::CurrenciesController& _wallet;
  level::IEconomySource& _economy;
};

}  // namespace camp
