/*
 * Checks the wording of I/O errors by a table of codes, and the report's layout by comparing whole
 * strings. Format wraps FormatFailureReport in a buffer large enough for these reports, while the
 * cutting test calls it directly with a small one. No device is involved.
 */
#include "app/failure_report.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct MessageCase {
  IoError error;
  const char* message;
};

void PrintTo(const MessageCase& c, std::ostream* os) {
  *os << "code " << c.error.code << (c.error.system ? " (system)" : "");
}

class IoErrorMessageTest : public ::testing::TestWithParam<MessageCase> {};

// The buffer lives in the test body because a numbered message is a view into it.
TEST_P(IoErrorMessageTest, ByCode) {
  char buffer[24];
  EXPECT_EQ(IoErrorMessage(GetParam().error, buffer), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Table, IoErrorMessageTest,
    ::testing::Values(
        MessageCase{{2}, "File not found"}, MessageCase{{3}, "Invalid file name - %s"},
        MessageCase{{4}, "Too many open files"}, MessageCase{{5}, "File access denied"},
        MessageCase{{100}, "Read beyond end of file"}, MessageCase{{101}, "Disk full"},
        MessageCase{{106}, "Invalid numeric input"}, MessageCase{{105}, "I/O error 105"},
        MessageCase{{1}, "I/O error 1"},
        // A system's own number is never read as one of the program's codes.
        MessageCase{{5, true}, "I/O error 5"}, MessageCase{{106, true}, "I/O error 106"},
        MessageCase{{-2147483647 - 1, true}, "I/O error -2147483648"}));

std::string Format(std::string_view kind, std::string_view module, std::uint32_t location,
                   std::string_view message) {
  char out[512];
  // Built from the returned length, since the formatter writes no terminating zero.
  return std::string(out, FormatFailureReport(out, kind, module, location, message));
}

TEST(FormatFailureReportTest, TwoLinesAndAnEmptyOne) {
  EXPECT_EQ(Format("EInOutError", "matrix", 0x1A2B, "Invalid numeric input"),
            "Exception EInOutError in module matrix at 00001A2B.\r\n"
            "Invalid numeric input.\r\n\r\n");
  EXPECT_EQ(Format("ERangeError", "m.exe", 0xFFFFFFFF, "Range check error"),
            "Exception ERangeError in module m.exe at FFFFFFFF.\r\nRange check error.\r\n\r\n");
}

TEST(FormatFailureReportTest, PeriodOnlyWhereMissing) {
  EXPECT_EQ(Format("E", "m", 0, "Done."), "Exception E in module m at 00000000.\r\nDone.\r\n\r\n");
  // An empty message gets no period, but its line end stays, so three line ends follow the
  // location.
  EXPECT_EQ(Format("E", "m", 0, ""), "Exception E in module m at 00000000.\r\n\r\n\r\n");
}

TEST(FormatFailureReportTest, CutToTheBuffer) {
  char out[20];
  // "Exception " fills 10 bytes and the first 10 letters of the kind the other 10. The length
  // returned is what was written, not what the whole report would need.
  EXPECT_EQ(FormatFailureReport(out, "EInOutError", "matrix", 0, "Disk full"), sizeof out);
  EXPECT_EQ(std::string(out, sizeof out), "Exception EInOutErro");
}

}  // namespace
