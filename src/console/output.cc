#include "console/output.h"

#include <algorithm>
#include <cstring>

namespace {

// Room for a whole 50 x 50 listing, so a run to a file leaves in one write.
constexpr std::size_t kBufferSize = std::size_t{64} * 1024;

enum class State { kUnopened, kOpen, kBroken };

struct Output {
  Device device;
  State state = State::kUnopened;
  OutputKind kind = OutputKind::kFile;
  std::size_t length = 0;
  unsigned char data[kBufferSize];
};

Output g_output;

bool Open() {
  Output& out = g_output;
  if (out.state == State::kUnopened) {
    const IoError error = out.device.query_output(out.device.context, &out.kind);
    out.state = error.code == 0 ? State::kOpen : State::kBroken;
    RecordIoError(error);
  }
  return out.state == State::kOpen;
}

void Flush() {
  Output& out = g_output;
  if (out.length == 0 || out.state != State::kOpen) return;
  const IoError error = out.device.write(out.device.context, out.data, out.length);
  out.length = 0;
  // After a failed write the stream is lost; nothing more is tried on it.
  if (error.code != 0) {
    out.state = State::kBroken;
    RecordIoError(error);
  }
}

/// Makes room for `size` bytes (at most kBufferSize), writing out a buffer
/// too full to take them, and returns where they go; null once the output is
/// lost. Commit says how many were written.
unsigned char* Room(std::size_t size) {
  Output& out = g_output;
  if (kBufferSize - out.length < size) Flush();
  return out.state == State::kOpen ? out.data + out.length : nullptr;
}

void Commit(const unsigned char* end) {
  g_output.length = static_cast<std::size_t>(end - g_output.data);
}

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

}  // namespace

void OpenOutput(const Device& device) {
  g_output.device = device;
  g_output.state = State::kUnopened;
  g_output.length = 0;
}

void WriteText(std::u16string_view text) {
  if (IoFailed() || !Open()) return;
  // Three bytes a unit are enough for any text, a pair taking four for two;
  // the one spare byte keeps room for a whole character at every step.
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t size = std::min((text.size() - i) * 3 + 1, kBufferSize);
    unsigned char* const room = Room(size);
    if (room == nullptr) return;
    unsigned char* end = room;
    while (i < text.size() && room + size - end >= 4) {
      // ASCII, all the program writes, without a call to the encoder: a
      // sixth of a run's instructions.
      if (text[i] < 0x80) {
        *end++ = static_cast<unsigned char>(text[i++]);
      } else {
        end += EncodeUtf8(text, &i, end);
      }
    }
    Commit(end);
  }
}

void WriteInteger(std::int32_t value, int width) {
  if (IoFailed() || !Open()) return;
  // The field is made in a line of spaces, digits from the back; 32 bytes are
  // then moved whole, which is cheaper than moving just the field's length.
  constexpr int kField = 32;
  char line[2 * kField];
  std::memset(line, ' ', sizeof line);
  char* first = line + kField;
  // The magnitude is unsigned, so that the smallest value negates safely.
  std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  // Two digits a step halve the divisions.
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  for (; magnitude >= 100; magnitude /= 100) {
    first -= 2;
    std::memcpy(first, kPairs + magnitude % 100 * 2, 2);
  }
  if (magnitude >= 10) {
    first -= 2;
    std::memcpy(first, kPairs + magnitude * 2, 2);
  } else {
    *--first = static_cast<char>('0' + magnitude);
  }
  if (value < 0) *--first = '-';
  const int length = static_cast<int>(line + kField - first);
  int field = std::max(width, length);
  if (field > kField) {
    PutSpaces(field - length);
    field = length;
  }
  unsigned char* const room = Room(kField);
  if (room == nullptr) return;
  std::memcpy(room, line + kField - field, kField);
  Commit(room + field);
}

void EndLine() {
  if (IoFailed() || !Open()) return;
  unsigned char* const room = Room(2);
  if (room == nullptr) return;
  room[0] = '\r';
  room[1] = '\n';
  Commit(room + 2);
  EndWrite();
}

void EndWrite() {
  if (IoFailed()) return;
  if (g_output.kind == OutputKind::kInteractive) Flush();
}

void FlushOutput() { Flush(); }
