/*
 * Turns an error into the text of a failure report and hands it to a device's error writer.
 * IoErrorMessage runs first where an I/O error has to be worded; its result goes to ReportFailure
 * as the message, so the buffer behind it must live until the report is written.
 * FormatFailureReport fills a stack array, and no step allocates memory.
 */
#include "app/failure_report.h"

#include <algorithm>
#include <charconv>

std::string_view IoErrorMessage(IoError error, std::span<char, 24> buffer) {
  if (!error.system) {
    switch (error.code) {
      case kFileNotFound:
        return "File not found";
      case kInvalidFileName:
        return "Invalid file name - %s";
      case kTooManyOpenFiles:
        return "Too many open files";
      case kAccessDenied:
        return "File access denied";
      case kReadPastEnd:
        return "Read beyond end of file";
      case kDiskFull:
        return "Disk full";
      case kInvalidInput:
        return "Invalid numeric input";
    }
  }
  // The prefix takes 10 characters and the longest 32-bit code, -2147483648, takes 11, so 21 of
  // the 24 are used.
  constexpr std::string_view kPrefix = "I/O error ";
  char* end = std::copy(kPrefix.begin(), kPrefix.end(), buffer.data());
  end = std::to_chars(end, buffer.data() + buffer.size(), error.code).ptr;
  return std::string_view(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
}

std::size_t FormatFailureReport(std::span<char> out, std::string_view kind, std::string_view module,
                                std::uint32_t location, std::string_view message) {
  std::size_t length = 0;
  auto append = [&](std::string_view text) {
    // Once `out` is full, `part` is 0 and later pieces add nothing.
    const std::size_t part = std::min(text.size(), out.size() - length);
    std::copy_n(text.data(), part, out.data() + length);
    length += part;
  };
  char hex[8];
  // Fills from the last digit backwards, low four bits first: 0x1A2B becomes 00001A2B.
  for (int i = 7; i >= 0; --i, location >>= 4) hex[i] = "0123456789ABCDEF"[location & 0xF];

  append("Exception ");
  append(kind);
  append(" in module ");
  append(module);
  append(" at ");
  append(std::string_view(hex, sizeof hex));
  append(".\r\n");
  append(message);
  if (!message.empty() && !message.ends_with('.')) append(".");
  append("\r\n\r\n");
  return length;
}

void ReportFailure(const Device& device, std::string_view kind, std::string_view message,
                   std::uint32_t location) {
  // Room for the longest name and the rest of the report around it.
  char report[kMaxModuleName + 128];
  const std::size_t length = FormatFailureReport(report, kind, ModuleName(), location, message);
  device.write_error(device.context, report, length);
}
