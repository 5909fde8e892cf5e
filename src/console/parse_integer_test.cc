#include "console/parse_integer.h"

#include <gtest/gtest.h>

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
        // The bytes on either side of each range of digits, as the first
        // character after a sign or prefix and after many digits.
        "1/", "12:", "/1", ":1", "12345678/", "123456789:", "$@", "$G", "x`", "0xg", "$1@", "x1G",
        "$1`", "0X1g", "$1234567@", "$1234567G", "$abcdef0`", "$ABCDEF0g", "$/", "$1:",
        // Longer than any token: it would be cut.
        "0000000000000000000000000000000000000001",
        // Outside the limits, at the first step past them.
        "2147483648", "-2147483649", "99999999999", "$100000000", "-$100000000", "0x123456789"));

}  // namespace
