// Conversion of input tokens to numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

/// Converts `token`, which holds no byte of value 32 or less: an optional "+"
/// or "-", then either decimal digits whose signed value lies in the 32-bit
/// range, or a hexadecimal numeral after "$", "x", "X", "0x" or "0X" that fits
/// in 32 bits, taken as a two's-complement pattern and negated after a "-".
/// Nothing for any other token.
std::optional<std::int32_t> ParseInteger(std::string_view token);
