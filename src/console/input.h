// Standard input: its buffer and the console operations that read it.
#pragma once

#include <cstdint>

#include "console/platform.h"

/// What PeekInput returns at the end of input.
inline constexpr int kEndOfInput = -1;

/// Starts reading standard input from `device`, with nothing buffered.
void OpenInput(const Device& device);

/// Reads the next token of standard input as a number, skipping every byte up
/// to 32 before it. 0 at the end of input; a token that does not convert
/// records kInvalidInput.
std::int32_t ReadInteger();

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
