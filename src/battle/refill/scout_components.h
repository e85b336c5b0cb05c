#pragma once

#include <vector>

#include "battle/loop/state_component.h"
#include "battle/moves/move_events.h"
#include "battle/refill/spawn_component.h"
#include "level/missions/mission_events.h"
#include "level/model/level_interfaces.h"

namespace level {
class IView;
}

namespace battle {

/// Drops new scouts into empty spawner tiles while the level wants more of them on the board:
/// fewer than "maxOnBoard" on the map, fewer spawned than the level's goal allows, and no scout
/// collected since the player's last swipe. A scout only drops when the column it enters has
/// settled, and never into a portal whose exit column is still moving. Draws nothing.
class ScoutSpawnComponent : public SpawnComponent {
 public:
  explicit ScoutSpawnComponent(level::ILevelModel& generalMapModel);

  void UnSubscribe() override;
  bool IsUsingOnTile(level::Tile& tile) override;
  engine::Task<> Run() override;

  /// Scouts on the whole map.
  int GetCountOnBoard() const;
  /// Nothing in the column from `tile` on along the gravity can still move. A missing tile (a
  /// spawner on the grid's edge) counts as settled.
  bool IsLastInRow(level::Tile* tile);
  /// The tile is a portal entrance whose exit's column is still moving.
  bool IsPortalCondition(level::Tile& tile);

 private:
  void ScoutCollectedEventHandler(level::ScoutCollectedEvent& data);
  void PlayerSwipeEventHandler(PlayerSwipedEvent& data);
  void UpdateNeedSpawn();

  bool _isNeedSpawn = false;
  bool _isNextStep = false;
};

/// Moves and collects the scouts once per Fall state, after the refill. After each player swipe a
/// scout steps one row on by changing places with the unit ahead (or, when it cannot, is carried
/// through the portal it stands on); a scout on an exit zone is collected: the event is sent at
/// once, and its tile empties 2 s later, during which every Fall state asks for another.
class ScoutComponent : public BaseComponent {
 public:
  /// Seconds a scout's step takes on screen.
  static constexpr float IterationTime = 0.2f;
  static constexpr int kStepWaitMilliseconds = 200;
  static constexpr int kCollectMilliseconds = 2000;

  explicit ScoutComponent(level::ILevelModel& stageMap);

  void UnSubscribe() override;
  /// True on tiles that hold no scout.
  bool IsUsingOnTile(level::Tile& tile) override;
  engine::Task<> EndRun() override;

  /// Whether the scout on `scoutTile` can step now; `swapTile` is set to the tile ahead in any
  /// case.
  bool CheckScoutSwap(level::Tile& scoutTile, level::Tile*& swapTile);
  /// The first tile that is no gap along a run of gaps, or null.
  level::Tile* CheckGapFloor(level::Tile* tile);
  engine::Task<> DoScoutSwap(level::Tile* scoutTile, level::Tile* swapTile);
  void MoveTile(level::Tile& tile, glm::vec3 position, bool force);
  void UpdateTileMapIndex(level::Tile& tile);
  void ExecuteCollectableItem(level::Tile& tile);

 private:
  void OnPlayerSwiped(PlayerSwipedEvent& data);
  void PortalMove(level::Tile& scoutTile);
  engine::Task<> DestroyView(level::IView* view, level::Tile* tile);

  level::ILevelModel& _stageMap;
  std::vector<level::Tile*> _scoutExitZones;
  std::vector<level::Tile*> _collectedScoutTiles;
  bool _isScoutCollected = false;
  bool _playerMadeMove = false;
  bool _torn = false;
};

}  // namespace battle
