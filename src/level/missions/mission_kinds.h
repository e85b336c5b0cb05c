#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/owner.h"
#include "engine/signal.h"
#include "level/missions/mission.h"
#include "level/tiles/effect_resolver.h"

namespace level {

class IGeneralMap;
class Tile;

/// The common part of the goal kinds: the level they look at, and the bus subscriptions they end
/// when they are deinitialised or dropped.
class BoardMission : public AbstractMission, public engine::Owner {
 public:
  ~BoardMission() override;
  void DeInitialize() override;

 protected:
  BoardMission(ILevelModel& model, std::shared_ptr<SimpleMissionsData> data)
      : AbstractMission(std::move(data)), _model(model) {}

  /// Counts one for every event of type T that `accept` lets through, until deinitialised.
  template <class T, class Accept>
  void CountEvents(Accept accept);
  void Unsubscribe() override;

  /// Every tile of the scope, row by row from row 0, column by column within a row.
  std::vector<Tile*> ScopeTiles(bool global) const;

  ILevelModel& _model;

 private:
  std::vector<std::function<void()>> _unsubscribe;
};

/// The goals that count things of one kind in the scope: so many of them, counted as they go, or
/// (growing) all of them, recounted at every check.
class KindCountMission : public BoardMission {
 public:
  bool IsCompleted() override;

 protected:
  using BoardMission::BoardMission;

  /// Whether the tile holds a thing the goal counts; marks it as a goal target and gives its
  /// health when asked.
  virtual bool Matches(Tile& tile, int* health) const = 0;
  virtual bool IsGrowing() const = 0;
  /// Collected from 0; a count of 0 takes what the scope holds now. Answers whether the goal
  /// counts as things go (it is not growing).
  bool StartCount();
  void FillProgress() override;

 private:
  int CountMatches(bool global) const;
};

/// Destroy so many elements of a kind, or (growing) all of them.
class DestroyElementsMission : public KindCountMission {
 public:
  DestroyElementsMission(ILevelModel& model, std::shared_ptr<DestroyElementsData> data);
  void Initialize() override;
  bool IsMissionTarget(const TargetsData& target) override;

 protected:
  bool Matches(Tile& tile, int* health) const override;
  bool IsGrowing() const override { return _record->IsGrowing; }

 private:
  std::shared_ptr<DestroyElementsData> _record;
};

/// Destroy so many overlays of a kind, or (growing) all of them.
class DestroyTrapMission : public KindCountMission {
 public:
  DestroyTrapMission(ILevelModel& model, std::shared_ptr<DestroyTrapData> data);
  void Initialize() override;
  bool IsMissionTarget(const TargetsData& target) override;

 protected:
  bool Matches(Tile& tile, int* health) const override;
  bool IsGrowing() const override { return _record->IsGrowing; }
  void Unsubscribe() override;

 private:
  std::shared_ptr<DestroyTrapData> _record;
  RemovedOverlaySubscription _removed;
};

/// Destroy so many zones of a kind, or (growing) all of them.
class DestroyZoneMission : public KindCountMission {
 public:
  DestroyZoneMission(ILevelModel& model, std::shared_ptr<DestroyZoneData> data);
  void Initialize() override;
  bool IsMissionTarget(const TargetsData& target) override;

 protected:
  bool Matches(Tile& tile, int* health) const override;
  bool IsGrowing() const override { return _record->IsGrowing; }

 private:
  std::shared_ptr<DestroyZoneData> _record;
};

/// Kill every enemy in the scope.
class KillAllEnemyMission : public BoardMission {
 public:
  KillAllEnemyMission(ILevelModel& model, std::shared_ptr<KillAllEnemyData> data);
  int32_t Count() const override;
  void SetCount(int32_t count) override { _counter = count; }
  std::string MissionText() const override;
  void Initialize() override;
  bool IsCompleted() override;
  bool IsMissionTarget(const TargetsData& target) override;

 protected:
  void FillProgress() override;

 private:
  int CountEnemies(bool global, int* health) const;
  std::shared_ptr<KillAllEnemyData> _record;
  int32_t _counter = 0;
};

/// Destroy so many barricades (mountains never count).
class DestroyBarricadesMission : public BoardMission {
 public:
  DestroyBarricadesMission(ILevelModel& model, std::shared_ptr<DestroyBarricadeData> data);
  void Initialize() override;
  bool IsCompleted() override { return _collected >= _count; }
  bool IsMissionTarget(const TargetsData& target) override;

 protected:
  bool IsMissionBasedOnHealth() const override { return false; }
  void FillProgress() override;

 private:
  std::shared_ptr<DestroyBarricadeData> _record;
};

/// Collect every point of the release objects of one type: exactly their tiers in total.
class ReleaseObjectMission : public BoardMission {
 public:
  ReleaseObjectMission(ILevelModel& model, std::shared_ptr<ReleaseMissionData> data);
  void Initialize() override;
  bool IsCompleted() override { return _collected == _count; }
  bool IsMissionTarget(const TargetsData& target) override;

 protected:
  bool IsMissionBasedOnHealth() const override { return false; }
  void FillProgress() override;

 private:
  std::shared_ptr<ReleaseMissionData> _record;
};

/// Collect the scouts: all of the level's (global), or clear the window of them (stage).
class ScoutMission : public BoardMission {
 public:
  ScoutMission(ILevelModel& model, std::shared_ptr<ScoutMissionData> data);
  void Initialize() override;
  bool IsCompleted() override;
  bool IsMissionTarget(const TargetsData&) override { return false; }

 protected:
  void FillProgress() override;
};

/// Lead the scout out; the window follows the lowest scout.
class FollowScoutMission : public BoardMission {
 public:
  FollowScoutMission(ILevelModel& model, std::shared_ptr<FollowScoutData> data);
  void Initialize() override;
  bool IsCompleted() override;
  bool IsMissionTarget(const TargetsData&) override { return false; }

 protected:
  void FillProgress() override;
};

/// Drive the rams out: those on the board and those the level will spawn.
class RamMission : public BoardMission {
 public:
  RamMission(ILevelModel& model, std::shared_ptr<RamMissionData> data);
  void Initialize() override;
  bool IsCompleted() override { return _collected >= _count; }
  bool IsMissionTarget(const TargetsData& target) override;

 protected:
  void FillProgress() override;
};

}  // namespace level
