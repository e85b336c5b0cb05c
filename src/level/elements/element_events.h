#pragma once

#include <memory>

#include "level/elements/element_overlay_type.h"
#include "level/elements/element_type.h"

namespace level {

class MapElement;

/// Sent by a board target when a hit leaves it dead.
struct KillElementEvent {
  ElementType Type = ElementType::Unknown;
  bool IsEnemy = false;
  int ScoreCount = 1;
  std::shared_ptr<MapElement> Target;
};

/// Sent each time a boss's health is set to 0, and by the reanimator at its first death.
struct KillBossEvent {
  ElementType BossType = ElementType::Unknown;
  int ScoreCount = 0;
  int BossID = 0;
};

/// Sent when a hit leaves a box, trap, tie or vine at 0 health.
struct OverlayDestroyedEvent {
  ElementOverlayType Type = ElementOverlayType::Unknown;
};

/// A health hit taken off a target: the power asked, not what was left to take.
struct DamageDealtEvent {
  int DamageCount = 0;
};

/// A counted hit taken off a target that counts hits.
struct ElementHitEvent {
  int HitCount = 0;
};

/// Moves added to the level: bought in the continue offer, or from a broken potion.
struct AddedStepsEvent {
  int Count = 0;
  bool isBought = false;
  int AnimDelayMilliseconds = 0;
};

/// The thief took a hit.
struct ThiefScoreEvent {};

/// The gold that the level pays so far: level gold plus the thief's.
struct ThiefGoldUpdated {
  int Gold = 0;
};

}  // namespace level
