/*
 * Picks the effect for a hit or a booster and places it on the board. The damage entry point looks
 * at the attacker's unit first and its tile second, then hands over to one helper per kind of hit.
 * Every helper ends in CreateEffect, which takes the view from the current pool and does nothing
 * without one. No state is kept here: the count of splash hits is read from the unit.
 */
#include "battle_view/attack_effects.h"

#include "battle_view/view_pool.h"
#include "engine/animator.h"
#include "level/constants/game_constants.h"
#include "level/elements/standard_element.h"
#include "level/tiles/tile.h"
#include "level/tiles/tile_zone.h"

namespace battle_view {

namespace {

constexpr std::string_view kFolder = level::GameFieldConstants::ActionPrefix;
constexpr const char* kFlashTrigger = "TriggerFlash";

// Null for no tile, for an empty one and for an item that is not a standard element, so callers
// need a single check.
const level::StandardElement* UnitOn(const level::Tile* tile) {
  return tile == nullptr ? nullptr
                         : dynamic_cast<const level::StandardElement*>(tile->CurrentItem.get());
}

bool IsActivePowerTile(const level::Tile& tile) {
  if (!tile.IsTileActive) return false;
  for (const auto& zone : tile.TileZones) {
    if (zone->ZoneType() == level::TileZoneType::PowerTileZone) return true;
  }
  return false;
}

// The column becomes x and the row y, at depth 0. A tile in column 5 with a shift of -2 gives x =
// 3.
glm::vec3 PointOf(const level::Tile& tile, float columnShift = 0) {
  return {static_cast<float>(tile.IndexInMatrix.X) + columnShift,
          static_cast<float>(tile.IndexInMatrix.Y), 0.0f};
}

}  // namespace

BaseView* AttacksUtils::CreateEffect(std::string_view name, glm::vec3 position) {
  ViewPool* pool = ViewPool::Current();
  if (pool == nullptr) return nullptr;
  BaseView* view = pool->GetOrCreateItemView(TemplatePath(kFolder, name), true);
  if (view != nullptr) view->SetPosition(position);
  return view;
}

void AttacksUtils::CreateDamageVFX(const level::Tile* attackingTile, glm::vec3 damagePosition,
                                   engine::Animator* animator) {
  const level::StandardElement* unit = UnitOn(attackingTile);
  // The order of these tests is the priority: a unit with both splash and boost active shows only
  // the splash. A splash unit on a power tile whose count is already 2 gets the flash alone, not
  // the power tile's effect.
  if (unit != nullptr && unit->IsSplashDamageActive) {
    CreateSplashDamageVFX(animator, damagePosition, unit->SplashDamageAttackCountOnView);
  } else if (unit != nullptr && unit->IsBoostedAttackActive) {
    CreateBoostedAttackDamageVFX(animator, damagePosition);
  } else if (attackingTile != nullptr && IsActivePowerTile(*attackingTile)) {
    CreatePowertileDamageVFX(damagePosition);
  } else {
    CreateEffect(level::GameFieldConstants::VFX_Damage, damagePosition);
  }
}

void AttacksUtils::CreateSplashDamageVFX(engine::Animator* animator, glm::vec3 position,
                                         int splashDamageAttackCountOnView) {
  // Comes before the count is tested, so that later hits flash too.
  if (animator != nullptr) animator->SetTrigger(kFlashTrigger);
  // Later splash hits of the same unit only flash.
  if (splashDamageAttackCountOnView == 0)
    CreateEffect(level::GameFieldConstants::VFX_SplashDamage_Enemy, position);
}

void AttacksUtils::CreateBoostedAttackDamageVFX(engine::Animator* animator, glm::vec3 position) {
  if (animator != nullptr) animator->SetTrigger(kFlashTrigger);
  CreateEffect(level::GameFieldConstants::VFX_boostedAttack_Enemy, position);
}

void AttacksUtils::CreatePowertileDamageVFX(glm::vec3 position) {
  CreateEffect(level::GameFieldConstants::VFX_PowerTileAttack, position);
}

void AttacksUtils::CreateBarrelBarrageSpawnSmokeVFX(const level::Tile& tile) {
  CreateEffect(level::GameFieldConstants::VFX_BarrelBarrage_Smoke, PointOf(tile));
}

BaseView* AttacksUtils::CreateRollingReinforcementStartTrailVFX(const level::Tile& tile) {
  return CreateEffect(level::GameFieldConstants::VFX_RollingReinforcement_Trail,
                      PointOf(tile, -2.0f));
}

}  // namespace battle_view
