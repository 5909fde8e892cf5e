/*
 * Resets the shared input, output and error state without any I/O.
 */
#include "console/console.h"

#include "console/input.h"
#include "console/io_error.h"
#include "console/output.h"

void OpenConsole(const Device& device) {
  OpenInput(device);
  OpenOutput(device);
  ClearIoError();
}
