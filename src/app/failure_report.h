// The report a failed run leaves on standard error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "console/io_error.h"
#include "console/platform.h"

/// The message for `error`, made in `buffer` where it needs a number.
std::string_view IoErrorMessage(IoError error, std::span<char, 24> buffer);

/// Formats the report of an error of `kind` with `message`, raised at
/// `location` in the executable `module`, into `out` (cut to fit); returns
/// its length.
std::size_t FormatFailureReport(std::span<char> out, std::string_view kind, std::string_view module,
                                std::uint32_t location, std::string_view message);

/// Writes the report to the standard error of `device`.
void ReportFailure(const Device& device, std::string_view kind, std::string_view message,
                   std::uint32_t location);
