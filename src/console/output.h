// Standard output: its buffer and the console operations that write it.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/io_error.h"
#include "console/platform.h"

/// Starts writing standard output to `device`, with nothing buffered; the
/// output is opened on the first write.
void OpenOutput(const Device& device);

/// Room for a whole run of the largest matrix typed by hand, so that a run to
/// a file leaves in one write.
inline constexpr std::size_t kOutputBufferSize = std::size_t{64} * 1024;

/// The widest field WriteInteger makes in one piece; the buffer has as many
/// bytes again past its end, so that a piece always has room.
inline constexpr std::size_t kQuickField = 16;

/// Standard output's buffer, as the inlined writes see it; output.cc alone
/// moves `limit`. Its bytes are char8_t, which unlike char aliases nothing
/// else: a byte stored there changes no pointer the compiler holds.
struct OutputRoom {
  char8_t* next;  ///< Where the next byte goes.
  /// The end of the room while the output is open, the buffer's start while
  /// it is not: then no write finds room, and each takes its slow way.
  char8_t* limit;
  OutputKind kind;  ///< What standard output is, once it is open.
};
extern OutputRoom g_output_room;

/// 10 to the power of each index.
inline constexpr std::array<std::uint32_t, 10> kPowersOfTen = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

/// How many characters the number of `magnitude`, after a "-" where
/// `negative`, takes in a field of at least `width`: the digits the width
/// leaves room for, one at least, and one more while the number needs it.
/// Most numbers fit the width, and take one comparison. Only a width beyond
/// the widest number is more than the number and its sign.
[[gnu::always_inline]] inline std::size_t FieldWidth(std::uint32_t magnitude, bool negative,
                                                     int width) {
  auto digits = static_cast<std::size_t>(std::clamp(width - int{negative}, 1, 10));
  while (digits < 10 && magnitude >= kPowersOfTen[digits]) ++digits;
  return width > 10 ? std::max(static_cast<std::size_t>(width), digits + negative)
                    : digits + negative;
}

/// "00", "01" ... "99": the two digits of every number below 100.
inline constexpr char8_t kDigitPairs[] =
    u8"00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    u8"40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    u8"8081828384858687888990919293949596979899";

/// Puts kQuickField spaces at `room`, the one way a field is padded: a store
/// or two of char8_t, which unlike memset's change nothing else. What lands
/// past the field is where the next write goes, or in the buffer's slack.
[[gnu::always_inline]] inline void PutSpaces(char8_t* room) {
  for (std::size_t i = 0; i < kQuickField; ++i) room[i] = ' ';
}

/// Puts the number of `magnitude`, after a "-" where `negative`,
/// right-aligned in the `field` bytes at `room`, at most kQuickField: spaces,
/// then the digits from the last one back, two a division.
[[gnu::always_inline]] inline void PutField(char8_t* room, std::size_t field,
                                            std::uint32_t magnitude, bool negative) {
  PutSpaces(room);
  char8_t* first = room + field;
  const auto put_pair = [&first](std::uint32_t pair) {
    first -= 2;
    first[0] = kDigitPairs[2 * pair];
    first[1] = kDigitPairs[2 * pair + 1];
  };
  while (magnitude >= 100) {
    put_pair(magnitude % 100);
    magnitude /= 100;
  }
  if (magnitude >= 10) {
    put_pair(magnitude);
  } else {
    *--first = static_cast<char8_t>('0' + magnitude);
  }
  if (negative) *--first = '-';
}

/// The magnitude of `value`: unsigned negation wraps, so -2147483648 has one too.
[[gnu::always_inline]] inline std::uint32_t Magnitude(std::int32_t value) {
  return value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
}

/// WriteInteger whole, out of line: where an error is pending, the field is
/// wider than kQuickField or the room at hand is too small for it.
[[gnu::noinline]] void WriteIntegerSlowly(std::int32_t value, int width);

/// Writes `value` in decimal, right-aligned in a field of at least `width`
/// characters; a wider number is written in full. Inlined into every loop
/// that writes numbers, with no call on its usual way, so that a number
/// costs none, and what it knows of a pending error carries on.
[[gnu::always_inline]] inline void WriteInteger(std::int32_t value, int width) {
  const bool negative = value < 0;
  const std::uint32_t magnitude = Magnitude(value);
  const std::size_t field = FieldWidth(magnitude, negative, width);
  char8_t* const room = g_output_room.next;
  if (IoFailed() || field > kQuickField ||
      static_cast<std::ptrdiff_t>(field) > g_output_room.limit - room) [[unlikely]] {
    return WriteIntegerSlowly(value, width);
  }
  PutField(room, field, magnitude, negative);
  g_output_room.next = room + field;
}

/// Puts the characters from `c` to `stop` of the text that starts at
/// `start` at `out`, one byte a character: ASCII as it is, any other
/// character, which has no byte of its own, as "?", a surrogate pair as one.
/// Returns where they end.
[[gnu::always_inline]] inline char8_t* PutText(char8_t* out, const char16_t* c,
                                               const char16_t* stop, const char16_t* start) {
  const auto is_high_surrogate = [](char16_t d) { return d >= 0xD800 && d <= 0xDBFF; };
  const auto is_low_surrogate = [](char16_t d) { return d >= 0xDC00 && d <= 0xDFFF; };
  for (; c != stop; ++c) {
    if (*c < 0x80) {
      *out++ = static_cast<char8_t>(*c);
    } else if (!(is_low_surrogate(*c) && c != start && is_high_surrogate(c[-1]))) {
      *out++ = '?';
    }
  }
  return out;
}

/// WriteText whole, out of line: where an error is pending or the room at
/// hand is too small for the text.
[[gnu::noinline]] void WriteTextSlowly(std::u16string_view text);

/// Writes `text`, one byte a character: ASCII as it is, any other character
/// as "?". Inlined, with no call on its usual way, so that a short text of
/// the program's own is a store.
[[gnu::always_inline]] inline void WriteText(std::u16string_view text) {
  char8_t* const room = g_output_room.next;
  if (IoFailed() || static_cast<std::ptrdiff_t>(text.size()) > g_output_room.limit - room)
      [[unlikely]] {
    return WriteTextSlowly(text);
  }
  g_output_room.next = PutText(room, text.data(), text.data() + text.size(), text.data());
}

/// Writes CR LF, then ends the write statement as EndWrite does.
void EndLine();

/// Writes out everything still buffered.
[[gnu::noinline]] void FlushOutput();

/// Ends a write statement: on a terminal everything written so far goes out
/// now; to a file or pipe it waits for a full buffer or FlushOutput.
[[gnu::always_inline]] inline void EndWrite() {
  if (g_output_room.kind == OutputKind::kInteractive && !IoFailed()) FlushOutput();
}

/// Writes out everything still buffered and closes standard output; a
/// failed close is recorded as a failed write is. Nothing is written after it.
void CloseOutput();
