#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "level/elements/element_overlay_type.h"
#include "level/elements/element_type.h"
#include "level/missions/missions_data.h"
#include "level/tiles/tile_zone_type.h"

namespace level {

template <class T>
struct MissionSpriteItem {
  T Type{};
  std::string Sprite;
};

/// The goal icons, by the kind a goal counts.
struct MissionSpriteItems {
  std::vector<MissionSpriteItem<ElementType>> DestroyElements;
  std::vector<MissionSpriteItem<ElementOverlayType>> DestroyAllTraps;
  std::vector<MissionSpriteItem<TileZoneType>> DestroyAllZones;
  std::vector<MissionSpriteItem<ReleaseObjectType>> CollectReleaseObject;
  std::string CollectAllObjects;
  std::string RamMission;
  std::string FollowScout;
  std::string KillAllEnemy;
  std::string Kill_N_Enemies;
  std::string DestroyBarricade;
};

/// Holds the goal icon table, read once from the content's sprite resolvers. The composition binds
/// one; goal records ask the bound one.
class MissionSpriteResolver {
 public:
  static constexpr std::string_view MissionSpriteResolverName = "MissionSpriteResolver";
  /// The table's place among the content resources.
  static constexpr std::string_view kResourcePath = "SpriteResolvers/MissionSpriteResolver";

  explicit MissionSpriteResolver(MissionSpriteItems items) : SpriteItems(std::move(items)) {}
  /// Reads the table from its JSON text; throws LevelFileError naming the fault.
  static MissionSpriteResolver FromJson(std::string_view text);

  /// The resolver bound now, or null.
  static const MissionSpriteResolver* Current();
  static void Bind(const MissionSpriteResolver* resolver);

  MissionSpriteItems SpriteItems;
};

}  // namespace level
