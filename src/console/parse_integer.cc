#include "console/parse_integer.h"

#include <array>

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

bool IsX(char c) { return c == 'x' || c == 'X'; }

}  // namespace

std::optional<std::int32_t> ParseInteger(std::string_view token) {
  const char* p = token.data();
  const char* const end = p + token.size();
  const bool negative = p != end && *p == '-';
  if (p != end && (negative || *p == '+')) ++p;
  if (p == end) return std::nullopt;

  // Checked at every digit, the value never gets past 16 times its limit
  // plus a digit, which 64 bits hold with room to spare.
  std::uint64_t value = 0;
  const bool decimal =
      static_cast<unsigned char>(*p - '0') <= 9 && !(*p == '0' && end - p > 1 && IsX(p[1]));
  if (decimal) {
    const std::uint64_t limit = 2147483647u + std::uint64_t{negative};
    for (; p != end; ++p) {
      const auto digit = static_cast<unsigned char>(*p - '0');
      if (digit > 9) return std::nullopt;
      value = value * 10 + digit;
      if (value > limit) return std::nullopt;
    }
  } else {
    if (*p != '$' && !IsX(*p) && *p != '0') return std::nullopt;
    p += *p == '0' ? 2 : 1;
    if (p == end) return std::nullopt;
    for (; p != end; ++p) {
      // Leading zeros are free; a ninth significant digit does not fit.
      const std::uint8_t digit = kHexValue[static_cast<unsigned char>(*p)];
      if (digit == kNotHex) return std::nullopt;
      value = value << 4 | digit;
      if (value > 0xFFFFFFFFu) return std::nullopt;
    }
  }
  // A hexadecimal numeral is a two's-complement pattern: unsigned negation
  // and the conversion both wrap, so -$80000000 stays -2147483648.
  const auto bits = static_cast<std::uint32_t>(value);
  return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}
