#include "console/platform-posix.h"

#include <errno.h>
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>

namespace {

// A scripted system: each call takes its next step; a step with an errno
// fails, any other moves up to `count` bytes.
struct Step {
  // An upper bound: the size the caller passes caps it too, so {100} means "all that is left".
  // Ignored when error is set.
  ssize_t count;
  int error = 0;
};

struct FakeSystem {
  std::deque<Step> steps;
  std::string input;
  std::string output;
  mode_t mode = S_IFREG;
  int fstat_error = 0;
  int closes = 0;
};

// Global because the function pointers in PosixCalls carry no context argument through which a
// fake could find its state.
FakeSystem g_fake;

// The step is removed before its error is looked at, so a retry after EINTR meets the next step. A
// script that has run out fails the call.
ssize_t Perform(size_t size) {
  if (g_fake.steps.empty()) return -1;
  const Step step = g_fake.steps.front();
  g_fake.steps.pop_front();
  if (step.error != 0) {
    errno = step.error;
    return -1;
  }
  return std::min(step.count, static_cast<ssize_t>(size));
}

ssize_t FakeRead(int fd, void* buffer, size_t size) {
  EXPECT_EQ(fd, 0);
  const ssize_t count = Perform(size);
  if (count > 0) {
    // Only the buffer's size limits count here, so a read step must not promise more bytes than
    // input holds.
    std::memcpy(buffer, g_fake.input.data(), static_cast<size_t>(count));
    g_fake.input.erase(0, static_cast<size_t>(count));
  }
  return count;
}

ssize_t FakeWrite(int fd, const void* data, size_t size) {
  EXPECT_EQ(fd, 1);
  const ssize_t count = Perform(size);
  if (count > 0) g_fake.output.append(static_cast<const char*>(data), static_cast<size_t>(count));
  return count;
}

int FakeFstat(int fd, struct stat* info) {
  EXPECT_EQ(fd, 1);
  if (g_fake.fstat_error != 0) {
    errno = g_fake.fstat_error;
    return -1;
  }
  std::memset(info, 0, sizeof *info);
  info->st_mode = g_fake.mode;
  return 0;
}

// Counts the call before its outcome is known, so failed closes are counted as well.
int FakeClose(int fd) {
  EXPECT_EQ(fd, 1);
  ++g_fake.closes;
  return Perform(0) < 0 ? -1 : 0;
}

// The order must follow the fields of PosixCalls. The device keeps a pointer to this object, so it
// has to outlive every fixture.
const PosixCalls kFakeCalls = {FakeRead, FakeWrite, FakeFstat, FakeClose};

class PosixDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override { g_fake = FakeSystem{}; }

  // The device leaves *error alone on success and at the end of input, so callers pass a fresh
  // IoError to see a code of 0.
  std::string Read(IoError* error) {
    unsigned char buffer[64];
    const std::size_t count = device_.read(device_.context, buffer, sizeof buffer, error);
    return std::string(reinterpret_cast<char*>(buffer), count);
  }

  IoError Write(std::string_view text) {
    return device_.write(device_.context, reinterpret_cast<const unsigned char*>(text.data()),
                         text.size());
  }

  Device device_ = PosixDevice(kFakeCalls);
};

TEST_F(PosixDeviceTest, ReadRetriesAfterAnInterruption) {
  g_fake.input = "12\n";
  g_fake.steps = {{0, EINTR}, {0, EINTR}, {3}};
  IoError error;
  EXPECT_EQ(Read(&error), "12\n");
  EXPECT_EQ(error.code, 0);
}

TEST_F(PosixDeviceTest, BrokenPipeOnReadIsTheEnd) {
  g_fake.steps = {{0, EPIPE}};
  IoError error;
  EXPECT_EQ(Read(&error), "");
  EXPECT_EQ(error.code, 0);
}

TEST_F(PosixDeviceTest, OtherReadErrorsAreRecorded) {
  g_fake.steps = {{0, EISDIR}};
  IoError error;
  EXPECT_EQ(Read(&error), "");
  EXPECT_EQ(error.code, EISDIR);
  EXPECT_TRUE(error.system);
}

TEST_F(PosixDeviceTest, WriteGoesOnAfterShortWritesAndInterruptions) {
  // The 13 bytes go out as "Ma", "x" and the remaining 10. An interrupted call moves nothing, so
  // the next write starts at the same byte.
  g_fake.steps = {{2}, {0, EINTR}, {1}, {0, EINTR}, {100}};
  EXPECT_EQ(Write("Maximum = 7\r\n").code, 0);
  EXPECT_EQ(g_fake.output, "Maximum = 7\r\n");
}

TEST_F(PosixDeviceTest, WriteErrorsAreTranslated) {
  // Four bytes are taken before the disk fills: the error is returned although part of the text is
  // already out.
  g_fake.steps = {{4}, {0, ENOSPC}};
  const IoError error = Write("Zadej pocet");
  EXPECT_EQ(error.code, 101);
  EXPECT_FALSE(error.system);
  EXPECT_EQ(g_fake.output, "Zade");
}

TEST_F(PosixDeviceTest, WriteThatTakesNothingFailsInsteadOfSpinning) {
  // A count of 0 without an errno must end the loop; the device reports it as EIO.
  g_fake.steps = {{0}};
  EXPECT_NE(Write("x").code, 0);
}

// Some file systems report a lost write only when the file is closed. The
// descriptor is gone whatever close says, so it is never closed twice.
TEST_F(PosixDeviceTest, CloseOnceAndReportWhatItSays) {
  struct {
    int error;
    IoError expected;
  } const cases[] = {{0, IoError{}},
                     {EIO, IoError{EIO, true}},
                     {EDQUOT, IoError{kDiskFull}},
                     {EINTR, IoError{EINTR, true}}};
  for (const auto& c : cases) {
    // SetUp runs once per test, not per case, so each case clears the script and the close count
    // itself.
    g_fake = FakeSystem{};
    // The spare second step would let a repeated close succeed, so a retry after EINTR would show
    // up as two closes and a lost error.
    g_fake.steps = {{0, c.error}, {0}};
    const IoError error = device_.close_output(device_.context);
    EXPECT_EQ(error.code, c.expected.code) << "errno " << c.error;
    EXPECT_EQ(error.system, c.expected.system) << "errno " << c.error;
    EXPECT_EQ(g_fake.closes, 1) << "errno " << c.error;
  }
}

struct KindCase {
  mode_t mode;
  OutputKind kind;
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << "mode " << std::oct << c.mode; }

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class OutputKindTest : public PosixDeviceTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(OutputKindTest, FromTheFileType) {
  g_fake.mode = GetParam().mode;
  // Start from a kind the answer has to overwrite.
  OutputKind kind = GetParam().kind == OutputKind::kFile ? OutputKind::kPipe : OutputKind::kFile;
  EXPECT_EQ(device_.query_output(device_.context, &kind).code, 0);
  EXPECT_EQ(kind, GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(Types, OutputKindTest,
                         ::testing::Values(KindCase{S_IFCHR, OutputKind::kInteractive},
                                           KindCase{S_IFREG, OutputKind::kFile},
                                           KindCase{S_IFBLK, OutputKind::kFile},
                                           KindCase{S_IFIFO, OutputKind::kPipe},
                                           KindCase{S_IFSOCK, OutputKind::kPipe}));

TEST_F(PosixDeviceTest, OutputOfAnotherTypeIsUnusable) {
  g_fake.mode = S_IFDIR;
  OutputKind kind;
  const IoError error = device_.query_output(device_.context, &kind);
  EXPECT_EQ(error.code, kUnusableOutput);
  EXPECT_FALSE(error.system);
}

TEST_F(PosixDeviceTest, ClosedOutputGivesTheSystemsNumber) {
  g_fake.fstat_error = EBADF;
  OutputKind kind;
  const IoError error = device_.query_output(device_.context, &kind);
  EXPECT_EQ(error.code, EBADF);
  EXPECT_TRUE(error.system);
}

struct ErrnoCase {
  int error;
  int code;
  bool system;
};

void PrintTo(const ErrnoCase& c, std::ostream* os) { *os << "errno " << c.error; }

class TranslateErrnoTest : public ::testing::TestWithParam<ErrnoCase> {};

TEST_P(TranslateErrnoTest, MapsWhereTheMeaningIsTheSame) {
  const IoError error = TranslateErrno(GetParam().error);
  EXPECT_EQ(error.code, GetParam().code);
  EXPECT_EQ(error.system, GetParam().system);
}

// The codes are plain numbers, so renumbering a constant such as kDiskFull fails here.
INSTANTIATE_TEST_SUITE_P(Table, TranslateErrnoTest,
                         ::testing::Values(ErrnoCase{ENOENT, 2, false}, ErrnoCase{EMFILE, 4, false},
                                           ErrnoCase{ENFILE, 4, false}, ErrnoCase{EACCES, 5, false},
                                           ErrnoCase{EPERM, 5, false},
                                           ErrnoCase{ENOSPC, 101, false},
                                           ErrnoCase{EDQUOT, 101, false},
                                           // Same numbers as the program's codes, other meanings.
                                           ErrnoCase{EIO, EIO, true}, ErrnoCase{ESRCH, ESRCH, true},
                                           ErrnoCase{EBADF, EBADF, true}));

// Asks the real system, so the expected name must change along with the test executable's.
TEST(ModuleNameTest, IsTheExecutablesBaseName) { EXPECT_EQ(ModuleName(), "matrix_unit_tests"); }

}  // namespace
