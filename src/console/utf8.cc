/*
 * Classifies a byte sequence by its lead byte, then checks and folds in the bytes after it,
 * telling a sequence that more bytes could complete from one that none could.
 */
#include "console/utf8.h"

Decoded DecodeUtf8(std::string_view bytes) {
  using Result = Decoded::Result;
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) {
    return bytes.size() == 1 ? Decoded{Result::kCharacter, lead} : Decoded{Result::kInvalid};
  }
  std::size_t length;
  char32_t c;
  // C0 and C1 could only start overlong forms.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    c = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    c = lead & 0x0Fu;
  } else {
    return Decoded{Result::kInvalid};
  }
  if (bytes.size() > length) return Decoded{Result::kInvalid};
  for (std::size_t i = 1; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    // After E0 a second byte below A0 would be overlong; after ED one above 9F
    // would be a surrogate half.
    const unsigned char low = i == 1 && lead == 0xE0 ? 0xA0 : 0x80;
    const unsigned char high = i == 1 && lead == 0xED ? 0x9F : 0xBF;
    if (byte < low || byte > high) return Decoded{Result::kInvalid};
    // For C3 A1, 0x03 << 6 | 0x21 gives 0xE1.
    c = c << 6 | (byte & 0x3Fu);
  }
  // Checked last, so E2 82 is incomplete but E2 41 already invalid.
  if (bytes.size() < length) return Decoded{Result::kIncomplete};
  return Decoded{Result::kCharacter, static_cast<char16_t>(c)};
}
