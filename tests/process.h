// Running the built matrix program as a separate process with its standard
// streams set up as a test needs them.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>

#include "matrix/matrix.h"

/// The prompt for the row count; the answer follows on its line.
inline const std::string kRowPrompt = "Zadej pocet radku:";
/// The prompt for the column count.
inline const std::string kColumnPrompt = "Zadej pocet sloupcu:";
/// The prompt for the fill choice.
inline const std::string kFillPrompt = "Pro plneni automaticky zadej \"a\":";
/// The three prompts as they stand when the answers are not echoed.
inline const std::string kPrompts = kRowPrompt + kColumnPrompt + kFillPrompt;
/// The words that ask for the values.
inline const std::string kInstructionText = "Zadej prvky matice oddelene mezerou, novy radek=ENTER";
/// The line that asks for the values.
inline const std::string kInstruction = kInstructionText + "\r\n";
/// The largest row or column count, which the program takes.
inline const std::string kLargest = std::to_string(MaxDim);
/// The count one above it, which the program refuses.
inline const std::string kAboveLargest = std::to_string(MaxDim + 1);
/// A 2 x 3 manual dialogue whose last line has a value too many.
inline const std::string kManualInput = "2\n3\n\n1 2 3 4\n5 6 7\n\n";

/// Where the program's standard input comes from.
enum class InputFrom { kPipe, kFile, kClosed, kDirectory, kDevNull };

/// Where the program's standard output goes.
enum class OutputTo { kPipe, kFile, kClosed, kDevFull, kDirectory, kDeadPipe };

struct Launch {
  std::string input;  ///< The bytes standard input holds (pipe or file).
  InputFrom from = InputFrom::kPipe;
  OutputTo to = OutputTo::kPipe;
  char filler = 'x';               ///< Fed through a pipe after `input`,
  std::uint64_t filler_bytes = 0;  ///< this many times.
  std::string program = "";        ///< Another file of the program to run, if not empty.
  std::string name = "";           ///< The name (argv[0]) it is started by, if not its path.
  bool fixed_address = false;      ///< Loads it with no address randomisation.
  bool error_to_output = false;    ///< Standard error goes where standard output goes (2>&1).
  std::string locale = "";         ///< LC_ALL for the run, if not empty (Wine's code pages).
};

struct Outcome {
  std::string output;  ///< Standard output (pipe or file).
  std::string error;   ///< Standard error.
  int status = -1;     ///< The exit status, or -1 when a signal ended it.
  int signal = 0;      ///< The signal that ended it, or 0.
  long peak_kib = 0;   ///< Its peak resident memory.
};

/// Whether a program can be started here with no address randomisation;
/// where not, `why` (if given) says why.
bool CanLoadAtAFixedAddress(std::string* why = nullptr);

/// Whether this system has /dev/full, the device whose every write fails.
bool HasFullDevice();

/// Whether the program runs under valgrind's memcheck, which reports its
/// findings as exit status 99.
bool UnderMemcheck();

/// Whether the program under test is a Windows build, run through the
/// launcher in MATRIX_LAUNCHER (Wine) from MATRIX_PROGRAM.
bool WindowsProgram();

/// Whether the program runs under a launcher (MATRIX_LAUNCHER: Wine, an emulator).
bool Launched();

/// The bytes of the file at `path`, or "" where it cannot be read.
std::string ReadFile(const std::string& path);

/// The program under test: MATRIX_PROGRAM, or the one built here.
std::string ProgramPath();

/// In a child about to start the program: makes `in`, `out` and `err` its
/// standard input, output and error, inherited by the program; a descriptor
/// below 0 leaves that stream closed. Any of them may be a standard stream's
/// own number, where the tests run with one closed.
void SetStandardStreams(int in, int out, int err);

/// Starts `program` in a child process that `prepare` first sets up (its
/// standard streams, its session), with every signal at its default, run by
/// MATRIX_LAUNCHER (Wine, an emulator) or under memcheck where either applies;
/// by `name` as its argv[0] if that is not empty (never under either, which
/// name it themselves). Returns the child's pid; where the program (or its
/// launcher) cannot be started at all, fails the test with the reason and
/// returns -1.
pid_t StartProgram(const std::string& program, const std::function<void()>& prepare,
                   const std::string& name = "");

/// A copy of the program under test by another file name, in a new folder
/// beside the program itself (a bare name's is the current folder): a TMPDIR
/// may be mounted where nothing can be started. The folder goes with the copy.
class ProgramCopy {
 public:
  explicit ProgramCopy(const std::string& name);
  ~ProgramCopy();
  ProgramCopy(const ProgramCopy&) = delete;
  ProgramCopy& operator=(const ProgramCopy&) = delete;

  /// The copy's path, or "" where it could not be made (the test has failed).
  const std::string& path() const { return path_; }

 private:
  std::string folder_;
  std::string path_;
};

/// Runs the program once as `launch` says and waits for it (at most three
/// minutes). Should a check of the test fail after it, how the run ended and
/// what it wrote to standard error (a launcher's own words among them) are
/// printed with the failure.
Outcome RunMatrix(const Launch& launch);

/// A pattern for the failure report of an error of `kind` with `message`,
/// from the module MATRIX_MODULE names ("matrix" by default), or `module`.
std::string ReportPattern(const std::string& kind, const std::string& message,
                          std::string module = "");
