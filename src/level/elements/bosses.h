#pragma once

#include <vector>

#include "level/elements/enemy.h"
#include "level/grid_cell.h"

namespace level {

/// The main element of a body that covers several tiles.
class IBigEnemy {
 public:
  /// The tile on which the main element stands, set at level set-up.
  virtual GridCell IndexInMatrix() const = 0;
  virtual void SetIndexInMatrix(GridCell cell) = 0;

 protected:
  ~IBigEnemy() = default;
};

/// Anything that belongs to a numbered body.
class IBigEnemyPart {
 public:
  virtual int BigEnemyId() const = 0;
  virtual void SetBigEnemyId(int id) = 0;
  virtual int KillScore() const = 0;
  virtual void SetKillScore(int score) = 0;

 protected:
  ~IBigEnemyPart() = default;
};

/// Stands on each tile of a body other than the main element's and forwards hits to it.
class BigEnemyPart : public Enemy, public IBigEnemyPart {
 public:
  level::ElementType ElementType() const override { return level::ElementType::EnemyPart; }
  bool IsEnemy() const override { return false; }
  /// The main element's.
  int CurrentHealth() const override;
  bool IsTargetable() const override;
  void SetIsTargetable(bool value) override;
  /// The main element's target.
  std::shared_ptr<ITargetable> GetTarget() override;
  /// A health hit straight to the damage rule on the main element, without its own reduction
  /// or kill event.
  bool TryApplyDamage(int power, IMapElement* attacker, bool isForce) override;

  int BigEnemyId() const override { return _bigEnemyId; }
  void SetBigEnemyId(int id) override { _bigEnemyId = id; }
  /// Stays 0: the body's score belongs to the main element.
  int KillScore() const override { return _killScore; }
  void SetKillScore(int score) override { _killScore = score; }

  /// The body's main element, linked at level set-up.
  const std::shared_ptr<Enemy>& MainTarget() const { return _mainTarget; }
  void SetMainTarget(std::shared_ptr<Enemy> main) { _mainTarget = std::move(main); }

 private:
  /// The linked main element; a part read before set-up linked it is a fault of the set-up.
  Enemy& Main() const;

  int _bigEnemyId = 0;
  int _killScore = 0;
  std::shared_ptr<Enemy> _mainTarget;
};

/// Base of the bosses: a multi-tile body with a kill score and a death time. Setting its health
/// to 0 sends `KillBossEvent`, each time.
class BossEnemy : public Enemy, public IBigEnemy, public IBigEnemyPart {
 public:
  int CurrentHealth() const override { return _bossHealth; }
  /// Stores the value; 0 sends `KillBossEvent` (type, body number, kill score).
  void SetCurrentHealth(int health) override;
  /// Health from the fighting tables as a boss.
  void InitializeHealth() override;

  int BigEnemyId() const override { return _bigEnemyId; }
  void SetBigEnemyId(int id) override { _bigEnemyId = id; }
  /// Each kind reports its own constant; the stored value is kept only.
  int KillScore() const override { return _killScore; }
  void SetKillScore(int score) override { _killScore = score; }
  /// How long, in milliseconds, the battle waits for the death animation.
  virtual int DeathTime() const { return _deathTime; }

  GridCell IndexInMatrix() const override { return _indexInMatrix; }
  void SetIndexInMatrix(GridCell cell) override { _indexInMatrix = cell; }

 protected:
  /// Sends `KillBossEvent` with `scoreCount`.
  void AnnounceBossKill(int scoreCount);

 private:
  int _bigEnemyId = 0;
  int _killScore = 0;
  int _deathTime = 3000;
  int _bossHealth = 0;
  GridCell _indexInMatrix;
};

/// Puts `SpawnCount` enemies of `SpawnedElementType` at `SpawnedTier` on the board every
/// `TurnsBeforeSpawn` turns once `LevelStartDelay` turns have passed.
class BossHugeGuardian : public BossEnemy {
 public:
  level::ElementType ElementType() const override { return level::ElementType::BossHugeGuardian; }
  int KillScore() const override { return 20; }
  int DeathTime() const override { return 1333; }
  virtual level::ElementType SpawnedElementType() const { return _spawnedElementType; }
  virtual int SpawnedTier() const { return _spawnedTier; }
  virtual void SetSpawnedTier(int tier) { _spawnedTier = tier; }
  virtual int SpawnCount() const { return _spawnCount; }
  virtual void SetSpawnCount(int count) { _spawnCount = count; }
  virtual int LevelStartDelay() const { return _levelStartDelay; }
  virtual int TurnsBeforeSpawn() const { return _turnsBeforeSpawn; }
  /// Milliseconds between two spawned enemies.
  virtual int WaitTimeBetweenSpawns() const { return 300; }

 protected:
  level::ElementType _spawnedElementType = level::ElementType::Guardian;
  int _spawnedTier = 1;
  int _spawnCount = 2;
  int _levelStartDelay = 0;
  int _turnsBeforeSpawn = 0;
};

class BossYin : public BossHugeGuardian {
 public:
  BossYin() {
    _spawnedElementType = level::ElementType::Shielder;
    _turnsBeforeSpawn = 2;
  }
  level::ElementType ElementType() const override { return level::ElementType::BossYin; }
};

class BossYang : public BossYin {
 public:
  BossYang() {
    _spawnedElementType = level::ElementType::Healer;
    _levelStartDelay = 1;
  }
  level::ElementType ElementType() const override { return level::ElementType::BossYang; }
};

/// Walks its patrol zone; `IsFallen` is set by its turn when it stands off it.
class BossHugePatrol : public BossEnemy {
 public:
  level::ElementType ElementType() const override { return level::ElementType::BossHugePatrol; }
  int KillScore() const override { return 40; }
  int DeathTime() const override { return 1467; }
  bool IsFallen = false;
};

/// Raises its shield when it spawns, lowers it when all it spawned are dead. A shielded hit does
/// `ShieldedDamagePercent` of its power.
class BossHugeShielder : public BossEnemy {
 public:
  level::ElementType ElementType() const override { return level::ElementType::BossHugeShielder; }
  int KillScore() const override { return 60; }
  int DeathTime() const override { return 1667; }
  bool TryApplyDamage(int power, IMapElement* attacker, bool isForce) override;
  virtual level::ElementType SpawnedElementType() const { return _spawnedElementType; }
  virtual int SpawnCount() const { return _spawnCount; }
  virtual void SetSpawnCount(int count) { _spawnCount = count; }
  virtual int SpawnedTier() const { return _spawnedTier; }
  virtual void SetSpawnedTier(int tier) { _spawnedTier = tier; }
  virtual int TurnsBeforeSpawn() const { return _turnsBeforeSpawn; }

  bool ShieldOn = false;
  float ShieldedDamagePercent = 0.2f;

 protected:
  level::ElementType _spawnedElementType = level::ElementType::Guardian;
  int _spawnCount = 4;
  int _spawnedTier = 1;
  int _turnsBeforeSpawn = 2;
};

class BossWhitewalker : public BossHugeShielder {
 public:
  BossWhitewalker() { _spawnedElementType = level::ElementType::ShielderIceshaper; }
  level::ElementType ElementType() const override { return level::ElementType::BossWhitewalker; }
};

class BossDragonTamer : public BossHugeShielder {
 public:
  BossDragonTamer() { _spawnedElementType = level::ElementType::CatadragonBaby; }
  level::ElementType ElementType() const override { return level::ElementType::BossDragonTamer; }
};

class BossSiegeMachine : public BossHugeShielder {
 public:
  BossSiegeMachine() { _spawnedElementType = level::ElementType::Ram; }
  level::ElementType ElementType() const override { return level::ElementType::BossSiegeMachine; }
};

/// Boxes units in its current colour; its colour cycles through a melee and a ranged group.
class BossHugeChameleon : public BossEnemy {
 public:
  level::ElementType ElementType() const override { return level::ElementType::BossHugeChameleon; }
  int KillScore() const override { return 20; }
  int DeathTime() const override { return 1900; }
  /// Builds the colour groups, then health and overlays.
  void Initialize() override;
  /// When a change is allowed: disallows it, moves to the next group and draws a colour that
  /// differs from the current one. A group without such a colour keeps the colour, no draw.
  /// Returns the colour to show.
  std::any GetDataForView() override;

  /// Allowed again by the boss turn.
  void SetColorChangeAllowed(bool allowed) { _colorChangeAllowed = allowed; }
  /// The groups in cycle order: melee, ranged, melee, melee, ranged.
  const std::vector<std::vector<level::ColorType>>& ColorGroups() const { return _colorGroups; }

  static constexpr size_t kAvailableColorCount = 6;

  int SpawnedTier = 1;
  /// Six entries of `None` until the level file gives its own list.
  std::vector<level::ColorType> AvailableColors =
      std::vector<level::ColorType>(kAvailableColorCount, level::ColorType::None);

 private:
  bool _colorChangeAllowed = true;
  std::vector<std::vector<level::ColorType>> _colorGroups;
  size_t _groupIndex = 0;
};

/// `SingleUnit`: one attackable body; `DividedUnit`: split into its four parts.
enum class BossSiegeState : int32_t { SingleUnit = 0, DividedUnit = 1 };

/// What the siege master's view is set up with.
struct BossSiegeMasterViewData {
  BossSiegeState State = BossSiegeState::SingleUnit;
  bool IsDamaged = false;
};

/// A body that splits into two ram spawners and two defenders. Hits on the single body spread
/// into the parts, which never drop below 1 health from them.
class BossSiegeMaster : public BossEnemy {
 public:
  level::ElementType ElementType() const override { return level::ElementType::BossSiegeMaster; }
  int KillScore() const override { return 20; }
  int DeathTime() const override { return 1000; }
  /// Health, overlays, `SingleUnit`, then the four parts at a quarter of max health each.
  void Initialize() override;
  bool IsTargetable() const override { return _targetable; }
  void SetIsTargetable(bool value) override { _targetable = value; }
  /// Nothing while the body cannot be attacked.
  std::shared_ptr<ITargetable> GetTarget() override;
  bool TryApplyDamage(int power, IMapElement* attacker, bool isForce) override;
  /// `BossSiegeMasterViewData`.
  std::any GetDataForView() override;

  BossSiegeState State() const { return _state; }
  /// Targetable only when single; health becomes the parts' total.
  void SetState(BossSiegeState state);
  /// The sum of the parts' current health.
  int PartsCumulativeHealth() const;
  /// When divided with no parts left: sends `KillElementEvent` and answers true.
  bool TryKillBoss();
  /// The cells of the next split: entry 0 first, then entries 1 to the last, over and over.
  const std::vector<GridCell>& GetSpawnPosition();

  int RamTier = 1;
  int RamSpawnedTier = 1;
  level::ElementType RamSpawnedType = level::ElementType::Guardian;
  std::vector<std::vector<GridCell>> SpawnPositions;
  std::vector<std::shared_ptr<Enemy>> Parts;
  std::vector<std::shared_ptr<Enemy>> Enemies;

  static constexpr int kPartCount = 4;

 private:
  BossSiegeState _state = BossSiegeState::SingleUnit;
  bool _targetable = true;
  int _spawnIteration = -1;
};

/// A part of the siege master that sends rams.
class BossSiegeMasterRamSpawner : public Enemy {
 public:
  level::ElementType ElementType() const override {
    return level::ElementType::BossSiegeMasterRamSpawner;
  }
};

/// A part of the siege master that defends it.
class BossSiegeMasterDefender : public Enemy {
 public:
  level::ElementType ElementType() const override {
    return level::ElementType::BossSiegeMasterDefender;
  }
};

/// Lays trap patterns; its first killing hit only makes it fall, and `Rebirth` brings it back
/// stronger.
class BossReanimator : public BossEnemy {
 public:
  enum class BossReanimatorState : int32_t { BeforeRebirth = 0, AfterRebirth = 1 };

  level::ElementType ElementType() const override { return level::ElementType::BossReanimator; }
  int KillScore() const override { return 20; }
  int DeathTime() const override { return 1876; }
  bool TryApplyDamage(int power, IMapElement* attacker, bool isForce) override;
  /// After its first death: max and current health become max health times the multiplier.
  void Rebirth();

  float HealthRebirthMultiplier = 2.0f;
  BossReanimatorState CurrentRebirthState = BossReanimatorState::BeforeRebirth;
  int CurrentPatternNumber = 0;
};

/// Hides among `ClonesCount` clones of tier `CloneTier` that surface in the mole zones.
class BossMole : public BossEnemy {
 public:
  level::ElementType ElementType() const override { return level::ElementType::BossMole; }
  int KillScore() const override { return 20; }
  int DeathTime() const override { return 1000; }
  int ClonesCount = 4;
  int CloneTier = 4;
};

class BossMoleClone : public BossMole {
 public:
  level::ElementType ElementType() const override { return level::ElementType::BossMoleClone; }
  int KillScore() const override { return 1; }
  int DeathTime() const override { return 1; }
};

class BossMiniGuardian : public BossEnemy {
 public:
  level::ElementType ElementType() const override { return level::ElementType::BossMiniGuardian; }
  int KillScore() const override { return 20; }
  int DeathTime() const override { return 2067; }
};

/// The dragon that its nest makes put baby dragons on the board.
class BossCatadragon : public BossEnemy {
 public:
  level::ElementType ElementType() const override { return level::ElementType::BossCatadragon; }
  int KillScore() const override { return 20; }
  int DeathTime() const override { return 1200; }
};

class BossCatadragonNest : public BossEnemy {
 public:
  level::ElementType ElementType() const override { return level::ElementType::BossCatadragonNest; }
  int KillScore() const override { return 20; }
  int DeathTime() const override { return 0; }
  /// The tier of the baby dragons.
  int SpawnedTier = 1;
};

/// One enemy of the vulture's list.
struct SpawnedEnemy {
  level::ElementType Type = level::ElementType::Guardian;
  int Tier = 1;
};

/// Cycles through its attack phases, putting the enemies of its list on the board.
class BossVulture : public BossEnemy {
 public:
  enum class AttackPhases : int32_t {
    Idle = 0,
    Spawning = 1,
    Waiting = 2,
    Leaving = 3,
    BonusWaiting = 4
  };

  level::ElementType ElementType() const override { return level::ElementType::BossVulture; }
  int KillScore() const override { return 20; }
  int DeathTime() const override { return 1876; }
  int IdleTurns = 1;
  int EnemyCheckTurns = 2;
  int AllDeadTurns = 2;
  std::vector<SpawnedEnemy> Enemies;
};

}  // namespace level
