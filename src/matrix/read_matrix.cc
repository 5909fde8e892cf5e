#include "matrix/read_matrix.h"

#include "console/input.h"
#include "console/io_error.h"
#include "console/output.h"

void ReadMatrix(Matrix& matrix, std::int32_t rows, std::int32_t columns) {
  WriteText(u"Zadej prvky matice oddelene mezerou, novy radek=ENTER");
  EndLine();
  CheckIo();
  for (int row = 1; row <= rows; ++row) {
    for (std::int32_t& cell : UsedCells(matrix, row, columns)) {
      cell = ReadInteger();
      CheckIo();
    }
  }
  DiscardLine();
  CheckIo();
}
