// Standard output: its buffer and the console operations that write it.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/platform.h"

/// Starts writing standard output to `device`, with nothing buffered; the
/// output is opened on the first write.
void OpenOutput(const Device& device);

/// Writes `text`, one byte a character: ASCII as it is, any other character as "?".
void WriteText(std::u16string_view text);

/// Writes `value` in decimal, right-aligned in a field of at least `width`
/// characters; a wider number is written in full.
void WriteInteger(std::int32_t value, int width);

/// Writes CR LF, then ends the write statement as EndWrite does.
void EndLine();

/// Ends a write statement: on a terminal everything written so far goes out
/// now; to a file or pipe it waits for a full buffer or FlushOutput.
void EndWrite();

/// Writes out everything still buffered.
void FlushOutput();

/// Writes out everything still buffered and closes standard output; a
/// failed close is recorded as a failed write is. Nothing is written after it.
void CloseOutput();
