#pragma once

// The layout of one chapter's map page, as the content delivers it (the bundle "ChapterPage{N}").
// Reference pixels on a page 1080 wide and `Height` high; the origin is the page's bottom-left
// corner and y points up, so the first level sits near the bottom and the path climbs. Every X, Y
// is the centre of its object; a size of 0 takes the picture's own size. The format is described
// for the artists in docs/content_formats.md.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <boost/describe/class.hpp>

#include "engine/json_fwd.h"

namespace map {

/// A point relative to the object it belongs to.
struct PageOffset {
  float X = 0;
  float Y = 0;
};
BOOST_DESCRIBE_STRUCT(PageOffset, (), (X, Y))

/// A picture on the page: a sprite, a looping rig, or (without either) a flat colour.
struct PagePicture {
  std::string Sprite;
  std::string Rig;
  float X = 0;
  float Y = 0;
  float W = 0;
  float H = 0;
  bool Flip = false;
  /// "#rrggbb" or "#rrggbbaa": a tint, or the colour of a picture without a sprite.
  std::string Color;
  /// Two colours from top to bottom, for a picture without a sprite (a sky, a meadow).
  std::vector<std::string> Gradient;
};
BOOST_DESCRIBE_STRUCT(PagePicture, (), (Sprite, Rig, X, Y, W, H, Flip, Color, Gradient))

/// The winding road: `Sprite` repeated every `Spacing` pixels along a smooth curve through
/// `Points` ([x, y] pairs).
struct PagePath {
  std::string Sprite;
  float Spacing = 56;
  float Size = 36;
  std::string Color;
  std::vector<std::vector<float>> Points;
};
BOOST_DESCRIBE_STRUCT(PagePath, (), (Sprite, Spacing, Size, Color, Points))

/// Where a level button goes: "ButtonHolder{p}" or "ButtonHolder{p}Boss", p from 0.
struct PageLevelHolder {
  std::string Holder;
  std::int32_t LevelId = 0;
  float X = 0;
  float Y = 0;
};
BOOST_DESCRIBE_STRUCT(PageLevelHolder, (), (Holder, LevelId, X, Y))

/// A bonus box building: the repaired and the ruined picture, and where its star counter stands
/// (relative to the building's centre).
struct PageBuilding {
  std::int32_t Id = 0;
  float X = 0;
  float Y = 0;
  float W = 0;
  float H = 0;
  std::string Normal;
  std::string Corrupted;
  PageOffset StarCounter{0, -150};
};
BOOST_DESCRIBE_STRUCT(PageBuilding, (), (Id, X, Y, W, H, Normal, Corrupted, StarCounter))

/// One zone of the corruption cover. With `Corrupted` the zone switches between its two pictures;
/// without, its `Normal` picture is drawn tinted by the corruption until the zone is cleared.
/// The zone shows as normal from the corruption value `Cutout` on.
struct PageCorruptZone {
  float Cutout = 0;
  float X = 0;
  float Y = 0;
  float W = 0;
  float H = 0;
  std::string Normal;
  std::string Corrupted;
};
BOOST_DESCRIBE_STRUCT(PageCorruptZone, (), (Cutout, X, Y, W, H, Normal, Corrupted))

/// Smoke over a corrupted zone, emitted while the corruption value is below `Cutout`.
struct PageParticles {
  float Cutout = 0;
  float X = 0;
  float Y = 0;
  float W = 0;
  float H = 0;
  std::string Sprite;
};
BOOST_DESCRIBE_STRUCT(PageParticles, (), (Cutout, X, Y, W, H, Sprite))

/// A door to another chapter. `AvatarHolder` (relative to the door) is where the avatar stands
/// once the player has left the chapter, at the scale `AvatarSize`.
struct PageDoor {
  std::int32_t Id = 0;
  float X = 0;
  float Y = 0;
  float W = 0;
  float H = 0;
  std::string Sprite;
  std::optional<PageOffset> AvatarHolder;
  float AvatarSize = 0.3f;
};
BOOST_DESCRIBE_STRUCT(PageDoor, (), (Id, X, Y, W, H, Sprite, AvatarHolder, AvatarSize))

struct PageDoors {
  std::optional<PageDoor> Next;
  std::optional<PageDoor> Previous;
};
BOOST_DESCRIBE_STRUCT(PageDoors, (), (Next, Previous))

/// A whole page.
struct ChapterPage {
  static constexpr float kWidth = 1080;
  static constexpr float kMinHeight = 1920;

  std::int32_t Id = 0;
  float Height = kMinHeight;
  /// How many corruption steps the cover has.
  std::int32_t CorruptZones = 1;
  std::vector<PagePicture> Background;
  std::optional<PagePath> Path;
  std::vector<PagePicture> Props;
  std::vector<PageLevelHolder> Levels;
  std::vector<PageBuilding> Buildings;
  std::vector<PageCorruptZone> Corruption;
  std::vector<PageParticles> Particles;
  PageDoors Doors;

  /// The levels the page places.
  std::int32_t LevelsCount() const { return static_cast<std::int32_t>(Levels.size()); }
};
BOOST_DESCRIBE_STRUCT(ChapterPage, (),
                      (Id, Height, CorruptZones, Background, Path, Props, Levels, Buildings,
                       Corruption, Particles, Doors))

/// Reads and checks a page. Throws engine::json::JsonError for a malformed record and
/// std::invalid_argument for a page that cannot be shown (no levels, a height below one screen,
/// no corruption steps, a holder named out of order, a path point that is not a pair).
ChapterPage ReadChapterPage(const engine::json::Json& json);
ChapterPage ReadChapterPageText(std::string_view text);
std::string WriteChapterPageText(const ChapterPage& page);

/// Whether a holder's name marks a boss level.
bool IsBossHolder(const std::string& holderName);

/// A winding layout for a chapter that has no page of its own: `levelIds` in order up a meandering
/// road, a building for each run of levels that shares a bonus box (`boxIds`, one per level;
/// boxes count from 0, and a level of no building has a negative box), a door up to the next
/// chapter, and one back from the second chapter on.
ChapterPage GenerateChapterPage(std::int32_t chapterId, const std::vector<std::int32_t>& levelIds,
                                const std::vector<std::int32_t>& boxIds);

}  // namespace map
