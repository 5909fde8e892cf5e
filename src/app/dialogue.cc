#include "app/dialogue.h"

#include "app/read_character.h"
#include "console/input.h"
#include "console/io_error.h"
#include "console/output.h"
#include "console/platform.h"
#include "matrix/fill_random.h"
#include "matrix/find_maximum.h"
#include "matrix/print_matrix.h"
#include "matrix/read_matrix.h"

namespace {

// The matrix has no room beyond MaxDim, so a larger count ends the run. Never
// inlined, so that the return address names the statement that called it.
[[gnu::noinline]] void CheckCount(std::int32_t count) {
  if (count > MaxDim) throw ERangeError{ImageOffset(__builtin_return_address(0))};
}

}  // namespace

void Dialogue(Matrix& matrix) {
  WriteText(u"Zadej pocet radku:");
  EndWrite();
  CheckIo();
  const std::int32_t rows = ReadInteger();
  DiscardLine();
  CheckIo();
  CheckCount(rows);

  WriteText(u"Zadej pocet sloupcu:");
  EndWrite();
  CheckIo();
  const std::int32_t columns = ReadInteger();
  DiscardLine();
  CheckIo();
  CheckCount(columns);

  WriteText(u"Pro plneni automaticky zadej \"a\":");
  EndWrite();
  CheckIo();
  const char16_t choice = ReadCharacter();
  DiscardLine();
  CheckIo();

  if (choice == u'a') {
    FillRandom(matrix, rows, columns);
  } else {
    ReadMatrix(matrix, rows, columns);
  }

  EndLine();
  CheckIo();
  PrintMatrix(matrix, rows, columns);
  EndLine();
  CheckIo();

  std::int32_t count = 0;
  const std::int32_t maximum = FindMaximum(matrix, rows, columns, count);
  WriteText(u"Maximum = ");
  WriteInteger(maximum, 0);
  EndLine();
  CheckIo();
  WriteText(u"Pocet vyskytu = ");
  WriteInteger(count, 0);
  EndLine();
  CheckIo();

  // Waits for Enter, or returns at once at the end of input.
  DiscardLine();
  CheckIo();
}
