#include "console/output.h"

#include <algorithm>
#include <cstring>

namespace {

// Room for a whole 50 x 50 listing, so a run to a file leaves in one write.
constexpr std::size_t kBufferSize = 64 * 1024;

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

void Put(const void* bytes, std::size_t size) {
  Output& out = g_output;
  const auto* from = static_cast<const unsigned char*>(bytes);
  while (size > 0) {
    if (out.length == kBufferSize) Flush();
    if (out.state != State::kOpen) return;
    const std::size_t part = std::min(size, kBufferSize - out.length);
    std::memcpy(out.data + out.length, from, part);
    out.length += part;
    from += part;
    size -= part;
  }
}

void PutSpaces(int count) {
  static constexpr char kSpaces[] = "                                ";
  constexpr int kChunk = sizeof kSpaces - 1;
  for (; count > 0; count -= kChunk)
    Put(kSpaces, static_cast<std::size_t>(std::min(count, kChunk)));
}

/// Encodes the character at `text[*i]` (two units for a surrogate pair) as
/// UTF-8 into `bytes`, advances `*i` past it and returns the byte count. A
/// lone surrogate, which has no encoding, becomes "?".
std::size_t EncodeUtf8(std::u16string_view text, std::size_t* i, unsigned char* bytes) {
  char32_t c = text[(*i)++];
  if (c >= 0xD800 && c <= 0xDFFF) {
    const bool paired = c < 0xDC00 && *i < text.size() && text[*i] >= 0xDC00 && text[*i] <= 0xDFFF;
    if (!paired) c = u'?';
    if (paired) c = 0x10000 + ((c - 0xD800) << 10) + (text[(*i)++] - 0xDC00);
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
  for (std::size_t i = 0; i < text.size();) {
    unsigned char bytes[4];
    Put(bytes, EncodeUtf8(text, &i, bytes));
  }
}

void WriteInteger(std::int32_t value, int width) {
  if (IoFailed() || !Open()) return;
  // Digits are made from the back; the magnitude is unsigned so that the
  // smallest value negates safely.
  char digits[11];
  char* first = std::end(digits);
  std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : value;
  do {
    *--first = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--first = '-';
  const auto length = static_cast<int>(std::end(digits) - first);
  PutSpaces(width - length);
  Put(first, static_cast<std::size_t>(length));
}

void EndLine() {
  if (IoFailed() || !Open()) return;
  Put("\r\n", 2);
  EndWrite();
}

void EndWrite() {
  if (IoFailed()) return;
  if (g_output.kind == OutputKind::kInteractive) Flush();
}

void FlushOutput() { Flush(); }
