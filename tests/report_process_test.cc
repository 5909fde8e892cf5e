// The failure report of the built program: which file it names, and that a
// statement's location does not depend on where the program was loaded.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <set>
#include <vector>

#include "process.h"

namespace {

using ::testing::MatchesRegex;

/// The eight hexadecimal digits that locate the failing statement.
std::string Location(const Outcome& run) {
  std::smatch match;
  EXPECT_TRUE(std::regex_search(run.error, match, std::regex(" at ([0-9A-F]{8})\\.\r\n")))
      << run.error;
  return match.size() > 1 ? match[1].str() : "";
}

TEST(ReportProcessTest, NamesTheFileTheProgramRunsFrom) {
  const std::string name = WindowsProgram() ? "another name.exe" : "another name";
  const ProgramCopy copy(name);
  ASSERT_NE(copy.path(), "");

  Launch launch{"abc\n"};
  launch.program = copy.path();
  const Outcome run = RunMatrix(launch);
  EXPECT_THAT(run.error, MatchesRegex(ReportPattern("EInOutError", "Invalid numeric input", name)));
  EXPECT_EQ(run.status, 1);
}

// Started by another name, as a link or a shell's exec -a starts it, the
// program still names the file it runs from, which it reads from
// /proc/self/exe. A build made without /proc asks dladdr instead, which names
// the file on macOS and FreeBSD but answers on glibc with the name the program
// was started by; here such a build cannot tell the two apart, and skips.
TEST(ReportProcessTest, NamesItsFileNotTheNameItWasStartedBy) {
  if (Launched() || UnderMemcheck()) {
    GTEST_SKIP() << "a launcher starts the program by a name of its own";
  }
#ifndef MATRIX_PROC_SELF_EXE
  GTEST_SKIP() << "this build asks the loader for its name, not /proc/self/exe";
#endif
  Launch launch{"abc\n"};
  launch.name = "othername";
  const Outcome run = RunMatrix(launch);
  EXPECT_THAT(run.error, MatchesRegex(ReportPattern("EInOutError", "Invalid numeric input")));
  EXPECT_EQ(run.status, 1);
}

// Graders and logs often take both streams together: what was written before
// the failure must stand before the report there, on a pipe as in a file.
TEST(ReportProcessTest, ComesAfterTheOutputOnAStreamSharedWithIt) {
  for (const OutputTo to : {OutputTo::kPipe, OutputTo::kFile}) {
    Launch launch{"2\n3\n\n1 2 x\n", InputFrom::kPipe, to};
    launch.error_to_output = true;
    const Outcome run = RunMatrix(launch);
    const std::string written = kPrompts + kInstruction;
    EXPECT_EQ(run.output.substr(0, written.size()), written);
    EXPECT_THAT(run.output.substr(std::min(written.size(), run.output.size())),
                MatchesRegex(ReportPattern("EInOutError", "Invalid numeric input")));
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.status, 1);
  }
}

// The location is an offset in the loaded image: the same for a statement
// in every run, also when one run has the address randomisation switched off
// (where the system lets a program do that) and so loads the program
// elsewhere, and in the same program linked to load at another address
// (MATRIX_PROGRAM_ELSEWHERE, for a system such as Wine that loads a program
// where it asks to be); different for different statements.
TEST(ReportProcessTest, LocationIsTheSameWhereverTheProgramIsLoaded) {
  std::string why;
  const bool fixed = CanLoadAtAFixedAddress(&why);
  if (!fixed) {
    std::printf("No run at a fixed address: %s; the randomised runs still count.\n", why.c_str());
  }
  const char* elsewhere = std::getenv("MATRIX_PROGRAM_ELSEWHERE");
  std::set<std::string> statements;
  const std::vector<std::string> inputs = {"abc\n", "1\nabc\n", kAboveLargest + "\n",
                                           "1\n1\n\n$\n"};
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input);
    std::vector<Launch> launches(3, Launch{input});
    launches[1].fixed_address = fixed;
    if (elsewhere != nullptr) {
      launches.push_back(Launch{input});
      launches.back().program = elsewhere;
    }
    std::set<std::string> locations;
    for (const Launch& launch : launches) {
      const Outcome run = RunMatrix(launch);
      EXPECT_EQ(run.status, 1);
      locations.insert(Location(run));
    }
    EXPECT_EQ(locations.size(), 1u);
    statements.insert(*locations.begin());
  }
  EXPECT_EQ(statements.size(), 4u);
}

}  // namespace
