#pragma once

#include <memory>
#include <vector>

#include "level/tiles/tile.h"

namespace level {

/// The whole grid of a level, indexed [row, column]; row 0 is the bottom row. A cell may be empty
/// (a null record in the file), which the set-up refuses.
class TileGrid {
 public:
  TileGrid() = default;
  TileGrid(int rows, int columns) : _rows(rows), _columns(columns), _cells(rows * columns) {}

  int Rows() const { return _rows; }
  int Columns() const { return _columns; }
  bool Contains(int row, int column) const {
    return row >= 0 && row < _rows && column >= 0 && column < _columns;
  }

  /// The tile at a cell (null for an empty cell); throws std::out_of_range outside the grid.
  Tile* At(int row, int column) const;
  /// Places a tile at a cell; throws std::out_of_range outside the grid.
  void Set(int row, int column, std::shared_ptr<Tile> tile);
  /// The owning pointer of a cell; throws std::out_of_range outside the grid.
  const std::shared_ptr<Tile>& Shared(int row, int column) const;

 private:
  size_t Index(int row, int column) const;

  int _rows = 0;
  int _columns = 0;
  std::vector<std::shared_ptr<Tile>> _cells;
};

}  // namespace level
