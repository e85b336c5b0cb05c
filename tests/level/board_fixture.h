#pragma once
// A bound set of board services for rule tests: fighting tables, the player's unit tiers and a
// telemetry counter.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/event_aggregator.h"
#include "engine/owner.h"
#include "level/economy/global_economy.h"
#include "level/elements/board_services.h"

namespace level::testing {

class FakeEconomy : public IEconomySource {
 public:
  std::shared_ptr<GlobalEconomy> Global = std::make_shared<GlobalEconomy>();
  /// The other records, by type name.
  std::map<std::string, std::shared_ptr<const AbstractEconomy>, std::less<>> Records;

  std::shared_ptr<const AbstractEconomy> GetEconomyRecord(std::string_view typeName) override {
    if (typeName == GlobalEconomy::kTypeName) return Global;
    if (const auto found = Records.find(typeName); found != Records.end()) return found->second;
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

/// Binds the fakes and a bus for the lifetime of the fixture.
class BoardFixture {
 public:
  BoardFixture()
      : _scope(BoardServices{
            .Bus = &Bus, .Economy = &Economy, .UserUnits = &Units, .Statistics = &Statistics}) {
    FightingData& tables = Economy.Global->_fightingData;
    tables._defaultHealth = {10, 20, 30, 40, 50};
    tables._defaultBossHealth = {100, 200, 300};
  }

  FightingData& Tables() { return Economy.Global->_fightingData; }

  /// Copies of every T sent from now on, in order.
  template <class T>
  std::shared_ptr<std::vector<T>> Record() {
    auto sent = std::make_shared<std::vector<T>>();
    Bus.Add<T>(_listener, [sent](T& event) { sent->push_back(event); });
    return sent;
  }

  /// The names of the events of the recorded classes, in the order they were sent.
  template <class... T>
  std::shared_ptr<std::vector<std::string>> RecordNames() {
    auto names = std::make_shared<std::vector<std::string>>();
    (Bus.Add<T>(_listener, [names](T& event) { names->push_back(event.EventDataType()); }), ...);
    return names;
  }

  core::EventAggregator Bus;
  FakeEconomy Economy;
  FakeUnits Units;
  CountingStatistics Statistics;

 private:
  engine::Owner _listener;
  BoardServicesScope _scope;
};

}  // namespace level::testing
