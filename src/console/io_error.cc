#include "console/io_error.h"

#include "console/platform.h"

IoError g_pending_io_error;

void RecordIoError(IoError error) {
  if (!IoFailed()) g_pending_io_error = error;
}

void ClearIoError() { g_pending_io_error = IoError{}; }

// Never inlined, so that the return address names the statement that called it.
[[gnu::noinline]] void RaiseIoError() {
  if (!IoFailed()) return;
  const IoError error = g_pending_io_error;
  g_pending_io_error = IoError{};
  throw EInOutError{error, ImageOffset(__builtin_return_address(0))};
}
