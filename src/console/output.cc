#include "console/output.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Room for a whole 50 x 50 listing, so a run to a file leaves in one write.
constexpr std::size_t kBufferSize = std::size_t{64} * 1024;

enum class State { kUnopened, kOpen, kLost };

struct Output {
  Device device;
  State state = State::kUnopened;
  OutputKind kind = OutputKind::kFile;
  // Bytes go in at `next`; up to `limit` they need no check of the stream.
  // `limit` is `next` until the output is open and again once it is lost, so
  // that every write asks MakeRoom first.
  unsigned char* next = nullptr;
  unsigned char* limit = nullptr;
  unsigned char data[kBufferSize];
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

/// Opens the output on the first write and writes out a buffer too full to
/// take `size` more bytes; where they go, or null if the output is lost.
[[gnu::noinline]] unsigned char* MakeRoom(std::size_t size) {
  Output& out = g_output;
  if (out.state == State::kUnopened) {
    const IoError error = out.device.query_output(out.device.context, &out.kind);
    out.state = error.code == 0 ? State::kOpen : State::kLost;
    RecordIoError(error);
  }
  if (out.state != State::kOpen) return nullptr;
  if (static_cast<std::size_t>(out.data + kBufferSize - out.next) < size) Flush();
  if (out.state != State::kOpen) return nullptr;
  out.limit = out.data + kBufferSize;
  return out.next;
}

/// Where the next `size` bytes (at most kBufferSize) go, or null once the
/// output is lost; Commit says how many were written.
unsigned char* Room(std::size_t size) {
  Output& out = g_output;
  if (static_cast<std::size_t>(out.limit - out.next) >= size) return out.next;
  return MakeRoom(size);
}

void Commit(unsigned char* end) { g_output.next = end; }

void PutSpaces(int count) {
  while (count > 0) {
    const std::size_t part = std::min(static_cast<std::size_t>(count), kBufferSize);
    unsigned char* const room = Room(part);
    if (room == nullptr) return;
    std::memset(room, ' ', part);
    Commit(room + part);
    count -= static_cast<int>(part);
  }
}

/// Encodes the character at `text[*i]` (two units for a surrogate pair) as
/// UTF-8 into `bytes`, advances `*i` past it and returns the byte count. A
/// lone surrogate, which has no encoding, becomes "?".
std::size_t EncodeUtf8(std::u16string_view text, std::size_t* i, unsigned char* bytes) {
  char32_t c = text[(*i)++];
  if (c >= 0xD800 && c <= 0xDFFF) {
    const bool paired = c < 0xDC00 && *i < text.size() && text[*i] >= 0xDC00 && text[*i] <= 0xDFFF;
    if (paired) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[(*i)++] - 0xDC00);
    } else {
      c = u'?';
    }
  }
  if (c < 0x80) {
    bytes[0] = static_cast<unsigned char>(c);
    return 1;
  }
  if (c < 0x800) {
    bytes[0] = static_cast<unsigned char>(0xC0 | c >> 6);
    bytes[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    bytes[0] = static_cast<unsigned char>(0xE0 | c >> 12);
    bytes[1] = static_cast<unsigned char>(0x80 | (c >> 6 & 0x3F));
    bytes[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 3;
  }
  bytes[0] = static_cast<unsigned char>(0xF0 | c >> 18);
  bytes[1] = static_cast<unsigned char>(0x80 | (c >> 12 & 0x3F));
  bytes[2] = static_cast<unsigned char>(0x80 | (c >> 6 & 0x3F));
  bytes[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
  return 4;
}

/// Writes `text` through the UTF-8 encoder, a buffer's worth at a time.
[[gnu::noinline]] void WriteEncoded(std::u16string_view text) {
  // Three bytes a unit are enough for any text, a pair taking four for two;
  // the one spare byte keeps room for a whole character at every step.
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t size = std::min((text.size() - i) * 3 + 1, kBufferSize);
    unsigned char* const room = Room(size);
    if (room == nullptr) return;
    unsigned char* end = room;
    while (i < text.size() && room + size - end >= 4) end += EncodeUtf8(text, &i, end);
    Commit(end);
  }
}

/// The digits of two-digit numbers, 00 to 99.
constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

/// Every number below 1000 as three characters, right-aligned after spaces,
/// and its length.
constexpr auto kSmall = [] {
  std::array<std::array<unsigned char, 4>, 1000> table{};
  for (int n = 0; n < 1000; ++n) {
    auto& entry = table[static_cast<std::size_t>(n)];
    entry[0] = n >= 100 ? static_cast<unsigned char>('0' + n / 100) : ' ';
    entry[1] = n >= 10 ? static_cast<unsigned char>('0' + n / 10 % 10) : ' ';
    entry[2] = static_cast<unsigned char>('0' + n % 10);
    entry[3] = n >= 100 ? 3 : n >= 10 ? 2 : 1;
  }
  return table;
}();

}  // namespace

void OpenOutput(const Device& device) {
  g_output.device = device;
  g_output.state = State::kUnopened;
  g_output.kind = OutputKind::kFile;
  g_output.next = g_output.limit = g_output.data;
}

void WriteText(std::u16string_view text) {
  if (IoFailed()) return;
  // ASCII, all the program writes, is copied as it is: the encoder is too
  // big to inline, and a call for every character would add a third to a
  // run's instructions.
  const std::size_t part = std::min(text.size(), kBufferSize);
  unsigned char* const room = Room(part);
  if (room == nullptr) return;
  std::size_t i = 0;
  for (; i < part && text[i] < 0x80; ++i) room[i] = static_cast<unsigned char>(text[i]);
  Commit(room + i);
  if (i < text.size()) WriteEncoded(text.substr(i));
}

void WriteInteger(std::int32_t value, int width) {
  if (IoFailed()) return;
  // The number is made from the back, ending mid-way in a line of spaces; a
  // field of up to kField characters then moves whole, in one copy of fixed
  // size, spaces after it included.
  constexpr int kField = 16;
  unsigned char line[2 * kField];
  std::memset(line, ' ', sizeof line);
  unsigned char* const last = line + kField;
  unsigned char* first = last;
  // The magnitude is unsigned, so that the smallest value negates safely.
  std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  if (magnitude < 1000) {
    // A listing's fields are made for numbers below 1000: their digits come
    // whole from a table, in one store of four bytes. The fourth, the
    // length, lands just past the field, which is never committed.
    std::memcpy(last - 3, kSmall[magnitude].data(), 4);
    first = last - kSmall[magnitude][3];
  } else {
    // Two digits a step halve the divisions.
    for (; magnitude >= 100; magnitude /= 100) {
      first -= 2;
      std::memcpy(first, kPairs + magnitude % 100 * 2, 2);
    }
    if (magnitude >= 10) {
      first -= 2;
      std::memcpy(first, kPairs + magnitude * 2, 2);
    } else {
      *--first = static_cast<unsigned char>('0' + magnitude);
    }
  }
  if (value < 0) *--first = '-';
  const int length = static_cast<int>(last - first);
  int field = std::max(width, length);
  if (field > kField) {
    PutSpaces(field - length);
    field = length;
  }
  unsigned char* const room = Room(kField);
  if (room == nullptr) return;
  std::memcpy(room, last - field, kField);
  Commit(room + field);
}

void EndLine() {
  if (IoFailed()) return;
  unsigned char* const room = Room(2);
  if (room == nullptr) return;
  room[0] = '\r';
  room[1] = '\n';
  Commit(room + 2);
  EndWrite();
}

void EndWrite() {
  if (g_output.kind == OutputKind::kInteractive && !IoFailed()) Flush();
}

void FlushOutput() { Flush(); }
