#include "matrix/find_maximum.h"

std::int32_t FindMaximum(Matrix matrix, std::int32_t rows, std::int32_t columns,
                         std::int32_t& count) {
  // Cell (1, 1) starts the search and is then visited like any other, so it
  // is counted once; starting from it rather than 0 finds negative maxima.
  std::int32_t maximum = Cell(matrix, 1, 1);
  count = 0;
  for (int row = 1; row <= rows; ++row) {
    for (const std::int32_t value : UsedCells(matrix, row, columns)) {
      // Most values lie below the maximum, and are passed over at one test.
      if (value >= maximum) {
        if (value > maximum) {
          maximum = value;
          count = 0;
        }
        ++count;
      }
    }
  }
  return maximum;
}
