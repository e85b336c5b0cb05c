#pragma once

#include <memory>

#include "core/event_data.h"
#include "level/elements/element_overlay_type.h"
#include "level/elements/element_type.h"

namespace level {

class MapElement;

/// Sent by a board target when a hit leaves it dead.
class KillElementEvent : public core::EventData {
 public:
  ElementType Type = ElementType::Unknown;
  bool IsEnemy = false;
  int ScoreCount = 1;
  std::shared_ptr<MapElement> Target;
};

/// Sent each time a boss's health is set to 0, and by the reanimator at its first death.
class KillBossEvent : public core::EventData {
 public:
  ElementType BossType = ElementType::Unknown;
  int ScoreCount = 0;
  int BossID = 0;
};

/// Sent when a hit leaves a box, trap, tie or vine at 0 health.
class OverlayDestroyedEvent : public core::EventData {
 public:
  ElementOverlayType Type = ElementOverlayType::Unknown;
};

/// A health hit taken off a target: the power asked, not what was left to take.
class DamageDealtEvent : public core::EventData {
 public:
  int DamageCount = 0;
};

/// A counted hit taken off a target that counts hits.
class ElementHitEvent : public core::EventData {
 public:
  int HitCount = 0;
};

/// Moves added to the level: bought in the continue offer, or from a broken potion.
class AddedStepsEvent : public core::EventData {
 public:
  int Count = 0;
  bool isBought = false;
  int AnimDelayMilliseconds = 0;
};

/// The thief took a hit.
class ThiefScoreEvent : public core::EventData {};

/// The gold that the level pays so far: level gold plus the thief's.
class ThiefGoldUpdated : public core::EventData {
 public:
  int Gold = 0;
};

}  // namespace level
