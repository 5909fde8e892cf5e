// Standard input: its buffer and the console operations that read it.
#pragma once

#include <cstdint>

#include "console/io_error.h"
#include "console/platform.h"
#include "console/scan_integer.h"

/// What PeekInput returns at the end of input.
inline constexpr int kEndOfInput = -1;

/// Starts reading standard input from `device`, with nothing buffered.
void OpenInput(const Device& device);

/// The bytes of standard input at hand, as ReadInteger's inlined part takes
/// them; input.cc alone moves `end`. A Ctrl+Z always stands at `end`, where
/// no read put it: it stops a skip or a token there as a real one would, so
/// that neither has to watch for the end, and what stops there is looked at
/// out of line.
struct InputBytes {
  const unsigned char* next;  ///< The first unread byte.
  const unsigned char* end;   ///< One past the buffered bytes.
};
extern InputBytes g_input_bytes;

/// ReadInteger for all but a short decimal number with a blank after it:
/// where the skip or the number stopped at a Ctrl+Z, real or at the end of
/// the bytes at hand, and for any other token. `p` is the first byte after
/// the blanks.
[[gnu::noinline]] std::int32_t ReadIntegerRest(const unsigned char* p);

/// Reads the next token of standard input as a number, skipping every byte up
/// to 32 before it. 0 at the end of input; a token that does not convert
/// records kInvalidInput. Inlined into every loop that reads numbers, so that
/// a number costs no call.
[[gnu::always_inline]] inline std::int32_t ReadInteger() {
  if (IoFailed()) return 0;
  const unsigned char* p = g_input_bytes.next;
  while (kBlank[*p]) ++p;
  std::int32_t value;
  const unsigned char* const end = ScanShortDecimal(p, value);
  if (end == nullptr) [[unlikely]]
    return ReadIntegerRest(p);
  g_input_bytes.next = end;
  return value;
}

/// Skips standard input up to and including the next line feed; returns at
/// once at the end of input.
void DiscardLine();

/// The next byte of standard input without taking it, or kEndOfInput at the
/// end of the stream, at a byte 26 (Ctrl+Z) and after a failed read.
int PeekInput();

/// Takes the byte that PeekInput returned; only after it returned a byte.
void TakeInput();

/// How many bytes of standard input have been taken so far. The reading
/// fuzzer and the token tests hold every call to what it takes by it.
std::uint64_t InputTaken();
