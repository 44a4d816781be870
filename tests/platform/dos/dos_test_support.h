// Scratch files for the file-service tests, named both ways: as Linux paths
// and as the program's drive names.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos/path_map.h"
#include "os2plat.h"
#include "tests/support/test_env.h"

namespace dostest {

inline void write_file(const std::string &path, const std::string &content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

inline std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline bool exists(const std::string &path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Every entry of a Linux directory, hidden ones included, sorted.
inline std::vector<std::string> list_dir(const std::string &path) {
  std::vector<std::string> names;
  if (DIR *dir = opendir(path.c_str())) {
    while (struct dirent *e = readdir(dir)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The drive-C: name of a Linux path (C: is the Linux root).
inline std::string dos(const std::string &linux_path) {
  std::string out = "C:" + linux_path;
  std::replace(out.begin(), out.end(), '/', '\\');
  return out;
}

// Each test works in a directory of its own, which is also the current
// directory, with the drives read afresh.
class DosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string leaf = std::string(info->test_suite_name()) + "." + info->name();
    std::replace(leaf.begin(), leaf.end(), '/', '_');
    root_ = testenv::root() + "/" + leaf;
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);  // left by an earlier repeat
    mkdir(root_.c_str(), 0777);
    ASSERT_EQ(chdir(root_.c_str()), 0);
    unsetenv("PLAT_DRIVES");
    plat::reload_drives();
  }

  void TearDown() override {
    unsetenv("PLAT_DRIVES");
    plat::reload_drives();
  }

  std::string path(const std::string &relative) const { return root_ + "/" + relative; }
  std::string name(const std::string &relative) const { return dos(path(relative)); }

  std::string root_;
};

}  // namespace dostest
