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

bool IsX(unsigned char c) { return c == 'x' || c == 'X'; }

/// The eight bytes at `p`, the first in the lowest bits, whatever the
/// machine's byte order: one load where the order is the lowest first.
std::uint64_t LoadEight(const unsigned char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::big) {
    std::uint64_t reversed = 0;
    for (int i = 0; i < 8; ++i) reversed |= (word >> (8 * i) & 0xFF) << (8 * (7 - i));
    word = reversed;
  }
  return word;
}

/// The number that `values`, eight digit values with the first in the lowest
/// byte, spell: pairs of digits first, then fours, then the eight, each step
/// multiplying a lane by its place and adding its neighbour.
std::uint64_t EightDigits(std::uint64_t values) {
  values = (values * 10 + (values >> 8)) & 0x00FF00FF00FF00FFu;
  values = (values * 100 + (values >> 16)) & 0x0000FFFF0000FFFFu;
  return (values * 10000 + (values >> 32)) & 0xFFFFFFFFu;
}

/// `value`, at most 2^32 - 1, as a two's-complement pattern, negated after
/// a "-": unsigned negation and the conversion both wrap, so -$80000000 stays
/// -2147483648.
std::int32_t Signed(std::uint64_t value, bool negative) {
  const auto bits = static_cast<std::uint32_t>(value);
  return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

/// A token that does not convert still takes all its bytes, so that reading
/// goes on after it.
ScannedInteger Invalid(const unsigned char* p, const unsigned char* cut) {
  while (p != cut && *p > ' ') ++p;
  return {p, 0, false};
}

/// The rest of a token after its first eight bytes, or after fewer digits
/// than that if a byte other than a blank ends them: more digits, a
/// hexadecimal numeral, or no number. `value` is what the digits before `p`
/// spell; `digits` is where they start.
[[gnu::noinline]] ScannedInteger ScanRest(const unsigned char* token, const unsigned char* digits,
                                          const unsigned char* p, std::uint64_t value) {
  const unsigned char* const cut = token + kMaxToken;
  const bool negative = *token == '-';
  // Checked at every digit, the value never gets past 16 times its limit
  // plus a digit, which 64 bits hold with room to spare.
  const std::uint64_t most = 2147483647u + std::uint64_t{negative};
  for (; p != cut; ++p) {
    const auto digit = static_cast<unsigned char>(*p - '0');
    if (digit > 9) break;
    value = value * 10 + digit;
    if (value > most) return Invalid(p, cut);
  }
  if (p != cut && *p > ' ') {
    // A hexadecimal prefix is what stops the digits at their first or second byte.
    const bool prefixed =
        p == digits ? *p == '$' || IsX(*p) : p == digits + 1 && *digits == '0' && IsX(*p);
    if (!prefixed) return Invalid(p, cut);
    ++p;
    if (p == cut || *p <= ' ') return {p, 0, false};
    // Leading zeros are free; a ninth significant digit does not fit. A byte
    // up to 32 is no digit either, and ends the loop where the token ends.
    for (; p != cut; ++p) {
      const std::uint8_t digit = kHexValue[*p];
      if (digit == kNotHex) break;
      value = value << 4 | digit;
      if (value > 0xFFFFFFFFu) return Invalid(p, cut);
    }
    if (p != cut && *p > ' ') return Invalid(p, cut);
  } else if (p == digits) {
    return {p, 0, false};  // a sign alone
  }
  return {p, Signed(value, negative), true};
}

}  // namespace

ScannedInteger ScanInteger(const unsigned char* const token) {
  const bool negative = *token == '-';
  const unsigned char* const digits = token + (negative || *token == '+');
  // The first eight bytes at once: how many of them are decimal digits, and
  // what number those spell. A digit's byte XOR '0' is its value, below 10;
  // any other byte's is 10 or more, which the addition carries into the
  // byte's top bit, or has that bit already.
  const std::uint64_t values = LoadEight(digits) ^ 0x3030303030303030u;
  const std::uint64_t others =
      (((values & 0x7F7F7F7F7F7F7F7Fu) + 0x7676767676767676u) | values) & 0x8080808080808080u;
  const auto count = static_cast<unsigned>(std::countr_zero(others)) / 8;
  // The digits to the top, so that the bytes below them read as leading zeros.
  const std::uint64_t value = count == 0 ? 0 : EightDigits(values << (64 - 8 * count));
  const unsigned char* const p = digits + count;
  // The usual number: one to seven digits, and a blank after them.
  if (count == 0 || count == 8 || *p > ' ') return ScanRest(token, digits, p, value);
  return {p, Signed(value, negative), true};
}

std::optional<std::int32_t> ParseInteger(std::string_view token) {
  if (token.empty() || token.size() > kMaxToken) return std::nullopt;
  // The token with a blank after it and room to read past that.
  unsigned char bytes[kMaxToken + 1 + kScanSlack] = {};
  std::memcpy(bytes, token.data(), token.size());
  const ScannedInteger scanned = ScanInteger(bytes);
  if (!scanned.valid) return std::nullopt;
  return scanned.value;
}
