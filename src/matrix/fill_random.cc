#include "matrix/fill_random.h"

#include <random>

#include "console/platform.h"

void FillRandom(Matrix& matrix, std::int32_t rows, std::int32_t columns) {
  FillRandomFromSeed(matrix, rows, columns, ClockSeed());
}

void FillRandomFromSeed(Matrix& matrix, std::int32_t rows, std::int32_t columns,
                        std::uint32_t seed) {
  std::mt19937 generator(seed);
  // The distribution rejects what a plain modulo would skew.
  std::uniform_int_distribution<std::int32_t> below_50(0, 49);
  for (int row = 1; row <= rows; ++row) {
    for (std::int32_t& cell : UsedCells(matrix, row, columns)) {
      cell = below_50(generator) + 1;
    }
  }
}
