// The matrix: a fixed block of MaxDim x MaxDim integer cells.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

/// The most rows and the most columns the matrix has.
inline constexpr int MaxDim = 50;

/// Cells stored row after row, every row MaxDim wide whatever the column count
/// in use. A run uses the top-left block of row count x column count cells.
using Matrix = std::array<std::array<std::int32_t, MaxDim>, MaxDim>;

/// The cell at `row` and `column`, both counted from 1.
inline std::int32_t& Cell(Matrix& matrix, int row, int column) {
  return matrix[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
}

/// The cells of `row`, counted from 1, that a block of `columns` columns
/// takes: its first `columns`, none for a count of 0 or below. The loops over
/// the block go through these, so that a row is checked once, not each cell.
inline std::span<std::int32_t> UsedCells(Matrix& matrix, int row, std::int32_t columns) {
  return std::span(matrix[static_cast<std::size_t>(row - 1)])
      .first(static_cast<std::size_t>(std::max(columns, std::int32_t{0})));
}
