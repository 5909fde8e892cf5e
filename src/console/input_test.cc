#include "console/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/memory_device.h"

namespace {

class InputTest : public ::testing::Test {
 protected:
  // A one-byte read size walks every token and line end across refills.
  void Open(std::string_view input, std::size_t read_chunk = std::string::npos) {
    streams_ = MemoryStreams{};
    streams_.input = input;
    streams_.read_chunk = read_chunk;
    OpenConsole(MemoryDevice(streams_));
  }

  std::vector<std::int32_t> ReadIntegers(int count) {
    std::vector<std::int32_t> values;
    for (int i = 0; i < count; ++i) values.push_back(ReadInteger());
    return values;
  }

  MemoryStreams streams_;
};

using Ints = std::vector<std::int32_t>;

TEST_F(InputTest, TokensAreSeparatedByAnyBytesUpTo32) {
  for (const std::size_t chunk : {std::string::npos, std::size_t{1}}) {
    Open(
        " 1\t2\r\n3\v\f4\x01\x1F"
        "5  \n\n  -6",
        chunk);
    EXPECT_EQ(ReadIntegers(6), (Ints{1, 2, 3, 4, 5, -6}));
    EXPECT_FALSE(IoFailed());
  }
}

// Every read size splits some token across two reads: its first part must not
// be taken for the whole of it.
TEST_F(InputTest, TokensSplitAcrossReadsAreReadWhole) {
  for (std::size_t chunk = 1; chunk <= 9; ++chunk) {
    Open("1234 -56 +7890 0x1F 12345678 -2147483648\n", chunk);
    EXPECT_EQ(ReadIntegers(6), (Ints{1234, -56, 7890, 31, 12345678, -2147483647 - 1}))
        << "reads of " << chunk;
    EXPECT_FALSE(IoFailed());
  }
}

TEST_F(InputTest, BytesFrom128UpAreNotBlanks) {
  Open(
      "\xA0"
      "5");
  ReadInteger();
  EXPECT_TRUE(IoFailed());
}

TEST_F(InputTest, LongRunIsCutAfter32BytesAndGoesOnAsTheNextToken) {
  for (const std::size_t chunk : {std::string::npos, std::size_t{1}}) {
    const std::string input = "+" + std::string(31, '0') + "5 9";
    Open(input, chunk);
    EXPECT_EQ(ReadIntegers(3), (Ints{0, 5, 9}));
    EXPECT_FALSE(IoFailed());
  }
}

TEST_F(InputTest, EndOfInputReadsAsZeroWithoutError) {
  Open("12 \n  ");
  EXPECT_EQ(ReadIntegers(3), (Ints{12, 0, 0}));
  EXPECT_FALSE(IoFailed());
}

TEST_F(InputTest, TokenCutByTheEndIsConvertedAsItIs) {
  Open("-");
  ReadInteger();
  EXPECT_TRUE(IoFailed());
}

TEST_F(InputTest, CtrlZEndsInputForGoodEvenWithDataAfterIt) {
  Open(
      "1\x1A"
      "2\n3\n");
  EXPECT_EQ(ReadIntegers(2), (Ints{1, 0}));
  DiscardLine();
  EXPECT_EQ(PeekInput(), kEndOfInput);
  EXPECT_EQ(ReadInteger(), 0);
  EXPECT_FALSE(IoFailed());
}

TEST_F(InputTest, InvalidTokenRecords106AndLaterReadsDoNothing) {
  Open("12abc 5\n7\n");
  EXPECT_EQ(ReadInteger(), 0);
  DiscardLine();
  EXPECT_EQ(ReadInteger(), 0);
  EXPECT_THROW(
      {
        try {
          CheckIo();
        } catch (const EInOutError& e) {
          EXPECT_EQ(e.error.code, kInvalidInput);
          EXPECT_FALSE(e.error.system);
          throw;
        }
      },
      EInOutError);
  // The statement has ended; reading goes on where the failure left it.
  EXPECT_EQ(ReadInteger(), 5);
}

TEST_F(InputTest, FailedReadRecordsItsCodeAndEndsTheRead) {
  Open("4 ");
  streams_.read_error = IoError{21, true};  // once the input is used up
  EXPECT_EQ(ReadInteger(), 4);
  EXPECT_FALSE(IoFailed());
  EXPECT_EQ(ReadInteger(), 0);
  try {
    CheckIo();
    ADD_FAILURE() << "no error raised";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.error.code, 21);
    EXPECT_TRUE(e.error.system);
  }
}

struct DiscardCase {
  const char* name;
  std::string input;
  std::string rest;  // what is left for the next read
};

void PrintTo(const DiscardCase& c, std::ostream* os) { *os << c.name; }

class DiscardLineTest : public InputTest, public ::testing::WithParamInterface<DiscardCase> {};

TEST_P(DiscardLineTest, LeavesTheRest) {
  for (const std::size_t chunk : {std::string::npos, std::size_t{1}}) {
    Open(GetParam().input, chunk);
    DiscardLine();
    std::string rest;
    for (int byte; (byte = PeekInput()) != kEndOfInput; TakeInput())
      rest += static_cast<char>(byte);
    EXPECT_EQ(rest, GetParam().rest);
    EXPECT_FALSE(IoFailed());
  }
}

INSTANTIATE_TEST_SUITE_P(
    LineEnds, DiscardLineTest,
    ::testing::Values(DiscardCase{"LineFeed", "abc\nnext", "next"},
                      DiscardCase{"CrLf", "abc\r\nnext", "next"},
                      DiscardCase{"LoneCrDoesNotEndTheLine", "a\rb\nnext", "next"},
                      DiscardCase{"CrBeforeCrLf", "\r\r\nnext", "next"},
                      DiscardCase{"EmptyLine", "\n\n", "\n"}, DiscardCase{"NoLineEnd", "abc", ""},
                      DiscardCase{"Empty", "", ""},
                      DiscardCase{"CtrlZStopsIt",
                                  "ab\x1A"
                                  "c\nnext",
                                  ""}),
    [](const auto& info) { return info.param.name; });

TEST_F(InputTest, DiscardsALineLongerThanTheBuffer) {
  const std::string input = std::string(1 << 20, 'x') + "\n7";
  Open(input);
  DiscardLine();
  EXPECT_EQ(ReadInteger(), 7);
}

}  // namespace
