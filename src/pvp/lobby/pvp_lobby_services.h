#pragma once

#include <functional>

namespace bonuses {
class InAppsController;
class InAppsPresenter;
}  // namespace bonuses
namespace core {
class EventAggregator;
class PopupManager;
}  // namespace core
namespace level {
class BoostersSpriteResolver;
class UnitSpriteResolver;
}  // namespace level
namespace player_data {
class TimeTicker;
class UserModel;
}  // namespace player_data
namespace store {
class PersonalOffersController;
class PersonalOffersPresenter;
}  // namespace store
namespace wallet {
class EconomyServiceController;
class InventoryServiceController;
}  // namespace wallet

namespace pvp {

class PVPBoostersShopManager;
class PVPFtueManager;

/// What the lobby screens read and call. The optional services may be null: their part of a
/// screen then shows nothing (no messages, no offers, no medals).
struct PVPLobbyServices {
  core::PopupManager& Popups;
  core::EventAggregator& Bus;
  player_data::UserModel& User;
  wallet::InventoryServiceController& Inventory;
  PVPBoostersShopManager& Shop;
  PVPFtueManager& Ftue;
  wallet::EconomyServiceController* Balances = nullptr;
  player_data::TimeTicker* Ticker = nullptr;
  const level::UnitSpriteResolver* Units = nullptr;
  /// The boosters' pictures by level; absent: the picture of the player's own booster tier.
  const level::BoostersSpriteResolver* Boosters = nullptr;
  bonuses::InAppsController* InApps = nullptr;
  bonuses::InAppsPresenter* InAppsPresenter = nullptr;
  store::PersonalOffersController* Offers = nullptr;
  store::PersonalOffersPresenter* OffersPresenter = nullptr;
  /// Forgets the map's cached level data before a match is set up.
  std::function<void()> ClearLevelTempData;
  /// Whether the PVP feature can play now (the messaging connection stands); absent: healthy.
  std::function<bool()> IsHealthy;
};

}  // namespace pvp
