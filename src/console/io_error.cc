#include "console/io_error.h"

#include "console/platform.h"

PendingIoError g_pending_io_error;

void RecordIoError(IoError error) {
  if (!IoFailed() && error.code != 0) g_pending_io_error = {true, error};
}

void ClearIoError() { g_pending_io_error = PendingIoError{}; }

// Never inlined, so that the return address names the statement that called it.
[[gnu::noinline]] void RaiseIoError() {
  if (!IoFailed()) return;
  const IoError error = g_pending_io_error.error;
  ClearIoError();
  throw EInOutError{error, ImageOffset(__builtin_return_address(0))};
}
