/*
 * Converts between sides, their opposites and grid steps, without keeping state. Right is +x and
 * up is +y, and GetBlockerDirection undoes GetVector2Int for the four plain sides.
 */
#include "level/tiles/direction_side.h"

namespace level {

Direction DirectionSide::Inverse(Direction direction) {
  switch (direction) {
    case Direction::Left:
      return Direction::Right;
    case Direction::Right:
      return Direction::Left;
    case Direction::Up:
      return Direction::Down;
    case Direction::Down:
      return Direction::Up;
    default:
      return Direction::None;
  }
}

GridCell DirectionSide::GetVector2Int(Direction direction) {
  switch (direction) {
    case Direction::Left:
      return {-1, 0};
    case Direction::Right:
      return {1, 0};
    case Direction::Up:
      return {0, 1};
    case Direction::Down:
      return {0, -1};
    default:
      return {0, 0};
  }
}

Direction DirectionSide::GetBlockerDirection(GridCell vector) {
  // Steps must match exactly: (0, 2) and (1, 1) both give None.
  if (vector == GridCell{0, 1}) return Direction::Up;
  if (vector == GridCell{0, -1}) return Direction::Down;
  if (vector == GridCell{1, 0}) return Direction::Right;
  if (vector == GridCell{-1, 0}) return Direction::Left;
  return Direction::None;
}

}  // namespace level
