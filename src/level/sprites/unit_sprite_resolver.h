#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <boost/describe/class.hpp>

#include "level/elements/color_type.h"

namespace level {

class IUserUnitsDataProvider;

/// A picture with the name it is looked up by; `Sprite` is the sprite's path.
struct IconSprites {
  std::string Sprite;
  std::string SpriteName;
};
BOOST_DESCRIBE_STRUCT(IconSprites, (), (Sprite, SpriteName))

/// The unit picture table. Unit pictures and colour icons are sprite paths whose last segment is
/// their name (".../blue_01", ".../cat_blue").
struct UnitSpriteItemsScriptableObject {
  std::vector<std::string> UnitSprites;
  std::vector<std::string> UnitIconSprites;
  std::vector<IconSprites> MentorSprites;
};
BOOST_DESCRIBE_STRUCT(UnitSpriteItemsScriptableObject, (),
                      (UnitSprites, UnitIconSprites, MentorSprites))

/// Unit pictures by colour and tier, colour icons, and character portraits by name. Sprites are
/// sprite paths; empty means none.
class UnitSpriteResolver {
 public:
  /// The resource holding the picture table.
  static constexpr std::string_view FileName = "SpriteResolvers/UnitSpriteResolver";

  UnitSpriteResolver(UnitSpriteItemsScriptableObject table, IUserUnitsDataProvider& units);
  /// Loads the table from the game's resources (a missing table is reported, and empty).
  static UnitSpriteItemsScriptableObject LoadTable();

  /// The picture for a unit colour name (any case: the current unit of that colour) or a
  /// portrait name (exact case), else the first portrait.
  std::string GetCharacterSprite(std::string_view iconId) const;
  /// The unit picture at the player's current tier of the colour.
  std::string GetColorCurrentSprite(ColorType color) const;
  /// The unit picture at a tier: the colour name and the tier's picture stage, "blue_01".
  std::string GetSpriteForTierAndColor(int level, ColorType color) const;
  /// "cat_" and the colour name.
  std::string GetColorIconSprite(ColorType color) const;

  /// "blue", "red", "green", "purple", "yellow", "pink"; empty for any other colour.
  static std::string_view ColorName(ColorType color);
  /// The colour of one of the six lower-case names, else `None`.
  static ColorType ColorFromName(std::string_view name);
  /// The picture stage of a unit tier (0 to 30).
  static int StageOfTier(int tier);

 private:
  UnitSpriteItemsScriptableObject _table;
  IUserUnitsDataProvider& _units;
};

}  // namespace level
