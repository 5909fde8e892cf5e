// The built program at a terminal: a pseudo-terminal stands in for the user's.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <thread>

#include "pages.h"
#include "process.h"

namespace {

class TerminalProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (WindowsProgram()) GTEST_SKIP() << "Wine gives a Windows program no Linux terminal";
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    const std::string terminal = ptsname(master_);
    const std::string program = Program();
    ASSERT_NE(program, "");
    pid_ = StartProgram(program, [&] {
      // A session of its own makes the terminal the controlling one.
      setsid();
      close(master_);
      const int fd = open(terminal.c_str(), O_RDWR | O_CLOEXEC);
      SetStandardStreams(fd, fd, fd);
    });
    ASSERT_GT(pid_, 0);
  }

  /// The program file to start.
  virtual std::string Program() { return ProgramPath(); }

  void TearDown() override {
    if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
  }

  /// Adds what the terminal shows next to the screen, if anything comes
  /// within a tenth of a second; false once the terminal has closed.
  bool ReadScreen() {
    pollfd fd = {master_, POLLIN, 0};
    if (poll(&fd, 1, 100) <= 0) return true;
    char buffer[4096];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    screen_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  /// Reads what the terminal shows until `text` has appeared; false if it
  /// does not within ten seconds.
  bool WaitFor(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (screen_.find(text, seen_) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline || !ReadScreen()) return false;
    }
    seen_ = screen_.find(text, seen_) + text.size();
    return true;
  }

  void Type(const std::string& keys) {
    ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  /// Waits for `prompt` to appear, then types `keys`; false if it does not.
  bool Answer(const std::string& prompt, const std::string& keys) {
    if (!WaitFor(prompt)) return false;
    Type(keys);
    return true;
  }

  /// The wait status once the program has ended by itself, or nothing if it
  /// has not within five seconds. For after its last output has been read.
  std::optional<int> WaitStatusWithoutWaiting() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) != pid_) {
      if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status;
  }

  /// The exit status once the program has ended by itself, or -1 if it has
  /// not within five seconds or a signal ended it.
  int ExitStatusWithoutWaiting() {
    const std::optional<int> status = WaitStatusWithoutWaiting();
    return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
  }

  /// Reads what the terminal shows until, with CRs and the spaces that end
  /// lines left out, it is exactly `want`; false if it shows anything else,
  /// or not all of it within ten seconds.
  bool Shows(const std::string& want) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      std::string shown = WithoutTrailingSpaces(screen_);
      std::erase(shown, '\r');
      if (shown == want) return true;
      if (!want.starts_with(shown) || std::chrono::steady_clock::now() > deadline ||
          !ReadScreen()) {
        return false;
      }
    }
  }

  /// Plays the session a page shows: each answer typed once the screen
  /// shows what comes before it, then the Enter the program waits for.
  void Play(const Session& session) {
    ASSERT_NE(session.screen, "") << "the page shows no session";
    for (const TypedLine& answer : session.answers) {
      ASSERT_TRUE(Shows(session.screen.substr(0, answer.at))) << screen_;
      Type(answer.keys + "\n");
    }
    ASSERT_TRUE(Shows(session.screen)) << screen_;
    // It waits for Enter with no prompt: a moment later it is still there,
    // and has shown nothing more.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(waitpid(pid_, nullptr, WNOHANG), 0) << "ended without waiting for Enter";
    ASSERT_TRUE(Shows(session.screen)) << screen_;
    Type("\n");
    EXPECT_TRUE(Shows(session.screen + "\n")) << screen_;
    EXPECT_EQ(ExitStatusWithoutWaiting(), 0) << screen_;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  std::string screen_;
  std::size_t seen_ = 0;
};

TEST_F(TerminalProcessTest, EveryPromptIsShownBeforeTheAnswerAndTheEndWaitsForEnter) {
  // Nothing is typed until the prompt asking for it is on the screen.
  ASSERT_TRUE(WaitFor(kRowPrompt)) << screen_;
  Type("2\n");
  ASSERT_TRUE(WaitFor(kColumnPrompt)) << screen_;
  Type("3\n");
  ASSERT_TRUE(WaitFor(kFillPrompt)) << screen_;
  Type("\n");
  ASSERT_TRUE(WaitFor(kInstructionText)) << screen_;
  Type("1 2 3\n4 5 6\n");
  ASSERT_TRUE(WaitFor("  1   2   3 ")) << screen_;
  ASSERT_TRUE(WaitFor("  4   5   6 ")) << screen_;
  ASSERT_TRUE(WaitFor("Maximum = 6")) << screen_;
  ASSERT_TRUE(WaitFor("Pocet vyskytu = 1")) << screen_;

  // The program now waits for Enter: a moment later it is still there.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  int status = 0;
  ASSERT_EQ(waitpid(pid_, &status, WNOHANG), 0) << "ended without waiting for Enter";
  Type("\n");
  ASSERT_EQ(waitpid(pid_, &status, 0), pid_);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The sessions the README and the manual show, typed as they show them: the
// screen is the page's block, line ends and the spaces before them aside.
TEST_F(TerminalProcessTest, ReadmeSessionIsWhatTheTerminalShows) {
  Play(FindSession(ReadFile(SourceFile("README.md"))));
}

TEST_F(TerminalProcessTest, ManualSessionIsWhatTheTerminalShows) {
  const std::string manual = RenderedManual();
  if (manual.empty()) GTEST_SKIP() << "groff was not found: the manual is not rendered";
  Play(FindSession(manual));
}

TEST_F(TerminalProcessTest, EmptyAnswerToTheFillPromptKeepsTheNextLine) {
  ASSERT_TRUE(Answer(kRowPrompt, "1\n")) << screen_;
  ASSERT_TRUE(Answer(kColumnPrompt, "1\n")) << screen_;
  ASSERT_TRUE(Answer(kFillPrompt, "\n")) << screen_;
  ASSERT_TRUE(Answer(kInstructionText, "42\n")) << screen_;
  ASSERT_TRUE(WaitFor("Maximum = 42")) << screen_;
  Type("\n");
  int status = 0;
  ASSERT_EQ(waitpid(pid_, &status, 0), pid_);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Ctrl+D at the start of a line ends a terminal's input, and that end lasts:
// the program never reads the terminal again, so the run completes without
// another key, not even the Enter it waits for at the end. (The terminal
// shows each CR LF as CR CR LF.)
TEST_F(TerminalProcessTest, CtrlDAfterTheRowCountCompletesTheRunAtOnce) {
  ASSERT_TRUE(Answer(kRowPrompt, "2\n")) << screen_;
  ASSERT_TRUE(Answer(kColumnPrompt, "\x04")) << screen_;
  ASSERT_TRUE(WaitFor(kInstructionText +
                      "\r\r\n\r\r\n\r\r\n\r\r\n\r\r\nMaximum = 0\r\r\nPocet vyskytu = 0\r\r\n"))
      << screen_;
  EXPECT_EQ(ExitStatusWithoutWaiting(), 0) << screen_;
}

TEST_F(TerminalProcessTest, CtrlDInManualEntryLeavesTheRestZeroAndWaitsNoMore) {
  ASSERT_TRUE(Answer(kRowPrompt, "2\n")) << screen_;
  ASSERT_TRUE(Answer(kColumnPrompt, "2\n")) << screen_;
  ASSERT_TRUE(Answer(kFillPrompt, "\n")) << screen_;
  ASSERT_TRUE(Answer(kInstructionText, "5 6\n\x04")) << screen_;
  ASSERT_TRUE(WaitFor("  5   6 \r\r\n  0   0 \r\r\n\r\r\nMaximum = 6\r\r\nPocet vyskytu = 1\r\r\n"))
      << screen_;
  EXPECT_EQ(ExitStatusWithoutWaiting(), 0) << screen_;
}

// Ctrl+C ends the run where it stands, by the terminal's interrupt signal:
// the program keeps no handler of its own, and a shell shows 128 + SIGINT.
TEST_F(TerminalProcessTest, CtrlCEndsTheRunByTheInterruptSignal) {
  ASSERT_TRUE(Answer(kRowPrompt, "2\n")) << screen_;
  ASSERT_TRUE(Answer(kColumnPrompt, "\x03")) << screen_;
  const std::optional<int> status = WaitStatusWithoutWaiting();
  ASSERT_TRUE(status) << "still running after Ctrl+C\n" << screen_;
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGINT) << "wait status " << *status;
}

// The program's file deleted while the program waits for input, as a package
// upgrade may: the report still names the file it was started from.
class DeletedProgramTest : public TerminalProcessTest {
 protected:
  void SetUp() override {
    if (Launched()) {
      GTEST_SKIP() << "a launcher answers /proc/self/exe for the program, and the user-mode "
                      "emulator cannot once the file is gone";
    }
    copy_.emplace("matrix-copy");
    TerminalProcessTest::SetUp();
  }

  std::string Program() override { return copy_->path(); }

  std::optional<ProgramCopy> copy_;  ///< Made only where the test runs.
};

TEST_F(DeletedProgramTest, ReportNamesTheFileByItsName) {
  ASSERT_TRUE(WaitFor(kRowPrompt)) << screen_;
  ASSERT_TRUE(std::filesystem::remove(copy_->path()));
  Type("abc\n");
  ASSERT_TRUE(WaitFor("Invalid numeric input.")) << screen_;
  std::smatch match;
  ASSERT_TRUE(std::regex_search(screen_, match, std::regex("in module (.*) at [0-9A-F]{8}\\.")))
      << screen_;
  EXPECT_EQ(match[1].str(), "matrix-copy");
  EXPECT_EQ(ExitStatusWithoutWaiting(), 1) << screen_;
}

}  // namespace
