// The Windows platform: the standard handles, the performance counter, the
// ANSI code page and the loaded image.

#include <windows.h>

#include <algorithm>

#include "console/platform.h"

namespace {

// Windows' own numbers are recorded as they are: the report's messages share
// that numbering for 2 to 5. A full disk has two numbers of its own in
// Windows, and is reported as the full disk it is.
IoError LastError() {
  const DWORD error = GetLastError();
  if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) return IoError{kDiskFull};
  return IoError{static_cast<int>(error)};
}

std::size_t ReadInput(void*, unsigned char* buffer, std::size_t size, IoError* error) {
  DWORD count = 0;
  const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  if (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, wanted, &count, nullptr)) return count;
  // A pipe whose writer has closed it has simply ended.
  if (GetLastError() != ERROR_BROKEN_PIPE) *error = LastError();
  return 0;
}

IoError WriteAll(DWORD which, const unsigned char* data, std::size_t size) {
  const HANDLE handle = GetStdHandle(which);
  while (size > 0) {
    DWORD count = 0;
    const DWORD part = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    if (!WriteFile(handle, data, part, &count, nullptr)) return LastError();
    if (count == 0) return IoError{ERROR_WRITE_FAULT};
    data += count;
    size -= count;
  }
  return IoError{};
}

IoError WriteOutput(void*, const unsigned char* data, std::size_t size) {
  return WriteAll(STD_OUTPUT_HANDLE, data, size);
}

IoError QueryOutput(void*, OutputKind* kind) {
  const HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  if (handle == nullptr) return IoError{ERROR_INVALID_HANDLE};
  SetLastError(NO_ERROR);
  switch (GetFileType(handle) & ~FILE_TYPE_REMOTE) {
    case FILE_TYPE_CHAR:
      *kind = OutputKind::kInteractive;
      return IoError{};
    case FILE_TYPE_DISK:
      *kind = OutputKind::kFile;
      return IoError{};
    case FILE_TYPE_PIPE:
      *kind = OutputKind::kPipe;
      return IoError{};
    default:
      return GetLastError() != NO_ERROR ? LastError() : IoError{kUnusableOutput};
  }
}

IoError CloseStandardOutput(void*) {
  if (!CloseHandle(GetStdHandle(STD_OUTPUT_HANDLE))) return LastError();
  return IoError{};
}

void WriteErrorOutput(void*, const char* text, std::size_t size) {
  // The report is the last word; if standard error fails too, nothing is left to tell.
  (void)WriteAll(STD_ERROR_HANDLE, reinterpret_cast<const unsigned char*>(text), size);
}

}  // namespace

Device StandardDevice() {
  return Device{nullptr,     ReadInput,           WriteOutput,
                QueryOutput, CloseStandardOutput, WriteErrorOutput};
}

Decoded DecodeCharacter(std::string_view bytes) {
  wchar_t characters[2];
  const int count = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(),
                                        static_cast<int>(bytes.size()), characters, 2);
  // The decoder cannot tell a sequence still incomplete from one that never
  // will be; more bytes, up to the limit, decide.
  if (count == 1) return Decoded{Decoded::Result::kCharacter, static_cast<char16_t>(characters[0])};
  if (count == 0) return Decoded{Decoded::Result::kIncomplete};
  return Decoded{Decoded::Result::kInvalid};
}

std::uint32_t ClockSeed() {
  LARGE_INTEGER counter;
  if (QueryPerformanceCounter(&counter)) return static_cast<std::uint32_t>(counter.QuadPart);
  return GetTickCount();
}

std::string_view ModuleName() {
  static wchar_t path[32768];
  static char name[kMaxModuleName];
  const DWORD length = GetModuleFileNameW(nullptr, path, sizeof path / sizeof path[0]);
  const wchar_t* base = path;
  for (DWORD i = 0; i < length; ++i) {
    if (path[i] == L'\\' || path[i] == L'/') base = path + i + 1;
  }
  // The report goes to the console, in the console's code page.
  const UINT code_page = GetConsoleOutputCP() != 0 ? GetConsoleOutputCP() : GetACP();
  const int size = WideCharToMultiByte(code_page, 0, base, static_cast<int>(path + length - base),
                                       name, sizeof name, nullptr, nullptr);
  return std::string_view(name, size > 0 ? static_cast<std::size_t>(size) : 0);
}

std::uint32_t ImageOffset(const void* address) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address) -
                                    reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr)));
}
