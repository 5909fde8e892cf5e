// The built program as its users run it: through pipes and files.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "process.h"

namespace {

using ::testing::MatchesRegex;

// The complete dialogue for a 2 x 3 matrix of 1 to 6 typed by hand. Every cell is followed by a
// space, so each row has one before its line end.
const std::string kManualOutput = kPrompts + kInstruction +
                                  "\r\n  1   2   3 \r\n  4   5   6 \r\n\r\n"
                                  "Maximum = 6\r\nPocet vyskytu = 1\r\n";

// All four pairings of pipe and file must give the same bytes.
TEST(DialogueProcessTest, SameBytesToAPipeAndToAFile) {
  for (const InputFrom from : {InputFrom::kPipe, InputFrom::kFile}) {
    for (const OutputTo to : {OutputTo::kPipe, OutputTo::kFile}) {
      const Outcome run = RunMatrix({kManualInput, from, to});
      EXPECT_EQ(run.output, kManualOutput);
      EXPECT_EQ(run.error, "");
      EXPECT_EQ(run.status, 0);
    }
  }
}

// The third line, empty but for its CR LF, answers the fill question and leads to typing by hand.
// The output must equal that of the plain manual run, so no carriage return may count as part of
// an answer.
TEST(DialogueProcessTest, CrLfInputWithAnEmptyFillAnswer) {
  const Outcome run = RunMatrix({"2\r\n3\r\n\r\n1 2 3\r\n4 5 6\r\n\r\n"});
  EXPECT_EQ(run.output, kManualOutput);
  EXPECT_EQ(run.status, 0);
}

// The output stops at the first prompt because the bad row count is reported before the next one
// is written.
TEST(DialogueProcessTest, InvalidNumberEndsWithTheReport) {
  const Outcome run = RunMatrix({"abc\n2\n\n"});
  EXPECT_EQ(run.output, "Zadej pocet radku:");
  EXPECT_THAT(run.error, MatchesRegex(ReportPattern("EInOutError", "Invalid numeric input")));
  EXPECT_EQ(run.status, 1);
}

// Byte 0x1A ends the input right after the token 2, so the 3 and 4 behind it are not read and the
// second row is 0.
TEST(DialogueProcessTest, CtrlZEndsInput) {
  const Outcome run = RunMatrix({"2\n2\n\n1 2\x1A 3 4\n"});
  EXPECT_EQ(run.output, kPrompts + kInstruction +
                            "\r\n  1   2 \r\n  0   0 \r\n\r\nMaximum = 2\r\nPocet vyskytu = 1\r\n");
  EXPECT_EQ(run.status, 0);
}

// The missing column count reads as 0. Two rows of no columns list as two empty lines, which is
// why four line ends stand here against two in the ZeroRows case.
TEST(DialogueProcessTest, InputEndingAfterTheRowCount) {
  const Outcome run = RunMatrix({"2\n"});
  EXPECT_EQ(run.output,
            kPrompts + kInstruction + "\r\n\r\n\r\n\r\nMaximum = 0\r\nPocet vyskytu = 0\r\n");
  EXPECT_EQ(run.status, 0);
}

struct CountCase {
  const char* name;
  std::string input;
  // A regular expression, not plain text: the test puts .* before it and matches the whole output.
  std::string output_end;
  int status;
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class CountProcessTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(CountProcessTest, LargeCountsAreRefusedAndOthersListed) {
  const Outcome run = RunMatrix({GetParam().input});
  EXPECT_THAT(run.output, MatchesRegex(".*" + GetParam().output_end));
  EXPECT_EQ(run.status, GetParam().status);
  if (GetParam().status == 1) {
    EXPECT_THAT(run.error, MatchesRegex(ReportPattern("ERangeError", "Range check error")));
  }
}

// Negative counts, down to the smallest 32-bit number, make an empty block. In LargestByLargest
// the answer a fills with random numbers: 2500 draws from 1 to 50 all miss 50 with a chance of
// 0.98^2500, about 1 in 10^22, so the maximum is stated exactly and only its count is a pattern.
// $7FFFFFFF is 2147483647, so hexadecimal counts meet the same limit.
INSTANTIATE_TEST_SUITE_P(
    Limits, CountProcessTest,
    ::testing::Values(
        CountCase{"ZeroRows", "0\n5\n\n\n", "\r\n\r\nMaximum = 0\r\nPocet vyskytu = 0\r\n", 0},
        CountCase{"NegativeRows", "-1\n5\n\n\n", "\r\n\r\nMaximum = 0\r\nPocet vyskytu = 0\r\n", 0},
        CountCase{"LargestByLargest", kLargest + "\n" + kLargest + "\na\n\n",
                  " \r\n\r\nMaximum = 50\r\nPocet vyskytu = [0-9]+\r\n", 0},
        CountCase{"SmallestRows", "-2147483648\n1\n\n\n",
                  "\r\n\r\nMaximum = 0\r\nPocet vyskytu = 0\r\n", 0},
        CountCase{"SmallestColumns", "1\n-2147483648\n\n\n",
                  "\r\n\r\n\r\nMaximum = 0\r\nPocet vyskytu = 0\r\n", 0},
        // The matrix has no room beyond the largest: refused before the next prompt.
        CountCase{"RowsAboveTheLargest", kAboveLargest + "\n5\n\n\n", kRowPrompt, 1},
        CountCase{"ColumnsAboveTheLargest", "5\n" + kAboveLargest + "\n\n\n", kColumnPrompt, 1},
        CountCase{"LargestRows", "2147483647\n1\n\n\n", "Zadej pocet radku:", 1},
        CountCase{"LargestColumns", "1\n2147483647\n\n\n", "Zadej pocet sloupcu:", 1},
        CountCase{"HexadecimalRows", "$7FFFFFFF\n1\n\n\n", "Zadej pocet radku:", 1},
        CountCase{"HexadecimalColumns", "1\n$7FFFFFFF\n\n\n", "Zadej pocet sloupcu:", 1}),
    [](const auto& info) { return info.param.name; });

struct CodePageCase {
  const char* name;
  std::string locale;  // Wine takes the ANSI code page from it
  std::string answer;
  int status;
};

void PrintTo(const CodePageCase& c, std::ostream* os) { *os << c.name; }

class CodePageProcessTest : public ::testing::TestWithParam<CodePageCase> {};

// Windows reads the fill answer in its ANSI code page: one byte a character
// in Central European (1250), one or two in Japanese (932).
TEST_P(CodePageProcessTest, FillAnswerIsReadInTheAnsiCodePage) {
  if (!WindowsProgram()) GTEST_SKIP() << "the fill answer is read as UTF-8 here";
  Launch launch{"1\n1\n" + GetParam().answer + "\n7\n\n"};
  launch.locale = GetParam().locale;
  const Outcome run = RunMatrix(launch);
  EXPECT_EQ(run.status, GetParam().status);
  if (GetParam().status == 0) {
    EXPECT_EQ(run.output,
              kPrompts + kInstruction + "\r\n  7 \r\n\r\nMaximum = 7\r\nPocet vyskytu = 1\r\n");
  } else {
    EXPECT_THAT(run.error, MatchesRegex(ReportPattern("EInOutError", "Invalid numeric input")));
  }
}

// 0xE1 is a whole character in 1250. In 932, 0x83 needs a second byte: 0x40 completes it, but the
// line end after a lone 0x83 cannot, so that answer is refused.
INSTANTIATE_TEST_SUITE_P(
    Windows, CodePageProcessTest,
    ::testing::Values(CodePageCase{"SmallALetterWithAcute", "cs_CZ.UTF-8", "\xE1", 0},
                      CodePageCase{"TwoByteCharacter", "ja_JP.UTF-8", "\x83\x40", 0},
                      CodePageCase{"LeadByteAlone", "ja_JP.UTF-8", "\x83", 1}),
    [](const auto& info) { return info.param.name; });

TEST(DialogueProcessTest, FullOutputDeviceIsAFailure) {
  if (!HasFullDevice()) GTEST_SKIP() << "this system has no /dev/full";
  const Outcome run = RunMatrix({kManualInput, InputFrom::kPipe, OutputTo::kDevFull});
  // Wine gives Windows' own number for a full disk here.
  EXPECT_THAT(run.error, MatchesRegex(ReportPattern("EInOutError", "Disk full")));
  EXPECT_EQ(run.status, 1);
}

}  // namespace
