// The dialogue fuzzer's seeds at the size limit, fed to the built program as
// the fuzzer feeds them to the dialogue: each must reach what it is named for
// at the limit the program keeps, so that a new limit moves them too.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pages.h"
#include "process.h"

namespace {

using ::testing::MatchesRegex;

/// A dialogue seed's input: the fuzzer takes its first byte for the kind of
/// standard output and the rest for standard input.
std::string SeedInput(const std::string& name) {
  const std::string seed = ReadFile(SourceFile("fuzz/corpus/dialogue/" + name));
  EXPECT_NE(seed, "") << "no seed fuzz/corpus/dialogue/" << name;
  return seed.empty() ? seed : seed.substr(1);
}

// Every cell is typed as 1, so every cell holds the maximum.
TEST(FuzzSeedsProcessTest, LargestByHandFillsTheWholeMatrix) {
  const std::string input = SeedInput("largest_by_hand");
  ASSERT_THAT(input, ::testing::StartsWith(kLargest + "\n" + kLargest + "\n\n"))
      << "the seed is not of the largest size, " << kLargest << " x " << kLargest;
  const Outcome run = RunMatrix({input});
  EXPECT_EQ(run.status, 0);
  EXPECT_THAT(run.output, ::testing::EndsWith("\r\nMaximum = 1\r\nPocet vyskytu = " +
                                              std::to_string(MaxDim * MaxDim) + "\r\n"));
}

struct AboveCase {
  const char* seed;
  std::size_t line;    ///< The input line, from 0, the too large count stands on.
  std::string output;  ///< What the program writes before it refuses it.
};

void PrintTo(const AboveCase& c, std::ostream* os) { *os << c.seed; }

class AboveLargestTest : public ::testing::TestWithParam<AboveCase> {};

TEST_P(AboveLargestTest, IsRefusedAtItsPrompt) {
  const std::string input = SeedInput(GetParam().seed);
  const std::vector<std::string> lines = Lines(input);
  ASSERT_GT(lines.size(), GetParam().line);
  ASSERT_EQ(lines[GetParam().line], kAboveLargest)
      << "the seed's count is not the one above the largest";
  const Outcome run = RunMatrix({input});
  EXPECT_EQ(run.output, GetParam().output);
  EXPECT_THAT(run.error, MatchesRegex(ReportPattern("ERangeError", "Range check error")));
  EXPECT_EQ(run.status, 1);
}

INSTANTIATE_TEST_SUITE_P(FuzzSeeds, AboveLargestTest,
                         ::testing::Values(AboveCase{"rows_above_largest", 0, kRowPrompt},
                                           AboveCase{"columns_above_largest", 1,
                                                     kRowPrompt + kColumnPrompt}),
                         [](const auto& info) { return std::string(info.param.seed); });

}  // namespace
