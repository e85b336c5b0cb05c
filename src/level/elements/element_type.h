#pragma once

#include <cstdint>
#include <string_view>

#include "level/elements/enum_names.h"

namespace level {

/// The kind of a board item; the number is the element id of the level file ("unit_id"). There
/// are no values 35 to 99, 113 or 115. 100 and up are bosses.
enum class ElementType : int32_t {
  Unknown = 0,
  Standard = 1,
  Guardian = 2,
  Ram = 3,
  Scout = 4,
  MovingPatrol = 5,
  EnemyPart = 6,
  StandIn = 7,
  SleepingPotion = 8,
  Fireworks = 9,
  ReleaseObject = 10,
  Void = 11,
  Blank = 12,
  Shielder = 13,
  BodySnatcher = 14,
  ThiefElement = 15,
  LogElement = 16,
  Stump = 17,
  Healer = 18,
  PowerTile = 19,
  RamPhalanx = 20,
  CatadragonBaby = 21,
  BodySnatcherWarlock = 22,
  RamBearer = 23,
  BodySnatcherBlacksmith = 24,
  RamDruid = 25,
  BodySnatcherSiegeMaster = 26,
  BodySnatcherJungler = 27,
  BodySnatcherBuilder = 28,
  BodySnatcherJailor = 29,
  BodySnatcherChainer = 30,
  ShielderIceshaper = 31,
  ShielderRecruitmentOutpost = 32,
  ShielderDragonTamer = 33,
  HealerShaman = 34,
  BossHugeGuardian = 100,
  BossHugePatrol = 101,
  BossHugeShielder = 102,
  BossHugeChameleon = 103,
  BossSiegeMaster = 104,
  BossSiegeMasterRamSpawner = 105,
  BossSiegeMasterDefender = 106,
  BossReanimator = 107,
  BossMole = 108,
  BossMoleClone = 109,
  BossMiniGuardian = 110,
  BossCatadragon = 111,
  BossCatadragonNest = 112,
  BossVulture = 114,
  BossYin = 116,
  BossYang = 117,
  BossWhitewalker = 118,
  BossDragonTamer = 119,
  BossSiegeMachine = 120,
};

/// The first boss value.
inline constexpr int32_t kFirstBossType = 100;

/// True for the boss values (100 and up).
constexpr bool IsBossType(ElementType type) { return static_cast<int32_t>(type) >= kFirstBossType; }

/// The simple name of the class that carries `type`, which is also its template id; empty for
/// the kinds that no element carries (`Unknown`, `PowerTile` and the unused enemy kinds).
std::string_view ElementClassName(ElementType type);

}  // namespace level

// More names than Boost.Describe holds: a table.
template <>
struct engine::EnumTable<level::ElementType> {
  static const EnumEntry<level::ElementType> kEntries[54];
};
