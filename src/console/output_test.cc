#include "console/output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "console/console.h"
#include "console/io_error.h"
#include "console/memory_device.h"

namespace {

class OutputTest : public ::testing::Test {
 protected:
  void Open(OutputKind kind) {
    streams_.kind = kind;
    OpenConsole(MemoryDevice(streams_));
  }

  /// Runs CheckIo and returns the code it raised, or 0.
  static int RaisedCode() {
    try {
      CheckIo();
    } catch (const EInOutError& e) {
      return e.error.code;
    }
    return 0;
  }

  MemoryStreams streams_;
};

struct WidthCase {
  std::int32_t value;
  int width;
  const char* text;
};

void PrintTo(const WidthCase& c, std::ostream* os) { *os << c.value << " at width " << c.width; }

class WriteIntegerTest : public OutputTest, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(WriteIntegerTest, PadsToTheWidthAndNeverCuts) {
  Open(OutputKind::kFile);
  WriteInteger(GetParam().value, GetParam().width);
  FlushOutput();
  EXPECT_EQ(streams_.output, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Widths, WriteIntegerTest,
    ::testing::Values(WidthCase{0, 0, "0"}, WidthCase{7, 0, "7"}, WidthCase{-7, 0, "-7"},
                      WidthCase{7, 3, "  7"}, WidthCase{50, 3, " 50"}, WidthCase{123, 3, "123"},
                      WidthCase{1000, 3, "1000"}, WidthCase{-5, 3, " -5"},
                      WidthCase{-100, 3, "-100"}, WidthCase{-99, 3, "-99"},
                      WidthCase{2147483647, 3, "2147483647"},
                      WidthCase{-2147483647 - 1, 0, "-2147483648"},
                      WidthCase{-2147483647 - 1, 12, " -2147483648"},
                      WidthCase{42, 40, "                                      42"}));

// Numbers below 1000 come from a table, larger ones digit pair by pair: every
// number across that seam, at widths below, at and above three.
TEST_F(OutputTest, WriteIntegerMatchesTheDecimalFormAcrossTheTable) {
  Open(OutputKind::kFile);
  std::string expected;
  for (std::int32_t value = -1100; value <= 1100; ++value) {
    for (const int width : {0, 2, 3, 5}) {
      const std::string digits = std::to_string(value);
      expected += std::string(std::max(0, width - static_cast<int>(digits.size())), ' ') + digits;
      expected += '|';
      WriteInteger(value, width);
      WriteText(u"|");
    }
  }
  FlushOutput();
  EXPECT_EQ(streams_.output, expected);
}

TEST_F(OutputTest, WriteTextEncodesUtf8) {
  Open(OutputKind::kFile);
  WriteText(u"a\u00e9\u20ac\U0001F600");
  WriteText(u"\xD800x");  // a lone surrogate has no encoding
  FlushOutput();
  EXPECT_EQ(streams_.output, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80?x");
}

struct EncodingCase {
  std::u16string text;
  std::string bytes;  // its UTF-8 form
};

void PrintTo(const EncodingCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.bytes); }

class WriteTextEncodingTest : public OutputTest,
                              public ::testing::WithParamInterface<EncodingCase> {};

// The character alone, then repeated past the end of the output buffer after
// an é and 0 to 3 bytes of ASCII: the é sends the whole text through the
// encoder, and the buffer's end falls at every byte of one of the
// character's encodings, so that only the room reserved for it keeps it whole.
TEST_P(WriteTextEncodingTest, EncodesEachEdgeAloneAndAcrossTheBufferEnd) {
  Open(OutputKind::kFile);
  WriteText(GetParam().text);
  FlushOutput();
  EXPECT_EQ(streams_.output, GetParam().bytes);

  constexpr std::size_t kCount = 70000;
  for (std::size_t ascii = 0; ascii < 4; ++ascii) {
    streams_ = MemoryStreams{};
    Open(OutputKind::kFile);
    std::u16string text = u"\u00e9" + std::u16string(ascii, u'x');
    std::string expected = "\xC3\xA9" + std::string(ascii, 'x');
    for (std::size_t i = 0; i < kCount; ++i) {
      text += GetParam().text;
      expected += GetParam().bytes;
    }
    WriteText(text);
    FlushOutput();
    ASSERT_EQ(streams_.output.size(), expected.size()) << "after " << ascii << " ASCII";
    EXPECT_TRUE(streams_.output == expected) << "after " << ascii << " ASCII";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Edges, WriteTextEncodingTest,
    ::testing::Values(EncodingCase{u"\u007F", "\x7F"}, EncodingCase{u"\u0080", "\xC2\x80"},
                      EncodingCase{u"\u07FF", "\xDF\xBF"}, EncodingCase{u"\u0800", "\xE0\xA0\x80"},
                      EncodingCase{u"\uFFFF", "\xEF\xBF\xBF"},
                      EncodingCase{u"\U0001F600", "\xF0\x9F\x98\x80"},
                      EncodingCase{u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
                      // A lone half of a pair has no encoding.
                      EncodingCase{u"\xD800", "?"}, EncodingCase{u"\xDFFF", "?"}));

TEST_F(OutputTest, EndLineWritesCrLf) {
  Open(OutputKind::kFile);
  WriteText(u"x");
  EndLine();
  FlushOutput();
  EXPECT_EQ(streams_.output, "x\r\n");
}

TEST_F(OutputTest, TerminalGetsEveryStatementAtItsEnd) {
  Open(OutputKind::kInteractive);
  WriteText(u"Zadej:");
  EXPECT_EQ(streams_.output, "");
  EndWrite();
  EXPECT_EQ(streams_.output, "Zadej:");
  WriteInteger(5, 3);
  EndLine();
  EXPECT_EQ(streams_.output, "Zadej:  5\r\n");
  EXPECT_EQ(streams_.writes, 2);
}

TEST_F(OutputTest, FileAndPipeWaitForTheEnd) {
  for (const OutputKind kind : {OutputKind::kFile, OutputKind::kPipe}) {
    streams_ = MemoryStreams{};
    Open(kind);
    for (int i = 0; i < 100; ++i) {
      WriteText(u"line");
      EndLine();
    }
    EXPECT_EQ(streams_.writes, 0);
    FlushOutput();
    EXPECT_EQ(streams_.writes, 1);
    EXPECT_EQ(streams_.output.size(), 600u);
  }
}

TEST_F(OutputTest, FullBufferGoesOutWhole) {
  Open(OutputKind::kFile);
  const std::u16string line(1000, u'x');
  for (int i = 0; i < 200; ++i) WriteText(line);
  EXPECT_GE(streams_.writes, 3);
  FlushOutput();
  EXPECT_EQ(streams_.output, std::string(200000, 'x'));
}

TEST_F(OutputTest, UnusableOutputRecordsItsCodeOnFirstWrite) {
  streams_.query_error = IoError{kUnusableOutput};
  Open(OutputKind::kFile);
  WriteText(u"Zadej:");
  EndWrite();
  EXPECT_EQ(RaisedCode(), kUnusableOutput);
  WriteText(u"more");
  FlushOutput();
  EXPECT_EQ(streams_.writes, 0);
}

TEST_F(OutputTest, FailedWriteRecordsItsCodeAndLosesTheStream) {
  streams_.write_room = 3;
  streams_.write_error = IoError{101};
  Open(OutputKind::kInteractive);
  WriteText(u"Zadej:");
  EndWrite();
  EXPECT_EQ(RaisedCode(), 101);
  WriteText(u"more");
  EndLine();
  FlushOutput();
  EXPECT_EQ(RaisedCode(), 0);
  EXPECT_EQ(streams_.output, "Zad");
  EXPECT_EQ(streams_.writes, 1);
}

TEST_F(OutputTest, NothingIsWrittenWhileAnErrorIsPending) {
  Open(OutputKind::kInteractive);
  RecordIoError(IoError{kInvalidInput});
  WriteText(u"lost");
  WriteInteger(1, 0);
  EndLine();
  FlushOutput();
  EXPECT_EQ(streams_.output, "");
}

}  // namespace
