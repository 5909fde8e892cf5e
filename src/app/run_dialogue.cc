#include "app/run_dialogue.h"

#include <cstdlib>

#include "app/dialogue.h"
#include "app/failure_report.h"
#include "console/console.h"
#include "console/io_error.h"
#include "console/output.h"

namespace {

/// Writes out what is still pending, then the report of the failure that
/// ended the run; a failure of that writing out goes unreported.
int Fail(const Device& device, std::string_view kind, std::string_view message,
         std::uint32_t location) {
  FlushOutput();
  ReportFailure(device, kind, message, location);
  return 1;
}

}  // namespace

int RunDialogueOn(const Device& device, Matrix& matrix) {
  OpenConsole(device);
  try {
    Dialogue(matrix);
    // Output that cannot be written out or closed at the end may be lost:
    // no success.
    CloseOutput();
    CheckIo();
    return 0;
  } catch (const EInOutError& failure) {
    char buffer[24];
    return Fail(device, "EInOutError", IoErrorMessage(failure.error, buffer), failure.location);
  } catch (const ERangeError& failure) {
    return Fail(device, "ERangeError", "Range check error", failure.location);
  }
}

void RunDialogue() {
  // All zeros at the start, as everything in static storage.
  static Matrix matrix;
  std::exit(RunDialogueOn(StandardDevice(), matrix));
}
