// The numbers of the program's rules as the program keeps them, each found by
// running its dialogue, so that no test holds a second copy of them.
#pragma once

#include <cstdint>

/// What the program does at each of its rules' limits.
struct Rules {
  std::int64_t largest_count;    ///< The largest row and column count it takes.
  std::int64_t lowest_random;    ///< The smallest value automatic filling gives,
  std::int64_t highest_random;   ///< and the largest.
  std::int64_t field;            ///< The width of a listed value's field.
  std::int64_t lowest_aligned;   ///< The smallest value that keeps to its field,
  std::int64_t highest_aligned;  ///< and the largest.
  std::int64_t token_bytes;      ///< The longest run of non-blank bytes read as one number.
  std::int64_t highest_blank;    ///< The highest byte value that separates numbers.
  std::int64_t hex_digits;       ///< The most significant digits of a hexadecimal number.
  std::int64_t hex_bits;         ///< The bits those digits hold.
  std::int64_t lowest_number;    ///< The smallest decimal number it reads,
  std::int64_t highest_number;   ///< and the largest.
  std::int64_t number_bits;      ///< The bits of a signed number of that range.
};

/// The program's rules, measured by running its dialogue in-process once, on
/// the first call; each measurement fails the test that asked where the
/// program's answers do not add up to a rule.
const Rules& ProgramRules();
