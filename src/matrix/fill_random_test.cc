#include "matrix/fill_random.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

constexpr int kLowest = 1, kHighest = 50;
constexpr int kValues = kHighest - kLowest + 1;

// Whole matrices filled from seed after seed until each value is expected
// 10,000 times, whatever the matrix's size; both bounds follow from that
// number of draws. Each value's count lies within six standard deviations of
// it, so none is left out or preferred, and Pearson's statistic over all of
// them within ten of its own above its mean, so the values are drawn evenly:
// a fair generator fails either once in hundreds of millions of seeds.
TEST(FillRandomTest, DrawsEveryValueEvenly) {
  std::array<long, kValues> seen{};
  long draws = 0;
  for (std::uint32_t seed = 1; draws < 10000L * kValues; ++seed) {
    Matrix matrix{};
    FillRandomFromSeed(matrix, MaxDim, MaxDim, seed);
    for (const auto& row : matrix) {
      for (const std::int32_t value : row) {
        ASSERT_GE(value, kLowest);
        ASSERT_LE(value, kHighest);
        ++seen[static_cast<std::size_t>(value - kLowest)];
        ++draws;
      }
    }
  }
  const double expected = static_cast<double>(draws) / kValues;
  const double deviation = std::sqrt(expected * (1 - 1.0 / kValues));
  double statistic = 0;
  for (int value = kLowest; value <= kHighest; ++value) {
    const double count = static_cast<double>(seen[static_cast<std::size_t>(value - kLowest)]);
    EXPECT_NEAR(count, expected, 6 * deviation) << "the count of " << value;
    statistic += (count - expected) * (count - expected) / expected;
  }
  const double freedom = kValues - 1;
  EXPECT_LT(statistic, freedom + 10 * std::sqrt(2 * freedom)) << "after " << draws << " draws";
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
// after the other differ; a whole matrix of equal cells from two seeds is
// beyond chance.
TEST(FillRandomTest, EveryCallSeedsFromTheClock) {
  Matrix first{}, second{};
  FillRandom(first, MaxDim, MaxDim);
  FillRandom(second, MaxDim, MaxDim);
  EXPECT_NE(first, second);
}

}  // namespace
