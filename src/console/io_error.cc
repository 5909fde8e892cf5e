#include "console/io_error.h"

#include "console/platform.h"

namespace {

IoError g_pending;

}  // namespace

void RecordIoError(IoError error) {
  if (g_pending.code == 0) g_pending = error;
}

bool IoFailed() { return g_pending.code != 0; }

void ClearIoError() { g_pending = IoError{}; }

// Never inlined, so that the return address names the statement that called it.
[[gnu::noinline]] void RaiseIoError() {
  if (g_pending.code == 0) return;
  const IoError error = g_pending;
  g_pending = IoError{};
  throw EInOutError{error, ImageOffset(__builtin_return_address(0))};
}
