#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "level/missions/missions_data.h"
#include "level/model/targets_data.h"

namespace level {

class ILevelModel;

/// A live goal: counts its progress from the board and the bus, reports what is left as a short
/// text, and marks what it counts as mission targets.
class IMission {
 public:
  virtual ~IMission() = default;

  /// Called with the new text whenever `Collected` is set, and by some kinds after a recount.
  std::function<void(const std::string&)> OnCollectedChanged;
  /// Called when `Collected` is set and the goal is then completed.
  std::function<void()> OnCompleted;

  virtual int32_t Count() const = 0;
  virtual int32_t Collected() const = 0;
  virtual std::string MissionText() const = 0;
  /// Some kinds recount the board or move the window here.
  virtual bool IsCompleted() = 0;
  virtual const SimpleMissionsData& Data() const = 0;
  /// Clears both callbacks and ends the goal's subscriptions.
  virtual void DeInitialize() = 0;
  virtual void Initialize() = 0;
  virtual bool IsMissionTarget(const TargetsData& target) = 0;
  /// "<kind>_CountLeft" and "<kind>_TotalHealthRemaining" (or "_TotalHitsRemaining").
  virtual std::map<std::string, int32_t> GetProgressParameters() = 0;
};

using MissionPtr = std::shared_ptr<IMission>;

/// The common part of every goal kind.
class AbstractMission : public IMission {
 public:
  int32_t Count() const override { return _count; }
  virtual void SetCount(int32_t count) { _count = count; }
  int32_t Collected() const override { return _collected; }
  /// Stores, tells OnCollectedChanged, then asks IsCompleted (always, for its side effects) and
  /// tells OnCompleted when it holds.
  void SetCollected(int32_t value);
  /// Count minus collected; 0 or negative once more was collected than counted.
  std::string MissionText() const override;
  bool IsCompleted() override { return _isCompleted; }
  const SimpleMissionsData& Data() const override { return *_data; }
  void DeInitialize() override;
  std::map<std::string, int32_t> GetProgressParameters() override;

  int32_t TotalCountRemaining = 0;
  int32_t TotalHealthRemaining = 0;

 protected:
  explicit AbstractMission(std::shared_ptr<SimpleMissionsData> data) : _data(std::move(data)) {}

  virtual bool IsMissionBasedOnHealth() const { return true; }
  /// Each kind fills the two totals, scanning the whole grid.
  virtual void FillProgress() = 0;
  /// Ends the subscriptions a kind made in Initialize.
  virtual void Unsubscribe() {}

  int32_t _count = 0;
  int32_t _collected = 0;

 private:
  std::shared_ptr<SimpleMissionsData> _data;
  bool _isCompleted = false;
};

/// Makes the live goal of a record, uninitialised.
class MissionsFactory {
 public:
  /// Throws std::invalid_argument "Unknown mission type {kind}" for a kind without a goal class.
  static MissionPtr CreateMission(ILevelModel& model, std::shared_ptr<IMissionsData> data);
};

}  // namespace level
