// Standard streams in memory, for tests and fuzzers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/platform.h"

/// The bytes a memory device reads and the bytes it collects, with knobs for
/// the ways real streams fail.
struct MemoryStreams {
  std::string_view input;                      ///< Standard input.
  std::size_t read_chunk = std::string::npos;  ///< The most bytes one read returns.
  IoError read_error;                          ///< Returned instead of the end of input, if set.
  OutputKind kind = OutputKind::kFile;         ///< What standard output claims to be.
  IoError query_error;                         ///< Returned when standard output is opened, if set.
  std::size_t write_room = std::string::npos;  ///< Bytes accepted before writes fail.
  IoError write_error;                         ///< What a write past `write_room` returns.
  IoError close_error;                         ///< What closing standard output returns.

  std::string output;        ///< What reached standard output.
  std::string error_output;  ///< What reached standard error.
  int writes = 0;            ///< How many writes standard output got.
  bool closed = false;       ///< Whether standard output was closed.
  std::size_t taken = 0;     ///< How many input bytes were read.
};

/// A device on `streams`, which must outlive it.
Device MemoryDevice(MemoryStreams& streams);
