// The whole run, from the first prompt to the exit status.
#pragma once

#include "console/platform.h"
#include "matrix/matrix.h"

/// Runs the dialogue on `device` with `matrix` and writes out all output:
/// returns 0 after a complete run, or 1 after the failure report.
int RunDialogueOn(const Device& device, Matrix& matrix);

/// The process's run on its standard streams; ends the process with its status.
[[noreturn]] void RunDialogue();
