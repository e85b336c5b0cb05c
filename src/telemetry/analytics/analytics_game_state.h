#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "level/economy/reward_entities.h"
#include "level/elements/color_type.h"

namespace level {
class LevelModel;
}

namespace telemetry {

/// The experience and tier of the units of one colour.
struct UnitUpgradeInfo {
  float Exp = 0;
  int Level = 0;
};

/// The piggy bank's base parameters: "PiggyUnlocked", "PiggyTier", "PiggyID", "PiggyCoins" (-1
/// without a piggy bank) and "PiggyFull".
struct PiggyAnalytics {
  bool Unlocked = false;
  std::optional<int> Tier;
  std::optional<std::string> Id;
  int Coins = -1;
  bool Full = false;
};

/// One timed attack buff of the player.
struct ActiveEffectInfo {
  level::ActiveEffectType Type = level::ActiveEffectType::BoostedAttack;
  level::ColorType Color = level::ColorType::None;
  /// The buff reward's count (minutes).
  int Duration = 0;
};

/// What telemetry reads of the player, the wallet, the A/B group, the piggy bank, the attack buffs,
/// the current stage, the synchronised clock and the feature switches. The features that own these
/// live above telemetry and implement it; the composition binds one.
class IAnalyticsGameState {
 public:
  virtual ~IAnalyticsGameState() = default;

  // The player record.
  /// The last passed (highest unlocked) level id.
  virtual int LastLevelNumber() const = 0;
  virtual int ActiveDay() const = 0;
  virtual UnitUpgradeInfo UnitUpgrade(level::ColorType color) const = 0;
  virtual int TotalActivePlayTime() const = 0;
  virtual int TotalPlayTime() const = 0;
  /// Seconds of focused play in this run.
  virtual int ActiveSessionPlaytime() const = 0;
  virtual std::string UserId() const = 0;
  /// The client build signature kept by the player record.
  virtual std::string ClientVersion() const = 0;
  virtual int Medals() const = 0;
  virtual int MedalBucketCurrent() const = 0;
  virtual int CurrentOpenedChapter() const = 0;
  /// The platform's advertising id, empty when it has none.
  virtual std::string AdvertisingId() const = 0;

  // The wallet.
  virtual float Energy() const = 0;
  virtual float Coins() const = 0;
  virtual float Stars() const = 0;

  /// "A" or "B".
  virtual std::string ABGroup() const = 0;
  virtual PiggyAnalytics PiggyBaseAnalytics() const = 0;
  /// The player's attack buffs; empty when the feature is off.
  virtual std::vector<ActiveEffectInfo> ActiveEffects() const = 0;

  /// The current stage's trigger text: "loading", "on map", "in game" or "setup".
  virtual std::string TriggerBy() const = 0;
  /// The level model that the level stage holds (the last level started in this run), or null.
  virtual level::LevelModel* CurrentLevelModel() const = 0;
  /// The synchronised clock's now, in whole seconds since 1970-01-01 UTC.
  virtual std::int64_t ServerNowSeconds() const = 0;
  /// The segment switch "event-stream-client-logs.feature-available".
  virtual bool IsClientLogsEnabled() const = 0;
};

}  // namespace telemetry
