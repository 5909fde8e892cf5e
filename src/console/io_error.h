// Error codes of the console operations and the error they are raised as.
#pragma once

#include <cstdint>

/// The code a failing console operation records: one of the program's own
/// codes (2, 3, 4, 5, 100, 101, 105, 106), or a system error number that has
/// no such meaning and is reported as "I/O error <code>".
struct IoError {
  int code = 0;
  bool system = false;  ///< `code` is the system's own number, shown as it is.
};

/// Program code for a token that is not a number or bytes that are no character.
inline constexpr int kInvalidInput = 106;
/// Program code for a standard output of a kind that cannot be written to.
inline constexpr int kUnusableOutput = 105;

/// A console operation failed; raised at the end of the statement it was in.
struct EInOutError {
  IoError error;
  std::uint32_t location = 0;  ///< The failing statement's offset in the executable image.
};

/// Records `error` unless an earlier one is still pending: the first one counts.
void RecordIoError(IoError error);

/// Whether an error is pending; console operations do nothing while one is.
bool IoFailed();

/// Forgets any pending error.
void ClearIoError();

/// Raises the pending error as EInOutError located at the caller, and
/// forgets it. Not declared noreturn on purpose: compilers merge the calls of
/// several statements to a noreturn function into one, and the location with
/// them; a call that returns to its statement cannot be merged.
void RaiseIoError();

/// Ends a statement: raises the pending error, if any, as EInOutError located
/// at the statement. Always inlined, so that the location is the statement's.
[[gnu::always_inline]] inline void CheckIo() {
  if (IoFailed()) RaiseIoError();
}
