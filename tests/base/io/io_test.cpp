/*
 * Runs the file and path helpers against real files and directories under the test environment's
 * root, calling them with both Linux paths and C: drive paths. The fixture makes a small data
 * directory current before each of its tests and checks afterwards that the same directory is
 * current again, so names such as events.dat resolve there. Tests of pure path text and of reading
 * need no fixture. The expected drive names are upper case while most of the files on disk are
 * lower case, so the lookups must succeed regardless of case.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "b2base/io.h"
#include "os2plat.h"
#include "tests/support/test_env.h"

namespace fs = std::filesystem;

namespace {

// The drive form of a Linux path on drive C:, upper-cased as the parse
// answers it.
std::string drive_form(const std::string &linux_path) {
  // The path must be absolute to give a rooted name: /tmp/io becomes C:\TMP\IO. Only the letters a
  // to z are raised.
  std::string s = "C:" + linux_path;
  for (char &c : s) {
    if (c == '/') c = '\\';
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

std::string current_path() {
  char buffer[300];
  EXPECT_EQ(IOGETCURRENTPATH(buffer), 0u);
  return buffer;
}

// An existing file is truncated, and binary mode keeps CR, LF and 0x1A as given. The stream closes
// on return, so the bytes are on disk before a test opens the file.
void write_file(const fs::path &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// Opens without creating, so a missing file fails the expectation. The caller closes the handle.
HFILE open_read(const std::string &name) {
  HFILE file = 0;
  ULONG action = 0;
  EXPECT_EQ(DosOpen(const_cast<PSZ>(name.c_str()), &file, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                    OPEN_SHARE_DENYWRITE | OPEN_ACCESS_READONLY, nullptr),
            0u);
  return file;
}

// The current directory belongs to the whole process, so a test that changes it must put it back
// before TearDown compares.
class IoFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::path(testenv::root()) / "io";
    fs::create_directories(root / "data" / "sub");
    write_file(root / "data" / "events.dat", "x");
    ASSERT_EQ(DosSetCurrentDir(const_cast<PSZ>(drive_form((root / "data").string()).c_str())), 0u);
    // Taken after the change of directory, so the baseline is the data directory and not wherever
    // the program was started.
    before = current_path();
  }
  void TearDown() override { EXPECT_EQ(current_path(), before) << "current directory not restored"; }

  fs::path root;
  std::string before;
};

struct ParseCase {
  const char *name;
  const char *typed;  // relative to the fixture's data directory unless absolute
  ULONG rc;
  ULONG kind;
  // Null leaves the full name unchecked, as for the case that fails.
  const char *full_suffix;  // expected tail of the full name
};

class ParseFileName : public IoFixture, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(ParseFileName, QualifiesAndClassifies) {
  const ParseCase &c = GetParam();
  char full[300] = {};
  // Preset so that a call which never stores a kind shows up; the failing case must store
  // IOPF_ERROR too.
  ULONG kind = 99;
  ULONG rc = IOPARSEFILENAME(const_cast<PSZ>(c.typed), full, &kind);
  EXPECT_EQ(rc, c.rc);
  EXPECT_EQ(kind, c.kind);
  if (c.full_suffix) {
    std::string expected = drive_form((root / "data").string()) + c.full_suffix;
    EXPECT_EQ(std::string(full), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ParseFileName,
    ::testing::Values(ParseCase{"ExistingFile", "events.dat", 0, IOPF_EXISTS, "\\EVENTS.DAT"},
                      ParseCase{"ExistingFileInOtherCase", "Events.Dat", 0, IOPF_EXISTS, "\\EVENTS.DAT"},
                      ParseCase{"NewFile", "new.dat", 0, IOPF_NEW, "\\NEW.DAT"},
                      ParseCase{"Directory", "sub", 0, IOPF_DIRECTORY, "\\SUB\\"},
                      ParseCase{"DirectoryWithBackslash", "sub\\", 0, IOPF_DIRECTORY, "\\SUB\\"},
                      ParseCase{"Wildcard", "*.dat", 0, IOPF_WILDCARD, "\\*.DAT"},
                      ParseCase{"WildcardInDirectory", "sub\\x?.dat", 0, IOPF_WILDCARD, "\\SUB\\X?.DAT"},
                      ParseCase{"MissingDirectory", "missing\\new.dat", ERROR_PATH_NOT_FOUND, IOPF_ERROR, nullptr}),
    [](const ::testing::TestParamInfo<ParseCase> &info) { return std::string(info.param.name); });

TEST_F(IoFixture, ParseAcceptsLinuxAndDrivePathsAlike) {
  std::string linux_name = (root / "data" / "events.dat").string();
  std::string drive_name = "c:" + linux_name;
  for (char &c : drive_name)
    if (c == '/') c = '\\';
  char a[300], b[300];
  ULONG ka = 0, kb = 0;
  ASSERT_EQ(IOPARSEFILENAME(linux_name.data(), a, &ka), 0u);
  ASSERT_EQ(IOPARSEFILENAME(drive_name.data(), b, &kb), 0u);
  EXPECT_STREQ(a, b);
  EXPECT_EQ(ka, static_cast<ULONG>(IOPF_EXISTS));
  EXPECT_EQ(kb, static_cast<ULONG>(IOPF_EXISTS));
}

TEST_F(IoFixture, ParseInPlaceQualifiesTheNameItWasGiven) {
  std::string linux_name = (root / "data" / "events.dat").string();
  char separate[300], in_place[300];
  ULONG k1 = 0, k2 = 0;
  ASSERT_EQ(IOPARSEFILENAME(linux_name.data(), separate, &k1), 0u);
  // The name is copied into the larger buffer because the qualified form grows by the drive
  // prefix, which the string's own storage need not hold.
  std::snprintf(in_place, sizeof in_place, "%s", linux_name.c_str());
  ASSERT_EQ(IOPARSEFILENAME(in_place, in_place, &k2), 0u);
  EXPECT_STREQ(in_place, separate);
  EXPECT_EQ(k2, static_cast<ULONG>(IOPF_EXISTS));
}

TEST_F(IoFixture, ParseOfBareDriveGivesItsCurrentDirectory) {
  char full[300];
  ULONG kind = 0;
  ASSERT_EQ(IOPARSEFILENAME(const_cast<PSZ>("c:"), full, &kind), 0u);
  EXPECT_EQ(std::string(full), drive_form((root / "data").string()) + "\\");
  EXPECT_EQ(kind, static_cast<ULONG>(IOPF_DIRECTORY));
}

TEST_F(IoFixture, ParseRootedNameStaysOnCurrentDrive) {
  char full[300];
  ULONG kind = 0;
  ASSERT_EQ(IOPARSEFILENAME(const_cast<PSZ>("\\no-such-file-here.dat"), full, &kind), 0u);
  // The data directory is current, yet it does not appear in the result: a leading backslash
  // starts at the root of the drive.
  EXPECT_STREQ(full, "C:\\NO-SUCH-FILE-HERE.DAT");
  EXPECT_EQ(kind, static_cast<ULONG>(IOPF_NEW));
}

TEST_F(IoFixture, ParseRefusesMissingArgumentsAndOverlongNames) {
  char full[300];
  ULONG kind = 7;
  EXPECT_EQ(IOPARSEFILENAME(nullptr, full, &kind), static_cast<ULONG>(ERROR_INVALID_DATA));
  EXPECT_EQ(kind, static_cast<ULONG>(IOPF_ERROR));
  std::string longname(400, 'a');
  // Reset, or the IOPF_ERROR left by the null name would satisfy the check for the long one.
  kind = 7;
  EXPECT_NE(IOPARSEFILENAME(longname.data(), full, &kind), 0u);
  EXPECT_EQ(kind, static_cast<ULONG>(IOPF_ERROR));
  EXPECT_LT(strlen(full), 260u);
}

TEST(IoReadBuffer, ReportsExactShortAndEndOfFile) {
  fs::path file = fs::path(testenv::root()) / "read.bin";
  // 66 bytes make one whole read of 46 and a short one of 20; the third read then starts at the
  // end of the file.
  write_file(file, std::string(66, 'r'));
  HFILE h = open_read(drive_form(file.string()));
  char buffer[64];
  EXPECT_EQ(IOREADBUFFER(h, buffer, 46), 0u);
  EXPECT_EQ(IOREADBUFFER(h, buffer, 46), static_cast<ULONG>(ERROR_INVALID_DATA));  // 20 bytes left
  EXPECT_EQ(IOREADBUFFER(h, buffer, 46), IO_EOF);
  DosClose(h);
}

TEST(IoPathText, RemoveTrailingSlashTable) {
  struct {
    // At most one backslash goes, and that of a root stays, since C: without it would mean the
    // drive's current directory.
    const char *in, *out;
  } cases[] = {{"\\", "\\"}, {"C:\\", "C:\\"}, {"C:\\DATA\\", "C:\\DATA"}, {"C:\\DATA\\\\", "C:\\DATA\\"},
               {"C:\\DATA", "C:\\DATA"}, {"", ""}};
  for (auto &c : cases) {
    char buffer[32];
    strcpy(buffer, c.in);
    PSZ last = IOREMOVETRAILINGSLASH(buffer);
    EXPECT_STREQ(buffer, c.out) << c.in;
    // An empty string has no last character, so the returned pointer is compared only for the
    // others.
    if (*buffer) {
      EXPECT_EQ(last, buffer + strlen(buffer) - 1);
    }
  }
}

TEST(IoPathText, SplitFileNameKeepsNameAndDropsLastComponent) {
  char name[] = "C:\\DATA\\EVENTS.DAT";
  char dir[300];
  EXPECT_EQ(IOSPLITFILENAME(name, dir), 0u);
  EXPECT_STREQ(dir, "C:\\DATA");
  EXPECT_STREQ(name, "C:\\DATA\\EVENTS.DAT");
  // A file in the root and a bare name both give an empty directory, so the result alone does not
  // tell them apart.
  EXPECT_EQ(IOSPLITFILENAME(const_cast<PSZ>("\\EVENTS.DAT"), dir), 0u);
  EXPECT_STREQ(dir, "");
  EXPECT_EQ(IOSPLITFILENAME(const_cast<PSZ>("EVENTS.DAT"), dir), 0u);
  EXPECT_STREQ(dir, "");
}

TEST(IoPathText, EditFullNameGivesBackupNames) {
  struct {
    const char *in, *out;
  } cases[] = {{"C:\\DATA\\EVENTS.DAT", "C:\\DATA\\EVENTS.BAK"}, {"C:\\DATA\\EVENTS", "C:\\DATA\\EVENTS.BAK"},
               {"EVENTS.DAT", "\\EVENTS.BAK"}};
  for (auto &c : cases) {
    char out[300];
    EXPECT_EQ(IOEDITFULLNAME(const_cast<PSZ>(c.in), const_cast<PSZ>("*.BAK"), out), 0u) << c.in;
    EXPECT_STREQ(out, c.out) << c.in;
  }
}

TEST_F(IoFixture, SavedPathRestoresDriveAndDirectory) {
  PSZ saved = nullptr;
  ASSERT_EQ(IOSAVEPATH(&saved), 0u);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(std::string(saved), before);
  ASSERT_EQ(DosSetCurrentDir(const_cast<PSZ>("SUB")), 0u);
  EXPECT_NE(current_path(), before);
  // Takes the pointer's address because it also clears it; TearDown then checks that the directory
  // is back from SUB.
  IORESTOREPATH(&saved);
  EXPECT_EQ(saved, nullptr);
}

TEST_F(IoFixture, FileExistsMatchesNamesAndPatterns) {
  EXPECT_EQ(IOFILEEXISTS(const_cast<PSZ>("EVENTS.DAT")), 1u);
  EXPECT_EQ(IOFILEEXISTS(const_cast<PSZ>("*.DAT")), 1u);
  EXPECT_EQ(IOFILEEXISTS(const_cast<PSZ>("*.XYZ")), 0u);
}

TEST_F(IoFixture, BackupCopiesAndReplacesAndIgnoresMissingFile) {
  std::string name = drive_form((root / "data" / "events.dat").string());
  write_file(root / "data" / "events.dat", "first");
  ASSERT_EQ(IOBACKUPFILE(name.data()), 0u);
  // New content makes the second backup distinguishable: finding "second" proves that the existing
  // copy was replaced.
  write_file(root / "data" / "events.dat", "second");
  ASSERT_EQ(IOBACKUPFILE(name.data()), 0u);
  std::ifstream in(root / "data" / "EVENTS.BAK");
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "second");

  std::string missing = drive_form((root / "data" / "nothing.dat").string());
  // A missing source counts as success and leaves no backup behind.
  EXPECT_EQ(IOBACKUPFILE(missing.data()), 0u);
  EXPECT_FALSE(fs::exists(root / "data" / "NOTHING.BAK"));
}

TEST_F(IoFixture, SearchEnvironmentAppendsExtensionAfterBareName) {
  fs::create_directories(root / "bin");
  write_file(root / "bin" / "TOOL.EXE", "#!");
  std::string path = drive_form((root / "bin").string());
  setenv("IOTEST_PATH", path.c_str(), 1);
  char found[300];
  ASSERT_EQ(IOSEARCHENVIRONMENTIMPLICIT(const_cast<PSZ>("IOTEST_PATH"), const_cast<PSZ>("tool"),
                                        const_cast<PSZ>("EXE"), found),
            0u);
  // The tail \TOOL.EXE is nine characters long. The extension is passed without its dot, which the
  // search supplies.
  EXPECT_EQ(std::string(found).substr(std::string(found).size() - 9), "\\TOOL.EXE");
  EXPECT_NE(IOSEARCHENVIRONMENTIMPLICIT(const_cast<PSZ>("IOTEST_PATH"), const_cast<PSZ>("absent"),
                                        const_cast<PSZ>("EXE"), found),
            0u);
  // A name with a directory is resolved, not searched.
  std::string direct = path + "\\TOOL.EXE";
  ASSERT_EQ(IOSEARCHENVIRONMENTIMPLICIT(const_cast<PSZ>("IOTEST_PATH"), direct.data(), const_cast<PSZ>("EXE"), found),
            0u);
  EXPECT_STREQ(found, direct.c_str());
}

struct FgetsRun {
  std::string line;
  ULONG state;
};

// The capacity must not exceed the 64 bytes of the local buffer. max_calls bounds the loop should
// the end of the file never be reported.
std::vector<FgetsRun> read_lines(const std::string &bytes, ULONG capacity, size_t max_calls = 10) {
  fs::path file = fs::path(testenv::root()) / "lines.txt";
  write_file(file, bytes);
  HFILE h = open_read(drive_form(file.string()));
  std::vector<FgetsRun> runs;
  for (size_t i = 0; i < max_calls; ++i) {
    char line[64];
    // Filled with a visible character so that a missing terminator is not hidden by zeros.
    memset(line, '#', sizeof line);
    ULONG state = 99;
    EXPECT_EQ(IOFGETS(line, capacity, h, &state), 0u);
    // A full buffer carries no terminator, so exactly capacity characters are taken; in other
    // states the text ends at its zero.
    std::string text = state == IOFG_FULL ? std::string(line, capacity) : std::string(line);
    runs.push_back({text, state});
    if (state == IOFG_EOF || state == IOFG_ERROR) break;
  }
  DosClose(h);
  return runs;
}

TEST(IoFgets, LineEndsAndEndOfFileCharacter) {
  // CR LF counts as one line end, and 0x1A ends the file, so W is never returned. The letter after
  // \x1A must not be a hex digit, or the compiler would take it into the escape.
  auto runs = read_lines("XY\r\nZ\x1AW", 32);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].line, "XY");
  EXPECT_EQ(runs[0].state, static_cast<ULONG>(IOFG_LINE));
  EXPECT_EQ(runs[1].line, "Z");
  EXPECT_EQ(runs[1].state, static_cast<ULONG>(IOFG_EOF));
}

TEST(IoFgets, PairsAndDoubledEnds) {
  // Two different end characters form one line end, two equal ones form two: \n\r closes a, while
  // \r\r closes b and then an empty line. The last line has no end, so its text arrives together
  // with IOFG_EOF.
  auto runs = read_lines("a\n\rb\r\rc", 32);
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].line, "a");
  EXPECT_EQ(runs[1].line, "b");
  EXPECT_EQ(runs[2].line, "");
  EXPECT_EQ(runs[2].state, static_cast<ULONG>(IOFG_LINE));
  EXPECT_EQ(runs[3].line, "c");
  EXPECT_EQ(runs[3].state, static_cast<ULONG>(IOFG_EOF));
}

TEST(IoFgets, FullBufferWritesNoTerminatorAndContinues) {
  // With a capacity of 1 each letter fills the buffer, and the next call carries on at the
  // following one without losing any.
  auto runs = read_lines("XYZ\n", 1, 5);
  ASSERT_GE(runs.size(), 3u);
  EXPECT_EQ(runs[0].line, "X");
  EXPECT_EQ(runs[0].state, static_cast<ULONG>(IOFG_FULL));
  EXPECT_EQ(runs[1].line, "Y");
  EXPECT_EQ(runs[2].line, "Z");
}

}  // namespace
