#include "console/parse_integer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Accepted {
  const char* token;
  std::int32_t value;
};

void PrintTo(const Accepted& c, std::ostream* os) { *os << c.token; }

class ParseIntegerAccepts : public ::testing::TestWithParam<Accepted> {};

TEST_P(ParseIntegerAccepts, Token) {
  EXPECT_EQ(ParseInteger(GetParam().token), GetParam().value) << GetParam().token;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ParseIntegerAccepts,
    ::testing::Values(
        // Decimal, signs and leading zeros.
        Accepted{"0", 0}, Accepted{"7", 7}, Accepted{"007", 7}, Accepted{"+5", 5},
        Accepted{"-5", -5}, Accepted{"-0", 0}, Accepted{"2147483647", 2147483647},
        Accepted{"-2147483648", -2147483647 - 1}, Accepted{"0000000000000000000000000000002", 2},
        // Every hexadecimal prefix, either case of digit.
        Accepted{"$1f", 31}, Accepted{"x1F", 31}, Accepted{"X1f", 31}, Accepted{"0x1f", 31},
        Accepted{"0X1F", 31}, Accepted{"-$10", -16}, Accepted{"+x10", 16}, Accepted{"$0", 0},
        Accepted{"$aBcDeF", 0xABCDEF},
        // Eight digits are a two's-complement pattern; a "-" negates it.
        Accepted{"$7FFFFFFF", 2147483647}, Accepted{"$80000000", -2147483647 - 1},
        Accepted{"$FFFFFFFF", -1}, Accepted{"-$FFFFFFFF", 1},
        Accepted{"-$80000000", -2147483647 - 1}, Accepted{"0x000000000FFFFFFFF", -1}));

class ParseIntegerRejects : public ::testing::TestWithParam<const char*> {};

TEST_P(ParseIntegerRejects, Token) { EXPECT_EQ(ParseInteger(GetParam()), std::nullopt); }

INSTANTIATE_TEST_SUITE_P(
    Malformed, ParseIntegerRejects,
    ::testing::Values(
        // A sign or a prefix with nothing after it.
        "", "-", "+", "$", "x", "0x", "-0X", "+$",
        // Other characters anywhere.
        "12abc", "abc", "1.5", "1,5", "--1", "+-1", "1-", "$1g", "00x1", "1x1", "$-1", "\xc3\xa9",
        // The bytes on either side of each range of digits, in short
        // tokens and in ones of more than seven digits.
        "1/", "12:", "/1", ":1", "12345678/", "123456789:", "$@", "$G", "x`", "0xg", "$1@", "x1G",
        "$1`", "0X1g", "$1234567@", "$1234567G", "$abcdef0`", "$ABCDEF0g", "$/", "$1:",
        // Outside the limits, at the first step past them.
        "2147483648", "-2147483649", "99999999999", "$100000000", "-$100000000", "0x123456789"));

struct Scanned {
  std::string text;
  std::optional<std::int32_t> value;
  std::size_t length;
};

void PrintTo(const Scanned& c, std::ostream* os) { *os << ::testing::PrintToString(c.text); }

class ScanTokenTest : public ::testing::TestWithParam<Scanned> {};

// A token ends at the first byte up to 32, and takes all its bytes even when
// it does not convert, so that reading goes on after it.
TEST_P(ScanTokenTest, TakesTheTokenUpToABlank) {
  const Token token = ScanToken(GetParam().text);
  EXPECT_EQ(token.value, GetParam().value);
  EXPECT_EQ(token.length, GetParam().length);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ScanTokenTest,
    ::testing::Values(Scanned{"0x1 2", 1, 3}, Scanned{"-7\n", -7, 2}, Scanned{"12\x1A", 12, 2},
                      Scanned{"5\x01", 5, 1}, Scanned{"12ab 3", std::nullopt, 4},
                      Scanned{"99999999999 1", std::nullopt, 11},
                      Scanned{"$123456789\t", std::nullopt, 10}, Scanned{"$ 1", std::nullopt, 1},
                      Scanned{"- 1", std::nullopt, 1}, Scanned{" 1", std::nullopt, 0},
                      Scanned{"\xA0"
                              "1 ",
                              std::nullopt, 2},
                      // Signs and every blank after short and long decimals.
                      Scanned{"+42\t", 42, 3}, Scanned{"-0 ", 0, 2}, Scanned{"007\r", 7, 3},
                      Scanned{"1234567 ", 1234567, 7}, Scanned{"-9999999\x1A", -9999999, 8},
                      Scanned{"12345678 ", 12345678, 8}, Scanned{"-12345678\n", -12345678, 9},
                      Scanned{std::string("12\0", 3), 12, 2}, Scanned{"+ ", std::nullopt, 1},
                      Scanned{"--1 ", std::nullopt, 3}, Scanned{"1/2 ", std::nullopt, 3},
                      Scanned{"9:", std::nullopt, 2}, Scanned{"0x1f ", 31, 4}, Scanned{"$7 ", 7, 2},
                      Scanned{"5\x80 ", std::nullopt, 2}, Scanned{"5\xBA ", std::nullopt, 2}));

}  // namespace
