#include "map/time/energy_counter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "level/economy/economy_source.h"
#include "level/economy/global_economy.h"
#include "player_data/save/user_model.h"
#include "player_data/time_utils.h"
#include "wallet/currencies_controller.h"

namespace map {
namespace {

using level::RewardDataEntityTypes;
using Feature = wallet::CurrenciesController::FeatureType;

constexpr double kStepSeconds = 0.5;
/// The timer never counts more than this many intervals at once.
constexpr int kMaxIntervals = 100;

}  // namespace

EnergyCounter::EnergyCounter(player_data::UserModel& userModel,
                             IFullEnergyReminder& notificationManager,
                             wallet::CurrenciesController& currenciesController,
                             level::IEconomySource& economy)
    : _userModel(userModel),
      _notificationManager(notificationManager),
      _currenciesController(currenciesController),
      _economy(economy) {}

int EnergyCounter::CurrentEnergy() const {
  return static_cast<int>(_currenciesController.GetCurrency(RewardDataEntityTypes::Energy));
}

int EnergyCounter::ReadMaxEnergy() const {
  const auto energy = _economy.GetEconomy<level::EnergyEconomy>();
  if (!energy) throw std::invalid_argument("MaxPlayerEnergy has no values in EnergyEconomy");
  return energy->GetMaxPlayerEnergy(_userModel.GetLastOpennedChapter());
}

void EnergyCounter::Init() {
  MaxEnergy = ReadMaxEnergy();
  if (const auto energy = _economy.GetEconomy<level::EnergyEconomy>()) {
    _energyAddRate =
        engine::TimeSpan::FromSeconds(static_cast<double>(energy->GetEnergyFillingRate().count()));
  }
  // An interval of nothing or less from the economy file is a broken file, not a rule: taken as
  // it stands, every tick would count endless intervals and fill the energy at once.
  if (_energyAddRate.Ticks <= 0) _energyAddRate = engine::TimeSpan::FromMinutes(10);

  engine::DateTime last = _userModel.GetLastEventTime();
  const engine::TimeSpan ahead = last - player_data::TimeUtils::CurrentTime();
  // A last event in the future is pushed as far again, not clamped to now (kept as it was).
  if (last != player_data::Timer::zeroDate && ahead > engine::TimeSpan{}) last = last + ahead;
  _timerDefault.emplace(_energyAddRate, last, kMaxIntervals);

  _task = UpdateRoutine(++_generation);
  SetNotification();
}

engine::Task<> EnergyCounter::UpdateRoutine(int generation) {
  while (generation == _generation) {
    const std::int64_t intervals = _timerDefault->TimeExceeded(true);
    if (intervals >= 1) {
      if (CurrentEnergy() >= MaxEnergy) {
        // At or above the cap: regeneration goes idle; energy above the cap stays.
        _userModel.SetLastEventTime(player_data::Timer::zeroDate);
        for (IEnergyItem* view : std::vector(_energyHolders))
          view->UpdateEnergyTimer(TimeLeftText());
        co_return;
      }
      // The part of an interval beyond the whole ones is dropped: the next energy comes one full
      // interval after this grant.
      const engine::DateTime now = player_data::TimeUtils::CurrentTime();
      _timerDefault->LastEvent = now;
      _userModel.SetLastEventTime(now);
      const std::int64_t granted =
          std::min<std::int64_t>(CurrentEnergy() + intervals, static_cast<std::int64_t>(MaxEnergy));
      co_await _currenciesController.SetCurrency(Feature::Default, RewardDataEntityTypes::Energy,
                                                 static_cast<int>(granted), true);
      if (generation != _generation) co_return;
    }
    for (IEnergyItem* view : std::vector(_energyHolders)) view->UpdateEnergyTimer(TimeLeftText());
    co_await engine::Delay(kStepSeconds, engine::TimeKind::Unscaled);
  }
}

std::optional<std::string> EnergyCounter::TimeLeftText() const {
  if (!_timerDefault) return std::nullopt;
  return _timerDefault->TimeLeftString();
}

void EnergyCounter::SetNotification() {
  if (CurrentEnergy() >= MaxEnergy) {
    _notificationManager.RemoveFullEnergyNotification();
    return;
  }
  // The part of the current interval already passed is not subtracted.
  const double delay = _energyAddRate.TotalMilliseconds() * (MaxEnergy - CurrentEnergy());
  const double clamped = std::clamp(delay, 0.0, double(std::numeric_limits<std::int32_t>::max()));
  _notificationManager.SetFullEnergyNotification(static_cast<std::int32_t>(clamped));
}

void EnergyCounter::Subscribe() {
  if (_subscribed) return;
  _subscribed = true;
  _currenciesController.OnEnergyUpdated.Add(*this, &EnergyCounter::UpdateEnergyCounterView);
}

void EnergyCounter::Unsubscribe() {
  if (!_subscribed) return;
  _subscribed = false;
  _currenciesController.OnEnergyUpdated.Remove(*this, &EnergyCounter::UpdateEnergyCounterView);
}

void EnergyCounter::UpdateEnergyCounterView(bool isAnimated) {
  if (CurrentEnergy() < MaxEnergy &&
      _userModel.GetLastEventTime() == player_data::Timer::zeroDate) {
    _userModel.SetLastEventTime(player_data::TimeUtils::CurrentTime());
  }
  UpdateTimerVisibility(_isTimerAvailable);
  SetNotification();
  OnEnergyUpdated.Invoke(CurrentEnergy());
  for (IEnergyItem* view : std::vector(_energyHolders)) {
    view->UpdateEnergyCounter(CurrentEnergy(), MaxEnergy, isAnimated);
  }
}

void EnergyCounter::UpdateTimerVisibility(bool mayBeVisible) {
  _isTimerAvailable = mayBeVisible && CurrentEnergy() < MaxEnergy;
  for (IEnergyItem* view : std::vector(_energyHolders)) view->ShowTimer(_isTimerAvailable);
}

void EnergyCounter::AddEnergyItem(IEnergyItem& view) {
  _energyHolders.push_back(&view);
  view.UpdateEnergyCounter(CurrentEnergy(), MaxEnergy, false);
  view.UpdateEnergyTimer(TimeLeftText());
  view.SetUnlimitedView(false);
  view.ShowTimer(_isTimerAvailable && CurrentEnergy() < MaxEnergy);
}

void EnergyCounter::RemoveEnergyItem(IEnergyItem& view) { std::erase(_energyHolders, &view); }

engine::Task<> EnergyCounter::NewChapterRefill() {
  const int current = CurrentEnergy();
  MaxEnergy = ReadMaxEnergy();
  co_await _currenciesController.SetCurrency(Feature::Default, RewardDataEntityTypes::Energy,
                                             std::max(current, MaxEnergy), true);
}

}  // namespace map
