// Micro-benchmarks of the console operations and the matrix routines, on
// memory-backed standard streams.

#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "console/console.h"
#include "console/input.h"
#include "console/memory_device.h"
#include "console/output.h"
#include "matrix/fill_random.h"
#include "matrix/find_maximum.h"
#include "matrix/print_matrix.h"

namespace {

/// A token for every cell of a full matrix, of every form: decimal, signed,
/// "$" and "0x" hexadecimal.
std::string MixedTokens() {
  // The fixed seed gives the same text in every run, so that timings of two runs can be compared.
  std::mt19937 random(50);
  std::string text;
  for (int i = 0; i < MaxDim * MaxDim; ++i) {
    // The cast comes before the subtraction because random() is unsigned: 0 - 1000 would wrap
    // there instead of giving -1000. The range is -1000 to 999, so value + 1000 below is 0 to 1999
    // and no minus sign follows a prefix.
    const int value = static_cast<int>(random() % 2000) - 1000;
    switch (i % 4) {
      case 0:
        text += std::to_string(value);
        break;
      case 1:
        text += "+" + std::to_string(value + 1000);
        break;
      case 2:
        text += "$" + std::to_string(value + 1000);
        break;
      default:
        text += "0x" + std::to_string(value + 1000);
        break;
    }
    text += i % MaxDim == MaxDim - 1 ? '\n' : ' ';
  }
  return text;
}

void BM_ReadInteger(benchmark::State& state, const std::string& input) {
  for (auto _ : state) {
    MemoryStreams streams;
    streams.input = input;
    OpenConsole(MemoryDevice(streams));
    // As many reads as MixedTokens made tokens, so none of them meets the end of input.
    for (int i = 0; i < MaxDim * MaxDim; ++i) benchmark::DoNotOptimize(ReadInteger());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
  state.SetItemsProcessed(state.iterations() * MaxDim * MaxDim);
}
BENCHMARK_CAPTURE(BM_ReadInteger, mixed, MixedTokens());

void BM_DiscardLine(benchmark::State& state) {
  const std::string input = std::string(static_cast<std::size_t>(state.range(0)), 'x') + "\n";
  for (auto _ : state) {
    MemoryStreams streams;
    streams.input = input;
    OpenConsole(MemoryDevice(streams));
    DiscardLine();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}
// Lines of 65,536 and 16,777,216 characters, each with its line feed on top.
BENCHMARK(BM_DiscardLine)->Arg(64 << 10)->Arg(16 << 20);

void BM_PrintMatrix(benchmark::State& state) {
  Matrix matrix{};
  std::mt19937 random(50);
  for (auto& row : matrix) {
    for (auto& cell : row) cell = static_cast<std::int32_t>(random() % 2000) - 1000;
  }
  MemoryStreams streams;
  // Reserved once, outside the timed loop; clear() then empties the string without giving up its
  // room, so a listing of up to 1 MiB is timed without the string growing.
  streams.output.reserve(1 << 20);
  for (auto _ : state) {
    streams.output.clear();
    OpenConsole(MemoryDevice(streams));
    PrintMatrix(matrix, MaxDim, MaxDim);
    // Inside the loop, so that an iteration also pays for handing its pending text to the device.
    FlushOutput();
    benchmark::DoNotOptimize(streams.output.data());
  }
  state.SetItemsProcessed(state.iterations() * MaxDim * MaxDim);
}
BENCHMARK(BM_PrintMatrix);

// On the values automatic filling gives, filled the program's way.
void BM_FindMaximum(benchmark::State& state) {
  Matrix matrix{};
  FillRandomFromSeed(matrix, MaxDim, MaxDim, 50);
  for (auto _ : state) {
    std::int32_t count = 0;
    // Both results, the returned maximum and the count set by reference, are marked as used, or
    // the compiler could drop the search.
    benchmark::DoNotOptimize(FindMaximum(matrix, MaxDim, MaxDim, count));
    benchmark::DoNotOptimize(count);
  }
  state.SetItemsProcessed(state.iterations() * MaxDim * MaxDim);
}
BENCHMARK(BM_FindMaximum);

}  // namespace

BENCHMARK_MAIN();
