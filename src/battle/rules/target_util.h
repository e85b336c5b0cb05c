#pragma once

#include <vector>

#include "level/model/level_interfaces.h"
#include "level/model/targets_data.h"

namespace level {
class CanyonZone;
class IView;
}  // namespace level

namespace battle {

/// Which target a unit strikes. Builds, from the model alone and without random draws, every
/// target that an attacker at a stage position can reach, one entry per target, preferred first.
///
/// Melee units take the nearest target, and at one distance the lower kind (element, overlay,
/// zone, barricade); a unit standing on a zone hits the zone under an enemy before the enemy.
/// Ranged units (colours 3 to 5) take mission targets first, then the lower kind wherever it
/// stands, then the nearest. Outside the thief phase nothing is reached across canyons.
class TargetUtil {
 public:
  static std::vector<level::TargetsData> GetListOfTargets(level::IStageMap& stageMap,
                                                          level::GridCell startPosition,
                                                          level::ColorType colorType,
                                                          bool ignoreCanyon);
  /// The one target that a tile offers an attacker at `distance`, with the distance nudged so
  /// that kinds at one cell distance sort as the attacker prefers them; none when it has none.
  static std::optional<level::TargetsData> GetTileTargets(level::Tile* tile, float distance,
                                                          bool isRanger);
  /// The first canyon zone of the stage tile at `position`, or null.
  static level::CanyonZone* GetCanyonInPos(const level::IStageMap& stageMap,
                                           level::GridCell position);
  static bool IsCanyonMatch(const level::CanyonZone* first, const level::CanyonZone* second);
  /// The view that shows the target, for playing hits on it; null when it has none.
  static level::IView* GetITargetableView(level::IStageMap& stageMap,
                                          const level::TargetsData& data);
};

}  // namespace battle
