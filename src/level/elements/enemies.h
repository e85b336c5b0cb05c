#pragma once

#include "level/elements/element_overlay_type.h"
#include "level/elements/enemy.h"

namespace level {

/// The plain enemy; rams, bosses and ties leave guardians unless told otherwise.
class Guardian : public Enemy {
 public:
  level::ElementType ElementType() const override { return level::ElementType::Guardian; }
};

/// Walks the patrol zones on the enemies' turn.
class PatrolEnemy : public Enemy {
 public:
  level::ElementType ElementType() const override { return level::ElementType::MovingPatrol; }
};

/// Heals the board's enemies on the enemies' turn.
class Healer : public Enemy {
 public:
  level::ElementType ElementType() const override { return level::ElementType::Healer; }
};

/// The small dragon that the dragon bosses put on the board.
class BabyDragon : public Enemy {
 public:
  level::ElementType ElementType() const override { return level::ElementType::CatadragonBaby; }
};

/// Leaves an enemy of `SpawnedUnit` at `SpawnedTier` behind. A ram fresh from a spawn zone has
/// `JustSpawned` set for one enemies' turn.
class Ram : public Enemy {
 public:
  level::ElementType ElementType() const override { return level::ElementType::Ram; }
  virtual bool JustSpawned() const { return _justSpawned; }
  virtual void SetJustSpawned(bool value) { _justSpawned = value; }
  virtual int SpawnedTier() const { return _spawnedTier; }
  virtual void SetSpawnedTier(int tier) { _spawnedTier = tier; }
  virtual level::ElementType SpawnedUnit() const { return _spawnedUnit; }
  virtual void SetSpawnedUnit(level::ElementType type) { _spawnedUnit = type; }

 private:
  bool _justSpawned = false;
  int _spawnedTier = 1;
  level::ElementType _spawnedUnit = level::ElementType::Guardian;
};

/// Leaves a shielder, whose shield starts as `SpawnedUnitShieldLow` says.
class RamPhalanx : public Ram {
 public:
  level::ElementType ElementType() const override { return level::ElementType::RamPhalanx; }
  level::ElementType SpawnedUnit() const override { return level::ElementType::Shielder; }
  bool SpawnedUnitShieldLow = true;
};

class RamBearer : public Ram {
 public:
  level::ElementType ElementType() const override { return level::ElementType::RamBearer; }
  level::ElementType SpawnedUnit() const override { return level::ElementType::BodySnatcher; }
};

class RamDruid : public Ram {
 public:
  level::ElementType ElementType() const override { return level::ElementType::RamDruid; }
  level::ElementType SpawnedUnit() const override { return level::ElementType::Healer; }
};

/// Raises and lowers its shield by its counters; a shielded hit does a fifth of its power.
class Shielder : public Enemy {
 public:
  level::ElementType ElementType() const override { return level::ElementType::Shielder; }
  /// The `ShieldOn` value.
  std::any GetDataForView() override { return ShieldOn; }
  bool TryApplyDamage(int power, IMapElement* attacker, bool isForce) override;

  virtual int TurnsBeforeRaise() const { return _turnsBeforeRaise; }
  virtual int TurnsBeforeLower() const { return _turnsBeforeLower; }
  virtual int TurnCounter() const { return _turnCounter; }
  virtual void SetTurnCounter(int turns) { _turnCounter = turns; }
  /// Sound ids; empty for none.
  virtual std::string ShieldUpSound() const { return {}; }
  virtual std::string ShieldDownSound() const { return {}; }

  bool ShieldOn = false;

 protected:
  int _turnsBeforeRaise = 1;
  int _turnsBeforeLower = 1;

 private:
  int _turnCounter = 0;
};

/// A shielder whose raised shield stops every unforced hit.
class ShielderIceShaper : public Shielder {
 public:
  ShielderIceShaper();
  level::ElementType ElementType() const override { return level::ElementType::ShielderIceshaper; }
  bool TryApplyDamage(int power, IMapElement* attacker, bool isForce) override;
  std::string ShieldUpSound() const override;
  std::string ShieldDownSound() const override;
};

/// Counts `TurnsLeft` down while it carries no overlay and then throws `ThrowCount` overlays of
/// `OverlayType` at tier `SpawnedUnitTier` onto units.
class BodySnatcher : public Enemy {
 public:
  level::ElementType ElementType() const override { return level::ElementType::BodySnatcher; }
  virtual ElementOverlayType OverlayType() const { return _overlayType; }
  virtual int SpawnedUnitTier() const { return _spawnedUnitTier; }
  virtual void SetSpawnedUnitTier(int tier) { _spawnedUnitTier = tier; }
  virtual int TurnsToStrike() const { return _turnsToStrike; }
  virtual int TurnsLeft() const { return _turnsLeft; }
  virtual void SetTurnsLeft(int turns) { _turnsLeft = turns; }
  virtual int ThrowCount() const { return _throwCount; }

 protected:
  ElementOverlayType _overlayType = ElementOverlayType::TiesGuardian;
  int _spawnedUnitTier = 1;
  int _turnsToStrike = 1;
  int _turnsLeft = 1;
  int _throwCount = 1;
};

class BodySnatcherWarlock : public BodySnatcher {
 public:
  BodySnatcherWarlock() { _overlayType = ElementOverlayType::TiesHealer; }
  level::ElementType ElementType() const override {
    return level::ElementType::BodySnatcherWarlock;
  }
};

class BodySnatcherBlacksmith : public BodySnatcher {
 public:
  BodySnatcherBlacksmith() { _overlayType = ElementOverlayType::TiesShielder; }
  level::ElementType ElementType() const override {
    return level::ElementType::BodySnatcherBlacksmith;
  }
};

class BodySnatcherSiegeMaster : public BodySnatcher {
 public:
  BodySnatcherSiegeMaster() { _overlayType = ElementOverlayType::TiesRam; }
  level::ElementType ElementType() const override {
    return level::ElementType::BodySnatcherSiegeMaster;
  }
};

/// Throws two vines a strike.
class BodySnatcherJungler : public BodySnatcher {
 public:
  BodySnatcherJungler() {
    _overlayType = ElementOverlayType::VineOverlay;
    _throwCount = 2;
  }
  level::ElementType ElementType() const override {
    return level::ElementType::BodySnatcherJungler;
  }
};

/// Boxes units every second turn, in the struck unit's colour while `IsBoxColorMatching`.
class BodySnatcherBuilder : public BodySnatcher {
 public:
  BodySnatcherBuilder() {
    _overlayType = ElementOverlayType::Box;
    _turnsToStrike = 2;
    _turnsLeft = 2;
    _throwCount = 1;
  }
  level::ElementType ElementType() const override {
    return level::ElementType::BodySnatcherBuilder;
  }
  /// "IsBoxColorMatching" with its value.
  CustomParameters GetCustomParameters() const override;

  bool IsBoxColorMatching = true;
};

}  // namespace level
