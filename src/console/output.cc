#include "console/output.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

// Room for a whole run of the largest matrix typed by hand, so that a run to a
// file leaves in one write.
constexpr std::size_t kBufferSize = std::size_t{64} * 1024;

enum class State { kUnopened, kOpen, kLost, kClosed };

struct Output {
  Device device;
  State state = State::kUnopened;
  OutputKind kind = OutputKind::kFile;
  unsigned char* next = nullptr;  ///< Where the next byte goes.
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
    RecordIoError(error);
  }
}

/// Where the next `size` bytes (at most kBufferSize) go, or null once the
/// output is lost or closed; Commit says how many were written. Opens the
/// output on the first write, and writes out a buffer too full to take them.
unsigned char* Room(std::size_t size) {
  Output& out = g_output;
  if (out.state == State::kUnopened) {
    const IoError error = out.device.query_output(out.device.context, &out.kind);
    out.state = error.code == 0 ? State::kOpen : State::kLost;
    RecordIoError(error);
  }
  if (out.state == State::kOpen &&
      static_cast<std::size_t>(out.data + kBufferSize - out.next) < size) {
    Flush();
  }
  return out.state == State::kOpen ? out.next : nullptr;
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

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

void OpenOutput(const Device& device) {
  g_output.device = device;
  g_output.state = State::kUnopened;
  g_output.kind = OutputKind::kFile;
  g_output.next = g_output.data;
}

void WriteText(std::u16string_view text) {
  if (IoFailed()) return;
  // Every text of the program is ASCII; any other character, which has no
  // byte of its own, is written as "?", a surrogate pair as one.
  char16_t previous = 0;
  while (!text.empty()) {
    const std::size_t part = std::min(text.size(), kBufferSize);
    unsigned char* const room = Room(part);
    if (room == nullptr) return;
    unsigned char* end = room;
    for (const char16_t c : text.substr(0, part)) {
      if (!(IsLowSurrogate(c) && IsHighSurrogate(previous))) {
        *end++ = c < 0x80 ? static_cast<unsigned char>(c) : '?';
      }
      previous = c;
    }
    Commit(end);
    text.remove_prefix(part);
  }
}

void WriteInteger(std::int32_t value, int width) {
  if (IoFailed()) return;
  char digits[11];  // "-2147483648"
  const auto length =
      static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
  PutSpaces(width - static_cast<int>(length));
  unsigned char* const room = Room(length);
  if (room == nullptr) return;
  std::memcpy(room, digits, length);
  Commit(room + length);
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

void CloseOutput() {
  Output& out = g_output;
  Flush();
  if (out.state != State::kOpen) return;
  out.state = State::kClosed;
  RecordIoError(out.device.close_output(out.device.context));
}
