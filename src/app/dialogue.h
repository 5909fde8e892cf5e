// The dialogue: questions, filling, listing and results.
#pragma once

#include <cstdint>

#include "matrix/matrix.h"

/// A row or column count beyond the matrix.
struct ERangeError {
  std::uint32_t location = 0;  ///< The refusing statement's offset in the executable image.
};

/// Asks for the row count, the column count and the fill choice, fills
/// `matrix` at random ("a") or from typed numbers, lists it, writes the
/// maximum and its number of occurrences and waits for Enter. Raises
/// EInOutError at the end of a statement whose console operation failed, and
/// ERangeError for a count above MaxDim.
void Dialogue(Matrix& matrix);
