// Listing the matrix.
#pragma once

#include <cstdint>

#include "matrix/matrix.h"

/// Writes the used block of `matrix` (counts at most MaxDim), a line a row,
/// every cell right-aligned in a field of 3 and followed by a space.
void PrintMatrix(Matrix matrix, std::int32_t rows, std::int32_t columns);
