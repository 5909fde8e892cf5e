#include "console/scan_integer.h"

ScannedInteger ScanInteger(const unsigned char* const token) {
  const auto is_x = [](unsigned char c) { return c == 'x' || c == 'X'; };
  const bool negative = token[0] == '-';
  std::size_t first = negative || token[0] == '+';
  // A hexadecimal numeral after its prefix. Watched at every digit, the value
  // never gets past its base times its limit plus a digit, which 64 bits
  // hold; so a hexadecimal numeral's leading zeros are free, and a ninth
  // significant digit does not fit.
  const std::size_t prefix = token[first] == '$' || is_x(token[first])       ? 1
                             : token[first] == '0' && is_x(token[first + 1]) ? 2
                                                                             : 0;
  first += prefix;
  std::uint64_t value = 0;
  const std::size_t end =
      prefix == 0
          ? TakeDigits<10>(token, first, kMaxToken, value, std::uint64_t{2147483647u} + negative)
          : TakeDigits<16>(token, first, kMaxToken, value, std::uint64_t{0xFFFFFFFFu});
  if (end != first && end != kPastLimit && (end == kMaxToken || EndsToken(token[end]))) {
    const auto bits = static_cast<std::uint32_t>(value);
    // Unsigned negation and the conversion both wrap, so -$80000000 stays
    // -2147483648.
    return {token + end, static_cast<std::int32_t>(negative ? 0u - bits : bits), true};
  }
  // A token that does not convert still takes all its bytes, so that reading
  // goes on after it.
  std::size_t n = 0;
  while (n != kMaxToken && !EndsToken(token[n])) ++n;
  return {token + n, 0, false};
}
