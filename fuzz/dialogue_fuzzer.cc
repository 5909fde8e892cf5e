// Fuzzes the whole dialogue in-process: the data is standard input, and its
// first byte also chooses what standard output is. Every run must either
// complete with the result lines last, or fail with a well-formed report.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/run_dialogue.h"
#include "console/memory_device.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

bool IsNumber(std::string_view text, bool may_be_negative) {
  if (may_be_negative && text.starts_with('-')) text.remove_prefix(1);
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

/// Whether `out` ends with the two result lines.
bool EndsWithResults(std::string_view out) {
  constexpr std::string_view kMaximum = "\r\nMaximum = ", kCount = "\r\nPocet vyskytu = ";
  const std::size_t maximum = out.rfind(kMaximum), count = out.rfind(kCount);
  if (maximum == std::string_view::npos || count == std::string_view::npos || count < maximum ||
      !out.ends_with("\r\n")) {
    return false;
  }
  const std::size_t first = maximum + kMaximum.size(), second = count + kCount.size();
  return IsNumber(out.substr(first, count - first), true) &&
         IsNumber(out.substr(second, out.size() - 2 - second), false);
}

/// Whether `report` is a well-formed failure report.
bool IsReport(std::string_view report) {
  const bool io = report.starts_with("Exception EInOutError in module ");
  if (!io && !report.starts_with("Exception ERangeError in module ")) return false;
  const std::size_t at = report.find(" at ");
  if (at == std::string_view::npos || report.size() < at + 15) return false;
  const std::string_view location = report.substr(at + 4, 8);
  if (location.find_first_not_of("0123456789ABCDEF") != std::string_view::npos) return false;
  return report.substr(at + 12) ==
         (io ? ".\r\nInvalid numeric input.\r\n\r\n" : ".\r\nRange check error.\r\n\r\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  MemoryStreams streams;
  streams.input = std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1);
  streams.kind = data[0] % 3 == 0   ? OutputKind::kInteractive
                 : data[0] % 3 == 1 ? OutputKind::kFile
                                    : OutputKind::kPipe;
  streams.read_chunk = data[0] / 3 % 8 + 1;

  // On the heap, so that AddressSanitizer guards the matrix's edges tightly.
  auto* matrix = new Matrix{};
  const int status = RunDialogueOn(MemoryDevice(streams), *matrix);
  delete matrix;

  const std::string& out = streams.output;
  if (status == 0) {
    Check(streams.error_output.empty());
    Check(EndsWithResults(out));
  } else {
    Check(status == 1);
    Check(IsReport(streams.error_output));
    // Output stops after a whole statement: a prompt, a line, or a listed cell.
    Check(out.empty() || out.ends_with(':') || out.ends_with("\r\n") || out.ends_with(' '));
  }
  return 0;
}
