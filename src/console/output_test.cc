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
  // The device keeps a pointer to `streams_`, so its knobs can be set before or after this call,
  // but the kind and the query error are read just once, at the first write.
  void Open(OutputKind kind) {
    streams_.kind = kind;
    OpenConsole(MemoryDevice(streams_));
  }

  /// Runs CheckIo and returns the code it raised, or 0.
  static int RaisedCode() {
    // CheckIo also forgets the error it raises, so writes after this call are no longer skipped
    // because of it.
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
    ::testing::Values(
        WidthCase{0, 0, "0"}, WidthCase{7, 0, "7"}, WidthCase{-7, 0, "-7"}, WidthCase{7, 3, "  7"},
        WidthCase{50, 3, " 50"}, WidthCase{123, 3, "123"}, WidthCase{1000, 3, "1000"},
        WidthCase{-5, 3, " -5"}, WidthCase{-100, 3, "-100"}, WidthCase{-99, 3, "-99"},
        WidthCase{2147483647, 3, "2147483647"}, WidthCase{-2147483647 - 1, 0, "-2147483648"},
        WidthCase{-2147483647 - 1, 12, " -2147483648"},
        WidthCase{42, 40, "                                      42"},
        // Both sides of every change in the count of digits.
        WidthCase{9, 0, "9"}, WidthCase{10, 0, "10"}, WidthCase{-9, 0, "-9"},
        WidthCase{-10, 0, "-10"}, WidthCase{99, 0, "99"}, WidthCase{100, 0, "100"},
        WidthCase{-99, 0, "-99"}, WidthCase{-100, 0, "-100"}, WidthCase{999, 0, "999"},
        WidthCase{-999, 0, "-999"}, WidthCase{1000, 0, "1000"}, WidthCase{-1000, 0, "-1000"},
        WidthCase{9999, 0, "9999"}, WidthCase{10000, 0, "10000"}, WidthCase{-9999, 0, "-9999"},
        WidthCase{-10000, 0, "-10000"}, WidthCase{99999, 0, "99999"},
        WidthCase{100000, 0, "100000"}, WidthCase{-99999, 0, "-99999"},
        WidthCase{-100000, 0, "-100000"}, WidthCase{999999, 0, "999999"},
        WidthCase{1000000, 0, "1000000"}, WidthCase{-999999, 0, "-999999"},
        WidthCase{-1000000, 0, "-1000000"}, WidthCase{9999999, 0, "9999999"},
        WidthCase{10000000, 0, "10000000"}, WidthCase{-9999999, 0, "-9999999"},
        WidthCase{-10000000, 0, "-10000000"}, WidthCase{99999999, 0, "99999999"},
        WidthCase{100000000, 0, "100000000"}, WidthCase{-99999999, 0, "-99999999"},
        WidthCase{-100000000, 0, "-100000000"}, WidthCase{999999999, 0, "999999999"},
        WidthCase{1000000000, 0, "1000000000"}, WidthCase{-999999999, 0, "-999999999"},
        WidthCase{-1000000000, 0, "-1000000000"}, WidthCase{2147483647, 0, "2147483647"},
        WidthCase{-2147483647 - 1, 11, "-2147483648"},
        // Both sides of the widths whose room for digits a "-" takes, and of
        // the widest field made in one piece.
        WidthCase{1, 1, "1"}, WidthCase{-1, 1, "-1"}, WidthCase{999999999, 10, " 999999999"},
        WidthCase{-999999999, 10, "-999999999"}, WidthCase{-1000000000, 10, "-1000000000"},
        WidthCase{2147483647, 10, "2147483647"}, WidthCase{-7, 16, "              -7"},
        WidthCase{-7, 17, "               -7"}, WidthCase{-7, -3, "-7"}));

// A listing's numbers, at widths below, at and above three.
TEST_F(OutputTest, WriteIntegerMatchesTheDecimalForm) {
  Open(OutputKind::kFile);
  std::string expected;
  for (std::int32_t value = -1100; value <= 1100; ++value) {
    for (const int width : {0, 1, 2, 3, 4, 5}) {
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

// The text is also tested repeated back to back, so it must not start with a low surrogate and end
// with a high one: the copies would join into pairs and give fewer bytes than `bytes` repeated.
struct TextCase {
  std::u16string text;
  std::string bytes;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.bytes); }

class WriteTextTest : public OutputTest, public ::testing::WithParamInterface<TextCase> {};

// The text alone, then repeated past the end of the output buffer after 0 to
// 3 bytes of ASCII, so that the buffer's end falls at every place in it.
TEST_P(WriteTextTest, WritesOneByteACharacterAloneAndAcrossTheBufferEnd) {
  Open(OutputKind::kFile);
  WriteText(GetParam().text);
  FlushOutput();
  EXPECT_EQ(streams_.output, GetParam().bytes);

  // More than the 65536 units WriteText handles at a time, even for a text of one unit. With a
  // surrogate pair after 1 byte of ASCII, unit 65535 is a high half and 65536 its low half, so the
  // pair is split between two parts and must still give one "?".
  constexpr std::size_t kCount = 70000;
  for (std::size_t ascii = 0; ascii < 4; ++ascii) {
    // Drops the output collected so far; the object stays in place, so the device's pointer to it
    // remains valid.
    streams_ = MemoryStreams{};
    Open(OutputKind::kFile);
    std::u16string text(ascii, u'x');
    std::string expected(ascii, 'x');
    for (std::size_t i = 0; i < kCount; ++i) {
      text += GetParam().text;
      expected += GetParam().bytes;
    }
    WriteText(text);
    FlushOutput();
    ASSERT_EQ(streams_.output.size(), expected.size()) << "after " << ascii << " ASCII";
    // EXPECT_EQ would print both long strings on a mismatch.
    EXPECT_TRUE(streams_.output == expected) << "after " << ascii << " ASCII";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Characters, WriteTextTest,
    ::testing::Values(TextCase{u"Zadej:", "Zadej:"}, TextCase{u"\u007F", "\x7F"},
                      // No byte of its own: "?", for a surrogate pair as for any other.
                      TextCase{u"\u0080", "?"}, TextCase{u"a\u00e9b", "a?b"},
                      TextCase{u"\uFFFF", "?"}, TextCase{u"\U0001F600", "?"},
                      TextCase{u"\U0010FFFF", "?"},
                      // A lone half of a pair is a character of its own.
                      TextCase{u"\xD800", "?"}, TextCase{u"\xDFFF", "?"},
                      TextCase{u"\xDC00\xD800x", "??x"}, TextCase{u"\xD800\xD800\xDC00", "??"},
                      TextCase{u"\xD800x\xDC00", "?x?"}));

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
  // One write for EndWrite and one for EndLine; the padding, the digit and the CR LF leave
  // together.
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
    // 100 lines of 6 bytes, CR LF included, fit in the buffer, and EndLine flushes only on a
    // terminal.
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
  // The error is no longer pending here; what stops this text is the output's lost state, which
  // lasts until the console is opened again.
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
  // Writing to a lost stream is dropped silently: the failure was reported once and no new error
  // is recorded.
  EXPECT_EQ(RaisedCode(), 0);
  EXPECT_EQ(streams_.output, "Zad");
  EXPECT_EQ(streams_.writes, 1);
}

// Once the output is lost, every write takes the start of the buffer again,
// however many follow, the error reported or not.
TEST_F(OutputTest, WritesAfterALossGoNowhereHoweverMany) {
  streams_.write_room = 0;
  streams_.write_error = IoError{28, true};
  Open(OutputKind::kInteractive);
  WriteText(u"Zadej:");
  EndWrite();
  EXPECT_EQ(RaisedCode(), 28);
  for (std::int32_t value = 0; value < 30000; ++value) {
    WriteInteger(value, 3);
    WriteText(u" ");
  }
  WriteText(std::u16string(100000, u'x'));
  FlushOutput();
  CloseOutput();
  EXPECT_EQ(RaisedCode(), 0);
  EXPECT_EQ(streams_.output, "");
  EXPECT_EQ(streams_.writes, 1);
}

TEST_F(OutputTest, NothingIsWrittenWhileAnErrorIsPending) {
  Open(OutputKind::kInteractive);
  RecordIoError(IoError{kInvalidInput});
  WriteText(u"lost");
  WriteInteger(1, 0);
  EndLine();
  // FlushOutput does not look at the pending error itself, so the empty output shows that the
  // calls above buffered nothing.
  FlushOutput();
  EXPECT_EQ(streams_.output, "");
}

}  // namespace
