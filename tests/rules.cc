#include "rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <functional>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "app/run_dialogue.h"
#include "console/memory_device.h"

namespace {

struct Ran {
  int status;
  std::string output;
};

/// The dialogue run in-process on `input`, its output to a file.
Ran RunOn(const std::string& input) {
  static Matrix matrix;
  matrix = Matrix{};
  MemoryStreams streams;
  streams.input = input;
  const int status = RunDialogueOn(MemoryDevice(streams), matrix);
  return {status, streams.output};
}

/// The listed cells of `output`, row after row, each with its leading spaces
/// and the space after it.
std::vector<std::string> Cells(const std::string& output) {
  static const std::regex row("( *-?[0-9]+ )+"), cell(" *-?[0-9]+ ");
  std::vector<std::string> cells;
  for (std::size_t start = 0, end; (end = output.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    const std::string line = output.substr(start, end - start);
    if (!std::regex_match(line, row)) continue;
    for (std::sregex_iterator it(line.begin(), line.end(), cell), last; it != last; ++it) {
      cells.push_back(it->str());
    }
  }
  return cells;
}

std::int64_t Value(const std::string& cell) { return std::stoll(cell); }

/// The cells a manual entry of one row lists for `values`, or none where the
/// run fails.
std::vector<std::string> ListedCells(const std::vector<std::string>& values) {
  std::string input = "1\n" + std::to_string(values.size()) + "\n\n";
  for (const std::string& value : values) input += value + " ";
  const Ran ran = RunOn(input + "\n\n");
  return ran.status == 0 ? Cells(ran.output) : std::vector<std::string>{};
}

/// The largest number from `low` to `high` that `takes`, which takes `low`
/// and every number up to the largest and none above it; `high` where it
/// takes that too.
std::int64_t Largest(std::int64_t low, std::int64_t high,
                     const std::function<bool(std::int64_t)>& takes) {
  EXPECT_TRUE(takes(low)) << "not even " << low << " is taken";
  if (takes(high)) return high;
  while (high - low > 1) {
    const std::int64_t middle = low + (high - low) / 2;
    (takes(middle) ? low : high) = middle;
  }
  return low;
}

bool Completes(const std::string& input) { return RunOn(input).status == 0; }

/// A count beyond any matrix: taken, it is no limit.
constexpr std::int64_t kBeyondAnyMatrix = 1 << 20;

void MeasureCounts(Rules& rules) {
  // With no columns, or no rows, a count names no cell.
  const std::int64_t rows = Largest(
      1, kBeyondAnyMatrix, [](std::int64_t n) { return Completes(std::to_string(n) + "\n0\n"); });
  const std::int64_t columns = Largest(1, kBeyondAnyMatrix, [](std::int64_t n) {
    return Completes("0\n" + std::to_string(n) + "\n");
  });
  EXPECT_EQ(rows, columns) << "the pages give one largest count, for rows and columns alike";
  EXPECT_LT(rows, kBeyondAnyMatrix) << "no count is refused";
  rules.largest_count = rows;
}

void MeasureRandom(Rules& rules) {
  // Where no count is refused, no matrix has room for the largest.
  ASSERT_LT(rules.largest_count, kBeyondAnyMatrix);
  const std::string largest = std::to_string(rules.largest_count);
  rules.lowest_random = std::numeric_limits<std::int64_t>::max();
  rules.highest_random = std::numeric_limits<std::int64_t>::min();
  // Enough draws that every value of a range a thousand wide shows up.
  for (std::size_t draws = 0; draws < 200'000;) {
    const Ran ran = RunOn(largest + "\n" + largest + "\na\n\n");
    const std::vector<std::string> cells = Cells(ran.output);
    ASSERT_EQ(ran.status, 0) << "the largest matrix, filled automatically";
    ASSERT_FALSE(cells.empty()) << ran.output;
    for (const std::string& cell : cells) {
      rules.lowest_random = std::min(rules.lowest_random, Value(cell));
      rules.highest_random = std::max(rules.highest_random, Value(cell));
    }
    draws += cells.size();
  }
}

void MeasureListing(Rules& rules) {
  // 1, then 9, 99, ... and -9, -99, ...: where a value's text outgrows its field.
  std::vector<std::string> values = {"1"};
  for (std::string nines = "9"; nines.size() < 10; nines += '9') {
    values.push_back(nines);
    values.push_back("-" + nines);
  }
  const std::vector<std::string> cells = ListedCells(values);
  ASSERT_EQ(cells.size(), values.size()) << "one row of " << values.size() << " values";
  rules.field = static_cast<std::int64_t>(cells[0].size()) - 1;
  rules.lowest_aligned = rules.highest_aligned = 1;
  for (const std::string& cell : cells) {
    if (static_cast<std::int64_t>(cell.size()) - 1 != rules.field) continue;
    rules.lowest_aligned = std::min(rules.lowest_aligned, Value(cell));
    rules.highest_aligned = std::max(rules.highest_aligned, Value(cell));
  }
}

void MeasureNumbers(Rules& rules) {
  // A 5 after zeros is one number as long as the run is read whole.
  rules.token_bytes = Largest(1, 4096, [](std::int64_t n) {
    const std::vector<std::string> cells =
        ListedCells({std::string(static_cast<std::size_t>(n - 1), '0') + "5", "7"});
    return !cells.empty() && Value(cells[0]) == 5;
  });
  rules.highest_blank = -1;
  for (int byte = 0; byte < 256; ++byte) {
    const Ran ran = RunOn("1\n2\n\n5" + std::string(1, static_cast<char>(byte)) + "6\n\n");
    const std::vector<std::string> cells = Cells(ran.output);
    if (ran.status == 0 && cells.size() == 2 && Value(cells[0]) == 5 && Value(cells[1]) == 6) {
      rules.highest_blank = byte;
    }
  }
  // A 1 and then zeros: every digit counts.
  rules.hex_digits = Largest(1, rules.token_bytes - 1, [](std::int64_t n) {
    return !ListedCells({"$1" + std::string(static_cast<std::size_t>(n - 1), '0')}).empty();
  });
  rules.hex_bits = 4 * rules.hex_digits;
  constexpr std::int64_t kFarOut = 1'000'000'000'000'000'000;
  rules.highest_number =
      Largest(0, kFarOut, [](std::int64_t n) { return !ListedCells({std::to_string(n)}).empty(); });
  rules.lowest_number = -Largest(
      0, kFarOut, [](std::int64_t n) { return !ListedCells({std::to_string(-n)}).empty(); });
  rules.number_bits = std::bit_width(static_cast<std::uint64_t>(rules.highest_number)) + 1;
  EXPECT_EQ(rules.lowest_number, -rules.highest_number - 1) << "a two's-complement range";
}

Rules Measure() {
  Rules rules{};
  MeasureCounts(rules);
  MeasureRandom(rules);
  MeasureListing(rules);
  MeasureNumbers(rules);
  std::printf(
      "The program's rules: counts up to %lld; random values %lld to %lld; fields of %lld, "
      "aligned from %lld to %lld; numbers of up to %lld bytes, blanks up to byte %lld, %lld "
      "hexadecimal digits (%lld bits), decimal %lld to %lld (%lld bits).\n",
      static_cast<long long>(rules.largest_count), static_cast<long long>(rules.lowest_random),
      static_cast<long long>(rules.highest_random), static_cast<long long>(rules.field),
      static_cast<long long>(rules.lowest_aligned), static_cast<long long>(rules.highest_aligned),
      static_cast<long long>(rules.token_bytes), static_cast<long long>(rules.highest_blank),
      static_cast<long long>(rules.hex_digits), static_cast<long long>(rules.hex_bits),
      static_cast<long long>(rules.lowest_number), static_cast<long long>(rules.highest_number),
      static_cast<long long>(rules.number_bits));
  return rules;
}

}  // namespace

const Rules& ProgramRules() {
  static const Rules rules = Measure();
  return rules;
}
