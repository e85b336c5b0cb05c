#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "level/constants/game_constants.h"
#include "level/model/vectors.h"

namespace level {

class MapElement;
class TileZone;

enum class TileType : int32_t { Unknown = 0, Tile = 1, Wall = 2, Gap = 3 };

/// One cell of the grid: at most one board item, the zones that lie on it, the way its item falls
/// and the flags the fall, combo and power-tile rules keep on it.
class Tile {
 public:
  static constexpr std::string_view kDefaultPrefabId = GameFieldConstants::SimpleTile;

  /// Takes the next tile id; ids are never reused while the process runs.
  Tile();
  virtual ~Tile();
  Tile(const Tile&) = delete;
  Tile& operator=(const Tile&) = delete;

  virtual TileType GetTileType() const { return TileType::Tile; }
  virtual std::string PrefabID() const { return _prefabId; }
  virtual void SetPrefabID(std::string id) { _prefabId = std::move(id); }
  /// The template folder.
  virtual std::string PrefabPrefix() const { return std::string(GameFieldConstants::FloorPrefix); }
  virtual bool Empty() const { return CurrentItem == nullptr; }
  /// Held by an item that blocks; a wall is always blocked.
  virtual bool Blocked() const;
  /// Initialises the zones in list order, then the item; a failure stops there.
  virtual void Initialize();

  int32_t TileID() const { return _tileId; }

  /// The zones on the tile, in file order; zones added during play are appended.
  std::vector<std::shared_ptr<TileZone>> TileZones;
  /// The grid step to the tile this tile's item falls into: one row up by default.
  GridCell GravityDirection{0, 1};
  std::shared_ptr<MapElement> CurrentItem;
  /// Whole-grid position (x = column, y = row), assigned by the battle set-up.
  GridCell IndexInMatrix;
  /// Part of the current fall step: nothing falls into it.
  bool IsMove = false;
  /// The gap through which this tile's item last fell.
  std::optional<GridCell> MoveThroughGap;
  /// Alternation of the sideways fall.
  bool IsPreviousSideLeft = false;
  /// The tile's zones are in force.
  bool IsTileActive = false;
  bool IsSelected = false;
  /// Made by the combo rule for its extra unit.
  bool IsExtraCatTile = false;

 private:
  static int32_t _counter;
  std::string _prefabId = std::string(kDefaultPrefabId);
  int32_t _tileId;
};

/// A blocked cell; it keeps the template id of its record.
class Wall : public Tile {
 public:
  TileType GetTileType() const override { return TileType::Wall; }
  bool Blocked() const override { return true; }
};

/// A hole that items fall through to the cell beyond; always drawn as "Gap".
class Gap : public Tile {
 public:
  TileType GetTileType() const override { return TileType::Gap; }
  std::string PrefabID() const override { return std::string(GameFieldConstants::Gap); }
};

}  // namespace level
