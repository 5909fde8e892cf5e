// UTF-8, the default code page of the POSIX build.
#pragma once

#include <string_view>

#include "console/platform.h"

/// Decodes `bytes` (at least one) as one UTF-8 sequence of a 16-bit
/// character. Overlong forms, surrogate halves and four-byte sequences (which
/// need two 16-bit units) never decode.
Decoded DecodeUtf8(std::string_view bytes);
