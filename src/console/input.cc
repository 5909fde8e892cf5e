#include "console/input.h"

#include <cstddef>
#include <cstring>

InputBytes g_input_bytes;

namespace {

// Large reads let a long line be discarded as fast as the system can hand it
// over; this size measured best, and untouched it costs no memory.
constexpr std::size_t kBufferSize = std::size_t{512} * 1024;

// The buffer and the Ctrl+Z after its bytes, alone, so that AddressSanitizer
// sees where it ends: nothing is read past the Ctrl+Z, nor pointed to.
unsigned char g_data[kBufferSize + 1];

struct Input {
  Device device;
  // Bytes taken before g_data[0]: with g_input_bytes.next, how far reading
  // has come, which the reading fuzzer holds every call to.
  std::uint64_t before = 0;
  bool ended = false;  // the stream has ended, for good
};

Input g_input;

/// Whether a read may bring more bytes: not after the end or a failure.
bool CanReadMore() { return !g_input.ended && !IoFailed(); }

/// Moves the unread bytes to the start of the buffer and reads more behind
/// them, where a read may bring more. The bytes kept are a token that the
/// last read cut, shorter than the cut, so that a token always lies whole in
/// the buffer.
void ReadMore() {
  if (!CanReadMore()) return;
  InputBytes& at = g_input_bytes;
  const auto kept = static_cast<std::size_t>(at.end - at.next);
  g_input.before += static_cast<std::size_t>(at.next - g_data);
  std::memmove(g_data, at.next, kept);
  IoError error;
  const std::size_t count =
      g_input.device.read(g_input.device.context, g_data + kept, kBufferSize - kept, &error);
  if (error.code != 0) {
    RecordIoError(error);
  } else if (count == 0) {
    g_input.ended = true;
  }
  g_data[kept + count] = kCtrlZ;
  at = {g_data, g_data + kept + count};
}

/// Makes sure a byte is buffered; false at the end of input or after a failed
/// read. Nothing is read while a byte is at hand: at a terminal a read waits
/// for the next line.
bool Fill() {
  if (g_input_bytes.next == g_input_bytes.end) ReadMore();
  return g_input_bytes.next != g_input_bytes.end;
}

}  // namespace

void OpenInput(const Device& device) {
  g_input = Input{device};
  g_data[0] = kCtrlZ;
  g_input_bytes = {g_data, g_data};
}

std::int32_t ReadIntegerRest(const unsigned char* p) {
  InputBytes& at = g_input_bytes;
  // Blanks that run to the end of the bytes at hand go on in the next read.
  while (p == at.end) {
    at.next = p;
    if (!Fill()) return 0;
    p = at.next;
    while (kBlank[*p]) ++p;
  }
  // A real Ctrl+Z ends input, and stays, so that the end lasts.
  if (*p == kCtrlZ) {
    at.next = p;
    return 0;
  }
  // A token that runs to the end of the bytes at hand, shorter than the cut,
  // may go on in the next read: it is moved to the buffer's start, the read
  // goes behind it, and it is scanned again.
  ScannedInteger token = ScanInteger(p);
  while (token.end == at.end && token.end - p < static_cast<std::ptrdiff_t>(kMaxToken) &&
         CanReadMore()) {
    at.next = p;
    ReadMore();
    p = at.next;
    token = ScanInteger(p);
  }
  at.next = token.end;
  if (!token.valid) RecordIoError(IoError{kInvalidInput});
  return token.value;
}

int PeekInput() {
  if (!Fill()) return kEndOfInput;
  const unsigned char byte = *g_input_bytes.next;
  return byte == kCtrlZ ? kEndOfInput : byte;
}

void TakeInput() { ++g_input_bytes.next; }

std::uint64_t InputTaken() {
  return g_input.before + static_cast<std::size_t>(g_input_bytes.next - g_data);
}

void DiscardLine() {
  if (IoFailed()) return;
  // A carriage return needs no case of its own: it is dropped like any other
  // byte, and a line feed right after it ends the line.
  InputBytes& at = g_input_bytes;
  while (Fill()) {
    const auto available = static_cast<std::size_t>(at.end - at.next);
    const auto* line_feed =
        static_cast<const unsigned char*>(std::memchr(at.next, '\n', available));
    const std::size_t line = line_feed ? static_cast<std::size_t>(line_feed - at.next) : available;
    if (const void* ctrl_z = std::memchr(at.next, kCtrlZ, line)) {
      at.next = static_cast<const unsigned char*>(ctrl_z);
      return;
    }
    if (line_feed) {
      at.next = line_feed + 1;
      return;
    }
    at.next = at.end;
  }
}
