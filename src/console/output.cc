#include "console/output.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace {

// Room for a whole run of the largest matrix typed by hand, so that a run to a
// file leaves in one write.
constexpr std::size_t kBufferSize = std::size_t{64} * 1024;
// The widest field WriteInteger moves in one piece; the buffer has as many
// bytes again past its end for what that piece carries beyond the field.
constexpr std::size_t kQuickField = 16;

enum class State { kUnopened, kOpen, kLost, kClosed };

struct Output {
  Device device;
  State state = State::kUnopened;
  OutputKind kind = OutputKind::kFile;
  unsigned char* next = nullptr;  ///< Where the next byte goes.
  /// The end of the room for bytes while the output is open, `data` while it
  /// is not: then no write finds room, and each takes MakeRoom's way.
  unsigned char* limit = nullptr;
  unsigned char data[kBufferSize + kQuickField];
};

Output g_output;

void Flush() {
  Output& out = g_output;
  if (out.next == out.data || out.state != State::kOpen) return;
  const IoError error =
      out.device.write(out.device.context, out.data, static_cast<std::size_t>(out.next - out.data));
  out.next = out.data;
  // After a failed write the stream is lost; nothing more is tried on it.
  if (error.code != 0) {
    out.state = State::kLost;
    out.limit = out.data;
    RecordIoError(error);
  }
}

/// Opens the output on the first write, and writes out a buffer too full to
/// take `size` more bytes; Room's way when its quick test fails.
[[gnu::noinline]] unsigned char* MakeRoom(std::size_t size) {
  Output& out = g_output;
  if (out.state == State::kUnopened) {
    const IoError error = out.device.query_output(out.device.context, &out.kind);
    out.state = error.code == 0 ? State::kOpen : State::kLost;
    if (out.state == State::kOpen) out.limit = out.data + kBufferSize;
    RecordIoError(error);
  }
  if (out.state == State::kOpen && static_cast<std::size_t>(out.limit - out.next) < size) Flush();
  // Once the output is lost or closed, bytes still have a place, the start of
  // the buffer, from which nothing is written out any more.
  if (out.state != State::kOpen) out.next = out.data;
  return out.next;
}

/// Where the next `size` bytes (at most kBufferSize) go; Commit says how many
/// were written. Every write comes here, so the usual case, an open output
/// with room, is one test.
unsigned char* Room(std::size_t size) {
  Output& out = g_output;
  if (static_cast<std::ptrdiff_t>(size) <= out.limit - out.next) return out.next;
  return MakeRoom(size);
}

void Commit(unsigned char* end) { g_output.next = end; }

void PutSpaces(std::size_t count) {
  // A part that finds the output lost is the last.
  while (count > 0 && !IoFailed()) {
    const std::size_t part = std::min(count, kBufferSize);
    unsigned char* const room = Room(part);
    std::memset(room, ' ', part);
    Commit(room + part);
    count -= part;
  }
}

/// "00", "01" ... "99": the two digits of every number below 100.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

/// As many spaces as the widest field WriteInteger moves in one piece.
constexpr std::array<unsigned char, kQuickField> kSpaces = [] {
  std::array<unsigned char, kQuickField> spaces{};
  spaces.fill(' ');
  return spaces;
}();

/// How many decimal digits `value` has: a few comparisons for the small
/// numbers that most cells hold.
std::size_t DecimalDigits(std::uint32_t value) {
  std::size_t count = 1;
  for (std::uint32_t power = 10; value >= power; power *= 10) {
    ++count;
    if (count == 10) break;
  }
  return count;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

void OpenOutput(const Device& device) {
  g_output.device = device;
  g_output.state = State::kUnopened;
  g_output.kind = OutputKind::kFile;
  g_output.next = g_output.limit = g_output.data;
}

void WriteText(std::u16string_view text) {
  if (IoFailed()) return;
  // Every text of the program is ASCII; any other character, which has no
  // byte of its own, is written as "?", a surrogate pair as one.
  const char16_t* c = text.data();
  const char16_t* const end = c + text.size();
  while (c != end && !IoFailed()) {
    const std::size_t part = std::min(static_cast<std::size_t>(end - c), kBufferSize);
    unsigned char* const room = Room(part);
    unsigned char* out = room;
    for (const char16_t* const stop = c + part; c != stop; ++c) {
      if (*c < 0x80) {
        *out++ = static_cast<unsigned char>(*c);
      } else if (!(IsLowSurrogate(*c) && c != text.data() && IsHighSurrogate(c[-1]))) {
        *out++ = '?';
      }
    }
    Commit(out);
  }
}

void WriteInteger(std::int32_t value, int width) {
  if (IoFailed()) return;
  // Unsigned negation wraps, so -2147483648 has its magnitude too.
  std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  const std::size_t length = DecimalDigits(magnitude) + (value < 0);
  const std::size_t field = std::max(static_cast<std::size_t>(std::max(width, 0)), length);
  unsigned char* room;
  unsigned char* end;
  if (field <= kQuickField) {
    // The field's spaces go in one move of a fixed size, which the compiler
    // makes a store or two; what it puts past the field lands in the
    // buffer's slack or where the next write goes.
    room = Room(field);
    std::memcpy(room, kSpaces.data(), kQuickField);
    end = room + field;
  } else {
    PutSpaces(field - length);
    room = Room(length);
    end = room + length;
  }
  // The digits from the last one back, two a division.
  unsigned char* first = end;
  while (magnitude >= 100) {
    first -= 2;
    std::memcpy(first, kDigitPairs.data() + 2 * (magnitude % 100), 2);
    magnitude /= 100;
  }
  if (magnitude >= 10) {
    first -= 2;
    std::memcpy(first, kDigitPairs.data() + 2 * magnitude, 2);
  } else {
    *--first = static_cast<unsigned char>('0' + magnitude);
  }
  if (value < 0) *--first = '-';
  Commit(end);
}

void EndLine() {
  if (IoFailed()) return;
  unsigned char* const room = Room(2);
  room[0] = '\r';
  room[1] = '\n';
  Commit(room + 2);
  EndWrite();
}

void EndWrite() {
  if (g_output.kind == OutputKind::kInteractive && !IoFailed()) Flush();
}

void FlushOutput() { Flush(); }

void CloseOutput() {
  Output& out = g_output;
  Flush();
  if (out.state != State::kOpen) return;
  out.state = State::kClosed;
  out.limit = out.data;
  RecordIoError(out.device.close_output(out.device.context));
}
