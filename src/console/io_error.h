// Error codes of the console operations and the error they are raised as.
#pragma once

#include <cstdint>

/// The code a failing console operation records: one of the program's own
/// codes below, or a system error number that has no such meaning and is
/// reported as "I/O error <code>".
struct IoError {
  int code = 0;
  bool system = false;  ///< `code` is the system's own number, shown as it is.
};

/// Program code for a file or device that does not exist.
inline constexpr int kFileNotFound = 2;
/// Program code for a file name that is not valid.
inline constexpr int kInvalidFileName = 3;
/// Program code for a process or system out of file handles.
inline constexpr int kTooManyOpenFiles = 4;
/// Program code for a file or device the process may not use.
inline constexpr int kAccessDenied = 5;
/// Program code for a read past the end of a file.
inline constexpr int kReadPastEnd = 100;
/// Program code for a device with no room left.
inline constexpr int kDiskFull = 101;
/// Program code for a standard output of a kind that cannot be written to.
inline constexpr int kUnusableOutput = 105;
/// Program code for a token that is not a number or bytes that are no character.
inline constexpr int kInvalidInput = 106;

/// A console operation failed; raised at the end of the statement it was in.
struct EInOutError {
  IoError error;
  std::uint32_t location = 0;  ///< The failing statement's offset in the executable image.
};

/// Records `error` unless an earlier one is still pending: the first one counts.
void RecordIoError(IoError error);

/// Whether an error is pending, and which; io_error.cc alone changes them.
/// Here so that the test every statement ends with is inlined; a flag of its
/// own, which a store to an integer cannot change, so that a compiler may
/// carry what it knows of it past the cells a loop stores.
struct PendingIoError {
  bool pending = false;
  IoError error;
};
extern PendingIoError g_pending_io_error;

/// Whether an error is pending; console operations do nothing while one is.
[[gnu::always_inline]] inline bool IoFailed() { return g_pending_io_error.pending; }

/// Forgets any pending error.
void ClearIoError();

/// Raises the pending error, if any, as EInOutError located at the caller,
/// and forgets it. It returns when nothing is pending, so that no compiler can
/// take it for a function that never returns: calls of several statements to
/// such a function are merged into one, and their locations with them; a call
/// that may return to its statement cannot be merged.
void RaiseIoError();

/// Ends a statement: raises the pending error, if any, as EInOutError located
/// at the statement. Always inlined, so that the location is the statement's.
[[gnu::always_inline]] inline void CheckIo() {
  if (IoFailed()) RaiseIoError();
}
