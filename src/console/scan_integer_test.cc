#include "console/scan_integer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct ScanCase {
  std::string bytes;                  // laid before a Ctrl+Z, as the reader lays them
  std::optional<std::int32_t> value;  // nothing where the token does not convert
  std::size_t taken;                  // where the token ends
};

void PrintTo(const ScanCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.bytes); }

class ScanIntegerTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanIntegerTest, TakesTheTokenAndConvertsIt) {
  const ScanCase& c = GetParam();
  const std::string laid = c.bytes + '\x1A';
  const auto* const token = reinterpret_cast<const unsigned char*>(laid.data());
  const ScannedInteger scanned = ScanInteger(token);
  EXPECT_EQ(scanned.valid, c.value.has_value());
  EXPECT_EQ(scanned.value, c.value.value_or(0));
  EXPECT_EQ(static_cast<std::size_t>(scanned.end - token), c.taken);
  // The short path takes a number only where ScanInteger takes it so, and
  // takes the short decimal numbers that a blank follows.
  std::int32_t value = 0;
  const unsigned char* const end = ScanShortDecimal(token, value);
  if (end != nullptr) {
    EXPECT_EQ(end, scanned.end);
    EXPECT_EQ(value, scanned.value);
  }
  const std::size_t digits =
      c.bytes.find_first_not_of("0123456789", c.bytes[0] == '-' || c.bytes[0] == '+');
  const bool short_decimal = c.value && digits == c.taken &&
                             c.taken > (c.bytes[0] == '-' || c.bytes[0] == '+') && c.taken <= 9 &&
                             c.taken < c.bytes.size() && c.bytes[c.taken] != '\x1A' &&
                             digits - (c.bytes[0] == '-' || c.bytes[0] == '+') <= 8;
  EXPECT_EQ(end != nullptr, short_decimal);
}

const std::string k31Zeros(31, '0');

INSTANTIATE_TEST_SUITE_P(
    Numbers, ScanIntegerTest,
    ::testing::Values(
        // Decimal, signs and leading zeros, ended by the Ctrl+Z or by a blank.
        ScanCase{"0", 0, 1}, ScanCase{"7", 7, 1}, ScanCase{"007", 7, 3}, ScanCase{"+5", 5, 2},
        ScanCase{"-5", -5, 2}, ScanCase{"-0", 0, 2}, ScanCase{"1 2", 1, 1}, ScanCase{"12\t", 12, 2},
        ScanCase{std::string("3\0", 2), 3, 1}, ScanCase{"-9999999 ", -9999999, 8},
        // From the eighth digit on, to the limits of the 32-bit range.
        ScanCase{"12345678", 12345678, 8}, ScanCase{"-12345678", -12345678, 9},
        ScanCase{"123456789 5", 123456789, 9}, ScanCase{"2147483647", 2147483647, 10},
        ScanCase{"-2147483648", -2147483647 - 1, 11}, ScanCase{k31Zeros + "2", 2, 32},
        ScanCase{std::string(30, '0') + "5 ", 5, 31},
        // A token of 32 bytes is whole; the 33rd byte starts the next one.
        ScanCase{"+" + k31Zeros, 0, 32}, ScanCase{k31Zeros + "78", 7, 32},
        ScanCase{k31Zeros + "000000001", 0, 32},
        // Every hexadecimal prefix, either case of digit.
        ScanCase{"$1f", 31, 3}, ScanCase{"x1F", 31, 3}, ScanCase{"X1f", 31, 3},
        ScanCase{"0x1f", 31, 4}, ScanCase{"0X1F\n", 31, 4}, ScanCase{"-$10", -16, 4},
        ScanCase{"+x10", 16, 4}, ScanCase{"$0", 0, 2}, ScanCase{"$aBcDeF", 0xABCDEF, 7},
        // Eight digits are a two's-complement pattern; a "-" negates it.
        ScanCase{"$7FFFFFFF", 2147483647, 9}, ScanCase{"$80000000", -2147483647 - 1, 9},
        ScanCase{"$FFFFFFFF", -1, 9}, ScanCase{"-$FFFFFFFF", 1, 10},
        ScanCase{"-$80000000", -2147483647 - 1, 10}, ScanCase{"0x000000000FFFFFFFF", -1, 19},
        ScanCase{"$000000001F ", 31, 11}));

INSTANTIATE_TEST_SUITE_P(
    NoNumbers, ScanIntegerTest,
    ::testing::Values(
        // Nothing, a sign or a prefix with nothing after it.
        ScanCase{"", std::nullopt, 0}, ScanCase{" 1", std::nullopt, 0},
        ScanCase{"-", std::nullopt, 1}, ScanCase{"+ 1", std::nullopt, 1},
        ScanCase{"$", std::nullopt, 1}, ScanCase{"x", std::nullopt, 1},
        ScanCase{"0x", std::nullopt, 2}, ScanCase{"-0X", std::nullopt, 3},
        ScanCase{"+$", std::nullopt, 2},
        // Other characters anywhere; the token takes all its bytes.
        ScanCase{"12abc 3", std::nullopt, 5}, ScanCase{"abc", std::nullopt, 3},
        ScanCase{"1.5", std::nullopt, 3}, ScanCase{"--1", std::nullopt, 3},
        ScanCase{"+-1", std::nullopt, 3}, ScanCase{"1-", std::nullopt, 2},
        ScanCase{"$1g", std::nullopt, 3}, ScanCase{"00x1", std::nullopt, 4},
        ScanCase{"1x1", std::nullopt, 3}, ScanCase{"$-1", std::nullopt, 3},
        ScanCase{"\xc3\xa9", std::nullopt, 2}, ScanCase{"\x7F", std::nullopt, 1},
        ScanCase{"5\x80", std::nullopt, 2},
        // The bytes on either side of each range of digits, as the first
        // character after a sign or prefix and after many digits.
        ScanCase{"1/", std::nullopt, 2}, ScanCase{"12:", std::nullopt, 3},
        ScanCase{"/1", std::nullopt, 2}, ScanCase{":1", std::nullopt, 2},
        ScanCase{"12345678/", std::nullopt, 9}, ScanCase{"123456789:", std::nullopt, 10},
        ScanCase{"$@", std::nullopt, 2}, ScanCase{"$G", std::nullopt, 2},
        ScanCase{"x`", std::nullopt, 2}, ScanCase{"0xg", std::nullopt, 3},
        ScanCase{"$1@", std::nullopt, 3}, ScanCase{"x1G", std::nullopt, 3},
        ScanCase{"$1`", std::nullopt, 3}, ScanCase{"0X1g", std::nullopt, 4},
        ScanCase{"$1234567@", std::nullopt, 9}, ScanCase{"$1234567G", std::nullopt, 9},
        ScanCase{"$abcdef0`", std::nullopt, 9}, ScanCase{"$ABCDEF0g", std::nullopt, 9},
        ScanCase{"$/", std::nullopt, 2}, ScanCase{"$1:", std::nullopt, 3},
        ScanCase{"123456789x 5", std::nullopt, 10}, ScanCase{"$0000000012G", std::nullopt, 12},
        // Outside the limits, at the first step past them; a run too long is cut.
        ScanCase{"2147483648", std::nullopt, 10}, ScanCase{"-2147483649", std::nullopt, 11},
        ScanCase{"99999999999 1", std::nullopt, 11}, ScanCase{"$100000000", std::nullopt, 10},
        ScanCase{"-$100000000", std::nullopt, 11}, ScanCase{"0x123456789", std::nullopt, 11},
        ScanCase{std::string(40, '1'), std::nullopt, 32}));

}  // namespace
