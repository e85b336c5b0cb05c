#pragma once

#include "core/event_data.h"
#include "level/elements/element_type.h"

namespace level {
class MapElement;
class Tile;
}  // namespace level

namespace battle {

/// One match figure is about to attack: `Count` is its number of tiles.
class UnitMatchedEventData : public core::EventData {
 public:
  int Count = 0;
  /// Left at its default by the match attack.
  level::ElementType UnitType = level::ElementType::Unknown;
  level::Tile* CenterTile = nullptr;
};

/// A unit struck an element that survived the strike.
class DamageElementEvent : public core::EventData {
 public:
  level::MapElement* Damager = nullptr;
  level::MapElement* Enemy = nullptr;
};

/// The level's score after a change (the HUD shows it).
class ScoreCountChanged : public core::EventData {
 public:
  int ScoreCount = 0;
};

}  // namespace battle
