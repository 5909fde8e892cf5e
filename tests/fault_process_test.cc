// The built program with hostile input and failing streams: every run ends
// with exit 0 after a complete dialogue, or with the report and exit 1.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <vector>

#include "app/run_dialogue.h"
#include "console/memory_device.h"
#include "process.h"

namespace {

using ::testing::MatchesRegex;

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MATRIX_SANITIZED 1
#endif
#endif
#ifdef __SANITIZE_ADDRESS__
#define MATRIX_SANITIZED 1
#endif

bool Sanitized() {
#ifdef MATRIX_SANITIZED
  return true;
#else
  return false;
#endif
}

struct StreamCase {
  const char* name;
  InputFrom from;
  OutputTo to;
  std::string output;
  std::string message;  // the report's second line, or empty for a complete run
};

void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

class StreamFaultTest : public ::testing::TestWithParam<StreamCase> {};

TEST_P(StreamFaultTest, EndsAsTheRulesSay) {
  const StreamCase& c = GetParam();
  if (WindowsProgram() && !c.message.empty()) {
    GTEST_SKIP() << "Linux's devices and error numbers";
  }
  if (c.to == OutputTo::kDevFull && !HasFullDevice()) {
    GTEST_SKIP() << "this system has no /dev/full";
  }
  const Outcome run = RunMatrix({kManualInput, c.from, c.to});
  EXPECT_EQ(run.output, c.output);
  EXPECT_EQ(run.signal, 0);
  if (c.message.empty()) {
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.status, 0);
  } else {
    EXPECT_THAT(run.error, MatchesRegex(ReportPattern("EInOutError", c.message)));
    EXPECT_EQ(run.status, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Streams, StreamFaultTest,
    ::testing::Values(
        StreamCase{"OutputClosed", InputFrom::kPipe, OutputTo::kClosed, "", "I/O error 9"},
        StreamCase{"OutputOnADirectory", InputFrom::kPipe, OutputTo::kDirectory, "",
                   "I/O error 105"},
        StreamCase{"OutputOnAFullDevice", InputFrom::kPipe, OutputTo::kDevFull, "", "Disk full"},
        StreamCase{"InputClosed", InputFrom::kClosed, OutputTo::kPipe,
                   "Zadej pocet radku:", "I/O error 9"},
        StreamCase{"InputADirectory", InputFrom::kDirectory, OutputTo::kPipe,
                   "Zadej pocet radku:", "I/O error 21"},
        StreamCase{"InputEmpty", InputFrom::kDevNull, OutputTo::kPipe,
                   kPrompts + kInstruction + "\r\n\r\nMaximum = 0\r\nPocet vyskytu = 0\r\n", ""}),
    [](const auto& info) { return info.param.name; });

TEST(FaultProcessTest, ReaderThatLeftEndsItWithSigpipe) {
  if (WindowsProgram()) GTEST_SKIP() << "Windows has no signals";
  const Outcome run = RunMatrix({kManualInput, InputFrom::kPipe, OutputTo::kDeadPipe});
  EXPECT_EQ(run.signal, SIGPIPE);
  EXPECT_NE(run.status, 0);
}

TEST(FaultProcessTest, InputOfOnlyCtrlZIsAnEmptyInput) {
  const Outcome run = RunMatrix({"\x1A"});
  EXPECT_EQ(run.output, kPrompts + kInstruction + "\r\n\r\nMaximum = 0\r\nPocet vyskytu = 0\r\n");
  EXPECT_EQ(run.status, 0);
}

// A full dialogue with every kind of token, cut at every byte: the real
// streams must end input there exactly as memory does, and the cut fails only
// where it leaves a token that does not convert.
TEST(FaultProcessTest, InputEndingAtEveryByte) {
  const std::string full = "2\n3\n\xC3\xA1\n-12 $1F +7\r\n0x2A -$10 5\n\n";
  const std::vector<std::size_t> invalid = {
      full.find('\xC3') + 1,  // half a character for the fill answer
      full.find("-12") + 1,   // a lone sign
      full.find("$1F") + 1,   // a bare prefix
      full.find("+7") + 1,   full.find("0x2A") + 2, full.find("-$10") + 1, full.find("-$10") + 2};
  for (std::size_t cut = 0; cut <= full.size(); ++cut) {
    // Windows decodes the fill answer in its ANSI code page, where any byte
    // alone is a character.
    if (WindowsProgram() && cut == invalid.front()) continue;
    SCOPED_TRACE("input cut after " + std::to_string(cut) + " bytes");
    const std::string prefix = full.substr(0, cut);
    MemoryStreams memory;
    memory.input = prefix;
    Matrix matrix{};
    const int expected_status = RunDialogueOn(MemoryDevice(memory), matrix);
    const bool fails = std::find(invalid.begin(), invalid.end(), cut) != invalid.end();
    EXPECT_EQ(expected_status, fails ? 1 : 0);

    for (const InputFrom from : {InputFrom::kPipe, InputFrom::kFile}) {
      const Outcome run = RunMatrix({prefix, from});
      EXPECT_EQ(run.output, memory.output);
      EXPECT_EQ(run.status, expected_status);
      if (fails) {
        EXPECT_THAT(run.error, MatchesRegex(ReportPattern("EInOutError", "Invalid numeric input")));
      } else {
        EXPECT_EQ(run.error, "");
        EXPECT_THAT(run.output,
                    MatchesRegex(".*\r\nMaximum = -?[0-9]+\r\nPocet vyskytu = [0-9]\r\n"));
      }
    }
  }
}

TEST(FaultProcessTest, GibibyteLineIsDiscardedInConstantMemory) {
  if (UnderMemcheck()) GTEST_SKIP() << "a gibibyte under valgrind takes too long";
  if (WindowsProgram()) GTEST_SKIP() << "Wine's own memory counts in the peak";
  Launch launch{"1\n1\n\n7 "};
  launch.filler_bytes = std::uint64_t{1} << 30;
  const Outcome run = RunMatrix(launch);
  EXPECT_EQ(run.output,
            kPrompts + kInstruction + "\r\n  7 \r\n\r\nMaximum = 7\r\nPocet vyskytu = 1\r\n");
  EXPECT_EQ(run.status, 0);
  // Sanitizers keep memory of their own; the bound is the program's.
  if (!Sanitized()) {
    EXPECT_LT(run.peak_kib, 4096);
  }
}

}  // namespace
