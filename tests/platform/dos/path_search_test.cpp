// DosSearchPath over path lists of both forms.
#include <cstring>

#include "dos_test_support.h"

namespace {

using dostest::dos;
using dostest::DosTest;
using dostest::write_file;

// Checks in which directory DosSearchPath finds a file when the list is given directly or through
// an environment variable. The fixture puts the same program name, in different case, into several
// directories, so the name returned tells which one was chosen. It also makes "cwd" the current
// directory, on which relative entries and the flags value 7 depend. The lists come with drives
// and semicolons or as Linux paths with colons, and the answer is a drive name for both.
class SearchPath : public DosTest {
 protected:
  void SetUp() override {
    DosTest::SetUp();
    for (const char *dir : {"a", "b", "c", "data", "cwd"}) mkdir(path(dir).c_str(), 0777);
    write_file(path("b/Prog.exe"), "b");
    write_file(path("c/Prog.exe"), "c");
    write_file(path("c/tool"), "");
    mkdir(path("a/prog.exe").c_str(), 0777);  // a directory of that name is passed over
    write_file(path("cwd/PROG.EXE"), "cwd");
    ASSERT_EQ(DosSetCurrentDir(name("cwd").c_str()), NO_ERROR);
  }

  // Clearing the buffer first makes *found an empty string when nothing is written. The size is
  // only what the call is told and must not exceed CCHMAXPATH.
  APIRET search(ULONG flags, const std::string &list, const char *file, std::string *found,
                ULONG size = CCHMAXPATH) {
    char buffer[CCHMAXPATH] = {};
    APIRET rc = DosSearchPath(flags, list.c_str(), file, buffer, size);
    *found = buffer;
    return rc;
  }
};

TEST_F(SearchPath, FindsTheFirstDirectoryOfEitherListForm) {
  std::string found;
  // The first entry holds only a directory of the wanted name, so the search has to go on to b.
  std::string drive_list = name("a") + ";" + name("b") + ";" + name("c");
  setenv("RECORD_TEST_PATH", drive_list.c_str(), 1);
  ASSERT_EQ(search(SEARCH_ENVIRONMENT, "RECORD_TEST_PATH", "PROG.EXE", &found), NO_ERROR);
  EXPECT_EQ(found, name("b/Prog.exe"));

  // Here c follows a directly and b is absent, so c's copy is the answer; the empty entry after
  // the last colon does no harm.
  std::string linux_list = path("a") + ":" + path("c") + ":";
  setenv("RECORD_TEST_PATH", linux_list.c_str(), 1);
  ASSERT_EQ(search(SEARCH_ENVIRONMENT, "RECORD_TEST_PATH", "prog.exe", &found), NO_ERROR);
  EXPECT_EQ(found, name("c/Prog.exe"));
  ASSERT_EQ(search(SEARCH_ENVIRONMENT | SEARCH_IGNORENETERRS, "RECORD_TEST_PATH", "TOOL", &found),
                   NO_ERROR);
  EXPECT_EQ(found, name("c/tool"));

  // The program's own flags 7: the current directory comes first.
  ASSERT_EQ(search(7, "RECORD_TEST_PATH", "prog.exe", &found), NO_ERROR);
  EXPECT_EQ(found, name("cwd/PROG.EXE"));

  // A list given directly, relative entries against the current directory.
  ASSERT_EQ(search(SEARCH_PATH, "..\\a;..\\B", "prog.exe", &found), NO_ERROR);
  // Seen from cwd, "..\\a" is passed over and "..\\B" meets b without regard to case.
  EXPECT_EQ(found, name("b/Prog.exe"));
}

TEST_F(SearchPath, ReportsWhatIsMissing) {
  std::string found;
  // A matching directory alone is no success: the file counts as not found.
  setenv("RECORD_TEST_PATH", path("a").c_str(), 1);
  EXPECT_EQ(search(SEARCH_ENVIRONMENT, "RECORD_TEST_PATH", "prog.exe", &found), ERROR_FILE_NOT_FOUND);
  unsetenv("RECORD_TEST_UNSET");
  EXPECT_EQ(search(SEARCH_ENVIRONMENT, "RECORD_TEST_UNSET", "prog.exe", &found),
            ERROR_ENVVAR_NOT_FOUND);
  EXPECT_EQ(search(7, "RECORD_TEST_UNSET", "prog.exe", &found), NO_ERROR);  // found in the current directory
  // The file exists, but its full name does not fit into the 10 bytes announced.
  EXPECT_EQ(search(SEARCH_PATH, name("b"), "prog.exe", &found, 10), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(search(0x10, name("b"), "prog.exe", &found), ERROR_INVALID_PARAMETER);
}

TEST_F(SearchPath, HelpAndDpathFallBackToTheDataDirectory) {
  write_file(path("data/tarvo.hlp"), "help");
  // With HELP unset this directory is the only place to look, so an unset variable is no error
  // here, unlike RECORD_TEST_UNSET above.
  setenv("PLAT_DATA_DIR", path("data").c_str(), 1);
  unsetenv("HELP");
  std::string found;
  ASSERT_EQ(search(SEARCH_ENVIRONMENT, "HELP", "tarvo.hlp", &found), NO_ERROR);
  EXPECT_EQ(found, name("data/tarvo.hlp"));
  // A path that is set is searched first, the data directory after it.
  write_file(path("a/TARVO.MSG"), "mine");
  write_file(path("data/TARVO.MSG"), "shipped");
  setenv("DPATH", name("a").c_str(), 1);
  ASSERT_EQ(search(SEARCH_ENVIRONMENT, "DPATH", "tarvo.msg", &found), NO_ERROR);
  EXPECT_EQ(found, name("a/TARVO.MSG"));
  // b has no such file, so the shipped copy is found although DPATH is set.
  setenv("DPATH", name("b").c_str(), 1);
  ASSERT_EQ(search(SEARCH_ENVIRONMENT, "DPATH", "tarvo.msg", &found), NO_ERROR);
  EXPECT_EQ(found, name("data/TARVO.MSG"));
  // The environment belongs to the whole process, so later tests would otherwise see these values.
  unsetenv("DPATH");
  unsetenv("PLAT_DATA_DIR");
}

}  // namespace
