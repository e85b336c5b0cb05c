#pragma once

// The enemies' turns of the rams, the patrols and the shielders.

#include <functional>
#include <vector>

#include "battle/loop/state_component.h"
#include "core/awaiter.h"
#include "level/model/level_interfaces.h"

namespace core {
class PreLooseMessage;
}

namespace level {
class LooseByTurnsData;
class Shielder;
}  // namespace level

namespace battle {

/// Rams walk one tile against their tile's gravity, crush the units in their way and leave a
/// unit of their own behind. A ram that stands on an exit with nowhere to go breaks the gate:
/// the turn offers the repair (FixGateEvent) and holds the battle's gate until the answer; paid,
/// what stands on the exits is killed and the board refills; refused, the level is lost.
class RamAttackComponent : public BaseComponent {
 public:
  /// Milliseconds the turn waits after rams moved.
  static constexpr float Timer = 500;
  static constexpr int kMoveMilliseconds = 500;
  static constexpr float kMoveSeconds = 0.5f;
  static constexpr int kGatePollMilliseconds = 50;

  RamAttackComponent(level::ILevelModel& stageMap, level::LooseByTurnsData& looseProvider,
                     core::Awaiter<>& awaiter);
  engine::Task<> Run() override;
  void UnSubscribe() override;
  void OnContinue(core::PreLooseMessage& message);

  /// A standard unit or a fireworks unit: what a ram crushes.
  static bool IsRamTarget(level::ElementType type);

 private:
  struct MoveAction {
    int ElementId;
    level::Tile* Target;
  };
  /// The first tile that is not a gap, beyond gaps; null at the edge or behind a barricade.
  level::Tile* CheckGapFloor(level::Tile* target) const;
  bool Attack(level::Tile& ramTile, level::Tile* target);
  void SpawnAction(level::Tile& tile, level::MapElement& ram);
  void ClearField();

  level::ILevelModel& _stageMap;
  level::LooseByTurnsData& _looseProvider;
  std::vector<level::Tile*> _ramsOnExitZoneList;
  std::vector<level::Tile*> _teleportedRamList;
  std::vector<MoveAction> _attackAction;
  core::Awaiter<>& _awaiter;
  bool _needFixGate = false;
};

/// Patrols step to a free neighbouring tile of their patrol zone, one draw of the battle's
/// generator each.
class PatrolTurnComponent : public BaseComponent {
 public:
  static constexpr int Timer = 300;
  static constexpr float kMoveSeconds = 0.3f;

  explicit PatrolTurnComponent(level::IStageMap& stageMap);
  bool IsUsingOnTile(level::Tile& tile) override;
  engine::Task<> Run() override;

 private:
  engine::Task<> Transition();
  bool MoveToPosition();
  std::vector<level::Tile*> BuildWay(const level::Tile& tile) const;

  level::IStageMap& _stageMap;
  std::vector<level::Tile*> _movables;
  bool _hasMove = false;
};

/// Shielders raise and lower their shields on their turn counts. The views start in the shield
/// state of the level file.
class ShiederTurnComponent : public BaseComponent {
 public:
  static constexpr int Timer = 300;

  explicit ShiederTurnComponent(level::ILevelModel& generalMap);
  engine::Task<> Run() override;

  /// Sound, health bar and view of one shielder.
  static void SetShieldEffect(level::Shielder& shielder, const level::IViewDataControl& views);
  /// Health bar and view of one shielder, silently: for a shielder that has just been placed.
  static void ShowShieldState(level::Shielder& shielder, const level::IViewDataControl& views);

 private:
  level::IStageMap& _stageMap;
  bool _hasSwitch = false;
};

}  // namespace battle
