/*
 * Runs FindMaximum on small blocks from a table and once on the whole matrix. Each table case lays
 * its cells into the top-left corner of a matrix filled with a larger value, so a search that
 * strays outside the block returns the wrong maximum.
 */
#include "matrix/find_maximum.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct MaximumCase {
  const char* name;
  std::int32_t rows;
  std::int32_t columns;
  std::vector<std::int32_t> cells;  // the used block, row by row
  std::int32_t maximum;
  std::int32_t count;
};

void PrintTo(const MaximumCase& c, std::ostream* os) { *os << c.name; }

class FindMaximumTest : public ::testing::TestWithParam<MaximumCase> {};

TEST_P(FindMaximumTest, FindsTheMaximumAndCountsIt) {
  const MaximumCase& c = GetParam();
  Matrix matrix{};
  // Values outside the used block must not be seen.
  for (auto& row : matrix) row.fill(1000);
  for (int r = 1; r <= std::max(c.rows, 0); ++r) {
    for (int col = 1; col <= std::max(c.columns, 0); ++col) {
      // The list is packed by the case's own column count, not by MaxDim: with 3 columns, cell (2,
      // 1) is element 3.
      Cell(matrix, r, col) = c.cells[static_cast<std::size_t>((r - 1) * c.columns + col - 1)];
    }
  }
  // An empty block answers with cell (1, 1), so that cell gets a value unlike both the filler and
  // 0.
  if (c.cells.empty()) Cell(matrix, 1, 1) = -4;
  // Starts at a count no search can give, so an empty block passes only if FindMaximum sets it to
  // 0.
  std::int32_t count = -1;
  EXPECT_EQ(FindMaximum(matrix, c.rows, c.columns, count), c.maximum);
  EXPECT_EQ(count, c.count);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, FindMaximumTest,
    ::testing::Values(
        MaximumCase{"AllEqual", 3, 4, std::vector<std::int32_t>(12, 7), 7, 12},
        MaximumCase{"AllNegative", 2, 2, {-8, -3, -3, -9}, -3, 2},
        MaximumCase{"OnlyInTheFirstCell", 2, 2, {9, 1, 2, 3}, 9, 1},
        MaximumCase{"FirstAndLastCells", 2, 3, {9, 1, 2, 3, 4, 9}, 9, 2},
        MaximumCase{"CountRestartsAtAGreaterValue", 1, 5, {5, 9, 9, 2, 9}, 9, 3},
        MaximumCase{"ExtremeValues", 1, 3, {-2147483647 - 1, 2147483647, -1}, 2147483647, 1},
        MaximumCase{
            "SmallestEverywhere", 1, 2, {-2147483647 - 1, -2147483647 - 1}, -2147483647 - 1, 2},
        MaximumCase{"OneCell", 1, 1, {0}, 0, 1},
        // Empty blocks: cell (1, 1) is the answer and nothing is counted.
        MaximumCase{"NoColumns", 3, 0, {}, -4, 0}, MaximumCase{"NegativeColumns", 3, -2, {}, -4, 0},
        MaximumCase{"NoRows", 0, 5, {}, -4, 0}, MaximumCase{"NegativeRows", -7, 5, {}, -4, 0}),
    [](const auto& info) { return info.param.name; });

TEST(FindMaximumFullMatrixTest, CoversEveryCell) {
  Matrix matrix{};
  // Both ends of the last row; a loop stopping one row or column short would miss at least one.
  Cell(matrix, MaxDim, MaxDim) = 3;
  Cell(matrix, MaxDim, 1) = 3;
  std::int32_t count = 0;
  EXPECT_EQ(FindMaximum(matrix, MaxDim, MaxDim, count), 3);
  EXPECT_EQ(count, 2);
}

}  // namespace
