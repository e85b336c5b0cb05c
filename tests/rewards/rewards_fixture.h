/*
 * Builds the objects a reward test needs in memory: fakes for the economy and the piggy, a
 * temporary folder, and a fixture that wires the real buffs, wallet and resolver to them. The
 * fixture's members are built from top to bottom out of the ones above them, and its constructor
 * body then fills in the segments and the economy.
 */
#pragma once

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

#include "core/event_aggregator.h"
#include "core/features/feature_utils.h"
#include "engine/scheduler.h"
#include "level/economy/global_economy.h"
#include "rewards/active_effects/active_effects_manager.h"
#include "rewards/reward_entity_resolver.h"
#include "wallet/currencies_controller.h"
#include "wallet/segments_controller.h"
#include "wallet/wallet_fixture.h"

namespace rewards::testing {

/// Economy records set by hand, by type name.
class FakeEconomy : public level::IEconomySource {
 public:
  std::shared_ptr<const level::AbstractEconomy> GetEconomyRecord(std::string_view name) override {
    // The map has no lookup by string_view, so the name is copied into a string; an unknown name
    // gives null.
    auto found = records.find(std::string(name));
    return found == records.end() ? nullptr : found->second;
  }
  std::map<std::string, std::shared_ptr<const level::AbstractEconomy>> records;
};

class FakePiggy : public IPiggyTiers {
 public:
  void AddTier(int count) override { tiers += count; }
  int tiers = 0;
};

/// A fresh temporary folder, removed with the object.
struct TempFolder {
  TempFolder() {
    // The counter is shared by all folders of the process and the process id tells parallel runs
    // apart, so two live fixtures never share a path.
    static std::atomic<int> counter = 0;
    path = std::filesystem::temp_directory_path() /
           ("tarnwick-rewards-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path);
  }
  ~TempFolder() {
    // The overload with an error code does not throw, and an exception leaving a destructor would
    // end the test run.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path;
};

/// The wallet, the buffs and the resolver over a player in memory, on a clock set by hand,
/// with the buffs switched on.
struct RewardsFixture {
  RewardsFixture() {
    // The buffs and the resolver are already constructed here, before the feature is on and the
    // record exists.
    segments.active.insert(std::string(wallet::GameFeatures::ActiveEffects));
    auto global = std::make_shared<level::GlobalEconomy>();
    global->_activeEffectConfigData = {{level::ActiveEffectType::BoostedAttack, 1.5f},
                                       {level::ActiveEffectType::SplashAttack, 2.0f}};
    economy.records["GlobalEconomy"] = global;
  }

  engine::Scheduler scheduler;
  TempFolder folder;
  core::EventAggregator bus;
  wallet::testing::FakeSegments segments;
  core::FeatureUtils features{segments};
  engine::DateTime now = engine::DateTime::FromParts(2026, 12, 28, 12, 0, 0);
  bool inPvp = false;
  // The lambdas read the fields at each call, so assigning now or inPvp takes effect at once. They
  // capture this, so the fixture must stay where it was built. The folder is declared earlier
  // because its path is needed here.
  ActiveEffectsManager buffs{bus, features, [this] { return now; }, [this] { return inPvp; },
                             folder.path / "activeEffects.data"};
  wallet::testing::FakeUserModel user;
  wallet::CurrenciesLocalDataSource local{user};
  wallet::CurrenciesKIVDataSource server;
  wallet::CurrenciesController wallet{segments, local, server};
  FakePiggy piggy;
  FakeEconomy economy;
  RewardEntityResolver resolver{wallet, piggy, buffs, economy};
};

/// A buff reward of `minutes` for `color`'s units.
inline std::shared_ptr<level::ActiveEffectRewardEntity> Buff(level::ActiveEffectType type,
                                                             level::ColorType color, float power,
                                                             int minutes) {
  auto buff = std::make_shared<level::ActiveEffectRewardEntity>(minutes, 0);
  buff->_activeEffectType = type;
  buff->_unitColor = color;
  buff->_effectPower = power;
  return buff;
}

}  // namespace rewards::testing
