// The platform under the console: the standard streams, the clock and the
// executable's identity. Everything above this header is platform-neutral.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/io_error.h"

/// What standard output is, which decides when written bytes go out.
enum class OutputKind {
  kInteractive,  ///< A character device such as a terminal: every statement is written out.
  kFile,         ///< A regular file or block device: written out when the buffer fills.
  kPipe,         ///< A pipe or socket: as a file.
};

/// The byte channels the console reads and writes: the process's standard
/// streams, or memory in tests and fuzzers. Every function gets `context`.
struct Device {
  void* context = nullptr;
  /// Reads up to `size` bytes of standard input into `buffer` and returns the
  /// count. 0 is the end of input, or a failure when `*error` was set.
  std::size_t (*read)(void* context, unsigned char* buffer, std::size_t size, IoError* error);
  /// Writes all `size` bytes of `data` to standard output; returns what
  /// stopped it, or a code of 0.
  IoError (*write)(void* context, const unsigned char* data, std::size_t size);
  /// Tells what standard output is into `*kind`; returns why it cannot be
  /// used, or a code of 0.
  IoError (*query_output)(void* context, OutputKind* kind);
  /// Closes standard output; returns why the close failed, or a code of 0.
  /// Some file systems report a failed write only here.
  IoError (*close_output)(void* context);
  /// Writes `size` bytes of `text` to standard error, as well as it can.
  void (*write_error)(void* context, const char* text, std::size_t size);
};

/// The process's own standard input, output and error.
Device StandardDevice();

/// What some bytes of the system's default 8-bit code page decode to.
struct Decoded {
  enum class Result {
    kCharacter,   ///< Exactly one 16-bit character, `character`.
    kIncomplete,  ///< Nothing yet; more bytes may make one.
    kInvalid,     ///< No more bytes will make them exactly one character.
  };
  Result result = Result::kIncomplete;
  char16_t character = 0;
};

/// Decodes `bytes` (at least one) in the system's default 8-bit code page.
Decoded DecodeCharacter(std::string_view bytes);

/// The low 32 bits of a high-resolution clock, or of a millisecond count
/// where there is none; a seed that differs from run to run.
std::uint32_t ClockSeed();

/// The most bytes a file name takes: 255 characters of up to four bytes each.
inline constexpr std::size_t kMaxModuleName = 255 * 4;

/// The running executable's file name without its directory, at most
/// kMaxModuleName bytes.
std::string_view ModuleName();

/// The offset of `address` from the start of the loaded executable image.
std::uint32_t ImageOffset(const void* address);
