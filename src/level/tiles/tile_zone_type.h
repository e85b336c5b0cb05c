#pragma once

#include <cstdint>

#include <boost/describe/enum.hpp>

#include "level/elements/enum_names.h"

namespace level {

/// The kind of a zone; the number is the zone id of the level file ("id"). 4 is not used.
enum class TileZoneType : int32_t {
  Unknown = 0,
  Spawn = 1,
  ExitScout = 2,
  ExitRam = 3,
  PatrolZone = 5,
  EnterPortal = 6,
  ExitPortal = 7,
  Conveyor = 8,
  NoTiesZone = 9,
  RamSpawnZone = 10,
  CanyonZone = 11,
  UnitRandomizeZone = 12,
  PowerTileZone = 13,
  HugePatrolZone = 100,
  BigZonePart = 101,
  BossPatternZone = 102,
  BossMoleZone = 108,
  HighlightZone = 200,
  TutorialHighlightZone = 201,
};

BOOST_DESCRIBE_ENUM(TileZoneType, Unknown, Spawn, ExitScout, ExitRam, PatrolZone, EnterPortal,
                    ExitPortal, Conveyor, NoTiesZone, RamSpawnZone, CanyonZone, UnitRandomizeZone,
                    PowerTileZone, HugePatrolZone, BigZonePart, BossPatternZone, BossMoleZone,
                    HighlightZone, TutorialHighlightZone)

}  // namespace level
