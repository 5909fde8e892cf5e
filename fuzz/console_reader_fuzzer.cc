// Fuzzes the reading console operations: the data chooses a sequence of
// ReadInteger, DiscardLine and ReadCharacter calls and the standard input
// they read. Every call is checked against the reading rules, and the whole
// sequence must give the same results whatever size the reads come in.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/read_character.h"
#include "console/console.h"
#include "console/input.h"
#include "console/io_error.h"
#include "console/memory_device.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

/// The token rules written again the plain way, from the standard library's
/// own conversion, to hold the reading's one-pass conversion to.
std::optional<std::int32_t> Convert(std::string_view token) {
  const bool negative = token.starts_with('-');
  if (negative || token.starts_with('+')) token.remove_prefix(1);
  int base = 10;
  if (token.starts_with("0x") || token.starts_with("0X")) {
    base = 16;
    token.remove_prefix(2);
  } else if (token.starts_with('$') || token.starts_with('x') || token.starts_with('X')) {
    base = 16;
    token.remove_prefix(1);
  }
  if (token.empty()) return std::nullopt;
  // Leading zeros are free; from_chars would count them against its 64 bits.
  // It takes neither sign for an unsigned number, so a second one fails.
  const std::size_t first = token.find_first_not_of('0');
  std::uint64_t value = 0;
  if (first != std::string_view::npos) {
    token.remove_prefix(first);
    const char* const end = token.data() + token.size();
    const auto [stop, error] = std::from_chars(token.data(), end, value, base);
    if (error != std::errc{} || stop != end) return std::nullopt;
  }
  if (base == 10) {
    if (value > 2147483647u + std::uint64_t{negative}) return std::nullopt;
  } else if (value > 0xFFFFFFFFu) {
    return std::nullopt;
  }
  const auto bits = static_cast<std::uint32_t>(value);
  return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

/// Runs `operations` over `input` read `chunk` bytes at a time; returns what
/// every call gave, with the bytes left unread at the end.
std::vector<std::int64_t> Replay(std::string_view operations, std::string_view input,
                                 std::size_t chunk) {
  MemoryStreams streams;
  streams.input = input;
  streams.read_chunk = chunk;
  OpenConsole(MemoryDevice(streams));

  std::vector<std::int64_t> results;
  bool ended = false;
  for (const char operation : operations) {
    const std::uint64_t start = InputTaken();
    std::int64_t result = 0;
    switch (static_cast<unsigned char>(operation) % 3) {
      case 0: {
        result = ReadInteger();
        // Blanks first, then a token of at most 32 bytes with no blank in it,
        // converted by the token rules.
        std::uint64_t first = start;
        while (first < input.size() && static_cast<unsigned char>(input[first]) <= ' ' &&
               input[first] != 26) {
          ++first;
        }
        const std::string_view token = input.substr(first, InputTaken() - first);
        Check(InputTaken() >= first && token.size() <= 32);
        // Every byte of it is above 32, and it is the longest the rules
        // allow: 32 bytes, or up to the end of input or a byte of 32 or less.
        Check(std::all_of(token.begin(), token.end(),
                          [](char c) { return static_cast<unsigned char>(c) > ' '; }));
        Check(token.empty() || token.size() == 32 || InputTaken() == input.size() ||
              static_cast<unsigned char>(input[InputTaken()]) <= ' ');
        if (token.empty()) {
          Check(result == 0 && !IoFailed());
        } else {
          const std::optional<std::int32_t> value = Convert(token);
          Check(value ? result == *value && !IoFailed() : IoFailed());
        }
        break;
      }
      case 1:
        DiscardLine();
        // Up to and including a line feed, or to the end of input.
        Check(InputTaken() == start || input[InputTaken() - 1] == '\n' ||
              PeekInput() == kEndOfInput);
        break;
      default:
        result = ReadCharacter();
        Check(InputTaken() - start <= 7);
        if (result == 26 && !IoFailed()) Check(PeekInput() == kEndOfInput);
        break;
    }
    // The end of input lasts: nothing is taken after it.
    if (ended) Check(InputTaken() == start && (IoFailed() || result == 0 || result == 26));
    if (!IoFailed() && PeekInput() == kEndOfInput) ended = true;

    results.push_back(result);
    try {
      CheckIo();
      results.push_back(0);
    } catch (const EInOutError& failure) {
      // Memory never fails to read: only a bad token or character fails.
      Check(failure.error.code == kInvalidInput && !failure.error.system);
      results.push_back(failure.error.code);
    }
  }
  results.push_back(static_cast<std::int64_t>(InputTaken()));
  return results;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte counts the operations, the bytes after it choose them, the
  // next one the size of the reads, and the rest is standard input.
  if (size < 2) return 0;
  const std::size_t count = std::min<std::size_t>(data[0] % 32, size - 2);
  const std::string_view operations(reinterpret_cast<const char*>(data) + 1, count);
  const std::size_t chunk = data[1 + count] % 16 + 1;
  const std::string_view input(reinterpret_cast<const char*>(data) + 2 + count, size - 2 - count);

  Check(Replay(operations, input, std::string::npos) == Replay(operations, input, chunk));
  return 0;
}
