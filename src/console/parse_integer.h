// Conversion of input tokens to numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

/// The most bytes a token takes: a longer run of non-blank bytes is cut here
/// and goes on as the next token.
inline constexpr std::size_t kMaxToken = 32;

/// What ScanInteger found: where the token ends and what it converts to.
struct ScannedInteger {
  const unsigned char* end;  ///< The byte after the token: one up to 32, or the cut.
  std::int32_t value;        ///< The token's value; 0 where it does not convert.
  bool valid;                ///< Whether the token converts.
};

/// Takes the token at `token`, the bytes above 32 up to the first byte of 32
/// or less, but at most kMaxToken of them, and converts it as it goes: an
/// optional "+" or "-", then either decimal digits whose signed value lies in
/// the 32-bit range, or a hexadecimal numeral after "$", "x", "X", "0x" or
/// "0X" that fits in 32 bits, taken as a two's-complement pattern and negated
/// after a "-". Any other token is not valid. A byte up to 32 must follow the
/// token, unless it is cut; no byte after that one is read.
ScannedInteger ScanInteger(const unsigned char* token);

/// Converts `token`, at most kMaxToken bytes none of which is 32 or less, as
/// ScanInteger does; nothing where it does not convert.
std::optional<std::int32_t> ParseInteger(std::string_view token);
