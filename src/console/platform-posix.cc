#include "console/platform-posix.h"

#ifdef MATRIX_HAVE_DLADDR
#include <dlfcn.h>
#endif
#include <errno.h>
#include <limits.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

#include "console/utf8.h"

namespace {

const PosixCalls& Calls(void* context) { return *static_cast<const PosixCalls*>(context); }

std::size_t ReadInput(void* context, unsigned char* buffer, std::size_t size, IoError* error) {
  for (;;) {
    const ssize_t count = Calls(context).read(STDIN_FILENO, buffer, size);
    if (count >= 0) return static_cast<std::size_t>(count);
    if (errno == EINTR) continue;
    // A pipe that reports itself broken has simply ended.
    if (errno != EPIPE) *error = TranslateErrno(errno);
    return 0;
  }
}

IoError WriteAll(const PosixCalls& calls, int fd, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t count = calls.write(fd, data, size);
    if (count < 0) {
      if (errno == EINTR) continue;
      return TranslateErrno(errno);
    }
    // A write that takes nothing would repeat forever.
    if (count == 0) return TranslateErrno(EIO);
    data += count;
    size -= static_cast<std::size_t>(count);
  }
  return IoError{};
}

IoError WriteOutput(void* context, const unsigned char* data, std::size_t size) {
  return WriteAll(Calls(context), STDOUT_FILENO, data, size);
}

IoError QueryOutput(void* context, OutputKind* kind) {
  struct stat info;
  if (Calls(context).fstat(STDOUT_FILENO, &info) != 0) return TranslateErrno(errno);
  if (S_ISCHR(info.st_mode)) {
    *kind = OutputKind::kInteractive;
  } else if (S_ISREG(info.st_mode) || S_ISBLK(info.st_mode)) {
    *kind = OutputKind::kFile;
  } else if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) {
    *kind = OutputKind::kPipe;
  } else {
    return IoError{kUnusableOutput};
  }
  return IoError{};
}

IoError CloseStandardOutput(void* context) {
  // Interrupted or not, the descriptor is gone: a close is never repeated,
  // and whatever it reports may be output that was lost.
  if (Calls(context).close(STDOUT_FILENO) != 0) return TranslateErrno(errno);
  return IoError{};
}

void WriteErrorOutput(void* context, const char* text, std::size_t size) {
  // The report is the last word; if standard error fails too, nothing is left to tell.
  (void)WriteAll(Calls(context), STDERR_FILENO, reinterpret_cast<const unsigned char*>(text), size);
}

}  // namespace

const PosixCalls kSystemCalls = {::read, ::write, ::fstat, ::close};

Device PosixDevice(const PosixCalls& calls) {
  return Device{const_cast<PosixCalls*>(&calls),
                ReadInput,
                WriteOutput,
                QueryOutput,
                CloseStandardOutput,
                WriteErrorOutput};
}

Device StandardDevice() { return PosixDevice(kSystemCalls); }

IoError TranslateErrno(int error) {
  switch (error) {
    case ENOENT:
      return IoError{kFileNotFound};
    case EMFILE:
    case ENFILE:
      return IoError{kTooManyOpenFiles};
    case EACCES:
    case EPERM:
      return IoError{kAccessDenied};
    case ENOSPC:
    case EDQUOT:
      return IoError{kDiskFull};
    default:
      return IoError{error, true};
  }
}

// The default code page is UTF-8, whatever the locale says: the program reads no
// environment.
Decoded DecodeCharacter(std::string_view bytes) { return DecodeUtf8(bytes); }

std::uint32_t ClockSeed() {
  timespec now;
  if (clock_gettime(CLOCK_MONOTONIC, &now) == 0) {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now.tv_sec) * 1000000000u +
                                      static_cast<std::uint64_t>(now.tv_nsec));
  }
  // Without a monotonic clock, the wall clock's milliseconds.
  timeval wall{};
  gettimeofday(&wall, nullptr);
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(wall.tv_sec) * 1000u +
                                    static_cast<std::uint64_t>(wall.tv_usec) / 1000u);
}

#if !defined(MATRIX_HAVE_EHDR_START) || defined(MATRIX_HAVE_DLADDR)
namespace {

// A fixed point inside the program's own image, for the loader's questions
// and, failing all else, as the point locations are measured from.
const char g_anchor = 0;

}  // namespace
#endif

#ifdef MATRIX_HAVE_EHDR_START
// The linker puts the ELF header at the very start of the loaded image.
extern "C" const char __ehdr_start;
#endif

std::string_view ModuleName() {
  std::string_view name;
#ifdef MATRIX_HAVE_PROC_SELF_EXE
  static char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  if (length > 0 && static_cast<std::size_t>(length) < sizeof path) {
    name = std::string_view(path, static_cast<std::size_t>(length));
    // A program file deleted or replaced while it runs, as by a package
    // upgrade, reads back with this suffix, which is no part of its name.
    constexpr std::string_view kDeleted = " (deleted)";
    if (name.ends_with(kDeleted)) name.remove_suffix(kDeleted.size());
  }
#endif
#ifdef MATRIX_HAVE_DLADDR
  // Without /proc, the loader knows the file it loaded the program from.
  Dl_info info;
  if (name.empty() && dladdr(&g_anchor, &info) != 0 && info.dli_fname != nullptr) {
    name = info.dli_fname;
  }
#endif
  if (name.empty()) name = "matrix";
  const std::size_t slash = name.rfind('/');
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  return name.substr(0, kMaxModuleName);
}

std::uint32_t ImageOffset(const void* address) {
#ifdef MATRIX_HAVE_EHDR_START
  const void* const start = &__ehdr_start;
#else
  // Failing all else, a fixed point of the image serves: it moves with the
  // image, so the same statement has the same offset in every run.
  const void* start = &g_anchor;
#ifdef MATRIX_HAVE_DLADDR
  Dl_info info;
  if (dladdr(&g_anchor, &info) != 0 && info.dli_fbase != nullptr) start = info.dli_fbase;
#endif
#endif
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address) -
                                    reinterpret_cast<std::uintptr_t>(start));
}
