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
  /// it is not: then no write finds room, and each takes MakeRoom's way.
  char8_t* limit;
  OutputKind kind;  ///< What standard output is, once it is open.
};
extern OutputRoom g_output_room;

/// Opens the output on the first write, and writes out a buffer too full to
/// take `size` more bytes; Room's way when its quick test fails.
[[gnu::noinline]] char8_t* MakeRoom(std::size_t size);

/// Where the next `size` bytes (at most kOutputBufferSize) go, with room for
/// kQuickField bytes whatever `size`; Commit says how many were written.
/// Every write comes here, so the usual case, an open output with room, is
/// one test.
[[gnu::always_inline]] inline char8_t* Room(std::size_t size) {
  if (static_cast<std::ptrdiff_t>(size) <= g_output_room.limit - g_output_room.next) {
    return g_output_room.next;
  }
  return MakeRoom(size);
}

/// The bytes up to `end` are written.
[[gnu::always_inline]] inline void Commit(char8_t* end) { g_output_room.next = end; }

/// Puts kQuickField spaces at `room`: the one way a field is padded. Spaces
/// of a fixed count compile to a store or two; what lands past the field is
/// where the next write goes, or in the buffer's slack. Stored as char8_t,
/// not moved as memset moves bytes, which may change anything.
[[gnu::always_inline]] inline void PutSpaces(char8_t* room) {
  for (std::size_t i = 0; i < kQuickField; ++i) room[i] = ' ';
}

/// Writes `count` spaces, in pieces: the padding of a field wider than kQuickField.
[[gnu::noinline]] void WriteSpaces(std::size_t count);

/// 10 to the power of each index.
inline constexpr std::array<std::uint32_t, 10> kPowersOfTen = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

/// How many characters the number of `magnitude`, after a "-" where
/// `negative`, takes in a field of at least `width`: the digits the width
/// leaves room for, one at least, and one more while the number needs it.
/// Most numbers fit the width, and take one comparison.
[[gnu::always_inline]] inline std::size_t FieldWidth(std::uint32_t magnitude, bool negative,
                                                     int width) {
  auto digits = static_cast<std::size_t>(std::clamp(width - int{negative}, 1, 10));
  while (digits < 10 && magnitude >= kPowersOfTen[digits]) ++digits;
  return std::max(static_cast<std::size_t>(std::max(width, 0)), digits + negative);
}

/// "00", "01" ... "99": the two digits of every number below 100.
inline constexpr std::array<char8_t, 200> kDigitPairs = [] {
  std::array<char8_t, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char8_t>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char8_t>('0' + i % 10);
  }
  return pairs;
}();

/// Writes `value` in decimal, right-aligned in a field of at least `width`
/// characters; a wider number is written in full. Inlined into every loop
/// that writes numbers, so that a number costs no call.
[[gnu::always_inline]] inline void WriteInteger(std::int32_t value, int width) {
  if (IoFailed()) return;
  // Unsigned negation wraps, so -2147483648 has its magnitude too.
  std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  std::size_t field = FieldWidth(magnitude, value < 0, width);
  if (field > kQuickField) [[unlikely]] {
    const std::size_t length = FieldWidth(magnitude, value < 0, 0);
    WriteSpaces(field - length);
    field = length;
  }
  char8_t* const room = Room(field);
  PutSpaces(room);
  // The digits from the last one back, two a division.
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
  if (value < 0) *--first = '-';
  Commit(room + field);
}

/// Writes `text`, one byte a character: ASCII as it is, any other character
/// as "?". Inlined, so that a short text of the program's own is a store.
[[gnu::always_inline]] inline void WriteText(std::u16string_view text) {
  if (IoFailed()) return;
  // Every text of the program is ASCII; any other character, which has no
  // byte of its own, is written as "?", a surrogate pair as one.
  const auto is_high_surrogate = [](char16_t c) { return c >= 0xD800 && c <= 0xDBFF; };
  const auto is_low_surrogate = [](char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; };
  const char16_t* c = text.data();
  const char16_t* const end = c + text.size();
  while (c != end) {
    const std::size_t part = std::min(static_cast<std::size_t>(end - c), kOutputBufferSize);
    char8_t* out = Room(part);
    for (const char16_t* const stop = c + part; c != stop; ++c) {
      if (*c < 0x80) {
        *out++ = static_cast<char8_t>(*c);
      } else if (!(is_low_surrogate(*c) && c != text.data() && is_high_surrogate(c[-1]))) {
        *out++ = '?';
      }
    }
    Commit(out);
  }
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
