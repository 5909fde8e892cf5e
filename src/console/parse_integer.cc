#include "console/parse_integer.h"

namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

/// The length of the hexadecimal prefix that `digits` starts with, or 0.
std::size_t HexPrefixLength(std::string_view digits) {
  if (digits.starts_with('$') || digits.starts_with('x') || digits.starts_with('X')) return 1;
  if (digits.starts_with("0x") || digits.starts_with("0X")) return 2;
  return 0;
}

std::optional<std::uint32_t> ParseHex(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : digits) {
    const int digit = HexDigitValue(c);
    // Leading zeros are free; a ninth significant digit would not fit.
    if (digit < 0 || value > 0x0FFFFFFFu) return std::nullopt;
    value = value << 4 | static_cast<std::uint32_t>(digit);
  }
  return value;
}

std::optional<std::uint32_t> ParseDecimal(std::string_view digits, std::uint32_t limit) {
  if (digits.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint32_t>(c - '0');
    if (value > (limit - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace

std::optional<std::int32_t> ParseInteger(std::string_view token) {
  const bool negative = token.starts_with('-');
  if (negative || token.starts_with('+')) token.remove_prefix(1);

  std::optional<std::uint32_t> magnitude;
  if (const std::size_t prefix = HexPrefixLength(token); prefix > 0) {
    magnitude = ParseHex(token.substr(prefix));
  } else {
    magnitude = ParseDecimal(token, negative ? 2147483648u : 2147483647u);
  }
  if (!magnitude) return std::nullopt;
  // Unsigned negation and the conversion both wrap, which is exactly what a
  // negated two's-complement pattern such as -$80000000 needs.
  return static_cast<std::int32_t>(negative ? 0u - *magnitude : *magnitude);
}
