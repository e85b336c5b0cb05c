#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "level/boosters/booster_type.h"
#include "level/elements/color_type.h"
#include "level/grid_cell.h"
#include "level/model/level_interfaces.h"
#include "level/model/match_form.h"
#include "level/model/targets_data.h"

namespace battle {

/// The board rules that the booster kinds share.
struct BoosterRules {
  /// A standard unit or a fireworks element.
  static bool IsUnit(const level::MapElement* item);
  /// The unit test of the aimed kinds: the stage has a tile at the stage cell, the tile does not
  /// block, and it holds a unit that no overlay blocks.
  static bool IsFreeUnitAt(const level::IStageMap& stage, level::GridCell stageIndex);

  /// The booster's power: the player's tier in the booster-upgrade economy (defaults without it:
  /// 50 for the chain lightning, 25 for the arrows, 1 for the others).
  static float GetBoosterPower(level::BoosterType type);

  /// A one-tile figure for the unit on `tile`: its tier and colour, marked as a booster's, with
  /// its unit damage times `power` truncated toward zero.
  static level::MatchForm Figure(level::Tile& tile, float power = 1);

  /// "None", "Blue", "Red", "Green", "Violet", "Yellow", "Pink" for colours 0 to 6.
  static std::string_view ColorName(level::ColorType color);
  /// What a use aimed at: the item's kind and colour ("Standard_Red"), empty without an item.
  static std::string TargetText(const level::Tile* tile);

  /// The ranged target that the tile offers, as the arrows and the bolt see it.
  static std::optional<level::TargetsData> RangedTargetOf(level::Tile* tile);

  /// One booster hit: the target takes `damage`, its view plays the hit, and a target that has
  /// lost all health leaves the board (its view back to the pool). With `bigBodies`, a big enemy
  /// leaves from its main tile and a big zone from its own tile, as the bolt strikes them.
  static void Strike(level::IStageMap& stage, level::Tile& struckTile,
                     const level::TargetsData& record, int damage, bool bigBodies);

  /// The tile's view, or null for a tile that no view draws.
  static level::IView* TileViewOrNull(const level::IViewDataControl& views,
                                      const level::Tile& tile);
  /// The position of the tile's view (its cell, raised on patrol zones), z 0.
  static glm::vec3 ViewPosition(const level::Tile& tile);
};

}  // namespace battle
