#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/color.h"

namespace battle_view {

class ViewPool;

/// What a board template looks like: a sprite of the content, or a rig, and the plain shape that
/// stands in until the picture exists.
struct BoardArt {
  std::string Sprite;
  std::string Rig;
  engine::Color Placeholder = engine::Color::White();
  /// Size of the placeholder in cells.
  float Size = 1;
};

/// The art of a template by its file name ("VFX_Death", "bullet", "HpBar"). One table for the
/// whole board, so that the artist's pictures replace the stand-ins in one place.
BoardArt ArtFor(std::string_view fileName);

/// Registers an effect template ("VFX_..."): the catalogue's own look of that name, or a burst
/// of sparks in the art's placeholder colour until it has one.
void AddEffectView(ViewPool& pool, std::string fileName, BoardArt art);

/// The effects that have a look of their own, by template file name, in the catalogue's order.
std::vector<std::string_view> EffectNames();

class TileView;
struct DependentBackground;

/// The sixteen pieces of a joined set ("floor/wall"), by their open sides in snake case:
/// "closed", "open_left", ... "open".
DependentBackground JoinedSet(std::string_view folder);

/// The floor view of a tile's template id ("SimpleTile", "Wall", "Gap"; an unknown id is drawn as
/// a plain tile and logged once as "<id> in absence"). Floors are not pooled: the set-up adopts
/// each under the field.
std::unique_ptr<TileView> MakeFloorView(std::string_view templateId);

class BackgroundView;

/// The level's background, dressed with the battle's scenery.
std::unique_ptr<BackgroundView> MakeBackgroundView();

/// The rig that draws the player's units of a colour (1 to 6): knights, archers and the mage. A
/// number outside that range throws std::out_of_range.
std::string_view UnitRigName(int color);

/// Registers every board template that the views and the battle take from the pool.
void RegisterBoardViews(ViewPool& pool);

}  // namespace battle_view
