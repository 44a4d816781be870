// Where DosGetMessage finds a file: the DPATH directories in either list
// form, then the program's data directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "os2plat.h"
#include "tool_runner.h"

namespace {

// "/tmp/x/y" as the drive name "C:\tmp\x\y" (drive C: is the root).
std::string drive_form(const std::string &linux_path) {
  std::string s = "C:" + linux_path;
  for (char &c : s)
    if (c == '/') c = '\\';
  return s;
}

class DpathSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    first_ = msgtest::scratch_dir("dpath/first");
    second_ = msgtest::scratch_dir("dpath/second");
    empty_ = msgtest::scratch_dir("dpath/empty");
    ASSERT_EQ(msgtest::compile_messages(first_, "WHERE.MSG", "component ONE\n1 I first\n"), 0);
    ASSERT_EQ(msgtest::compile_messages(second_, "WHERE.MSG", "component TWO\n1 I second\n"), 0);
    // Another case on disk: the name is matched without regard to case.
    ASSERT_EQ(msgtest::compile_messages(second_, "only2.msg", "component TWO\n1 I only in second\n"), 0);
  }
  void TearDown() override { unsetenv("DPATH"); }

  std::string get(const char *file, ULONG number = 1) {
    char buffer[128];
    ULONG length = 0;
    APIRET rc = DosGetMessage(nullptr, 0, buffer, sizeof buffer, number, file, &length);
    return rc == NO_ERROR ? std::string(buffer, length) : "<" + std::to_string(rc) + ">";
  }

  std::string first_, second_, empty_;
};

TEST_F(DpathSearch, BothListFormsAreSearchedInOrder) {
  struct Case {
    std::string dpath;
    std::string where, only2;
  } cases[] = {
      {empty_ + ":" + first_ + ":" + second_, "first", "only in second"},
      {second_ + ":" + first_, "second", "only in second"},
      {drive_form(empty_) + ";" + drive_form(first_) + ";" + drive_form(second_), "first", "only in second"},
      {drive_form(second_) + ";" + drive_form(first_) + ";", "second", "only in second"},
      {drive_form(first_), "first", "<318>"},  // one drive entry, no separator
      {first_, "first", "<318>"},
      // Empty entries, blanks and entries of another drive are passed over.
      {";;D:\\NOWHERE; " + drive_form(second_) + " ;", "second", "only in second"},
  };
  for (const Case &c : cases) {
    setenv("DPATH", c.dpath.c_str(), 1);
    EXPECT_EQ(get("WHERE.MSG"), c.where) << c.dpath;
    EXPECT_EQ(get("ONLY2.MSG"), c.only2) << c.dpath;
  }
}

TEST_F(DpathSearch, LowerCaseNameFindsTheFile) {
  setenv("DPATH", first_.c_str(), 1);
  EXPECT_EQ(get("where.msg"), "first");
}

TEST_F(DpathSearch, DataDirectoryComesAfterDpath) {
  // Not on DPATH: the program's own message file is found in its data directory.
  setenv("DPATH", empty_.c_str(), 1);
  EXPECT_EQ(get("OSO001.MSG", 2).rfind("OSO0002: ", 0), 0u);
  unsetenv("DPATH");
  EXPECT_EQ(get("OSO001.MSG", 2).rfind("OSO0002: ", 0), 0u);
  // A copy on DPATH wins over the data directory.
  ASSERT_EQ(msgtest::compile_messages(first_, "OSO001.MSG", "component OWN\n2 E mine\n"), 0);
  setenv("DPATH", first_.c_str(), 1);
  EXPECT_EQ(get("OSO001.MSG", 2), "OWN0002: mine");
}

TEST_F(DpathSearch, NameWithADirectoryIsNotSearched) {
  setenv("DPATH", first_.c_str(), 1);
  EXPECT_EQ(get((second_ + "/WHERE.MSG").c_str()), "second");
  EXPECT_EQ(get((drive_form(second_) + "\\where.msg").c_str()), "second");
  EXPECT_EQ(get((drive_form(empty_) + "\\WHERE.MSG").c_str()), "<318>");
  EXPECT_EQ(get("D:\\WHERE.MSG"), "<318>");
}

}  // namespace
