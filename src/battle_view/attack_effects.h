#pragma once

#include <glm/vec3.hpp>

namespace engine {
class Animator;
}

namespace level {
class Tile;
}

namespace battle_view {

class BaseView;

/// Short effects of hits and boosters, taken from the board's view pool by template name under
/// "Action". Each returns once the effect is placed; none waits. Without a pool nothing is shown.
struct AttacksUtils {
  /// The hit effect of an attack from `attackingTile` (or none) at `damagePosition`: a splash
  /// unit's, a boosted unit's, a power tile's, or the plain one, the first that applies. The
  /// hit view's `animator` (or none) flashes for the buffed hits.
  static void CreateDamageVFX(const level::Tile* attackingTile, glm::vec3 damagePosition,
                              engine::Animator* animator);
  /// A splash unit's first hit shows the splash; every hit flashes.
  static void CreateSplashDamageVFX(engine::Animator* animator, glm::vec3 position,
                                    int splashDamageAttackCountOnView);
  static void CreateBoostedAttackDamageVFX(engine::Animator* animator, glm::vec3 position);
  static void CreatePowertileDamageVFX(glm::vec3 position);
  static void CreateBarrelBarrageSpawnSmokeVFX(const level::Tile& tile);
  /// Starts two cells to the left of the tile.
  static BaseView* CreateRollingReinforcementStartTrailVFX(const level::Tile& tile);
  /// The effect's view placed at `position`, or null without a pool or template.
  static BaseView* CreateEffect(std::string_view name, glm::vec3 position);
};

}  // namespace battle_view
