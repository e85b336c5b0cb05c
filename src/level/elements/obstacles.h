#pragma once

#include <boost/describe/enum.hpp>

#include "core/event_data.h"
#include "level/elements/bosses.h"
#include "level/elements/enemy.h"
#include "level/elements/standard_element.h"

namespace level {

/// An obstacle that may cover several tiles: a body in the sense of the bosses, with parts on
/// its other tiles. Its kill event carries the body's score.
class LogElement : public Enemy, public IBigEnemy, public IBigEnemyPart {
 public:
  level::ElementType ElementType() const override { return level::ElementType::LogElement; }
  bool IsEnemy() const override { return false; }
  bool TryApplyDamage(int power, IMapElement* attacker, bool isForce) override;

  int BigEnemyId() const override { return _bigEnemyId; }
  void SetBigEnemyId(int id) override { _bigEnemyId = id; }
  /// Set at level set-up to the number of parts plus 1.
  int KillScore() const override { return _killScore; }
  void SetKillScore(int score) override { _killScore = score; }
  GridCell IndexInMatrix() const override { return _indexInMatrix; }
  void SetIndexInMatrix(GridCell cell) override { _indexInMatrix = cell; }

 private:
  int _bigEnemyId = 0;
  int _killScore = 0;
  GridCell _indexInMatrix;
};

class Stump : public Enemy {
 public:
  level::ElementType ElementType() const override { return level::ElementType::Stump; }
  bool IsEnemy() const override { return false; }
};

enum class ReleaseObjectType : int32_t { ReleaseType0 = 0, ReleaseType1 = 1 };
BOOST_DESCRIBE_ENUM(ReleaseObjectType, ReleaseType0, ReleaseType1)

/// What a release object's view is set up with.
struct ReleaseObjectInitData {
  ReleaseObjectType Type = ReleaseObjectType::ReleaseType1;
  int Health = 0;
};

/// Sent for each point taken off a release object.
class CollectedReleaseObjectEvent : public core::EventData {
 public:
  explicit CollectedReleaseObjectEvent(ReleaseObjectType type) : Type(type) {}
  ReleaseObjectType Type;
};

/// Freed by hitting it: its health is its tier, worn down hit by hit.
class ReleaseObject : public Enemy {
 public:
  level::ElementType ElementType() const override { return level::ElementType::ReleaseObject; }
  bool IsEnemy() const override { return false; }
  /// The enemy initialisation, then max and current health become the tier.
  void Initialize() override;
  std::any GetDataForView() override;
  /// The current health as a number, not a fraction.
  float GetHealthPercent() const override { return static_cast<float>(CurrentHealth()); }
  bool TryApplyDamage(int power, IMapElement* attacker, bool isForce) override;

  ReleaseObjectType ReleaseType = ReleaseObjectType::ReleaseType1;
};

/// Gives `MoveCount` extra moves when broken. Never swiped, never matched.
class SleepingPotion : public Enemy {
 public:
  level::ElementType ElementType() const override { return level::ElementType::SleepingPotion; }
  bool IsBlocked() const override { return AnyOverlayBlocks(); }
  bool IsSwipeable() const override { return false; }
  bool IsEnemy() const override { return false; }
  bool CanMatch() const override { return false; }
  /// `MoveCount`.
  std::any GetDataForView() override { return MoveCount; }
  bool TryApplyDamage(int power, IMapElement* attacker, bool isForce) override;

  static constexpr int kAddedStepsAnimDelayMs = 2100;

  int MoveCount = 3;
};

/// The thief of the end-of-level bonus phase: counts hits and never loses health to them.
class ThiefElement : public Enemy {
 public:
  level::ElementType ElementType() const override { return level::ElementType::ThiefElement; }
  bool IsBlocked() const override { return false; }
  bool IsEnemy() const override { return false; }
  int CurrentHealth() const override { return _thiefHealth; }
  void SetCurrentHealth(int health) override { _thiefHealth = health; }
  float GetHealthPercent() const override { return 1.0f; }
  /// Raises `Counter`, sends `ThiefScoreEvent` and `ThiefGoldUpdated`; always true.
  bool TryApplyDamage(int power, IMapElement* attacker, bool isForce) override;

  void Init(int health, int newCoins, int thiefTurns, int totalThiefGold);

  /// T + (T - 1) + ... for the first min(c, T) hits, then 1 gold for each hit beyond T.
  static int CalculateThiefGold(int counter, int totalGold);

  int Counter = 0;
  int MaxTurns = 0;
  int TotalThiefGold = 0;
  int LevelGold = 0;

 private:
  int _thiefHealth = 0;
};

/// A unit that matches with units and fireworks of its colour.
class FireworksElement : public StandardElement {
 public:
  level::ElementType ElementType() const override { return level::ElementType::Fireworks; }
  /// "FireworksElement" whatever the colour.
  std::string PrefabID() const override { return "FireworksElement"; }
  bool IsSameType(const MapElement& other) const override;
};

/// Occupies a tile, e.g. to carry a vine on an empty floor.
class Blank : public MapElement {
 public:
  level::ElementType ElementType() const override { return level::ElementType::Blank; }
  bool IsBlocked() const override { return Blocked; }
  /// Its own "IsBlocked" field: true (the level files give a blank no key of its own).
  bool Blocked = true;
};

/// Marks a tile that holds nothing usable.
class VoidElement : public MapElement {
 public:
  level::ElementType ElementType() const override { return level::ElementType::Void; }
  bool IsBlocked() const override { return true; }
};

}  // namespace level
