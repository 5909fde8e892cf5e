/*
 * Runs ReadCharacter over a table of inputs and checks the character, whether a failure was
 * recorded and which bytes are left for the next read. Each case opens the console afresh on
 * memory streams, once per read size, so that a character split between two reads must decode like
 * one that arrives whole. The multi-byte cases are UTF-8, so the table holds where that is the
 * default code page.
 */
#include "app/read_character.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/input.h"
#include "console/io_error.h"
#include "console/memory_device.h"

namespace {

struct CharacterCase {
  const char* name;
  std::string input;
  char16_t character;
  bool invalid;
  std::string rest;  // what is left for the next read
};

// Shows a failing case by name instead of dumping its raw bytes.
void PrintTo(const CharacterCase& c, std::ostream* os) { *os << c.name; }

class ReadCharacterTest : public ::testing::TestWithParam<CharacterCase> {};

TEST_P(ReadCharacterTest, ReadsOneCharacter) {
  const CharacterCase& c = GetParam();
  // First with reads of unlimited size, then one byte at a time.
  for (const std::size_t chunk : {std::string::npos, std::size_t{1}}) {
    MemoryStreams streams;
    streams.input = c.input;
    streams.read_chunk = chunk;
    OpenConsole(MemoryDevice(streams));
    EXPECT_EQ(static_cast<int>(ReadCharacter()), static_cast<int>(c.character));
    // Tells a character 0 that was read from the 0 that stands for a failure. In the check after
    // this one, find gives npos for an input without Ctrl+Z, which no count exceeds.
    EXPECT_EQ(IoFailed(), c.invalid);
    // Ctrl+Z is never taken, so the end of input lasts.
    EXPECT_LE(InputTaken(), c.input.find('\x1A'));
    // The failure has been checked by now; it is cleared so that the rest can be read with none
    // pending.
    ClearIoError();
    std::string rest;
    // Peeks before taking, so the loop stops at the end of input without taking anything there.
    for (int byte; (byte = PeekInput()) != kEndOfInput; TakeInput())
      rest += static_cast<char>(byte);
    EXPECT_EQ(rest, c.rest);
  }
}

// What is left shows how soon decoding gives up. F0 is refused alone, leaving three bytes; E0 80
// is refused at its second byte, leaving AF. A byte that breaks a sequence is taken with it: C3
// followed by "a" leaves just the line feed. The zero byte needs the string's explicit length, or
// the literal would end at it. "\x1A" and "\xC3" are kept apart from the "a" after them, which
// would otherwise be read as another hexadecimal digit of the escape.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ReadCharacterTest,
    ::testing::Values(CharacterCase{"Letter", "a\n", u'a', false, "\n"},
                      CharacterCase{"RestOfTheLineStays", "abc\n", u'a', false, "bc\n"},
                      CharacterCase{"UpperCase", "A\n", u'A', false, "\n"},
                      CharacterCase{"SpaceIsNotSkipped", " a\n", u' ', false, "a\n"},
                      CharacterCase{"CrOfCrLf", "\r\nx", u'\r', false, "\nx"},
                      CharacterCase{"BareLineFeedReadsAsCrAndStays", "\nx", u'\r', false, "\nx"},
                      CharacterCase{"EndOfInput", "", 26, false, ""},
                      CharacterCase{"CtrlZIsTheEnd",
                                    "\x1A"
                                    "a",
                                    26, false, ""},
                      CharacterCase{"NulByte", std::string("\0x", 2), 0, false, "x"},
                      CharacterCase{"SmallestTwoBytes", "\xC2\x80\n", u'\u0080', false, "\n"},
                      CharacterCase{"TwoBytes", "\xC3\xA1\n", u'\u00e1', false, "\n"},
                      CharacterCase{"LargestTwoBytes", "\xDF\xBF\n", u'\u07ff', false, "\n"},
                      CharacterCase{"ThreeBytes", "\xE2\x82\xAC\n", u'\u20ac', false, "\n"},
                      CharacterCase{"SmallestThreeBytes", "\xE0\xA0\x80", u'\u0800', false, ""},
                      CharacterCase{"LastBeforeSurrogates", "\xED\x9F\xBF", u'\ud7ff', false, ""},
                      CharacterCase{"LastBmpCharacter", "\xEF\xBF\xBF", u'\uffff', false, ""},
                      // Never one 16-bit character.
                      CharacterCase{"FourBytes", "\xF0\x9F\x98\x80\n", 0, true, "\x9F\x98\x80\n"},
                      CharacterCase{"StrayContinuation", "\x80\n", 0, true, "\n"},
                      CharacterCase{"OverlongTwoBytes", "\xC0\xAF\n", 0, true, "\xAF\n"},
                      CharacterCase{"LargestOverlongTwoBytes", "\xC1\xBF\n", 0, true, "\xBF\n"},
                      CharacterCase{"OverlongThreeBytes", "\xE0\x80\xAF\n", 0, true, "\xAF\n"},
                      CharacterCase{"LargestOverlongThreeBytes", "\xE0\x9F\xBF\n", 0, true,
                                    "\xBF\n"},
                      CharacterCase{"SecondByteAboveBF", "\xC2\xC0\n", 0, true, "\n"},
                      CharacterCase{"ThirdByteAboveBF", "\xE1\x80\xC0\n", 0, true, "\n"},
                      CharacterCase{"ThirdByteBelow80", "\xE1\x80\x7F\n", 0, true, "\n"},
                      CharacterCase{"Surrogate", "\xED\xA0\x80\n", 0, true, "\x80\n"},
                      CharacterCase{"Latin1Byte", "\xFF\n", 0, true, "\n"},
                      CharacterCase{"BrokenSequence",
                                    "\xC3"
                                    "a\n",
                                    0, true, "\n"},
                      CharacterCase{"EndInsideASequence", "\xE2\x82", 0, true, ""},
                      CharacterCase{"CtrlZInsideASequence", "\xC3\x1A", 0, true, ""}),
    [](const auto& info) { return info.param.name; });

}  // namespace
