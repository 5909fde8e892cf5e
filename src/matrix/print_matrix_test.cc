/*
 * Compares the exact bytes PrintMatrix sends to a console held in memory. A table covers field
 * widths and empty blocks, one test counts the writes to an interactive output, and the last lists
 * a full matrix. The console has to be opened on the streams before PrintMatrix runs, and output
 * that is not interactive is flushed before it is compared.
 */
#include "matrix/print_matrix.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/memory_device.h"
#include "console/output.h"

namespace {

struct ListingCase {
  const char* name;
  std::int32_t rows;
  std::int32_t columns;
  std::vector<std::int32_t> cells;  // the used block, row by row
  std::string listing;
};

void PrintTo(const ListingCase& c, std::ostream* os) { *os << c.name; }

class PrintMatrixTest : public ::testing::TestWithParam<ListingCase> {};

TEST_P(PrintMatrixTest, WritesEveryValueInItsFieldAndASpace) {
  const ListingCase& c = GetParam();
  Matrix matrix{};
  for (std::size_t i = 0; i < c.cells.size(); ++i) {
    // With 3 columns, element 4 goes to row 4 / 3 + 1 = 2, column 4 % 3 + 1 = 2. Cases without
    // columns have no cells, so the division by 0 is never reached.
    Cell(matrix, static_cast<int>(i) / c.columns + 1, static_cast<int>(i) % c.columns + 1) =
        c.cells[i];
  }
  MemoryStreams streams;
  OpenConsole(MemoryDevice(streams));
  PrintMatrix(matrix, c.rows, c.columns);
  FlushOutput();
  EXPECT_EQ(streams.output, c.listing);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PrintMatrixTest,
    ::testing::Values(
        ListingCase{"Aligned", 1, 3, {7, 50, 123}, "  7  50 123 \r\n"},
        // The first values past those that keep to the field.
        ListingCase{
            "WideValuesPushTheLine", 2, 2, {1000, 1, -100, -5}, "1000   1 \r\n-100  -5 \r\n"},
        // Wider than any field narrower than a number can be.
        ListingCase{"WidestValuesPushTheLine",
                    1,
                    3,
                    {-2147483648, 2147483647, 0},
                    "-2147483648 2147483647   0 \r\n"},
        ListingCase{"NoColumnsGiveEmptyLines", 2, 0, {}, "\r\n\r\n"},
        ListingCase{"NegativeColumnsGiveEmptyLines", 1, -3, {}, "\r\n"},
        ListingCase{"NoRowsGiveNothing", 0, 3, {}, ""},
        ListingCase{"NegativeRowsGiveNothing", -1, 3, {}, ""}),
    [](const auto& info) { return info.param.name; });

// There is no flush here: on an interactive output each statement must arrive by itself. Two rows
// of three cells and a line end make 2 x (3 + 1) = 8 writes.
TEST(PrintMatrixTerminalTest, EveryCellIsAStatementOfItsOwn) {
  Matrix matrix{};
  MemoryStreams streams;
  streams.kind = OutputKind::kInteractive;
  OpenConsole(MemoryDevice(streams));
  PrintMatrix(matrix, 2, 3);
  EXPECT_EQ(streams.output, "  0   0   0 \r\n  0   0   0 \r\n");
  EXPECT_EQ(streams.writes, 8);
}

TEST(PrintMatrixFullTest, ListsAllOfTheMatrix) {
  Matrix matrix{};
  // -99 fills the field of 3 exactly, so every cell is four bytes with its space.
  for (auto& row : matrix) row.fill(-99);
  MemoryStreams streams;
  OpenConsole(MemoryDevice(streams));
  PrintMatrix(matrix, MaxDim, MaxDim);
  FlushOutput();
  std::string line;
  for (int c = 0; c < MaxDim; ++c) line += "-99 ";
  line += "\r\n";
  std::string expected;
  for (int r = 0; r < MaxDim; ++r) expected += line;
  EXPECT_EQ(streams.output, expected);
}

}  // namespace
