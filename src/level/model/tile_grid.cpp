/*
 * Keeps the grid in one flat, row-major array; At, Set and Shared all reach it through the bounds
 * check in Index.
 */
#include "level/model/tile_grid.h"

#include <stdexcept>
#include <string>

namespace level {

size_t TileGrid::Index(int row, int column) const {
  if (!Contains(row, column)) {
    throw std::out_of_range("No tile at row " + std::to_string(row) + ", column " +
                            std::to_string(column) + " of a grid of " + std::to_string(_rows) +
                            " rows and " + std::to_string(_columns) + " columns");
  }
  // With 9 columns, row 2, column 3 is cell 21. Unchecked, row 0, column 9 would land on row 1,
  // column 0.
  return static_cast<size_t>(row) * _columns + column;
}

Tile* TileGrid::At(int row, int column) const { return _cells[Index(row, column)].get(); }

void TileGrid::Set(int row, int column, std::shared_ptr<Tile> tile) {
  _cells[Index(row, column)] = std::move(tile);
}

const std::shared_ptr<Tile>& TileGrid::Shared(int row, int column) const {
  return _cells[Index(row, column)];
}

}  // namespace level
