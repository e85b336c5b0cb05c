// The templates of the bosses, their pieces and their effects.

#include <memory>
#include <string>

#include "battle_view/bosses/boss_views.h"
#include "battle_view/view_catalog.h"
#include "battle_view/view_pool.h"
#include "engine/color.h"
#include "engine/resources.h"
#include "engine/rig/rig_data.h"
#include "level/constants/game_constants.h"

namespace battle_view {

namespace {

/// Rig pixels per board cell, as for the units.
constexpr float kPixelsPerCell = 210;
/// What draws a boss until its own rig exists.
constexpr std::string_view kStandInRig = "skeleton_guardian";

/// The rig the art table names for the template (else `rig`), or the stand-in until it exists;
/// `standIn` tells which.
std::shared_ptr<const engine::RigData> RigOf(std::string_view name, std::string_view fallback,
                                             bool& standIn) {
  // The art table wins over the rig named at registration; an empty entry keeps the fallback. The
  // string is held in a local because `rig` may be a view into it, so `named` has to live until
  // the load below is done.
  const std::string named = ArtFor(name).Rig;
  const std::string_view rig = named.empty() ? fallback : std::string_view(named);
  const std::string path = "rigs/" + std::string(rig);
  standIn = !engine::Resources::Current().Exists(path, {".json"});
  return engine::RigData::Load(standIn ? kStandInRig : rig);
}

template <class T>
void AddBoss(ViewPool& pool, std::string name, std::string rig, level::ElementType type) {
  pool.Register(name, [name, rig, type]() -> std::unique_ptr<BaseView> {
    bool standIn = false;
    auto data = RigOf(name, rig, standIn);
    // The scale is cells per pixel, the inverse of the constant: at 210 pixels to a cell, a rig
    // drawn 420 pixels wide covers two cells.
    return std::make_unique<T>(name, std::move(data), 1 / kPixelsPerCell, type, standIn);
  });
}

template <class T>
void AddKin(ViewPool& pool, std::string name, std::string rig, level::ElementType type) {
  pool.Register(name, [name, rig, type]() -> std::unique_ptr<BaseView> {
    bool standIn = false;
    auto data = RigOf(name, rig, standIn);
    auto view = std::make_unique<T>(name, std::move(data), 1 / kPixelsPerCell, type);
    // Set before the view leaves the factory: the views' `Play` and `SwitchOn` read it to decide
    // what a rig without their clips may do.
    view->StandIn = standIn;
    return view;
  });
}

// Turns a 0xRRGGBB number into a placeholder colour. The number carries no alpha, so it is given
// apart, and the table's rows take the default of 0.8, slightly see-through.
engine::Color Hex(uint32_t rgb, float alpha = 0.8f) {
  return engine::Color::FromHex(rgb).WithAlpha(alpha);
}

using GameField = level::GameFieldConstants;

// One row of the effect table. `Name` is a view and owns no text, so it must point at a literal or
// a constant that outlives the table.
struct EffectRow {
  std::string_view Name;
  uint32_t Color;
  float Size;
};

// The bosses' effects, each a burst in its colour until it has a look of its own.
const EffectRow kBossEffects[] = {
    {GameField::Boss1Attack, 0x9D4FE2, 1.0f},
    {GameField::VFX_Boss2Jump, 0xC9A27E, 1.6f},
    {GameField::VFX_BoxOverUnit, 0xB5553C, 0.9f},
    {GameField::VFX_BossMoleAppear, 0x8B5A2B, 1.0f},
    {GameField::VFX_ReanimatorRebirth, 0x3FBF7F, 1.8f},
    {GameField::VFX_BossCatadragonAttack, 0xFF7A1A, 1.0f},
    {GameField::VFX_DamageCatadragon, 0xFFB347, 0.8f},
    {GameField::VFX_BabyDragonSpawn, 0xFFD23F, 1.0f},
    {GameField::VFX_DamageDragonNest, 0xE9DFC7, 0.8f},
    {GameField::VFX_BabyDragonAttack, 0xFF7A1A, 0.7f},
    {GameField::VFX_DamageBabyDragon, 0xFFB347, 0.6f},
    {GameField::VFX_UnitToEnemy, 0xE23D3D, 1.0f},
    {"VFX_ChameleonColorChange", 0x6EE07A, 1.4f},
    {GameField::BodySnatcherAttack, 0x7A1FA2, 0.7f},
};

}  // namespace

// Fills the pool with one factory per template name. The name is what the pool is asked for and
// also the key into the art table, while the rig argument is just the fallback, so a new rig can
// be named there without touching these calls.
void RegisterBossViews(ViewPool& pool) {
  using level::ElementType;
  AddBoss<BossHugeGuardianView>(pool, "BossHugeGuardian", "boss_huge_guardian",
                                ElementType::BossHugeGuardian);
  // The pair reuses the huge guardian's behaviour; what differs is the template name, the fallback
  // rig and the element type.
  AddBoss<BossHugeGuardianView>(pool, "BossYin", "boss_yin", ElementType::BossYin);
  AddBoss<BossHugeGuardianView>(pool, "BossYang", "boss_yang", ElementType::BossYang);
  AddBoss<BossHugePatrolView>(pool, "BossHugePatrol", "boss_huge_patrol",
                              ElementType::BossHugePatrol);
  AddBoss<BossHugeShielderView>(pool, "BossHugeShielder", "boss_huge_shielder",
                                ElementType::BossHugeShielder);
  AddBoss<BossWhitewalkerView>(pool, "BossWhitewalker", "boss_whitewalker",
                               ElementType::BossWhitewalker);
  AddBoss<BossDragonTamerView>(pool, "BossDragonTamer", "boss_dragon_tamer",
                               ElementType::BossDragonTamer);
  AddBoss<BossSiegeMachineView>(pool, "BossSiegeMachine", "boss_siege_machine",
                                ElementType::BossSiegeMachine);
  AddBoss<BossHugeChameleonView>(pool, "BossHugeChameleon", "boss_huge_chameleon",
                                 ElementType::BossHugeChameleon);
  AddBoss<BossMoleView>(pool, "BossMole", "boss_mole", ElementType::BossMole);
  // The clone shares the mole's class and fallback rig but has its own type and its own art table
  // key, so it can be given another look without changing the mole.
  AddBoss<BossMoleView>(pool, "BossMoleClone", "boss_mole", ElementType::BossMoleClone);
  AddBoss<BossReanimatorView>(pool, "BossReanimator", "boss_reanimator",
                              ElementType::BossReanimator);
  AddBoss<BossSiegeMasterView>(pool, "BossSiegeMaster", "boss_siege_master",
                               ElementType::BossSiegeMaster);
  AddBoss<BossVultureView>(pool, "BossVulture", "boss_vulture", ElementType::BossVulture);
  AddBoss<BossCatadragonView>(pool, "BossCatadragon", "boss_catadragon",
                              ElementType::BossCatadragon);
  AddBoss<BossCatadragonNestView>(pool, "BossCatadragonNest", "boss_catadragon_nest",
                                  ElementType::BossCatadragonNest);
  AddBoss<BossMiniGuardianView>(pool, "BossMiniGuardian", "boss_mini_guardian",
                                ElementType::BossMiniGuardian);
  AddKin<BossSiegeMasterRamView>(pool, "BossSiegeMasterRamSpawner", "boss_siege_master_ram",
                                 ElementType::BossSiegeMasterRamSpawner);
  AddKin<BossSiegeMasterDefenderView>(pool, "BossSiegeMasterDefender", "boss_siege_master_defender",
                                      ElementType::BossSiegeMasterDefender);
  AddKin<BabyDragonView>(pool, "BabyDragon", "baby_dragon", ElementType::CatadragonBaby);
  // These variants share one class, one fallback rig and one element type. They stay separate
  // templates because the name is passed to the art table, which can give a variant a rig of its
  // own.
  for (const char* snatcher :
       {"BodySnatcher", "BodySnatcherWarlock", "BodySnatcherBlacksmith", "BodySnatcherSiegeMaster",
        "BodySnatcherJungler", "BodySnatcherBuilder"}) {
    AddKin<BodySnatcherView>(pool, snatcher, "skeleton_body_snatcher", ElementType::BodySnatcher);
  }
  for (const EffectRow& row : kBossEffects) {
    // The row's view is copied into a string for the pool's key; its colour becomes the
    // placeholder, drawn at the row's size.
    AddEffectView(pool, std::string(row.Name), {.Placeholder = Hex(row.Color), .Size = row.Size});
  }
}

}  // namespace battle_view
