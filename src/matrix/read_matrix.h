// Filling the matrix from numbers the user types.
#pragma once

#include <cstdint>

#include "matrix/matrix.h"

/// Prints the instruction line, then reads the used block of `matrix` (counts
/// at most MaxDim) row by row from standard input, one token a cell whatever
/// the input lines, and discards the rest of the line that held the last one.
void ReadMatrix(Matrix& matrix, std::int32_t rows, std::int32_t columns);
