// Conversion of input tokens to numbers.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

/// A token's number, if it converts, and how many bytes the token took.
struct Token {
  std::optional<std::int32_t> value;
  std::size_t length = 0;
};

/// Takes the token that `text` starts with, up to the first byte of value 32
/// or less, and converts it: an optional "+" or "-", then either decimal
/// digits whose signed value lies in the 32-bit range, or a hexadecimal
/// numeral after "$", "x", "X", "0x" or "0X" that fits in 32 bits, taken as a
/// two's-complement pattern and negated after a "-". Nothing for any other
/// token.
Token ScanToken(std::string_view text);

/// Converts `token`, which holds no byte of value 32 or less, as ScanToken does.
inline std::optional<std::int32_t> ParseInteger(std::string_view token) {
  return ScanToken(token).value;
}

/// How many bytes ScanShortDecimal reads at its `text`, whatever the token.
inline constexpr std::size_t kShortDecimalReach = 9;

/// Converts the token at `text` as ScanToken does if it is an optional sign
/// and 1 to 7 decimal digits followed by a byte of value 32 or less, the
/// common case, eight digits at a time; a Token of length 0 for any other
/// token, which ScanToken must take. Reads kShortDecimalReach bytes at `text`.
/// Inline, as the inner step of reading a matrix.
inline Token ScanShortDecimal(const char* text) {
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
