/*
 * Feeds ReadMatrix from memory and checks three things: the cells, the printed instruction and
 * what input is left over. Read opens the console on the fixture's streams, and Rest must come
 * after it, since it drains the same console input.
 */
#include "matrix/read_matrix.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/input.h"
#include "console/io_error.h"
#include "console/memory_device.h"
#include "console/output.h"

namespace {

constexpr char kInstruction[] = "Zadej prvky matice oddelene mezerou, novy radek=ENTER\r\n";

class ReadMatrixTest : public ::testing::Test {
 protected:
  void Read(std::string_view input, std::int32_t rows, std::int32_t columns) {
    streams_.input = input;
    OpenConsole(MemoryDevice(streams_));
    ReadMatrix(matrix_, rows, columns);
    FlushOutput();
  }

  /// The rest of the input after ReadMatrix.
  std::string Rest() {
    std::string rest;
    // An int, so that it can hold kEndOfInput as well as a byte.
    for (int byte; (byte = PeekInput()) != kEndOfInput; TakeInput())
      rest += static_cast<char>(byte);
    return rest;
  }

  Matrix Expected2x3(std::array<std::int32_t, 6> cells) {
    Matrix expected{};
    for (int i = 0; i < 6; ++i) Cell(expected, i / 3 + 1, i % 3 + 1) = cells[i];
    return expected;
  }

  MemoryStreams streams_;
  Matrix matrix_{};
};

TEST_F(ReadMatrixTest, RowsAreNotTiedToInputLines) {
  for (const char* input : {"1 2 3 4 5 6\nnext", "1\n2\n3\n4\n5\n6\nnext",
                            "1 2 3 4\r\n5 6 7\r\nnext", "\t1  2\t\t3\n\n 4 5 6  \nnext"}) {
    matrix_ = Matrix{};
    // The output is compared whole, so each input needs fresh streams.
    streams_ = MemoryStreams{};
    Read(input, 2, 3);
    EXPECT_EQ(matrix_, Expected2x3({1, 2, 3, 4, 5, 6})) << input;
    EXPECT_EQ(Rest(), "next") << input;
    EXPECT_EQ(streams_.output, kInstruction);
  }
}

// Cells past the end of the input read as 0 without an error.
TEST_F(ReadMatrixTest, EndOfInputLeavesZeros) {
  Read("1 2\n3", 2, 3);
  EXPECT_EQ(matrix_, Expected2x3({1, 2, 3, 0, 0, 0}));
}

TEST_F(ReadMatrixTest, EmptyBlockStillPrintsAndWaitsForALine) {
  Read("ignored line\nnext", 0, 3);
  EXPECT_EQ(matrix_, Matrix{});
  EXPECT_EQ(streams_.output, kInstruction);
  EXPECT_EQ(Rest(), "next");
}

// The x belongs to cell (1, 3): the cells before it keep their values and row 2 is never reached.
// The token itself is consumed, but the exception skips DiscardLine, so the rest of its line
// remains.
TEST_F(ReadMatrixTest, BadTokenEndsReadingAtItsCell) {
  EXPECT_THROW(Read("1 2 x 4 5 6\n", 2, 3), EInOutError);
  EXPECT_EQ(Cell(matrix_, 1, 2), 2);
  EXPECT_EQ(Cell(matrix_, 2, 1), 0);
  EXPECT_EQ(Rest(), " 4 5 6\n");
}

}  // namespace
