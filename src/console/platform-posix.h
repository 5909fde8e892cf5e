// The POSIX platform's pieces that tests reach into: the system calls the
// standard streams go through can be swapped for fakes that inject EINTR,
// short transfers and errors.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include "console/platform.h"

/// The system calls behind the POSIX device.
struct PosixCalls {
  ssize_t (*read)(int fd, void* buffer, size_t size);
  ssize_t (*write)(int fd, const void* data, size_t size);
  int (*fstat)(int fd, struct stat* info);
  int (*close)(int fd);
};

/// The real system calls.
extern const PosixCalls kSystemCalls;

/// The standard streams on descriptors 0, 1 and 2 through `calls`, which must
/// outlive the device.
Device PosixDevice(const PosixCalls& calls);

/// The code recorded for the system error `error` (an errno value).
IoError TranslateErrno(int error);
