// Filling the matrix with pseudo-random numbers.
#pragma once

#include <cstdint>

#include "matrix/matrix.h"

/// Fills the used block of `matrix` (counts at most MaxDim) with numbers from
/// 1 to 50, each equally likely, from a generator seeded with the clock.
void FillRandom(Matrix& matrix, std::int32_t rows, std::int32_t columns);

/// FillRandom with the generator seeded with `seed`.
void FillRandomFromSeed(Matrix& matrix, std::int32_t rows, std::int32_t columns,
                        std::uint32_t seed);
