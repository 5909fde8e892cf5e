#include "process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#if __has_include(<sys/personality.h>)
#include <sys/personality.h>
#define MATRIX_HAVE_PERSONALITY 1
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>

namespace {

/// The environment variable `name`, or `otherwise` where it is not set.
std::string Setting(const char* name, const char* otherwise) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : otherwise;
}

/// Where tests keep their files: TMPDIR, or /tmp.
std::string TempFolder() { return Setting("TMPDIR", "/tmp"); }

std::string TempPath(const char* what) {
  return TempFolder() + "/matrix-test-" + std::to_string(getpid()) + "-" + what;
}

/// Where a file that cannot be made was to go, told with the failure.
constexpr const char* kWhereFilesGo =
    " (the tests' files go in TMPDIR, or /tmp where it is not set)";

/// Whether the tests' folder for files takes new ones; false, with the test
/// failed naming it and why, where not. A run's files go there, and so do
/// those of a launcher such as valgrind, which fails in its own words.
bool TempFolderTakesFiles() {
  if (access(TempFolder().c_str(), W_OK | X_OK) == 0) return true;
  ADD_FAILURE() << "cannot make files in " << TempFolder() << ": " << std::strerror(errno)
                << kWhereFilesGo;
  return false;
}

/// Writes `bytes` into a new file at `path`; false, with the test failed
/// naming the path and why, where it cannot: TMPDIR may name a folder that
/// does not exist, or is full, and a run given no file would fail with
/// words about something else.
bool MakeFile(const std::string& path, std::string_view bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  bool made = fd >= 0;
  while (made && !bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    made = n > 0;
    if (made) bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  int error = errno;
  if (fd >= 0 && close(fd) != 0 && made) {
    made = false;
    error = errno;
  }
  if (!made) {
    ADD_FAILURE() << "cannot make " << path << ": " << std::strerror(error) << kWhereFilesGo;
  }
  return made;
}

/// Makes a pipe whose ends the program does not inherit, both above the
/// standard streams' descriptors: the tests may run with a standard stream
/// closed (CI runs them with no standard input), and a pipe given that number
/// would be taken for the stream in a child; false if it cannot.
bool MakePipe(int ends[2]) {
  if (pipe(ends) != 0) return false;
  for (int i = 0; i < 2; ++i) {
    const int moved = fcntl(ends[i], F_DUPFD_CLOEXEC, 3);
    close(ends[i]);
    ends[i] = moved;
  }
  return ends[0] >= 0 && ends[1] >= 0;
}

/// The bytes standard input gets: the input, then the filler.
class Feed {
 public:
  explicit Feed(const Launch& launch)
      : launch_(launch),
        block_(1 << 20, launch.filler),
        total_(launch.input.size() + launch.filler_bytes) {}

  bool Done() const { return fed_ == total_; }

  std::string_view Next() const {
    if (fed_ < launch_.input.size()) return std::string_view(launch_.input).substr(fed_);
    return std::string_view(block_).substr(0,
                                           std::min<std::uint64_t>(block_.size(), total_ - fed_));
  }

  void Advance(std::size_t count) { fed_ += count; }

 private:
  const Launch& launch_;
  const std::string block_;
  const std::uint64_t total_;
  std::uint64_t fed_ = 0;
};

/// The last run, told with the first failure that follows it: a test's own
/// message may show only the output, while a launcher that could not start
/// the program says why on standard error and ends with a status of its own.
struct LastRun {
  std::string program;
  Outcome outcome;
  bool told = true;
};
LastRun last_run;

class LastRunTeller : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { last_run.told = true; }

  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    if (!result.failed() || last_run.told) return;
    last_run.told = true;
    const Outcome& run = last_run.outcome;
    const std::string ended = run.signal != 0 ? "was killed by signal " + std::to_string(run.signal)
                              : run.status < 0 ? "did not end"
                                               : "exited with status " + std::to_string(run.status);
    const std::string launcher = Setting("MATRIX_LAUNCHER", "");
    // The output's size tells a program that never started from a report lost.
    std::printf(
        "The last run of %s%s%s %s; it wrote %zu bytes of output; its standard error (%zu "
        "bytes):\n%s\n",
        last_run.program.c_str(), launcher.empty() ? "" : " under ", launcher.c_str(),
        ended.c_str(), run.output.size(), run.error.size(), run.error.substr(0, 4000).c_str());
  }
};

const bool kTellerAdded = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new LastRunTeller);
  return true;
}();

}  // namespace

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string ProgramPath() { return Setting("MATRIX_PROGRAM", MATRIX_BINARY); }

bool Launched() { return !Setting("MATRIX_LAUNCHER", "").empty(); }

bool WindowsProgram() { return ProgramPath().ends_with(".exe"); }

namespace {

/// What SwitchOffAddressRandomisation returns where personality() takes the
/// switch but reads back without it.
constexpr int kSwitchDidNotHold = -1;

/// In a child about to start the program: switches its address randomisation
/// off. Returns 0 only once the switch reads back set; else the error of the
/// personality() that refused, or kSwitchDidNotHold.
int SwitchOffAddressRandomisation() {
#ifdef MATRIX_HAVE_PERSONALITY
  const int current = personality(0xffffffff);
  if (current == -1 || personality(static_cast<unsigned long>(current) | ADDR_NO_RANDOMIZE) == -1) {
    return errno;
  }
  const int now = personality(0xffffffff);
  return now != -1 && (now & ADDR_NO_RANDOMIZE) != 0 ? 0 : kSwitchDidNotHold;
#else
  return ENOSYS;
#endif
}

/// In a child about to start the program: every signal at its default
/// disposition and none blocked, as a shell starts a program. The tests
/// themselves ignore SIGPIPE, and an ignored signal stays ignored across exec.
void DefaultSignals() {
  for (int number = 1; number < NSIG; ++number) signal(number, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace

bool CanLoadAtAFixedAddress(std::string* why) {
  // Found by trying, once, in a child: a container's seccomp profile may
  // refuse personality() where the system has it.
  static const std::string refusal = [] {
#ifndef MATRIX_HAVE_PERSONALITY
    return std::string("this system has no personality() to ask with");
#endif
    int report[2];
    if (!MakePipe(report)) return std::string("no pipe to ask a child through");
    const pid_t pid = fork();
    if (pid == 0) {
      const int error = SwitchOffAddressRandomisation();
      [[maybe_unused]] const ssize_t sent = write(report[1], &error, sizeof error);
      _exit(0);
    }
    close(report[1]);
    int error = -1;
    const bool answered = pid > 0 && read(report[0], &error, sizeof error) == sizeof error;
    close(report[0]);
    if (pid > 0) waitpid(pid, nullptr, 0);
    if (!answered) return std::string("a child could not be asked");
    if (error == 0) return std::string();
    if (error == kSwitchDidNotHold) {
      return std::string("personality() takes ADDR_NO_RANDOMIZE here, but it does not hold");
    }
    return "personality(ADDR_NO_RANDOMIZE) is refused here: " + std::string(std::strerror(error));
  }();
  if (why != nullptr) *why = refusal;
  return refusal.empty();
}

bool HasFullDevice() { return access("/dev/full", W_OK) == 0; }

bool UnderMemcheck() {
#ifdef MATRIX_MEMCHECK
  return true;
#else
  return false;
#endif
}

void SetStandardStreams(int in, int out, int err) {
  // A source may itself have a standard stream's number, and be overwritten
  // by an earlier dup2: each is first copied above them. The copies, like
  // every descriptor a child opens, close on exec.
  int from[3] = {in, out, err};
  for (int& fd : from) {
    if (fd >= 0 && fd <= 2) fd = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  }
  for (int target = 0; target < 3; ++target) {
    if (from[target] < 0) {
      close(target);
    } else {
      dup2(from[target], target);
    }
  }
}

pid_t StartProgram(const std::string& program, const std::function<void()>& prepare,
                   const std::string& name) {
  const std::string launcher = Setting("MATRIX_LAUNCHER", "");
  const std::string started = UnderMemcheck() ? "valgrind" : launcher.empty() ? program : launcher;
  if (!name.empty() && started != program) {
    ADD_FAILURE() << started << " starts " << program << " by a name of its own, not " << name;
    return -1;
  }
  // A failed exec sends its errno back through a pipe that a successful one
  // closes, so that "cannot start" is never mistaken for a silent program.
  int report[2];
  if (!MakePipe(report)) {
    ADD_FAILURE() << "no pipe to start " << program << " with: " << std::strerror(errno);
    return -1;
  }
  const pid_t pid = fork();
  const int fork_error = errno;
  if (pid == 0) {
    DefaultSignals();
    prepare();
    if (UnderMemcheck()) {
      execlp("valgrind", "valgrind", "-q", "--error-exitcode=99", "--leak-check=full",
             "--errors-for-leak-kinds=definite,indirect", program.c_str(),
             static_cast<char*>(nullptr));
    } else if (!launcher.empty()) {
      execl(launcher.c_str(), launcher.c_str(), program.c_str(), static_cast<char*>(nullptr));
    } else {
      execl(program.c_str(), name.empty() ? program.c_str() : name.c_str(),
            static_cast<char*>(nullptr));
    }
    const int error = errno;
    [[maybe_unused]] const ssize_t sent = write(report[1], &error, sizeof error);
    _exit(127);
  }
  close(report[1]);
  int error = 0;
  ssize_t n;
  do {
    n = read(report[0], &error, sizeof error);
  } while (n < 0 && errno == EINTR);
  close(report[0]);
  if (pid < 0 || n > 0) {
    ADD_FAILURE() << "cannot start " << started << ": "
                  << (pid < 0 ? "fork failed: " : "exec failed: ")
                  << std::strerror(pid < 0 ? fork_error : error);
    if (pid > 0) waitpid(pid, nullptr, 0);
    return -1;
  }
  return pid;
}

ProgramCopy::ProgramCopy(const std::string& name) {
  namespace fs = std::filesystem;
  const std::string original = ProgramPath();
  // A bare name is a file of the current folder, as exec takes it.
  std::error_code error;
  folder_ = fs::absolute(original, error).parent_path().string() + "/matrix-copy-XXXXXX";
  if (mkdtemp(folder_.data()) == nullptr) {
    ADD_FAILURE() << "cannot make " << folder_ << ": " << std::strerror(errno);
    folder_.clear();
    return;
  }
  fs::copy_file(original, folder_ + "/" + name, error);
  if (error) {
    ADD_FAILURE() << "cannot copy " << original << " into " << folder_ << ": " << error.message();
    return;
  }
  path_ = folder_ + "/" + name;
}

ProgramCopy::~ProgramCopy() {
  std::error_code ignored;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

namespace {

/// Runs the program once as `launch` says; RunMatrix's body.
Outcome RunOnce(const Launch& launch) {
  // The test feeds standard input itself, and must survive a reader that left.
  signal(SIGPIPE, SIG_IGN);

  if (!TempFolderTakesFiles()) return Outcome{};
  const std::string in_path = TempPath("in"), out_path = TempPath("out");
  if ((launch.from == InputFrom::kFile && !MakeFile(in_path, launch.input)) ||
      (launch.to == OutputTo::kFile && !MakeFile(out_path, {}))) {
    unlink(in_path.c_str());
    return Outcome{};
  }
  int in_pipe[2] = {-1, -1}, out_pipe[2] = {-1, -1}, err_pipe[2] = {-1, -1};
  const bool pipe_in = launch.from == InputFrom::kPipe;
  const bool pipe_out = launch.to == OutputTo::kPipe || launch.to == OutputTo::kDeadPipe;
  // No run without its pipes: a child given a stale number would write where
  // no test looks.
  if ((pipe_in && !MakePipe(in_pipe)) || (pipe_out && !MakePipe(out_pipe)) || !MakePipe(err_pipe)) {
    ADD_FAILURE() << "no pipe to run " << ProgramPath() << " with: " << std::strerror(errno);
    for (const int fd :
         {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) {
      if (fd >= 0) close(fd);
    }
    unlink(in_path.c_str());
    unlink(out_path.c_str());
    return Outcome{};
  }
  if (launch.to == OutputTo::kDeadPipe) {
    close(out_pipe[0]);
    out_pipe[0] = -1;
  }

  const std::string program = launch.program.empty() ? ProgramPath() : launch.program;
  // The child's standard streams, from where the launch says.
  const auto prepare = [&] {
    int in = -1, out = -1;
    switch (launch.from) {
      case InputFrom::kPipe:
        in = in_pipe[0];
        break;
      case InputFrom::kFile:
        in = open(in_path.c_str(), O_RDONLY | O_CLOEXEC);
        break;
      case InputFrom::kClosed:
        break;
      case InputFrom::kDirectory:
        in = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        break;
      case InputFrom::kDevNull:
        in = open("/dev/null", O_RDONLY | O_CLOEXEC);
        break;
    }
    switch (launch.to) {
      case OutputTo::kPipe:
      case OutputTo::kDeadPipe:
        out = out_pipe[1];
        break;
      case OutputTo::kFile:
        out = open(out_path.c_str(), O_WRONLY | O_CLOEXEC);
        break;
      case OutputTo::kClosed:
        break;
      case OutputTo::kDevFull:
        out = open("/dev/full", O_WRONLY | O_CLOEXEC);
        break;
      case OutputTo::kDirectory:
        out = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        break;
    }
    SetStandardStreams(in, out, launch.error_to_output && out >= 0 ? out : err_pipe[1]);
    if (!launch.locale.empty()) setenv("LC_ALL", launch.locale.c_str(), 1);
    // A randomised run must never pass for the fixed one.
    if (launch.fixed_address && SwitchOffAddressRandomisation() != 0) {
      static const char kMessage[] = "the test cannot switch off address randomisation\n";
      [[maybe_unused]] const ssize_t sent = write(2, kMessage, sizeof kMessage - 1);
      _exit(125);
    }
  };
  const pid_t pid = StartProgram(program, prepare, launch.name);

  if (in_pipe[0] >= 0) close(in_pipe[0]);
  if (out_pipe[1] >= 0) close(out_pipe[1]);
  close(err_pipe[1]);
  if (pid < 0) {
    for (const int fd : {in_pipe[1], out_pipe[0], err_pipe[0]}) {
      if (fd >= 0) close(fd);
    }
    unlink(in_path.c_str());
    unlink(out_path.c_str());
    return Outcome{};
  }

  Outcome outcome;
  Feed input(launch);
  int feed = in_pipe[1];
  if (feed >= 0) fcntl(feed, F_SETFL, O_NONBLOCK);
  int status = 0;
  rusage usage{};
  bool exited = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
  // Until the program has exited and its pipes are drained. Helpers that a
  // launcher such as Wine starts may hold the pipes open long after that, so
  // their end is not waited for.
  for (int open_ends = 1 + (out_pipe[0] >= 0); open_ends > 0;) {
    if (!exited && std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "the program did not end within three minutes";
      kill(pid, SIGKILL);
    }
    if (!exited) exited = wait4(pid, &status, WNOHANG, &usage) == pid;
    if (feed >= 0 && (input.Done() || exited)) {
      close(feed);
      feed = -1;
    }
    pollfd fds[3] = {{err_pipe[0], POLLIN, 0}, {out_pipe[0], POLLIN, 0}, {feed, POLLOUT, 0}};
    if (poll(fds, 3, exited ? 0 : 100) <= 0) {
      if (exited) break;
      continue;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        (i == 0 ? outcome.error : outcome.output).append(buffer, static_cast<std::size_t>(n));
      } else {
        close(fds[i].fd);
        (i == 0 ? err_pipe[0] : out_pipe[0]) = -1;
        --open_ends;
      }
    }
    if (feed >= 0 && fds[2].revents != 0) {
      const std::string_view next = input.Next();
      const ssize_t n = write(feed, next.data(), next.size());
      if (n > 0) {
        input.Advance(static_cast<std::size_t>(n));
      } else if (errno != EAGAIN) {  // the program stopped reading
        close(feed);
        feed = -1;
      }
    }
  }
  for (const int fd : {err_pipe[0], out_pipe[0], feed}) {
    if (fd >= 0) close(fd);
  }
  if (!exited) wait4(pid, &status, 0, &usage);

#ifdef __APPLE__
  outcome.peak_kib = usage.ru_maxrss / 1024;  // in bytes there
#else
  outcome.peak_kib = usage.ru_maxrss;
#endif
  if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  if (launch.to == OutputTo::kFile) outcome.output = ReadFile(out_path);
  unlink(in_path.c_str());
  unlink(out_path.c_str());
  last_run = {program, outcome, false};
  return outcome;
}

/// What the launcher writes when it fails by itself: its loader's failed
/// assertion, and Wine's shared page that its memory map had no room for.
constexpr std::string_view kLauncherFailures[] = {"Inconsistency detected by ld.so:",
                                                  "wine: failed to map the shared user data"};

/// Whether the run's standard error says the launcher failed by itself.
bool LauncherFailed(const Outcome& outcome) {
  return std::any_of(
      std::begin(kLauncherFailures), std::end(kLauncherFailures),
      [&](std::string_view words) { return outcome.error.find(words) != std::string::npos; });
}

}  // namespace

Outcome RunMatrix(const Launch& launch) {
  // Wine's loader now and then fails one of its own assertions as Wine exits,
  // after the program has ended, and Wine then ends with status 127; and now
  // and then Wine cannot map its shared page, and ends with status 1 before
  // the program starts. Such a run tells nothing about the program, which
  // never writes those words, so it is run again; a third in a row is the
  // outcome.
  for (int attempt = 1;; ++attempt) {
    Outcome outcome = RunOnce(launch);
    if (attempt == 3 || !Launched() || !LauncherFailed(outcome)) return outcome;
    std::printf("The launcher failed by itself; the run is made again:\n%s", outcome.error.c_str());
  }
}

std::string ReportPattern(const std::string& kind, const std::string& message, std::string module) {
  if (module.empty()) module = Setting("MATRIX_MODULE", "matrix");
  std::string name;
  for (const char c : module) {
    if (c == '.') name += '\\';
    name += c;
  }
  return "Exception " + kind + " in module " + name + " at [0-9A-F]{8}\\.\r\n" + message +
         "\\.\r\n\r\n";
}
