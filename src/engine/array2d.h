#pragma once

#include <cstddef>
#include <stdexcept>
#include <vector>

namespace engine {

/// A rectangular grid indexed [row, column]. Every access is checked: a bad index, which may come
/// from outside data, throws std::out_of_range.
template <class T>
class Array2D {
 public:
  Array2D() = default;
  Array2D(std::size_t rows, std::size_t columns, const T& fill = T{})
      : _rows(rows), _columns(columns), _cells(rows * columns, fill) {}

  std::size_t Rows() const { return _rows; }
  std::size_t Columns() const { return _columns; }
  bool IsEmpty() const { return _cells.empty(); }
  bool Contains(long long row, long long column) const {
    return row >= 0 && column >= 0 && static_cast<std::size_t>(row) < _rows &&
           static_cast<std::size_t>(column) < _columns;
  }

  T& operator()(std::size_t row, std::size_t column) { return _cells[Index(row, column)]; }
  const T& operator()(std::size_t row, std::size_t column) const {
    return _cells[Index(row, column)];
  }

  /// Cells row by row, row 0 first.
  const std::vector<T>& Cells() const { return _cells; }
  std::vector<T>& Cells() { return _cells; }

  bool operator==(const Array2D&) const = default;

 private:
  std::size_t Index(std::size_t row, std::size_t column) const {
    if (row >= _rows || column >= _columns) throw std::out_of_range("grid index out of range");
    return row * _columns + column;
  }

  std::size_t _rows = 0;
  std::size_t _columns = 0;
  std::vector<T> _cells;
};

}  // namespace engine
