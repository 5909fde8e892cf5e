#include "matrix/print_matrix.h"

#include "console/io_error.h"
#include "console/output.h"

void PrintMatrix(Matrix matrix, std::int32_t rows, std::int32_t columns) {
  for (int row = 1; row <= rows; ++row) {
    for (const std::int32_t value : UsedCells(matrix, row, columns)) {
      WriteInteger(value, 3);
      WriteText(u" ");
      EndWrite();
      CheckIo();
    }
    EndLine();
    CheckIo();
  }
}
