#include "app/read_character.h"

#include "console/input.h"
#include "console/io_error.h"

namespace {

constexpr char16_t kEndOfInputCharacter = 26;

char16_t Invalid() {
  RecordIoError(IoError{kInvalidInput});
  return 0;
}

}  // namespace

char16_t ReadCharacter() {
  if (IoFailed()) return 0;
  int byte = PeekInput();
  if (byte == kEndOfInput) return kEndOfInputCharacter;
  // A terminal here ends a line with a bare line feed. It reads as the
  // carriage return of a CR LF end, and the DiscardLine after it takes it; were
  // it taken now, that DiscardLine would swallow the next line.
  if (byte == '\n') return u'\r';
  TakeInput();
  if (byte < 0x80) return static_cast<char16_t>(byte);

  // A two- or three-byte sequence is one 16-bit character. Anything else
  // (a stray continuation byte, an overlong lead, a four-byte sequence that
  // needs a surrogate pair) can never decode to exactly one, so no more bytes
  // are waited for.
  const bool three_bytes = byte >= 0xE0 && byte <= 0xEF;
  if (!three_bytes && (byte < 0xC2 || byte > 0xDF)) return Invalid();
  char32_t c = static_cast<char32_t>(byte & (three_bytes ? 0x0F : 0x1F));
  for (int left = three_bytes ? 2 : 1; left > 0; --left) {
    byte = PeekInput();
    if (byte == kEndOfInput || (byte & 0xC0) != 0x80) return Invalid();
    TakeInput();
    c = c << 6 | static_cast<char32_t>(byte & 0x3F);
  }
  // Overlong three-byte forms and surrogate halves are not characters.
  if (three_bytes && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) return Invalid();
  return static_cast<char16_t>(c);
}
