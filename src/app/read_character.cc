#include "app/read_character.h"

#include "console/input.h"
#include "console/io_error.h"
#include "console/platform.h"

namespace {

constexpr char16_t kEndOfInputCharacter = 26;
// The most bytes taken for one character: the program's fixed bound.
constexpr std::size_t kMaxBytes = 7;

}  // namespace

char16_t ReadCharacter() {
  if (IoFailed()) return 0;
  int byte = PeekInput();
  if (byte == kEndOfInput) return kEndOfInputCharacter;
  // A terminal here ends a line with a bare line feed. It reads as the
  // carriage return of a CR LF end, and the DiscardLine after it takes it; were
  // it taken now, that DiscardLine would swallow the next line.
  if (byte == '\n') return u'\r';

  // Bytes are taken one at a time until they decode to one character. Where
  // the decoder can tell that no more bytes will help, no more are waited for.
  char bytes[kMaxBytes];
  for (std::size_t taken = 0; taken < kMaxBytes && byte != kEndOfInput; byte = PeekInput()) {
    bytes[taken++] = static_cast<char>(byte);
    TakeInput();
    const Decoded decoded = DecodeCharacter(std::string_view(bytes, taken));
    if (decoded.result == Decoded::Result::kCharacter) return decoded.character;
    if (decoded.result == Decoded::Result::kInvalid) break;
  }
  RecordIoError(IoError{kInvalidInput});
  return 0;
}
