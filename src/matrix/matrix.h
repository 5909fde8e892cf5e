// The matrix: a fixed block of MaxDim x MaxDim integer cells.
#pragma once

#include <array>
#include <cstdint>

/// The most rows and the most columns the matrix has.
inline constexpr int MaxDim = 50;

/// Cells stored row after row, every row MaxDim wide whatever the column count
/// in use. A run uses the top-left block of row count x column count cells.
using Matrix = std::array<std::array<std::int32_t, MaxDim>, MaxDim>;

/// The cell at `row` and `column`, both counted from 1.
inline std::int32_t& Cell(Matrix& matrix, int row, int column) {
  return matrix[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
}
