// The name tables of the board's enumerations, and the class that carries each kind.

#include "level/elements/color_type.h"
#include "level/elements/element_overlay_type.h"
#include "level/elements/element_type.h"

namespace level {

namespace {

using ET = ElementType;

// Where the class name differs from the kind's name, or the kind has no class.
constexpr engine::EnumEntry<ElementType> kElementClassExceptions[] = {
    {ET::Unknown, ""},
    {ET::Standard, "StandardElement"},
    {ET::MovingPatrol, "PatrolEnemy"},
    {ET::EnemyPart, "BigEnemyPart"},
    {ET::Fireworks, "FireworksElement"},
    {ET::Void, "VoidElement"},
    {ET::PowerTile, ""},
    {ET::CatadragonBaby, "BabyDragon"},
    {ET::BodySnatcherJailor, ""},
    {ET::BodySnatcherChainer, ""},
    {ET::ShielderIceshaper, "ShielderIceShaper"},
    {ET::ShielderRecruitmentOutpost, ""},
    {ET::ShielderDragonTamer, ""},
    {ET::HealerShaman, ""},
};

using OT = ElementOverlayType;

// Holds a row for each kind but `Unknown`. Unlike the element table above, which lists exceptions
// only, this one has no fallback to the enumerator's name: a kind without a row gets an empty
// class name, so even `VineOverlay`, whose two names agree, must be listed. Others differ, such as
// `Box`, carried by "BoxTrapItemOverlay", and `TiesGuardian`, carried by "TiesOverlay".
constexpr engine::EnumEntry<ElementOverlayType> kOverlayClassNames[] = {
    {OT::Box, "BoxTrapItemOverlay"},
    {OT::Trap, "TrapItemOverlay"},
    {OT::ExtraDamage, "ExtraDamageOverlay"},
    {OT::TiesGuardian, "TiesOverlay"},
    {OT::PoisonWeapon, "PoisonWeaponOverlay"},
    {OT::Poisoned, "PoisonedOverlay"},
    {OT::ColorBomb, "ColorBombOverlay"},
    {OT::ThiefOverlay, "ThiefOverlay"},
    {OT::VineOverlay, "VineOverlay"},
    {OT::BlockedOverlay, "BlockedOverlay"},
    {OT::BlockedAdditionalOverlay, "BlockedAdditionalOverlay"},
    {OT::TiesHealer, "TiesHealer"},
    {OT::TiesShielder, "TiesShielder"},
    {OT::TiesRam, "TiesRam"},
};

}  // namespace

// Searches the exceptions first and uses the kind's own name only when none matches:
// `MovingPatrol` gives "PatrolEnemy", while `Guardian`, which has no exception, gives "Guardian".
// A new kind needs a row there only if its class is named differently or it has no class.
std::string_view ElementClassName(ElementType type) {
  for (const auto& entry : kElementClassExceptions) {
    // An empty name counts as a match and ends the search. `PowerTile` returns "" here; falling
    // through would give "PowerTile", as if a class carried it.
    if (entry.value == type) return entry.name;
  }
  return NameOf(type);
}

// `ElementOverlay::ClassName` passes its `Type()` here, so an overlay's class name follows from
// the kind it reports, not from its C++ type.
std::string_view OverlayClassName(ElementOverlayType type) {
  for (const auto& entry : kOverlayClassNames) {
    if (entry.value == type) return entry.name;
  }
  // Reached for `Unknown` and for a number cast to the enum that matches no row; the empty view
  // then means that there is no class.
  return {};
}

}  // namespace level

using level::ElementType;
// The 54 rows are the 35 values from 0 to 34 and the 19 bosses from 100 to 120, where 113 and 115
// are not used. A new kind needs a row here and a higher count both here and in the declaration in
// element_type.h, since the two sizes must agree. Changing a name also changes what
// `ElementClassName` returns for a kind without an exception.
const engine::EnumEntry<ElementType> engine::EnumTable<ElementType>::kEntries[54] = {
    {ElementType::Unknown, "Unknown"},
    {ElementType::Standard, "Standard"},
    {ElementType::Guardian, "Guardian"},
    {ElementType::Ram, "Ram"},
    {ElementType::Scout, "Scout"},
    {ElementType::MovingPatrol, "MovingPatrol"},
    {ElementType::EnemyPart, "EnemyPart"},
    {ElementType::StandIn, "StandIn"},
    {ElementType::SleepingPotion, "SleepingPotion"},
    {ElementType::Fireworks, "Fireworks"},
    {ElementType::ReleaseObject, "ReleaseObject"},
    {ElementType::Void, "Void"},
    {ElementType::Blank, "Blank"},
    {ElementType::Shielder, "Shielder"},
    {ElementType::BodySnatcher, "BodySnatcher"},
    {ElementType::ThiefElement, "ThiefElement"},
    {ElementType::LogElement, "LogElement"},
    {ElementType::Stump, "Stump"},
    {ElementType::Healer, "Healer"},
    {ElementType::PowerTile, "PowerTile"},
    {ElementType::RamPhalanx, "RamPhalanx"},
    {ElementType::CatadragonBaby, "CatadragonBaby"},
    {ElementType::BodySnatcherWarlock, "BodySnatcherWarlock"},
    {ElementType::RamBearer, "RamBearer"},
    {ElementType::BodySnatcherBlacksmith, "BodySnatcherBlacksmith"},
    {ElementType::RamDruid, "RamDruid"},
    {ElementType::BodySnatcherSiegeMaster, "BodySnatcherSiegeMaster"},
    {ElementType::BodySnatcherJungler, "BodySnatcherJungler"},
    {ElementType::BodySnatcherBuilder, "BodySnatcherBuilder"},
    {ElementType::BodySnatcherJailor, "BodySnatcherJailor"},
    {ElementType::BodySnatcherChainer, "BodySnatcherChainer"},
    {ElementType::ShielderIceshaper, "ShielderIceshaper"},
    {ElementType::ShielderRecruitmentOutpost, "ShielderRecruitmentOutpost"},
    {ElementType::ShielderDragonTamer, "ShielderDragonTamer"},
    {ElementType::HealerShaman, "HealerShaman"},
    {ElementType::BossHugeGuardian, "BossHugeGuardian"},
    {ElementType::BossHugePatrol, "BossHugePatrol"},
    {ElementType::BossHugeShielder, "BossHugeShielder"},
    {ElementType::BossHugeChameleon, "BossHugeChameleon"},
    {ElementType::BossSiegeMaster, "BossSiegeMaster"},
    {ElementType::BossSiegeMasterRamSpawner, "BossSiegeMasterRamSpawner"},
    {ElementType::BossSiegeMasterDefender, "BossSiegeMasterDefender"},
    {ElementType::BossReanimator, "BossReanimator"},
    {ElementType::BossMole, "BossMole"},
    {ElementType::BossMoleClone, "BossMoleClone"},
    {ElementType::BossMiniGuardian, "BossMiniGuardian"},
    {ElementType::BossCatadragon, "BossCatadragon"},
    {ElementType::BossCatadragonNest, "BossCatadragonNest"},
    {ElementType::BossVulture, "BossVulture"},
    {ElementType::BossYin, "BossYin"},
    {ElementType::BossYang, "BossYang"},
    {ElementType::BossWhitewalker, "BossWhitewalker"},
    {ElementType::BossDragonTamer, "BossDragonTamer"},
    {ElementType::BossSiegeMachine, "BossSiegeMachine"},
};
