#include "console/input.h"

#include <gtest/gtest.h>

#include <optional>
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

TEST_F(InputTest, LongRunIsCutAfter32BytesAndGoesOnAsTheNextToken) {
  for (const std::size_t chunk : {std::string::npos, std::size_t{1}}) {
    const std::string input = "+" + std::string(31, '0') + "5 9";
    Open(input, chunk);
    EXPECT_EQ(ReadIntegers(3), (Ints{0, 5, 9}));
    EXPECT_FALSE(IoFailed());
  }
}

struct TokenCase {
  std::string input;
  std::optional<std::int32_t> value;  // nothing where the token does not convert
  std::size_t taken;                  // the blanks before the token and the token itself
};

void PrintTo(const TokenCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.input); }

class ReadIntegerTest : public InputTest, public ::testing::WithParamInterface<TokenCase> {};

// A token ends at the first byte up to 32, which stays unread, and takes all
// its bytes even when it does not convert, so that reading goes on after it.
TEST_P(ReadIntegerTest, TakesOneTokenUpToABlank) {
  const TokenCase& c = GetParam();
  for (const std::size_t chunk : {std::string::npos, std::size_t{1}}) {
    Open(c.input, chunk);
    const std::int32_t value = ReadInteger();
    EXPECT_EQ(IoFailed(), !c.value) << "reads of " << chunk;
    if (c.value) {
      EXPECT_EQ(value, *c.value) << "reads of " << chunk;
    }
    EXPECT_EQ(InputTaken(), c.taken) << "reads of " << chunk;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ReadIntegerTest,
    ::testing::Values(
        TokenCase{"0x1 2", 1, 3}, TokenCase{"-7\n", -7, 2}, TokenCase{" 1", 1, 2},
        TokenCase{"5\x01", 5, 1}, TokenCase{std::string("12\0", 3), 12, 2},
        // Ctrl+Z ends a token, stops the skip and is never taken.
        TokenCase{"12\x1A", 12, 2}, TokenCase{"-9999999\x1A", -9999999, 8},
        TokenCase{" \t\x1A 5", 0, 2},
        TokenCase{"\x1A"
                  "5",
                  0, 0},
        // Signs and every blank after short and long decimals.
        TokenCase{"+42\t", 42, 3}, TokenCase{"-0 ", 0, 2}, TokenCase{"007\r", 7, 3},
        TokenCase{"1234567 ", 1234567, 7}, TokenCase{"12345678 ", 12345678, 8},
        TokenCase{"-12345678\n", -12345678, 9}, TokenCase{"0x1f ", 31, 4}, TokenCase{"$7 ", 7, 2},
        // Past the eighth digit of either base, digits go on one at a time.
        TokenCase{"123456789 ", 123456789, 9}, TokenCase{"$000000001F\n", 31, 11},
        TokenCase{"123456789x 5", std::nullopt, 10}, TokenCase{"$0000000012G 5", std::nullopt, 12},
        // The 33rd byte of a long run starts the next token.
        TokenCase{"+" + std::string(31, '0') + "5", 0, 32},
        TokenCase{std::string(33, '1'), std::nullopt, 32},
        // Tokens that do not convert still take all their bytes.
        TokenCase{"12ab 3", std::nullopt, 4}, TokenCase{"99999999999 1", std::nullopt, 11},
        TokenCase{"$123456789\t", std::nullopt, 10}, TokenCase{"$ 1", std::nullopt, 1},
        TokenCase{"- 1", std::nullopt, 1}, TokenCase{"+ ", std::nullopt, 1},
        TokenCase{"--1 ", std::nullopt, 3}, TokenCase{"1/2 ", std::nullopt, 3},
        TokenCase{"9:", std::nullopt, 2},
        // DEL and bytes from 128 up are no blanks: they are part of the token.
        TokenCase{"\x7F"
                  "5 ",
                  std::nullopt, 2},
        TokenCase{"\xA0"
                  "1 ",
                  std::nullopt, 2},
        TokenCase{"5\x80 ", std::nullopt, 2}, TokenCase{"5\xBA ", std::nullopt, 2}));

TEST_F(InputTest, FailedReadInsideATokenIsAnError) {
  Open("12");
  streams_.read_error = IoError{5, true};  // once "12" is read
  ReadInteger();
  try {
    CheckIo();
    ADD_FAILURE() << "no error raised";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.error.code, 5);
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
  // The failed read left nothing to take.
  EXPECT_EQ(InputTaken(), 2u);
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
