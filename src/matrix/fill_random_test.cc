#include "matrix/fill_random.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(FillRandomTest, FullMatrixGetsEveryValueFrom1To50) {
  Matrix matrix{};
  FillRandomFromSeed(matrix, MaxDim, MaxDim, 12345);
  std::array<int, 51> seen{};
  for (const auto& row : matrix) {
    for (const std::int32_t value : row) {
      ASSERT_GE(value, 1);
      ASSERT_LE(value, 50);
      ++seen[static_cast<std::size_t>(value)];
    }
  }
  // 2,500 draws, 50 a value on average: every value shows up, none dominates.
  for (int value = 1; value <= 50; ++value) {
    EXPECT_GT(seen[static_cast<std::size_t>(value)], 20) << value;
    EXPECT_LT(seen[static_cast<std::size_t>(value)], 90) << value;
  }
}

TEST(FillRandomTest, LeavesCellsOutsideTheBlockAlone) {
  Matrix matrix{};
  FillRandomFromSeed(matrix, 2, 3, 7);
  for (int r = 1; r <= MaxDim; ++r) {
    for (int c = 1; c <= MaxDim; ++c) {
      if (r <= 2 && c <= 3) {
        EXPECT_NE(Cell(matrix, r, c), 0);
      } else {
        EXPECT_EQ(Cell(matrix, r, c), 0) << r << "," << c;
      }
    }
  }
}

TEST(FillRandomTest, EmptyBlockFillsNothing) {
  for (const auto& [rows, columns] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{-1, -1}}) {
    Matrix matrix{};
    FillRandomFromSeed(matrix, rows, columns, 7);
    EXPECT_EQ(matrix, Matrix{});
  }
}

TEST(FillRandomTest, SeedChoosesTheValues) {
  Matrix first{}, again{}, other{};
  FillRandomFromSeed(first, 10, 10, 1);
  FillRandomFromSeed(again, 10, 10, 1);
  FillRandomFromSeed(other, 10, 10, 2);
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
}

// Every call seeds the generator from the clock afresh, so two fillings one
// after the other differ; 2,500 equal cells from two seeds are beyond chance.
TEST(FillRandomTest, EveryCallSeedsFromTheClock) {
  Matrix first{}, second{};
  FillRandom(first, MaxDim, MaxDim);
  FillRandom(second, MaxDim, MaxDim);
  EXPECT_NE(first, second);
}

}  // namespace
