#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "level/elements/map_element.h"
#include "level/grid_cell.h"
#include "level/model/level_interfaces.h"
#include "level/model/vectors.h"
#include "level/model/view.h"
#include "level/tiles/barricade.h"
#include "level/tiles/tile.h"
#include "level/tiles/tile_zone.h"

namespace level {

using BarricadeList = std::vector<std::shared_ptr<Mountain>>;

/// The board queries of the battle: blocks, barricades, portals, the targets of enemy shots and
/// where an item is drawn. Reads the tiles, zones and barricades; changes nothing but the battle
/// generator's state (the shot draws).
class TileResolverUtil {
 public:
  /// Blocked by its item, or by a zone that blocks.
  static bool HasBlock(const Tile& tile);
  static bool HasBarricadeBeetween(const Tile& first, const Tile& second,
                                   const BarricadeList& barricades);
  /// The barricades on an edge of the tile, in list order, taken at the call rather than walked
  /// lazily: every caller walks the answer at once without changing the list, so both read alike.
  static std::vector<std::shared_ptr<Mountain>> GetBarricadesInTile(
      const Tile& tile, const BarricadeList& barricades);
  static bool HasBarricadeInDirection(const Tile& tile, GridCell direction,
                                      const BarricadeList& barricades);
  static std::shared_ptr<Mountain> GetBarricadeInDirection(const Tile& tile, GridCell direction,
                                                           const BarricadeList& barricades);

  /// The first portal zone of kind T on the tile with that id.
  template <class T>
  static T* GetPortalZoneById(const Tile& tile, int id) {
    for (const auto& zone : tile.TileZones) {
      auto* portal = dynamic_cast<T*>(zone.get());
      if (portal && portal->Id == id) return portal;
    }
    return nullptr;
  }
  /// The window's first tile, row by row, with an entrance of the exit's id.
  static Tile* TryFindEnterPortalTile(const IStageMap& window, const PortalExitZone& exitPortal);
  /// The grid's first tile, row by row, with an exit of the entrance's id.
  static Tile* TryFindExitPortalTile(const IGeneralMap& grid, const PortalEnterZone& enterPortal);

  /// A unit of the window for an enemy's shot: 30 random draws, then the first suitable tile in
  /// scan order; null when none suits.
  static Tile* GetRandomTileForShot(const IStageMap& window, const Tile* shooterTile);
  static Tile* CheckLinear(const IStageMap& window, const Tile* checkFrom);
  static std::vector<Tile*> GetRandomTilesForShot(const IStageMap& window, const Tile* shooterTile,
                                                  int count);

  /// The tile's grid position, raised by the patrol offset when a patrol zone lies on it.
  static glm::vec2 GetPositionForView(const Tile& tile);

  /// The view of kind T of the tile's item; throws std::logic_error for an empty tile.
  template <class T>
  static T* GetElementView(const Tile& tile, const IViewDataControl& window) {
    if (!tile.CurrentItem) throw std::logic_error("GetElementView: the tile holds no item");
    return window.GetView<T>(tile.CurrentItem->ElementID());
  }
  template <class T>
  static T* GetElementView(const IMapElement& element, const IViewDataControl& window) {
    return window.GetView<T>(element.ElementID());
  }
  /// Throws std::out_of_range when the tile's view was never registered.
  template <class T>
  static T* GetTileView(const Tile& tile, const IViewDataControl& window) {
    return window.GetTileView<T>(tile.TileID());
  }
  /// The element's overlay view of kind T called `name`; throws std::logic_error when the
  /// element has no view that hosts overlays.
  template <class T>
  static T* GetOverlayView(const IMapElement& element, const IViewDataControl& window,
                           std::string_view name) {
    return dynamic_cast<T*>(OverlayHost(element, window).GetOverlayView(name));
  }
  template <class T>
  static bool RemoveOverlayView(const IMapElement& element, const IViewDataControl& window,
                                std::string_view name) {
    return OverlayHost(element, window).RemoveOverlay(name);
  }

  /// The tile's item when it is of kind T.
  template <class T>
  static T* GetItem(const Tile& tile) {
    return dynamic_cast<T*>(tile.CurrentItem.get());
  }

 private:
  static IEffectable& OverlayHost(const IMapElement& element, const IViewDataControl& window);
};

/// A canyon-zone test of the target rules: both absent, or both present with one id.
bool IsCanyonMatch(const CanyonZone* first, const CanyonZone* second);

}  // namespace level
