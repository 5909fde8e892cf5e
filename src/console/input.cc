#include "console/input.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "console/parse_integer.h"

namespace {

// Large reads let a long line be discarded as fast as the system can hand it
// over; this size measured best, and untouched it costs no memory.
constexpr std::size_t kBufferSize = std::size_t{512} * 1024;
// Ctrl+Z ends input where it stands; it is never taken, so the end lasts.
constexpr unsigned char kCtrlZ = 26;

struct Input {
  Device device;
  // Bytes taken before data[0]: with `next`, how far reading has come, which
  // the reading fuzzer holds every call to.
  std::uint64_t before = 0;
  const unsigned char* next = nullptr;  // the first unread byte
  unsigned char* end = nullptr;         // one past the buffered bytes
  bool ended = false;                   // the stream has ended, for good
  // A Ctrl+Z always stands at `end`, where no read put it: it ends a blank or
  // a token there as a real one would, so that neither has to watch for the
  // end, and what ends there is checked once.
  unsigned char data[kBufferSize + 1];
};

Input g_input;

/// Moves the unread bytes to the start of the buffer and reads more behind
/// them; false at the end of input or after a failed read. The bytes kept are
/// a token that the last read cut, at most kMaxToken - 1 of them, so that a
/// token always lies whole in the buffer.
bool ReadMore() {
  Input& in = g_input;
  if (in.ended || IoFailed()) return false;
  const auto kept = static_cast<std::size_t>(in.end - in.next);
  in.before += static_cast<std::size_t>(in.next - in.data);
  std::memmove(in.data, in.next, std::min(kept, kMaxToken));
  in.next = in.data;
  in.end = in.data + kept;
  IoError error;
  const std::size_t count = in.device.read(in.device.context, in.end, kBufferSize - kept, &error);
  if (error.code != 0) {
    RecordIoError(error);
  } else if (count == 0) {
    in.ended = true;
  }
  in.end += count;
  *in.end = kCtrlZ;
  return count != 0;
}

/// Makes sure a byte is buffered; false at the end of input or after a failed
/// read. Nothing is read while a byte is at hand: at a terminal a read waits
/// for the next line.
bool Fill() { return g_input.next < g_input.end || ReadMore(); }

/// Whether each byte is a blank that ReadInteger skips: every byte up to 32
/// but Ctrl+Z. A table, so that the loop over the blanks makes one test a
/// byte rather than two.
constexpr std::array<bool, 256> kBlank = [] {
  std::array<bool, 256> blank{};
  for (int byte = 0; byte <= ' '; ++byte) blank[byte] = byte != kCtrlZ;
  return blank;
}();

/// The first byte from `p` on that is no blank: above 32, or a Ctrl+Z. The
/// Ctrl+Z at the end of the buffer stops it as a real one does, and tells
/// itself apart by where it stands.
const unsigned char* SkipBlanks(const unsigned char* p) {
  while (kBlank[*p]) ++p;
  return p;
}

/// Where SkipBlanks stops at a Ctrl+Z, `p`: a real one ends input, and the
/// one at the end of the bytes at hand has the reads go on until a byte that
/// is no blank. The first byte of the token that follows, or null at the end
/// of input.
[[gnu::noinline]] const unsigned char* SkipBlanksToCtrlZ(const unsigned char* p) {
  Input& in = g_input;
  in.next = p;
  while (in.next == in.end) {
    if (!ReadMore()) return nullptr;
    in.next = SkipBlanks(in.next);
  }
  return *in.next == kCtrlZ ? nullptr : in.next;
}

/// ScanInteger where the token at `p` runs to the end of the bytes at hand:
/// it is kept at the buffer's start and scanned again with the next read
/// behind it, until a blank, the cut or the end of input ends it.
[[gnu::noinline]] ScannedInteger ScanAcrossReads(const unsigned char* p) {
  Input& in = g_input;
  in.next = p;
  for (;;) {
    ReadMore();
    const ScannedInteger token = ScanInteger(in.next);
    if (token.end != in.end || token.end - in.next == static_cast<std::ptrdiff_t>(kMaxToken) ||
        in.ended || IoFailed()) {
      return token;
    }
  }
}

}  // namespace

void OpenInput(const Device& device) {
  g_input.device = device;
  g_input.before = 0;
  g_input.next = g_input.end = g_input.data;
  *g_input.end = kCtrlZ;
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
  Input& in = g_input;
  const unsigned char* p = SkipBlanks(in.next);
  if (*p == kCtrlZ) {
    p = SkipBlanksToCtrlZ(p);
    if (p == nullptr) return 0;
  }
  // The token is converted where it lies. One that runs to the end of the
  // bytes at hand, shorter than the cut, may go on in the next read.
  ScannedInteger token = ScanInteger(p);
  if (token.end == in.end && token.end - p < static_cast<std::ptrdiff_t>(kMaxToken)) {
    token = ScanAcrossReads(p);
  }
  in.next = token.end;
  if (!token.valid) RecordIoError(IoError{kInvalidInput});
  return token.value;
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
