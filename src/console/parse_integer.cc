#include "console/parse_integer.h"

#include <array>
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

/// The rest of a token after its first eight digits, or after fewer digits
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
  // Up to eight decimal digits, which no limit can be reached by and no cut
  // falls among, so that the loop watches neither: a typed number is all here.
  std::uint64_t value = 0;
  const unsigned char* p = digits;
  for (; p != digits + 8; ++p) {
    const auto digit = static_cast<unsigned char>(*p - '0');
    if (digit > 9) break;
    value = value * 10 + digit;
  }
  // The usual number: one to seven digits, and a blank after them.
  if (p == digits || p == digits + 8 || *p > ' ') return ScanRest(token, digits, p, value);
  return {p, Signed(value, negative), true};
}

std::optional<std::int32_t> ParseInteger(std::string_view token) {
  if (token.empty() || token.size() > kMaxToken) return std::nullopt;
  // The token with a blank after it.
  unsigned char bytes[kMaxToken + 1] = {};
  std::memcpy(bytes, token.data(), token.size());
  const ScannedInteger scanned = ScanInteger(bytes);
  if (!scanned.valid) return std::nullopt;
  return scanned.value;
}
