// Conversion of an input token to a number, where the token lies.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

/// The most bytes a token takes: a longer run of non-blank bytes is cut here
/// and goes on as the next token.
inline constexpr std::size_t kMaxToken = 32;

/// The byte that ends input where it stands, and is never taken.
inline constexpr unsigned char kCtrlZ = 26;

/// Whether `byte` ends a token: every byte up to 32, a Ctrl+Z among them.
[[gnu::always_inline]] inline bool EndsToken(unsigned char byte) { return byte <= ' '; }

/// Whether each byte is a blank: a byte up to 32 but Ctrl+Z. Blanks are
/// skipped before a token, and the short path takes a number only where one
/// follows it: after a Ctrl+Z, which ends input, more may follow. A table, so
/// that a loop over blanks makes one test a byte.
inline constexpr std::array<bool, 256> kBlank = [] {
  std::array<bool, 256> blank{};
  for (int byte = 0; byte <= ' '; ++byte) blank[byte] = byte != kCtrlZ;
  return blank;
}();

/// What ScanInteger found: where the token ends and what it converts to.
struct ScannedInteger {
  const unsigned char* end;  ///< The byte after the token: one up to 32, or the cut.
  std::int32_t value;        ///< The token's value; 0 where it does not convert.
  bool valid;                ///< Whether the token converts.
};

/// What no byte is worth as a digit.
inline constexpr std::uint8_t kNoDigit = 0xFF;

/// Every byte's value as a digit of either base, or kNoDigit: a value from 10
/// up is a digit of base 16 alone.
inline constexpr std::array<std::uint8_t, 256> kDigitValue = [] {
  std::array<std::uint8_t, 256> table{};
  table.fill(kNoDigit);
  for (int i = 0; i < 10; ++i) table['0' + i] = static_cast<std::uint8_t>(i);
  for (int i = 0; i < 6; ++i) table['a' + i] = table['A' + i] = static_cast<std::uint8_t>(10 + i);
  return table;
}();

/// Where TakeDigits stops at a value above its limit.
inline constexpr std::size_t kPastLimit = kMaxToken + 1;

/// Takes the digits of base `kBase` at token[n] on into `value`, up to
/// token[stop], and returns where they end; kPastLimit once `value` passes
/// `limit`. The one loop over digits, for either base, checked or not.
template <unsigned kBase, typename Value>
[[gnu::always_inline]] inline std::size_t TakeDigits(const unsigned char* token, std::size_t n,
                                                     std::size_t stop, Value& value, Value limit) {
  for (; n != stop; ++n) {
    const unsigned digit = kDigitValue[token[n]];
    if (digit >= kBase) break;
    value = value * kBase + digit;
    if (value > limit) return kPastLimit;
  }
  return n;
}

/// The short path of ScanInteger, for most numbers: a decimal number of at
/// most eight digits after an optional sign, which 32 bits hold, so no limit
/// is watched, and a blank after it. Where the token at `token` is one, puts
/// its value in `value` and returns where it ends; otherwise returns null.
[[gnu::always_inline]] inline const unsigned char* ScanShortDecimal(const unsigned char* token,
                                                                    std::int32_t& value) {
  const bool negative = token[0] == '-';
  const unsigned char* const digits = token + (negative || token[0] == '+');
  std::uint32_t magnitude = 0;
  // Stopped by the count, it is a short number where a blank follows.
  const std::size_t count = TakeDigits<10>(digits, 0, 8, magnitude, UINT32_MAX);
  if (count == 0 || !kBlank[digits[count]]) return nullptr;
  value = static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
  return digits + count;
}

/// Takes the token at `token`, the bytes above 32 up to the first byte of 32
/// or less, but at most kMaxToken of them, and converts it: an optional "+"
/// or "-", then either decimal digits whose signed value lies in the 32-bit
/// range, or a hexadecimal numeral after "$", "x", "X", "0x" or "0X" that
/// fits in 32 bits, taken as a two's-complement pattern and negated after a
/// "-". Any other token is not valid. A byte up to 32 must follow the token,
/// unless it is cut; no byte after that one is read.
ScannedInteger ScanInteger(const unsigned char* token);
