#pragma once
// A bound set of board services for rule tests: fighting tables, the player's unit tiers and a
// telemetry counter.

#include <map>
#include <memory>

#include "level/economy/global_economy.h"
#include "level/elements/board_services.h"

namespace level::testing {

class FakeEconomy : public IEconomySource {
 public:
  std::shared_ptr<GlobalEconomy> Global = std::make_shared<GlobalEconomy>();

  std::shared_ptr<const AbstractEconomy> GetEconomyRecord(std::string_view typeName) override {
    if (typeName == GlobalEconomy::kTypeName) return Global;
    return nullptr;
  }
};

class FakeUnits : public IUserUnitsDataProvider, public IReadOnlyUserUnitsData {
 public:
  std::map<ColorType, int> Tiers;

  const IReadOnlyUserUnitsData& GetUserUnitsData() override { return *this; }
  int GetUnitTier(ColorType color) const override {
    const auto found = Tiers.find(color);
    return found == Tiers.end() ? 1 : found->second;
  }
};

class CountingStatistics : public IActionPhaseStatistics {
 public:
  int Damage = 0;
  int Hits = 0;
  void AddDamage(int damage) override { Damage += damage; }
  void AddHit() override { ++Hits; }
};

/// Binds the fakes for the lifetime of the fixture.
class BoardFixture {
 public:
  BoardFixture()
      : _scope(BoardServices{.Economy = &Economy, .UserUnits = &Units, .Statistics = &Statistics}) {
    FightingData& tables = Economy.Global->_fightingData;
    tables._defaultHealth = {10, 20, 30, 40, 50};
    tables._defaultBossHealth = {100, 200, 300};
  }

  FightingData& Tables() { return Economy.Global->_fightingData; }

  FakeEconomy Economy;
  FakeUnits Units;
  CountingStatistics Statistics;

 private:
  BoardServicesScope _scope;
};

}  // namespace level::testing
