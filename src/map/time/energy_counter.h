#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/dates.h"
#include "engine/owner.h"
#include "engine/signal.h"
#include "engine/task.h"
#include "player_data/timer.h"

namespace level {
class IEconomySource;
}
namespace player_data {
class UserModel;
}
namespace wallet {
class CurrenciesController;
}

namespace map {

/// The reminder that energy is full again (the local notifications).
class IFullEnergyReminder {
 public:
  virtual ~IFullEnergyReminder() = default;
  virtual void SetFullEnergyNotification(std::int64_t delayMs) = 0;
  virtual void RemoveFullEnergyNotification() = 0;
};

enum class EnergyItemType : int32_t { Shop = 0, Map = 1 };

/// A counter of energy on a screen.
class IEnergyItem {
 public:
  virtual ~IEnergyItem() = default;
  virtual void SetUnlimitedView(bool isUnlimited) = 0;
  virtual void UpdateEnergyCounter(int energy, int maxEnergy, bool isAnimated) = 0;
  virtual void ShowTimer(bool isEnable) = 0;
  /// No text changes nothing.
  virtual void UpdateEnergyTimer(const std::optional<std::string>& energyTimeLeft) = 0;
  virtual EnergyItemType Type() const = 0;
};

/// Regenerates energy on the game clock, one per fill interval, up to a cap that grows with the
/// chapters opened; shows it in every registered counter, refills it when a new chapter opens and
/// keeps the full-energy reminder in step. The balance itself lives in the wallet. One per
/// container; every map set-up calls Init.
///
/// Regeneration runs while the player record's LastEventTime holds a time and is idle while it
/// holds the zero date: a spend below the cap starts it, a whole interval passed at the cap ends
/// it.
class EnergyCounter : public engine::Owner {
 public:
  EnergyCounter(player_data::UserModel& userModel, IFullEnergyReminder& notificationManager,
                wallet::CurrenciesController& currenciesController, level::IEconomySource& economy);

  /// Raised with the current energy after every energy change the counter sees.
  engine::Signal<int> OnEnergyUpdated;

  /// Reads the cap and interval, rebuilds the timer from LastEventTime, restarts the update
  /// routine and the reminder. Throws when the energy economy has no caps.
  void Init();
  /// Follow the wallet's energy changes (the map HUD, while it exists).
  void Subscribe();
  void Unsubscribe();
  void UpdateEnergyCounterView(bool isAnimated);
  /// Countdowns show only where they may and while energy is below the cap.
  void UpdateTimerVisibility(bool mayBeVisible);
  void AddEnergyItem(IEnergyItem& view);
  void RemoveEnergyItem(IEnergyItem& view);
  /// Raises energy to the new chapter's cap; never lowers it.
  engine::Task<> NewChapterRefill();

  int MaxEnergy = 0;
  int CurrentEnergy() const;
  /// The update routine is running.
  bool IsRegenerating() const { return _task.IsValid() && !_task.IsDone(); }

 private:
  engine::Task<> UpdateRoutine(int generation);
  void SetNotification();
  std::optional<std::string> TimeLeftText() const;
  int ReadMaxEnergy() const;

  player_data::UserModel& _userModel;
  IFullEnergyReminder& _notificationManager;
  wallet::CurrenciesController& _currenciesController;
  level::IEconomySource& _economy;
  engine::TimeSpan _energyAddRate = engine::TimeSpan::FromMinutes(10);
  std::vector<IEnergyItem*> _energyHolders;
  std::optional<player_data::Timer> _timerDefault;
  engine::Task<> _task;
  /// Each Init starts a routine of a new generation; an older one ends at its next step.
  int _generation = 0;
  bool _isTimerAvailable = false;
  bool _subscribed = false;
};

}  // namespace map
