// The largest value of the matrix and how often it occurs.
#pragma once

#include <cstdint>

#include "matrix/matrix.h"

/// The largest value in the used block of `matrix` (counts at most MaxDim),
/// with the number of cells holding it in `count`. An empty block gives cell
/// (1, 1) and a count of 0.
std::int32_t FindMaximum(Matrix matrix, std::int32_t rows, std::int32_t columns,
                         std::int32_t& count);
