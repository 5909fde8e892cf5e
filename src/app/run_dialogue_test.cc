#include "app/run_dialogue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "console/memory_device.h"

namespace {

using ::testing::MatchesRegex;

// The prompts join up because they end without a line end and typed input is not echoed into the
// output.
const std::string kPrompts =
    "Zadej pocet radku:Zadej pocet sloupcu:Pro plneni automaticky zadej \"a\":";
// Expected just where cells are typed; an automatic run goes from the prompts straight to the
// listing.
const std::string kInstruction = "Zadej prvky matice oddelene mezerou, novy radek=ENTER\r\n";

std::string Results(int maximum, int count) {
  return "Maximum = " + std::to_string(maximum) + "\r\nPocet vyskytu = " + std::to_string(count) +
         "\r\n";
}

/// A pattern for the failure report of an error of `kind` with `message`.
std::string Report(std::string_view kind, std::string_view message) {
  // The location is left open as eight hexadecimal digits. The module is this test executable, so
  // renaming its target breaks the pattern. `kind` and `message` go in unescaped and must hold no
  // character special to regular expressions.
  return "Exception " + std::string(kind) + " in module matrix_unit_tests at [0-9A-F]{8}\\.\r\n" +
         std::string(message) + "\\.\r\n\r\n";
}

struct Finished {
  int status;
  MemoryStreams streams;
};

// Takes the streams by value, so that a caller can set up one failure and use it for several runs.
Finished RunWith(std::string_view input, MemoryStreams streams = {}) {
  streams.input = input;
  // Zeroed for each run, which is why cells that were never typed are listed as 0.
  Matrix matrix{};
  const int status = RunDialogueOn(MemoryDevice(streams), matrix);
  // Moved out after the run has returned, when the device no longer writes to them.
  return Finished{status, std::move(streams)};
}

struct CompleteRun {
  const char* name;
  std::string input;
  std::string output;
};

void PrintTo(const CompleteRun& c, std::ostream* os) { *os << c.name; }

class CompleteRunTest : public ::testing::TestWithParam<CompleteRun> {};

TEST_P(CompleteRunTest, WritesTheTranscriptAndSucceeds) {
  const Finished run = RunWith(GetParam().input);
  EXPECT_EQ(run.streams.output, GetParam().output);
  EXPECT_EQ(run.streams.error_output, "");
  EXPECT_EQ(run.status, 0);
  // Success also requires that the output was closed, not just written.
  EXPECT_TRUE(run.streams.closed);
}

// Cells are read across line ends: in ManualEntry the 4 left on the first line opens the second
// row, and the 7 is not listed. An empty fill answer reads as a carriage return, so it means
// typing. At the end of input numbers read as 0: "2\n" alone gives two rows of no columns, hence
// four line ends, two of them for the empty rows. A count of -1 passes the upper limit check and
// lists like 0. HexadecimalCounts has nothing but negative cells, so a maximum that started from 0
// would fail it.
INSTANTIATE_TEST_SUITE_P(
    Dialogues, CompleteRunTest,
    ::testing::Values(
        CompleteRun{
            "ManualEntry", "2\n3\n\n1 2 3 4\n5 6 7\n\n",
            kPrompts + kInstruction + "\r\n  1   2   3 \r\n  4   5   6 \r\n\r\n" + Results(6, 1)},
        CompleteRun{
            "CrLfInput", "2\r\n3\r\n\r\n1 2 3\r\n4 5 6\r\n\r\n",
            kPrompts + kInstruction + "\r\n  1   2   3 \r\n  4   5   6 \r\n\r\n" + Results(6, 1)},
        CompleteRun{"UpperCaseAIsManual", "1\n2\nA\n-5 $10\n\n",
                    kPrompts + kInstruction + "\r\n -5  16 \r\n\r\n" + Results(16, 1)},
        CompleteRun{"SpaceBeforeAIsManual", "1\n1\n a\n9\n\n",
                    kPrompts + kInstruction + "\r\n  9 \r\n\r\n" + Results(9, 1)},
        CompleteRun{"SecondNumberOnTheCountLineIsDropped", "3 4\n1\n\n7\n7\n7\n\n",
                    kPrompts + kInstruction + "\r\n  7 \r\n  7 \r\n  7 \r\n\r\n" + Results(7, 3)},
        CompleteRun{"InputEndsAfterTheRowCount", "2\n",
                    kPrompts + kInstruction + "\r\n\r\n\r\n\r\n" + Results(0, 0)},
        CompleteRun{"NoInputAtAll", "", kPrompts + kInstruction + "\r\n\r\n" + Results(0, 0)},
        CompleteRun{"InputEndsDuringEntry", "2\n2\n\n1 -2",
                    kPrompts + kInstruction + "\r\n  1  -2 \r\n  0   0 \r\n\r\n" + Results(1, 1)},
        CompleteRun{"CtrlZEndsInput", "2\n2\n\n1 2\x1A 3 4\n\n",
                    kPrompts + kInstruction + "\r\n  1   2 \r\n  0   0 \r\n\r\n" + Results(2, 1)},
        CompleteRun{"ZeroRows", "0\n3\n\nline\n",
                    kPrompts + kInstruction + "\r\n\r\n" + Results(0, 0)},
        CompleteRun{"NegativeColumns", "2\n-1\n\nline\n",
                    kPrompts + kInstruction + "\r\n\r\n\r\n\r\n" + Results(0, 0)},
        CompleteRun{"HexadecimalCounts", "$1\nx2\n\n-1 -1\n\n",
                    kPrompts + kInstruction + "\r\n -1  -1 \r\n\r\n" + Results(-1, 2)}),
    [](const auto& info) { return info.param.name; });

// The largest matrix the program takes, typed in full: accepted, and its
// whole run to a file leaves in one write.
TEST(RunDialogueTest, LargestByHandLeavesInOneWrite) {
  const std::string largest = std::to_string(MaxDim);
  std::string input = largest + "\n" + largest + "\n\n";
  std::string line;
  // Every row is 1 to MaxDim, so the maximum MaxDim occurs once in each of the MaxDim rows, which
  // gives the expected count.
  for (int c = 1; c <= MaxDim; ++c) line += std::to_string(c) + " ";
  for (int r = 0; r < MaxDim; ++r) input += line + "\n";
  const Finished run = RunWith(input + "\n");
  EXPECT_EQ(run.status, 0);
  // Holds only while the console can keep the whole transcript back until the end; a smaller
  // output buffer would show here as a second write.
  EXPECT_EQ(run.streams.writes, 1);
  EXPECT_THAT(run.streams.output, ::testing::EndsWith("\r\n" + Results(MaxDim, MaxDim)));
}

TEST(RunDialogueTest, AutomaticFillingListsValuesOfItsRange) {
  // "abc" chooses automatic filling by its first letter; DiscardLine drops the rest, so it does
  // not disturb the final Enter.
  const Finished run = RunWith("2\n3\nabc\n\n");
  ASSERT_EQ(run.status, 0);
  const std::string& out = run.streams.output;
  ASSERT_TRUE(out.starts_with(kPrompts + "\r\n")) << out;
  // A cell is a three-character field and a blank, such as "  7 " or " 42 ". The pattern also lets
  // 0 or 59 through, so the range is checked on the numbers below.
  const std::regex listing(
      "\r\n( [ 1-5][0-9] )( [ 1-5][0-9] )( [ 1-5][0-9] )\r\n"
      "( [ 1-5][0-9] )( [ 1-5][0-9] )( [ 1-5][0-9] )\r\n\r\n"
      "Maximum = ([0-9]+)\r\nPocet vyskytu = ([0-9]+)\r\n");
  std::smatch match;
  // Matched on iterators into `out`, not on a temporary substring, because `match` keeps pointing
  // into the text it matched.
  ASSERT_TRUE(
      std::regex_match(out.begin() + static_cast<long>(kPrompts.size()), out.end(), match, listing))
      << out;
  int maximum = 0, count = 0;
  for (int i = 1; i <= 6; ++i) {
    const int value = std::stoi(match[i]);
    EXPECT_GE(value, 1);
    EXPECT_LE(value, 50);
    // Starts from 0, below any value allowed, so the first cell replaces it. A new maximum resets
    // the count to 0 and the next line counts that same cell: 7, 42, 42 ends with 42 and 2.
    if (value > maximum) maximum = value, count = 0;
    if (value == maximum) ++count;
  }
  // Groups 1 to 6 are the cells, 7 the printed maximum and 8 its count.
  EXPECT_EQ(std::stoi(match[7]), maximum);
  EXPECT_EQ(std::stoi(match[8]), count);
}

struct FailedRun {
  const char* name;
  std::string input;
  std::string output;  // everything before the failing statement
  std::string report;  // a pattern
};

void PrintTo(const FailedRun& c, std::ostream* os) { *os << c.name; }

class FailedRunTest : public ::testing::TestWithParam<FailedRun> {};

TEST_P(FailedRunTest, StopsAtTheFailingStatementWithTheReport) {
  const Finished run = RunWith(GetParam().input);
  // The prompt before the failing read is expected too, since pending output is written out ahead
  // of the report.
  EXPECT_EQ(run.streams.output, GetParam().output);
  EXPECT_THAT(run.streams.error_output, MatchesRegex(GetParam().report));
  EXPECT_EQ(run.status, 1);
}

// Two kinds of refusal meet here. $7FFFFFFF is 2147483647, which still fits 32 bits, so it reads
// well and the count check refuses it; the cell 2147483648 is one too large and already fails as a
// number. A lone "-" at the end is a token without digits and fails, whereas no token at all reads
// as 0.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailedRunTest,
    ::testing::Values(FailedRun{"WordForRows", "abc\n3\n", "Zadej pocet radku:",
                                Report("EInOutError", "Invalid numeric input")},
                      FailedRun{"DecimalPointForColumns", "2\n1.5\n",
                                "Zadej pocet radku:Zadej pocet sloupcu:",
                                Report("EInOutError", "Invalid numeric input")},
                      FailedRun{"RowsAboveTheMatrix", std::to_string(MaxDim + 1) + "\n3\n",
                                "Zadej pocet radku:", Report("ERangeError", "Range check error")},
                      FailedRun{"ColumnsAboveTheMatrix", "3\n$7FFFFFFF\n",
                                "Zadej pocet radku:Zadej pocet sloupcu:",
                                Report("ERangeError", "Range check error")},
                      FailedRun{"FillAnswerThatIsNoCharacter", "1\n1\n\xFF\n5\n", kPrompts,
                                Report("EInOutError", "Invalid numeric input")},
                      FailedRun{"BadCell", "2\n2\n\n1 2 2147483648 4\n", kPrompts + kInstruction,
                                Report("EInOutError", "Invalid numeric input")},
                      FailedRun{"LoneSignAtTheEnd", "1\n1\n\n-", kPrompts + kInstruction,
                                Report("EInOutError", "Invalid numeric input")}),
    [](const auto& info) { return info.param.name; });

struct StreamFailure {
  const char* name;
  std::string input;
  // A plain function pointer is enough because the lambdas in the table capture nothing.
  void (*fail)(MemoryStreams& streams);  // how the streams fail
  std::string output;
  std::string message;
  bool reads;  // whether the run got as far as reading input
};

void PrintTo(const StreamFailure& c, std::ostream* os) { *os << c.name; }

class StreamFailureTest : public ::testing::TestWithParam<StreamFailure> {};

TEST_P(StreamFailureTest, EndsWithTheReportAndNoSuccess) {
  MemoryStreams streams;
  GetParam().fail(streams);
  const Finished run = RunWith(GetParam().input, streams);
  EXPECT_EQ(run.streams.output, GetParam().output);
  EXPECT_THAT(run.streams.error_output, MatchesRegex(Report("EInOutError", GetParam().message)));
  EXPECT_EQ(run.status, 1);
  // FailedRead expects false although a read was tried: its input is empty, so nothing could be
  // taken.
  EXPECT_EQ(run.streams.taken > 0, GetParam().reads);
}

// How the streams fail, each case's.
void FillUpAtTheEnd(MemoryStreams& s) {
  s.write_room = 10;
  s.write_error = IoError{101};
}
void FailWhenClosed(MemoryStreams& s) { s.close_error = IoError{EIO, true}; }
void FailAtTheFirstPromptOfATerminal(MemoryStreams& s) {
  s.kind = OutputKind::kInteractive;
  s.write_room = 0;
  s.write_error = IoError{EIO, true};
}
void RefuseTheQuery(MemoryStreams& s) { s.query_error = IoError{105}; }
void FailTheRead(MemoryStreams& s) { s.read_error = IoError{EISDIR, true}; }

INSTANTIATE_TEST_SUITE_P(
    Streams, StreamFailureTest,
    ::testing::Values(
        // Output that cannot be written out at the end is no success.
        StreamFailure{"FileFillsUpAtTheEnd", "1\n1\n\n5\n\n", FillUpAtTheEnd, "Zadej poce",
                      "Disk full", true},
        // Nor is output whose file reports the failure only when closed.
        StreamFailure{"FileFailsWhenClosed", "1\n1\n\n5\n\n", FailWhenClosed,
                      kPrompts + kInstruction + "\r\n  5 \r\n\r\n" + Results(5, 1), "I/O error 5",
                      true},
        // A terminal writes every statement out, so the first prompt fails.
        StreamFailure{"TerminalFailsAtTheFirstPrompt", "1\n1\n\n5\n\n",
                      FailAtTheFirstPromptOfATerminal, "", "I/O error 5", false},
        StreamFailure{"UnusableOutput", "1\n1\n\n5\n\n", RefuseTheQuery, "", "I/O error 105",
                      false},
        // What was written before a failed read still goes out.
        StreamFailure{"FailedRead", "", FailTheRead, "Zadej pocet radku:", "I/O error 21", false}),
    [](const auto& info) { return info.param.name; });

std::string Location(const std::string& report) {
  // Skips the four characters of " at " and takes the eight digits. This relies on no earlier " at
  // " in the kind or module name.
  return report.substr(report.find(" at ") + 4, 8);
}

TEST(RunDialogueTest, LocationNamesTheFailingStatement) {
  const std::string rows = Location(RunWith("x\n").streams.error_output);
  // A different bad token in the same statement must give the same location, so the location
  // depends on the place and not on the input.
  EXPECT_EQ(Location(RunWith("-\n").streams.error_output), rows);
  EXPECT_NE(Location(RunWith("1\nx\n").streams.error_output), rows);
  const std::string above = std::to_string(MaxDim + 1) + "\n";
  // Both refusals come from CheckCount, so what differs is the call that led there. This fails if
  // CheckCount is inlined or reports its own address.
  EXPECT_NE(Location(RunWith(above).streams.error_output),
            Location(RunWith("1\n" + above).streams.error_output));
  // Writing out and closing at the end are one statement, the run's last.
  MemoryStreams full, failed_close;
  full.write_room = 10;
  full.write_error = IoError{kDiskFull};
  failed_close.close_error = IoError{EIO, true};
  // With output kept back, the full disk shows only when the run closes its output, in the
  // statement that also meets a failed close.
  const std::string last = Location(RunWith("1\n1\n\n5\n", full).streams.error_output);
  EXPECT_EQ(Location(RunWith("1\n1\n\n5\n", failed_close).streams.error_output), last);
  EXPECT_NE(last, rows);
}

// Each statement that can fail has a location of its own. A terminal takes
// every write statement in one write, so a room that ends anywhere inside one
// fails that statement; a read that fails where the input stops fails the
// statement reading there: the two counts, the fill answer, the cell, the rest
// of its line and the final Enter; a close that fails fails the last statement,
// after the final Enter. A bad token fails the same statements as a read.
TEST(RunDialogueTest, EveryStatementHasALocationOfItsOwn) {
  // The cell's line goes on after the value, so that the rest of it is read too.
  const std::string input = "1\n1\n\n5 \n\n";
  MemoryStreams terminal;
  terminal.kind = OutputKind::kInteractive;
  // A run without failures comes first, to learn how many writes there are and how long the output
  // is.
  const Finished complete = RunWith(input, terminal);
  ASSERT_EQ(complete.status, 0);
  const auto writes = static_cast<std::size_t>(complete.streams.writes);

  std::set<std::string> locations;
  // Stops one short of the full size, because with room for everything the run would succeed. The
  // first prompt has 18 characters, so rooms 0 to 17 all fail there and add one location; room 18
  // fails in the second prompt.
  for (std::size_t room = 0; room < complete.streams.output.size(); ++room) {
    MemoryStreams failing = terminal;
    failing.write_room = room;
    failing.write_error = IoError{kDiskFull};
    const Finished run = RunWith(input, failing);
    ASSERT_EQ(run.status, 1) << "room for " << room << " bytes";
    locations.insert(Location(run.streams.error_output));
  }
  // Equality works both ways: fewer would mean two statements share a location, more that one
  // statement reports several.
  EXPECT_EQ(locations.size(), writes);
  // The input has nine bytes, so the cuts run from 0 to 8. Cuts 0 and 1 fail the row count, 2 and
  // 3 the column count, 4 the fill answer, and 8 leaves just the final Enter without input.
  for (std::size_t cut = 0; cut < input.size(); ++cut) {
    MemoryStreams failing;
    failing.read_error = IoError{EIO, true};
    const Finished run = RunWith(input.substr(0, cut), failing);
    ASSERT_EQ(run.status, 1) << "input cut after " << cut << " bytes";
    locations.insert(Location(run.streams.error_output));
  }
  // The six reading statements must also differ from all the writing ones, as they share the set.
  EXPECT_EQ(locations.size(), writes + 6);
  MemoryStreams failed_close;
  failed_close.close_error = IoError{EIO, true};
  locations.insert(Location(RunWith(input, failed_close).streams.error_output));
  EXPECT_EQ(locations.size(), writes + 7);
  // One bad answer each for the rows, the columns, the fill choice and a cell, the last being a
  // "$" without digits. The set must not grow, since these statements are already in it from the
  // failed reads.
  for (const char* bad : {"x\n", "1\nx\n", "1\n1\n\xFF\n", "1\n1\n\n$\n"}) {
    locations.insert(Location(RunWith(bad).streams.error_output));
  }
  EXPECT_EQ(locations.size(), writes + 7);
}

}  // namespace
