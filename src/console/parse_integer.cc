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

// Eight digits of either base fit in 32 bits, so the first eight of a number
// are taken with no limit watched; a longer number is rare, and the rest of
// it is taken by a loop that watches its limit and the cut.
constexpr std::size_t kUncheckedDigits = 8;

bool IsX(unsigned char c) { return c == 'x' || c == 'X'; }

/// Whether the digits of a number end at `p`, after `count` digits, where
/// the token ends and not at the eighth digit, which may have more after it.
bool EndsShort(const unsigned char* p, std::size_t count) {
  return count != 0 && count != kUncheckedDigits && *p <= ' ';
}

/// `value`, at most 2^32 - 1, as a two's-complement pattern, negated after
/// a "-": unsigned negation and the conversion both wrap, so -$80000000 stays
/// -2147483648.
ScannedInteger Valid(const unsigned char* end, std::uint64_t value, bool negative) {
  const auto bits = static_cast<std::uint32_t>(value);
  return {end, static_cast<std::int32_t>(negative ? 0u - bits : bits), true};
}

/// A token that does not convert still takes all its bytes, so that reading
/// goes on after it.
ScannedInteger Invalid(const unsigned char* p, const unsigned char* cut) {
  while (p != cut && *p > ' ') ++p;
  return {p, 0, false};
}

/// The digits of a decimal number after its eighth, at `p`; `value` is what
/// those eight spell. Checked at every digit, the value never gets past 10
/// times its limit plus a digit, which 64 bits hold with room to spare.
[[gnu::noinline]] ScannedInteger DecimalRest(const unsigned char* token, const unsigned char* p,
                                             std::uint64_t value) {
  const unsigned char* const cut = token + kMaxToken;
  const bool negative = *token == '-';
  const std::uint64_t most = 2147483647u + std::uint64_t{negative};
  for (; p != cut; ++p) {
    const auto digit = static_cast<unsigned char>(*p - '0');
    if (digit > 9) break;
    value = value * 10 + digit;
    if (value > most) return Invalid(p, cut);
  }
  if (p != cut && *p > ' ') return Invalid(p, cut);
  return Valid(p, value, negative);
}

/// The digits of a hexadecimal numeral after its eighth, at `p`; `value` is
/// what those eight spell. Leading zeros are free; a ninth significant digit
/// does not fit.
[[gnu::noinline]] ScannedInteger HexRest(const unsigned char* token, const unsigned char* p,
                                         std::uint64_t value) {
  const unsigned char* const cut = token + kMaxToken;
  for (; p != cut; ++p) {
    const std::uint8_t digit = kHexValue[*p];
    if (digit == kNotHex) break;
    value = value << 4 | digit;
    if (value > 0xFFFFFFFFu) return Invalid(p, cut);
  }
  if (p != cut && *p > ' ') return Invalid(p, cut);
  return Valid(p, value, *token == '-');
}

}  // namespace

ScannedInteger ScanInteger(const unsigned char* const token) {
  const unsigned char* const cut = token + kMaxToken;
  const bool negative = *token == '-';
  const unsigned char* const digits = token + (negative || *token == '+');
  std::uint64_t value = 0;
  const unsigned char* p = digits;
  for (; p != digits + kUncheckedDigits; ++p) {
    const unsigned digit = unsigned{*p} - '0';
    if (digit > 9) break;
    value = value * 10 + digit;
  }
  if (EndsShort(p, static_cast<std::size_t>(p - digits))) return Valid(p, value, negative);
  if (p == digits + kUncheckedDigits) return DecimalRest(token, p, value);

  // A hexadecimal prefix is what stops the digits at their first or second
  // byte: "$", "x" or "X" where they start, or "x" or "X" after a "0".
  const bool prefixed =
      p == digits ? *p == '$' || IsX(*p) : p == digits + 1 && *digits == '0' && IsX(*p);
  if (!prefixed) return Invalid(p, cut);  // a sign alone, or a byte that is no digit
  const unsigned char* const hex = ++p;
  for (; p != hex + kUncheckedDigits; ++p) {
    const std::uint8_t digit = kHexValue[*p];
    if (digit == kNotHex) break;
    value = value << 4 | digit;
  }
  if (EndsShort(p, static_cast<std::size_t>(p - hex))) return Valid(p, value, negative);
  if (p == hex + kUncheckedDigits) return HexRest(token, p, value);
  return Invalid(p, cut);  // a prefix alone, or a byte that is no digit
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
