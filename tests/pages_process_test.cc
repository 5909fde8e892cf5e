// The pages a reader meets, held to the program: each page's session is what
// the built program writes for its answers, also read from a file as Windows
// saves one; the manual names every text the program can write, and the
// README and the archives' pages say what each text of the dialogue means.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/run_dialogue.h"
#include "console/memory_device.h"
#include "console/platform-posix.h"
#include "pages.h"
#include "process.h"

namespace {

const Page kReadme = SourcePage("Readme", "README.md");
const Page kWindowsPage = SourcePage("WindowsPage", "packaging/windows-readme.txt");
const Page kLinuxPage = SourcePage("LinuxPage", "packaging/linux-readme.txt");

class PageSessionTest : public ::testing::TestWithParam<Page> {};

// Through pipes, where nothing echoes the answers: the Windows program's run
// under Wine checks its own page, as the others, this way.
TEST_P(PageSessionTest, IsWhatTheProgramWritesForItsAnswers) {
  const std::string text = GetParam().text();
  if (text.empty() && GetParam().name == std::string("Manual")) {
    GTEST_SKIP() << "groff was not found: the manual is not rendered";
  }
  const Session session = FindSession(text);
  ASSERT_NE(session.screen, "") << GetParam().name << " shows no session";
  const Outcome run = RunMatrix({session.input});
  EXPECT_EQ(WithoutTrailingSpaces(run.output), session.output) << "for the input\n"
                                                               << session.input;
  EXPECT_EQ(run.error, "");
  EXPECT_EQ(run.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Pages, PageSessionTest,
                         ::testing::Values(kReadme, Page{"Manual", RenderedManual}, kWindowsPage,
                                           kLinuxPage),
                         [](const auto& info) { return info.param.name; });

/// How an editor saves an answers file of LF-ended lines.
struct Encoding {
  const char* name;
  std::string (*save)(const std::string& lines);
  bool read;  ///< Whether the program reads such a file.
};

void PrintTo(const Encoding& encoding, std::ostream* os) { *os << encoding.name; }

std::string WithCrLf(const std::string& lines) {
  return std::regex_replace(lines, std::regex("\n"), "\r\n");
}

std::string WithByteOrderMark(const std::string& lines) { return "\xEF\xBB\xBF" + WithCrLf(lines); }

std::string AsUtf16(const std::string& lines) {
  std::string utf16 = "\xFF\xFE";
  for (const char c : WithCrLf(lines)) utf16 += {c, '\0'};
  return utf16;
}

class AnswersFileTest : public ::testing::TestWithParam<Encoding> {};

// The Windows page's answers saved as a Windows editor or shell saves them:
// the program reads single bytes, so a byte-order mark is no blank, and
// UTF-16 no number; either ends the run at the row count.
TEST_P(AnswersFileTest, WindowsPageSessionFromAFile) {
  const Session session = FindSession(kWindowsPage.text());
  ASSERT_NE(session.screen, "");
  const Outcome run = RunMatrix({GetParam().save(session.input), InputFrom::kFile});
  if (GetParam().read) {
    EXPECT_EQ(WithoutTrailingSpaces(run.output), session.output);
    EXPECT_EQ(run.status, 0);
  } else {
    EXPECT_EQ(run.output, kRowPrompt);
    EXPECT_THAT(run.error,
                ::testing::MatchesRegex(ReportPattern("EInOutError", "Invalid numeric input")));
    EXPECT_EQ(run.status, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, AnswersFileTest,
                         ::testing::Values(Encoding{"AnsiOrUtf8", WithCrLf, true},
                                           Encoding{"Utf8WithByteOrderMark", WithByteOrderMark,
                                                    false},
                                           Encoding{"Utf16LittleEndian", AsUtf16, false}),
                         [](const auto& info) { return info.param.name; });

/// Where standard output stood each time the dialogue read.
std::vector<std::size_t> reads_at;

/// Runs the dialogue in-process on `streams`, one byte a read, and returns
/// its exit status; `reads_at` tells where it stopped to read.
int RunInProcess(MemoryStreams& streams) {
  static Matrix matrix;
  matrix = Matrix{};
  reads_at.clear();
  streams.read_chunk = 1;
  Device device = MemoryDevice(streams);
  device.read = [](void* context, unsigned char* buffer, std::size_t size, IoError* error) {
    MemoryStreams& streams = *static_cast<MemoryStreams*>(context);
    reads_at.push_back(streams.output.size());
    return MemoryDevice(streams).read(context, buffer, size, error);
  };
  return RunDialogueOn(device, matrix);
}

/// The texts of `output`: cut where the dialogue read and at line ends,
/// with numbers left out and the blanks around them; listing lines are
/// numbers only, and leave nothing.
std::set<std::string> Texts(const std::string& output) {
  std::set<std::size_t> cuts(reads_at.begin(), reads_at.end());
  for (std::size_t end = 0; (end = output.find("\r\n", end)) != std::string::npos; end += 2) {
    cuts.insert(end + 2);
  }
  cuts.insert(output.size());
  std::set<std::string> texts;
  std::size_t start = 0;
  for (const std::size_t end : cuts) {
    const std::string text =
        std::regex_replace(output.substr(start, end - start), std::regex(" *-?[0-9]+ *|\r\n"), "");
    if (!text.empty()) texts.insert(text);
    start = end;
  }
  return texts;
}

/// The manual's words, one line a paragraph, its blanks single spaces. Its
/// example, a session held to the program on its own, is left out: the
/// words must name every text themselves.
std::string ManualText() {
  const std::string manual = RenderedManual();
  return std::regex_replace(manual.substr(0, manual.find("\nEXAMPLE\n")), std::regex("[ \t]+"),
                            " ");
}

/// The texts an in-process run writes, in every case: the prompts, the
/// instruction and the two result lines.
std::set<std::string> DialogueTexts() {
  MemoryStreams streams;
  // Manual entry of one value: every prompt, the instruction and both results.
  streams.input = "1\n1\n\n5\n\n";
  streams.kind = OutputKind::kInteractive;
  EXPECT_EQ(RunInProcess(streams), 0) << streams.error_output;
  const std::set<std::string> texts = Texts(streams.output);
  EXPECT_EQ(texts.size(), 6u) << "the prompts, the instruction and two results, from\n"
                              << streams.output;
  return texts;
}

TEST(ManualPageTest, ShowsEveryPromptAndResultLine) {
  const std::string manual = ManualText();
  if (manual.empty()) GTEST_SKIP() << "groff was not found: the manual is not rendered";
  for (const std::string& text : DialogueTexts()) {
    EXPECT_NE(manual.find(text), std::string::npos) << "the manual lacks: " << text;
  }
}

/// The part of `page` under the heading `title`, a Markdown one or one
/// underlined in plain text, up to the next heading; "" where there is none.
std::string Section(const std::string& page, const std::string& title) {
  const std::regex heading("^(#+ .*|.*\n[-=]+)$", std::regex::multiline);
  std::smatch found;
  const std::regex own("^(#+ )?" + title + "(\n[-=]+)?\n", std::regex::multiline);
  if (!std::regex_search(page, found, own)) return "";
  const std::string rest = found.suffix();
  std::smatch next;
  return std::regex_search(rest, next, heading) ? rest.substr(0, next.position()) : rest;
}

class PageTranslationTest : public ::testing::TestWithParam<Page> {};

// A reader without Czech finds every text of the dialogue, each followed by
// its meaning in English, under the page's own heading.
TEST_P(PageTranslationTest, GivesEveryTextInEnglish) {
  const std::string section = Section(GetParam().text(), "The dialogue in English");
  ASSERT_NE(section, "") << GetParam().name << " has no part \"The dialogue in English\"";
  std::map<std::size_t, std::string> at;  // where each text stands
  for (const std::string& text : DialogueTexts()) {
    const std::size_t where = section.find(text);
    EXPECT_NE(where, std::string::npos) << "the English lacks: " << text;
    if (where != std::string::npos) at[where] = text;
  }
  // Up to the next text, English words: a meaning, not just the next text.
  for (auto it = at.begin(); it != at.end(); ++it) {
    const std::size_t from = it->first + it->second.size();
    const std::size_t to = std::next(it) == at.end() ? section.size() : std::next(it)->first;
    EXPECT_TRUE(std::regex_search(section.substr(from, to - from), std::regex("[A-Za-z]{3}")))
        << "no meaning follows: " << it->second;
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, PageTranslationTest,
                         ::testing::Values(kReadme, kWindowsPage, kLinuxPage),
                         [](const auto& info) { return info.param.name; });

/// The kind and the message of the report a failed in-process run wrote.
struct Report {
  std::string kind;
  std::string message;
};

Report ReportOf(const MemoryStreams& streams) {
  std::smatch report;
  EXPECT_TRUE(std::regex_match(
      streams.error_output, report,
      std::regex("Exception (\\w+) in module .* at [0-9A-F]{8}\\.\r\n(.*)\r\n\r\n")))
      << streams.error_output;
  return {report[1], report[2]};
}

/// Every failure the program can report: an invalid number, a count above
/// the matrix, and each system error a stream can fail with, as this
/// system's program reports it.
std::vector<MemoryStreams> Failures() {
  std::vector<MemoryStreams> failures(2);
  failures[0].input = "abc\n";
  // The streams only view their input, so it must outlive them.
  static const std::string above_largest = kAboveLargest + "\n";
  failures[1].input = above_largest;
  for (int error = 1; error < 134; ++error) {
    failures.emplace_back().query_error = TranslateErrno(error);
  }
  failures.emplace_back().query_error = IoError{kUnusableOutput};
  return failures;
}

TEST(ManualPageTest, ShowsEveryFailureReport) {
  const std::string manual = ManualText();
  if (manual.empty()) GTEST_SKIP() << "groff was not found: the manual is not rendered";
  std::set<std::string> heads, messages;
  for (MemoryStreams& streams : Failures()) {
    ASSERT_EQ(RunInProcess(streams), 1);
    const Report report = ReportOf(streams);
    heads.insert(report.kind);
    messages.insert(report.message);
  }
  // Each kind's first line, as the program named matrix writes it.
  for (const std::string& kind : heads) {
    EXPECT_TRUE(std::regex_search(
        manual, std::regex("Exception " + kind + " in module matrix at [0-9A-F]{8}\\.")))
        << "the manual shows no report of " << kind;
  }
  // A message with the system's error number stands with "n" for the number
  // where the manual does not name that number.
  for (const std::string& message : messages) {
    const std::string any_number = std::regex_replace(message, std::regex("[0-9]+"), "n");
    EXPECT_TRUE(manual.find(message) != std::string::npos ||
                manual.find(any_number) != std::string::npos)
        << "the manual lacks: " << message;
  }
}

struct ReportPage {
  const char* name;
  const char* file;
  const char* module;  // as a pattern
};

void PrintTo(const ReportPage& page, std::ostream* os) { *os << page.name; }

class PageReportTest : public ::testing::TestWithParam<ReportPage> {};

// The README and the Windows page show the reports of the two mistakes a
// user makes, an invalid number and a count above the largest, as the program
// writes them.
TEST_P(PageReportTest, ShowsTheReportsOfBadInput) {
  const std::string page =
      std::regex_replace(ReadFile(SourceFile(GetParam().file)), std::regex("\\s+"), " ");
  ASSERT_NE(page, "") << GetParam().file;
  for (const std::string& input : std::vector<std::string>{"abc\n", kAboveLargest + "\n"}) {
    MemoryStreams streams;
    streams.input = input;
    ASSERT_EQ(RunInProcess(streams), 1);
    const Report report = ReportOf(streams);
    const std::string head = "Exception " + report.kind;
    EXPECT_NE(page.find(head), std::string::npos) << "the page lacks: " << head;
    EXPECT_NE(page.find(report.message), std::string::npos) << "the page lacks: " << report.message;
  }
  EXPECT_TRUE(std::regex_search(page, std::regex(std::string("Exception EInOutError in module ") +
                                                 GetParam().module + " at [0-9A-F]{8}\\.")));
}

INSTANTIATE_TEST_SUITE_P(Pages, PageReportTest,
                         ::testing::Values(ReportPage{"Readme", "README.md", "matrix"},
                                           ReportPage{"WindowsPage", "packaging/windows-readme.txt",
                                                      "matrix\\.exe"}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
