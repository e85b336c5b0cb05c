#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/event_aggregator.h"
#include "core/features/feature_utils.h"
#include "core/launchables.h"
#include "engine/task.h"
#include "rewards/active_effects/active_effect.h"

namespace rewards {

/// The timed attack buffs: loaded and saved in "activeEffects.data", cleaned as they expire,
/// added by rewards, asked for by the battle. Everything is off while the feature
/// "active-effects.feature-available" is, and the battle finds no buff during a PVP match.
class ActiveEffectsManager : public engine::Owner, public core::IPreLaunchable {
 public:
  /// `isPvpStage` answers whether the current stage is the PVP stage; `clock` is the game
  /// clock (the synchronised one when empty); `file` defaults to the save folder's
  /// "activeEffects.data".
  ActiveEffectsManager(core::EventAggregator& bus, const core::FeatureUtils& features,
                       GameClock clock, std::function<bool()> isPvpStage,
                       std::filesystem::path file = {});

  const ActiveEffectsUserData& UserData() const { return _userData; }

  /// Load, then a silent clean.
  void OnPreLaunch() override;
  /// Reads the file; a missing, empty or null one becomes an empty list, written back. A
  /// broken file throws and leaves the buffs in memory as they were.
  void Load();
  void Save();
  /// Removes the buffs whose end has passed (events when asked); saves when any was removed.
  void CleanExpiredActiveEffects(bool triggerEvent);
  /// Starts the once-a-second expiry check, unless it runs already.
  void StartCheckingForActiveEffectsExpiry();
  /// Merges with a buff of the same kind, colour and power, replaces one of another power, or
  /// appends; then saves.
  void AddNewActiveEffect(ActiveEffectPtr newActiveEffect);
  /// The buffs of one store purchase, each added as `AddNewActiveEffect` adds it, and the record
  /// that they were, in one write. A purchase recorded before adds nothing: its buffs are here.
  /// An empty transaction id records nothing.
  void AddPurchaseEffects(const std::vector<ActiveEffectPtr>& effects,
                          const std::string& transactionId);
  /// Whether the buffs of the store transaction are in the record.
  bool IsPurchaseGranted(const std::string& transactionId) const;
  /// Enough to outlast every purchase that the store can still deliver again.
  static constexpr std::size_t GrantedPurchasesKept = 100;

  /// The battle's lookup: none during a PVP match (without cleaning) or with the feature off.
  bool TryGetActiveEffect(ActiveEffectType type, level::ColorType color, ActiveEffectPtr& found);
  /// By kind, colour and exactly equal power; none with the feature off.
  bool TryGetActiveEffectWithPower(ActiveEffectType type, level::ColorType color, float power,
                                   ActiveEffectPtr& found);
  /// A copy of the list after a clean with events; empty with the feature off.
  std::vector<ActiveEffectPtr> GetActiveEffectsForUser();
  bool HasActiveEffects();

  engine::DateTime Now() const { return _clock(); }

  static constexpr double kExpiryCheckSeconds = 1.0;

 private:
  engine::Task<> CheckExpiry();
  /// Merges, replaces or appends, without saving.
  void Add(ActiveEffectPtr newActiveEffect);
  ActiveEffectPtr FindFirst(ActiveEffectType type, level::ColorType color,
                            const float* power) const;

  core::EventAggregator& _bus;
  const core::FeatureUtils& _features;
  GameClock _clock;
  std::function<bool()> _isPvpStage;
  std::filesystem::path _file;
  ActiveEffectsUserData _userData;
  engine::Task<> _expiryCheck;
};

}  // namespace rewards
