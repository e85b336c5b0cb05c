// The name tables of the board's enumerations, and the class that carries each kind.

#include "level/elements/color_type.h"
#include "level/elements/element_overlay_type.h"
#include "level/elements/element_type.h"

namespace level {

namespace {

using CT = ColorType;
constexpr EnumName<ColorType> kColorNames[] = {
    {CT::None, "None"},     {CT::Color1, "Color1"}, {CT::Color2, "Color2"}, {CT::Color3, "Color3"},
    {CT::Color4, "Color4"}, {CT::Color5, "Color5"}, {CT::Color6, "Color6"},
};

using ET = ElementType;
constexpr EnumName<ElementType> kElementNames[] = {
    {ET::Unknown, "Unknown"},
    {ET::Standard, "Standard"},
    {ET::Guardian, "Guardian"},
    {ET::Ram, "Ram"},
    {ET::Scout, "Scout"},
    {ET::MovingPatrol, "MovingPatrol"},
    {ET::EnemyPart, "EnemyPart"},
    {ET::StandIn, "StandIn"},
    {ET::SleepingPotion, "SleepingPotion"},
    {ET::Fireworks, "Fireworks"},
    {ET::ReleaseObject, "ReleaseObject"},
    {ET::Void, "Void"},
    {ET::Blank, "Blank"},
    {ET::Shielder, "Shielder"},
    {ET::BodySnatcher, "BodySnatcher"},
    {ET::ThiefElement, "ThiefElement"},
    {ET::LogElement, "LogElement"},
    {ET::Stump, "Stump"},
    {ET::Healer, "Healer"},
    {ET::PowerTile, "PowerTile"},
    {ET::RamPhalanx, "RamPhalanx"},
    {ET::CatadragonBaby, "CatadragonBaby"},
    {ET::BodySnatcherWarlock, "BodySnatcherWarlock"},
    {ET::RamBearer, "RamBearer"},
    {ET::BodySnatcherBlacksmith, "BodySnatcherBlacksmith"},
    {ET::RamDruid, "RamDruid"},
    {ET::BodySnatcherSiegeMaster, "BodySnatcherSiegeMaster"},
    {ET::BodySnatcherJungler, "BodySnatcherJungler"},
    {ET::BodySnatcherBuilder, "BodySnatcherBuilder"},
    {ET::BodySnatcherJailor, "BodySnatcherJailor"},
    {ET::BodySnatcherChainer, "BodySnatcherChainer"},
    {ET::ShielderIceshaper, "ShielderIceshaper"},
    {ET::ShielderRecruitmentOutpost, "ShielderRecruitmentOutpost"},
    {ET::ShielderDragonTamer, "ShielderDragonTamer"},
    {ET::HealerShaman, "HealerShaman"},
    {ET::BossHugeGuardian, "BossHugeGuardian"},
    {ET::BossHugePatrol, "BossHugePatrol"},
    {ET::BossHugeShielder, "BossHugeShielder"},
    {ET::BossHugeChameleon, "BossHugeChameleon"},
    {ET::BossSiegeMaster, "BossSiegeMaster"},
    {ET::BossSiegeMasterRamSpawner, "BossSiegeMasterRamSpawner"},
    {ET::BossSiegeMasterDefender, "BossSiegeMasterDefender"},
    {ET::BossReanimator, "BossReanimator"},
    {ET::BossMole, "BossMole"},
    {ET::BossMoleClone, "BossMoleClone"},
    {ET::BossMiniGuardian, "BossMiniGuardian"},
    {ET::BossCatadragon, "BossCatadragon"},
    {ET::BossCatadragonNest, "BossCatadragonNest"},
    {ET::BossVulture, "BossVulture"},
    {ET::BossYin, "BossYin"},
    {ET::BossYang, "BossYang"},
    {ET::BossWhitewalker, "BossWhitewalker"},
    {ET::BossDragonTamer, "BossDragonTamer"},
    {ET::BossSiegeMachine, "BossSiegeMachine"},
};

// Where the class name differs from the kind's name, or the kind has no class.
constexpr EnumName<ElementType> kElementClassExceptions[] = {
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
constexpr EnumName<ElementOverlayType> kOverlayNames[] = {
    {OT::Unknown, "Unknown"},
    {OT::Box, "Box"},
    {OT::Trap, "Trap"},
    {OT::ExtraDamage, "ExtraDamage"},
    {OT::TiesGuardian, "TiesGuardian"},
    {OT::PoisonWeapon, "PoisonWeapon"},
    {OT::Poisoned, "Poisoned"},
    {OT::ColorBomb, "ColorBomb"},
    {OT::ThiefOverlay, "ThiefOverlay"},
    {OT::VineOverlay, "VineOverlay"},
    {OT::BlockedOverlay, "BlockedOverlay"},
    {OT::BlockedAdditionalOverlay, "BlockedAdditionalOverlay"},
    {OT::TiesHealer, "TiesHealer"},
    {OT::TiesShielder, "TiesShielder"},
    {OT::TiesRam, "TiesRam"},
};

constexpr EnumName<ElementOverlayType> kOverlayClassNames[] = {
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

using DI = Direction;
constexpr EnumName<Direction> kDirectionNames[] = {
    {DI::None, "None"}, {DI::Left, "Left"},         {DI::Right, "Right"},     {DI::Up, "Up"},
    {DI::Down, "Down"}, {DI::TopRight, "TopRight"}, {DI::TopLeft, "TopLeft"},
};

}  // namespace

std::span<const EnumName<ColorType>> EnumNames<ColorType>::Table() { return kColorNames; }
std::span<const EnumName<ElementType>> EnumNames<ElementType>::Table() { return kElementNames; }
std::span<const EnumName<ElementOverlayType>> EnumNames<ElementOverlayType>::Table() {
  return kOverlayNames;
}
std::span<const EnumName<Direction>> EnumNames<Direction>::Table() { return kDirectionNames; }

std::string_view ElementClassName(ElementType type) {
  for (const auto& entry : kElementClassExceptions) {
    if (entry.Value == type) return entry.Name;
  }
  return NameOf(type);
}

std::string_view OverlayClassName(ElementOverlayType type) {
  for (const auto& entry : kOverlayClassNames) {
    if (entry.Value == type) return entry.Name;
  }
  return {};
}

}  // namespace level
