#pragma once

// The siege master, which splits into its pieces and joins them again, and the vulture, which
// drops enemies and flies away while they live.

#include <memory>
#include <vector>

#include "battle/bosses/boss_component.h"

namespace level {
class KillElementEvent;
}

namespace battle {

class LevelReadyEvent;

/// Every third enemies' turn the siege master either splits into two ram spawners and two
/// defenders that stand on the board (the catapult itself cannot be hit then), or joins them
/// again with the health they kept. On the turn after a split each ram spawner puts a ram one
/// row below it. Divided, it dies with its last piece. Works on the stage's first siege master.
class BossSiegeMasterComponent : public BossComponent {
 public:
  static constexpr int TurnsForStateChange = 3;
  static constexpr int kSplitMilliseconds = 833;
  static constexpr int kLandMilliseconds = 1200;
  static constexpr int kJumpBackMilliseconds = 300;
  static constexpr int kRamMilliseconds = 867;

  explicit BossSiegeMasterComponent(level::IStageMap& stageMap);
  level::ElementType BossType() const override { return level::ElementType::BossSiegeMaster; }
  engine::Task<> Attack(BossMap bosses) override;
  void UnSubscribe() override;

  /// Sets the state and, while the boss lives, tells its view and bar.
  void SetBossState(level::BossSiegeMaster& boss, level::BossSiegeState state);
  int TurnCount() const { return _turnCount; }

 private:
  engine::Task<> Split(std::shared_ptr<level::BossSiegeMaster> boss);
  engine::Task<> Join(std::shared_ptr<level::BossSiegeMaster> boss);
  engine::Task<> RamSpawnersAct();
  void OnElementKilled(level::KillElementEvent& event);

  int _turnCount = 0;
  /// The pieces standing on the board, with their stage positions, in the order they landed.
  engine::OrderedMap<std::shared_ptr<level::Enemy>, level::GridCell> _spawnedDict;
};

/// The vulture idles, drops its list of enemies on random units, waits, and checks them: with
/// any still alive it flies away (and cannot be hit) until all are dead, then comes back and
/// starts over; with all dead it rests for a few turns and drops again. One phase for the
/// component, shared by the stage's vultures.
class BossVultureComponent : public BossComponent {
 public:
  static constexpr int Timer = 200;

  explicit BossVultureComponent(level::IStageMap& stageMap);
  level::ElementType BossType() const override { return level::ElementType::BossVulture; }
  engine::Task<> Attack(BossMap bosses) override;
  void UnSubscribe() override;

  level::BossVulture::AttackPhases Phase() const { return _state; }

 protected:
  void OnSetUp() override;

 private:
  void StartedGame(LevelReadyEvent& event);
  engine::Task<> Drop(std::shared_ptr<level::BossVulture> vulture, level::GridCell position);

  level::BossVulture::AttackPhases _state = level::BossVulture::AttackPhases::Idle;
  engine::OrderedMap<int, std::vector<std::shared_ptr<level::Enemy>>> _spawnedEnemiesByBoss;
  engine::OrderedMap<int, int> _turnsWaitedByBoss;
};

}  // namespace battle
