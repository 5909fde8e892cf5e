#include "console/parse_integer.h"

#include <array>
#include <bit>
#include <cstring>

namespace {

constexpr std::uint8_t kNotHex = 0xFF;

/// The value of every byte as a hexadecimal digit, or kNotHex.
constexpr std::array<std::uint8_t, 256> kHexValue = [] {
  std::array<std::uint8_t, 256> table{};
  table.fill(kNotHex);
  for (int i = 0; i < 10; ++i) table['0' + i] = static_cast<std::uint8_t>(i);
  for (int i = 0; i < 6; ++i) {
    table['a' + i] = table['A' + i] = static_cast<std::uint8_t>(10 + i);
  }
  return table;
}();

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
bool IsX(char c) { return c == 'x' || c == 'X'; }

/// The token that failed to convert at `p`: it still takes its bytes.
Token Rejected(const char* begin, const char* p, const char* end) {
  while (p != end && !IsBlank(*p)) ++p;
  return Token{std::nullopt, static_cast<std::size_t>(p - begin)};
}

}  // namespace

Token ScanToken(std::string_view text) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* p = begin;
  if (p == end) return Token{};
  const bool negative = *p == '-';
  if (negative || *p == '+') {
    if (++p == end) return Token{std::nullopt, text.size()};
  }

  // Checked at every digit, the value never gets past 16 times its limit
  // plus a digit, which 64 bits hold with room to spare.
  std::uint64_t value = 0;
  const bool decimal =
      static_cast<unsigned char>(*p - '0') <= 9 && !(*p == '0' && end - p > 1 && IsX(p[1]));
  if (decimal) {
    const std::uint64_t limit = 2147483647u + std::uint64_t{negative};
    for (; p != end; ++p) {
      const auto digit = static_cast<unsigned char>(*p - '0');
      if (digit > 9) break;
      value = value * 10 + digit;
      if (value > limit) return Rejected(begin, p, end);
    }
  } else {
    if (*p != '$' && !IsX(*p) && *p != '0') return Rejected(begin, p, end);
    p += *p == '0' ? 2 : 1;
    if (p == end || IsBlank(*p)) return Rejected(begin, p, end);
    for (; p != end; ++p) {
      // Leading zeros are free; a ninth significant digit does not fit.
      const std::uint8_t digit = kHexValue[static_cast<unsigned char>(*p)];
      if (digit == kNotHex) break;
      value = value << 4 | digit;
      if (value > 0xFFFFFFFFu) return Rejected(begin, p, end);
    }
  }
  if (p != end && !IsBlank(*p)) return Rejected(begin, p, end);
  // A hexadecimal numeral is a two's-complement pattern: unsigned negation
  // and the conversion both wrap, so -$80000000 stays -2147483648.
  const auto bits = static_cast<std::uint32_t>(value);
  return Token{static_cast<std::int32_t>(negative ? 0u - bits : bits),
               static_cast<std::size_t>(p - begin)};
}

Token ScanShortDecimal(const char* text) {
  const bool negative = *text == '-';
  const char* const digits = text + (negative || *text == '+');
  // Eight bytes at once, the first in the lowest byte. Taking '0' from every
  // byte borrows only across a byte below '0', and adding 0x76 carries only
  // out of a byte that is no digit, so the lowest flagged byte is exactly
  // the first one that is no digit.
  std::uint64_t bytes;
  std::memcpy(&bytes, digits, sizeof bytes);
  if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
  std::uint64_t values = bytes - 0x3030303030303030u;
  const std::uint64_t not_digit = (values | (values + 0x7676767676767676u)) & 0x8080808080808080u;
  if (not_digit == 0) return Token{};  // eight digits or more
  const int count = std::countr_zero(not_digit) / 8;
  if (count == 0 || static_cast<unsigned char>(digits[count]) > ' ') return Token{};
  // The digits move to the top, the bytes below them become leading zeros,
  // and neighbours merge into pairs, fours and then all eight.
  values <<= 64 - 8 * count;
  values = (values * 10 + (values >> 8)) & 0x00FF00FF00FF00FFu;
  values = (values * 100 + (values >> 16)) & 0x0000FFFF0000FFFFu;
  values = (values * 10000 + (values >> 32)) & 0xFFFFFFFFu;
  const auto magnitude = static_cast<std::int32_t>(values);
  return Token{negative ? -magnitude : magnitude, static_cast<std::size_t>(digits + count - text)};
}
