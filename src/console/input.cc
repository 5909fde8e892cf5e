#include "console/input.h"

#include <cstring>

#include "console/parse_integer.h"

namespace {

// Large reads let a long line be discarded as fast as the system can hand it
// over; this size measured best, and untouched it costs no memory.
constexpr std::size_t kBufferSize = std::size_t{512} * 1024;
// Ctrl+Z ends input where it stands; it is never taken, so the end lasts.
constexpr unsigned char kCtrlZ = 26;
// A longer run of non-blank bytes is cut here and goes on as the next token.
constexpr std::size_t kMaxToken = 32;

struct Input {
  Device device;
  // Bytes taken before data[0]: with `next`, how far reading has come, which
  // the reading fuzzer holds every call to.
  std::uint64_t before = 0;
  const unsigned char* next = nullptr;  // the first unread byte
  const unsigned char* end = nullptr;   // one past the buffered bytes
  bool ended = false;                   // the stream has ended, for good
  unsigned char data[kBufferSize];
};

Input g_input;

/// Makes sure a byte is buffered; false at the end of input or after a failed read.
bool Fill() {
  Input& in = g_input;
  if (in.next < in.end) return true;
  if (in.ended || IoFailed()) return false;
  IoError error;
  const std::size_t count = in.device.read(in.device.context, in.data, kBufferSize, &error);
  if (error.code != 0) {
    RecordIoError(error);
    return false;
  }
  if (count == 0) {
    in.ended = true;
    return false;
  }
  in.before += static_cast<std::size_t>(in.end - in.data);
  in.next = in.data;
  in.end = in.data + count;
  return true;
}

}  // namespace

void OpenInput(const Device& device) {
  g_input.device = device;
  g_input.before = 0;
  g_input.next = g_input.end = g_input.data;
  g_input.ended = false;
}

int PeekInput() {
  if (!Fill()) return kEndOfInput;
  const unsigned char byte = *g_input.next;
  return byte == kCtrlZ ? kEndOfInput : byte;
}

void TakeInput() { ++g_input.next; }

std::uint64_t InputTaken() {
  return g_input.before + static_cast<std::size_t>(g_input.next - g_input.data);
}

std::int32_t ReadInteger() {
  if (IoFailed()) return 0;
  int byte;
  while ((byte = PeekInput()) != kEndOfInput && byte <= ' ') TakeInput();
  // The byte that ends the token, a blank, Ctrl+Z or the 33rd of a long run,
  // stays unread.
  char token[kMaxToken];
  std::size_t length = 0;
  for (; length < kMaxToken && (byte = PeekInput()) != kEndOfInput && byte > ' '; TakeInput()) {
    token[length++] = static_cast<char>(byte);
  }
  if (length == 0) return 0;
  const std::optional<std::int32_t> value = ParseInteger(std::string_view(token, length));
  if (!value) {
    RecordIoError(IoError{kInvalidInput});
    return 0;
  }
  return *value;
}

void DiscardLine() {
  if (IoFailed()) return;
  // A carriage return needs no case of its own: it is dropped like any other
  // byte, and a line feed right after it ends the line.
  Input& in = g_input;
  while (Fill()) {
    const unsigned char* start = in.next;
    const auto available = static_cast<std::size_t>(in.end - in.next);
    const auto* line_feed = static_cast<const unsigned char*>(std::memchr(start, '\n', available));
    const std::size_t line = line_feed ? static_cast<std::size_t>(line_feed - start) : available;
    if (const void* ctrl_z = std::memchr(start, kCtrlZ, line)) {
      in.next += static_cast<std::size_t>(static_cast<const unsigned char*>(ctrl_z) - start);
      return;
    }
    if (line_feed) {
      in.next += line + 1;
      return;
    }
    in.next = in.end;
  }
}
