// The console as a whole: the standard streams the console operations use.
#pragma once

#include "console/platform.h"

/// Points every console operation at `device`, with empty buffers and no
/// pending error.
void OpenConsole(const Device& device);
