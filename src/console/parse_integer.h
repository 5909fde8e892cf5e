// Conversion of input tokens to numbers.
#pragma once

#include <cstddef>
#include <cstdint>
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
