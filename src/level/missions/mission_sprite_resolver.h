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

using DestroyElementsSpriteItem = MissionSpriteItem<ElementType>;
using DestroyTrapSpriteItem = MissionSpriteItem<ElementOverlayType>;
using DestroyZoneSpriteItem = MissionSpriteItem<TileZoneType>;
using ReleasedMissionSpriteItem = MissionSpriteItem<ReleaseObjectType>;

/// The goal icons, by the kind a goal counts: a content table.
struct MissionSpriteItemsScriptableObject {
  std::vector<DestroyElementsSpriteItem> DestroyElements;
  std::vector<DestroyTrapSpriteItem> DestroyAllTraps;
  std::vector<DestroyZoneSpriteItem> DestroyAllZones;
  std::vector<ReleasedMissionSpriteItem> CollectReleaseObject;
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

  explicit MissionSpriteResolver(MissionSpriteItemsScriptableObject items)
      : SpriteItems(std::move(items)) {}
  /// Reads the table from its JSON text; throws LevelFileError naming the fault.
  static MissionSpriteResolver FromJson(std::string_view text);

  /// The resolver bound now, or null.
  static const MissionSpriteResolver* Current();
  static void Bind(const MissionSpriteResolver* resolver);

  MissionSpriteItemsScriptableObject SpriteItems;
};

}  // namespace level
