// The numbers the pages state about the program's rules, held to the program:
// every statement of a rule must give the number the program keeps, and every
// number on a page that one of the rules has must stand in such a statement,
// or in words that state no rule. A rule changed in the program fails every
// page that still states the old number, and a page changed alone fails too.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "pages.h"
#include "process.h"
#include "rules.h"

namespace {

/// Words that state a rule's number, a group for each number.
struct Statement {
  std::string rule;  ///< What they state.
  std::regex words;
  std::vector<std::int64_t Rules::*> numbers;  ///< What each group must be.
};

const std::string kLargestCount = "the largest count", kRandom = "the random values",
                  kField = "the field width", kAligned = "the aligned values",
                  kTokenBytes = "the longest number", kBlanks = "the blanks",
                  kHexDigits = "the hexadecimal digits", kHexBits = "the hexadecimal bits",
                  kNumberRange = "the decimal range";

/// Every way the pages state a rule. On a page, a number of a rule anywhere
/// else fails the sweep below: a new wording of a rule belongs here.
const std::vector<Statement>& Statements() {
  using R = Rules;
  static const std::vector<Statement> statements = {
      {kLargestCount,
       std::regex(R"((?:at most|room for|block of) (\d+) x (\d+))"),
       {&R::largest_count, &R::largest_count}},
      // The benchmark's dialogue, and its run, are the largest ones.
      {kLargestCount,
       std::regex(R"((\d+) x (\d+) (?:manual dialogue|typed|mixed))"),
       {&R::largest_count, &R::largest_count}},
      {kLargestCount,
       std::regex(R"((?:at most|room for) (\d+) rows (?:and|of) (\d+) columns)"),
       {&R::largest_count, &R::largest_count}},
      {kLargestCount, std::regex(R"([Cc]ounts? above (\d+))"), {&R::largest_count}},
      {kRandom,
       std::regex(R"(random numbers from (-?\d+) to (-?\d+))"),
       {&R::lowest_random, &R::highest_random}},
      {kField, std::regex(R"(field of (\d+) characters)"), {&R::field}},
      {kAligned,
       std::regex(R"([Vv]alues from (-?\d+) to (-?\d+) keep the columns aligned)"),
       {&R::lowest_aligned, &R::highest_aligned}},
      {kTokenBytes, std::regex(R"(at most (\d+) bytes)"), {&R::token_bytes}},
      {kTokenBytes,
       std::regex(R"(more than (\d+) (?:non-blank )?bytes (?:with no blank in it )?)"
                  R"(is cut after the (\d+)(?:st|nd|rd|th))"),
       {&R::token_bytes, &R::token_bytes}},
      {kBlanks, std::regex(R"(byte of value (\d+) or less)"), {&R::highest_blank}},
      {kHexDigits, std::regex(R"(at most (\w+) (?:significant )?digits)"), {&R::hex_digits}},
      // As many F as a hexadecimal number may have digits.
      {kHexDigits, std::regex(R"(\$(F+) is -1)"), {&R::hex_digits}},
      {kHexBits, std::regex(R"(at most (\d+) bits)"), {&R::hex_bits}},
      {kHexBits, std::regex(R"((\d+)-bit two's-complement)"), {&R::hex_bits}},
      {kNumberRange, std::regex(R"((\d+)-bit signed range)"), {&R::number_bits}},
      {kNumberRange,
       std::regex(R"((?:range|decimal digits \() ?(-\d+) to (\d+))"),
       {&R::lowest_number, &R::highest_number}},
  };
  return statements;
}

/// Words with a number that one of the rules has, which state no rule: the
/// machines, the benchmark's values, times and sizes, the fuzzers' seconds,
/// exit statuses.
const std::regex kNotRules(
    R"(32-bit (?:x86|ARM|size_t)|from -999 to 999|)"
    R"([0-9]+(?:\.[0-9]+)? ?(?:seconds|minutes|ms|us|KiB|MiB|GiB|KB|MB)\b|fuzz/run\.sh [0-9]+|)"
    R"(\bstatus(?:es)? [0-9]+)");

/// The number a statement's group gives: decimal digits, a word, or a run
/// of F standing for its length.
std::optional<std::int64_t> Number(const std::string& text) {
  static const std::map<std::string, std::int64_t> words = {
      {"one", 1},   {"two", 2},   {"three", 3}, {"four", 4}, {"five", 5},    {"six", 6},
      {"seven", 7}, {"eight", 8}, {"nine", 9},  {"ten", 10}, {"eleven", 11}, {"twelve", 12}};
  if (std::regex_match(text, std::regex("-?[0-9]{1,18}"))) return std::stoll(text);
  if (std::regex_match(text, std::regex("F+"))) return static_cast<std::int64_t>(text.size());
  const auto word = words.find(text);
  if (word != words.end()) return word->second;
  return std::nullopt;
}

struct RulePage {
  Page page;
  std::set<std::string> states;  ///< The rules it states at least once.
};

void PrintTo(const RulePage& rule_page, std::ostream* os) { PrintTo(rule_page.page, os); }

/// `page` as one line: its blanks single spaces, without Markdown's code quotes.
std::string Flat(const std::string& page) {
  return std::regex_replace(std::regex_replace(page, std::regex("`"), ""), std::regex("\\s+"), " ");
}

/// The words around `at` on `text`, for a failure.
std::string Around(const std::string& text, std::size_t at, std::size_t size) {
  const std::size_t from = at < 40 ? 0 : at - 40;
  return "\"..." + text.substr(from, at + size + 40 - from) + "...\"";
}

/// Where words stand on a page: their offset and length.
using Spans = std::vector<std::pair<std::size_t, std::size_t>>;

/// Holds every statement on `page` to `rules`; adds where each stands to
/// `held`, and what it states to `stated`.
void CheckStatements(const std::string& name, const std::string& page, const Rules& rules,
                     Spans& held, std::set<std::string>& stated) {
  for (const Statement& statement : Statements()) {
    for (std::sregex_iterator it(page.begin(), page.end(), statement.words), end; it != end; ++it) {
      const std::smatch& words = *it;
      held.emplace_back(words.position(), words.length());
      stated.insert(statement.rule);
      std::string states, keeps;
      bool same = true;
      for (std::size_t group = 0; group < statement.numbers.size(); ++group) {
        const std::int64_t kept = rules.*statement.numbers[group];
        same = same && Number(words[group + 1]) == kept;
        states += (group == 0 ? "" : " and ") + words[group + 1].str();
        keeps += (group == 0 ? "" : " and ") + std::to_string(kept);
      }
      EXPECT_TRUE(same) << name << ": \"" << words.str() << "\" states " << statement.rule << " as "
                        << states << "; the program keeps " << keeps;
    }
  }
}

/// Checks that every number of a rule on `page`, of two digits or more,
/// stands within `held`: a smaller one is too common on a page to tell.
void CheckEveryNumberIsHeld(const std::string& name, const std::string& page, const Rules& rules,
                            Spans held) {
  std::map<std::string, std::set<std::string>> numbers;  // its text, the rules it is of
  const auto add = [&](std::int64_t number, const std::string& rule) {
    if (number <= -10 || number >= 10) numbers[std::to_string(number)].insert(rule);
  };
  for (const Statement& statement : Statements()) {
    for (const auto number : statement.numbers) add(rules.*number, statement.rule);
  }
  add(rules.largest_count + 1, "the count above the largest");
  for (std::sregex_iterator it(page.begin(), page.end(), kNotRules), end; it != end; ++it) {
    held.emplace_back(it->position(), it->length());
  }
  // A number on its own, not part of a name such as win32 or a hexadecimal one.
  static const std::regex number(
      "(^|[^0-9A-Za-z_.])(-?[0-9]+(?:[.,][0-9]+)*)(?:st|nd|rd|th)?(?![0-9A-Za-z_])");
  for (std::sregex_iterator it(page.begin(), page.end(), number), end; it != end; ++it) {
    const auto of = numbers.find((*it)[2]);
    if (of == numbers.end()) continue;
    const std::size_t at = static_cast<std::size_t>(it->position(2));
    const bool in_statement = std::any_of(held.begin(), held.end(), [&](const auto& span) {
      return span.first <= at && at + of->first.size() <= span.first + span.second;
    });
    std::string rules_of;
    for (const std::string& rule : of->second) rules_of += (rules_of.empty() ? "" : ", ") + rule;
    EXPECT_TRUE(in_statement) << name << ": " << Around(page, at, of->first.size()) << " gives "
                              << of->first << ", the number of " << rules_of
                              << ", in words this test does not read: add them to Statements(), "
                                 "or to kNotRules where they state no rule";
  }
}

class PageRulesTest : public ::testing::TestWithParam<RulePage> {};

TEST_P(PageRulesTest, StatesTheNumbersTheProgramKeeps) {
  const std::string name = GetParam().page.name;
  const std::string page = Flat(GetParam().page.text());
  if (page.find_first_not_of(' ') == std::string::npos) {
    if (name == "Manual") GTEST_SKIP() << "groff was not found: the manual is not rendered";
    FAIL() << name << " is empty";
  }
  const Rules& rules = ProgramRules();
  Spans held;
  std::set<std::string> stated;
  CheckStatements(name, page, rules, held, stated);
  for (const std::string& rule : GetParam().states) {
    EXPECT_TRUE(stated.contains(rule))
        << name << " no longer states " << rule << " in words this test reads (Statements())";
  }
  CheckEveryNumberIsHeld(name, page, rules, held);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PageRulesTest,
    ::testing::Values(
        RulePage{SourcePage("Readme", "README.md"),
                 {kLargestCount, kRandom, kTokenBytes, kHexDigits, kHexBits, kNumberRange}},
        RulePage{Page{"Manual", RenderedManual},
                 {kLargestCount, kRandom, kField, kAligned, kTokenBytes, kBlanks, kHexDigits,
                  kHexBits, kNumberRange}},
        RulePage{SourcePage("WindowsPage", "packaging/windows-readme.txt"),
                 {kLargestCount, kRandom, kField, kTokenBytes, kHexDigits, kNumberRange}},
        RulePage{SourcePage("LinuxPage", "packaging/linux-readme.txt"), {kLargestCount, kRandom}},
        RulePage{SourcePage("PackageDescription", "packaging/control.in"),
                 {kLargestCount, kRandom}},
        // But for its map of where a change goes, which names every copy of a
        // rule's number with the words that hold it.
        RulePage{Page{"Architecture",
                      [] {
                        const std::string page = ReadFile(SourceFile("doc/architecture.md"));
                        return page.substr(0, page.find("\n## Where a change goes\n"));
                      }},
                 {kLargestCount}},
        RulePage{SourcePage("Building", "doc/building.md"), {}},
        RulePage{SourcePage("Performance", "doc/performance.md"), {kLargestCount, kTokenBytes}},
        RulePage{SourcePage("Platforms", "doc/platforms.md"), {}},
        RulePage{SourcePage("Releasing", "doc/releasing.md"), {}},
        RulePage{SourcePage("Requirements", "doc/requirements.md"), {}},
        RulePage{SourcePage("Testing", "doc/testing.md"), {kLargestCount}}),
    [](const auto& info) { return info.param.page.name; });

}  // namespace
