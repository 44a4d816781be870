// The program as a whole: it exports the main client's window procedure
// under its name, and a start without an events file ends quietly.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "os2plat.h"
#include "support/test_env.h"

namespace {

const std::string kProgram = std::string(RECORD_BIN_DIR) + "/record";

std::string output(const std::string &command) {
  std::string text;
  FILE *pipe = popen(command.c_str(), "r");
  if (!pipe) return text;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  pclose(pipe);
  return text;
}

TEST(Program, ExportsTheMainWindowProcedureByName) {
  if (std::system("command -v nm >/dev/null 2>&1") != 0) GTEST_SKIP() << "no nm";
  std::string symbols = output("nm -D --defined-only '" + kProgram + "'");
  EXPECT_NE(symbols.find(" T CLIENTWNDPROC\n"), std::string::npos);
}

TEST(Program, WithoutAnEventsFileItEndsWithoutAsking) {
  // The test's own profiles, which name no events file; the program's
  // trace shows what it did.
  std::string log = testenv::root() + "/trace.txt";
  std::string command = "env -u DISPLAY PLAT_TEST=1 PLAT_TRACE=1 timeout 60 '" + kProgram + "' 2>'" + log + "'";
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::string trace = output("cat '" + log + "'");
  EXPECT_NE(trace.find("dialog box: 10004"), std::string::npos);
  EXPECT_EQ(trace.find("message box"), std::string::npos) << trace.substr(0, 2000);
}

}  // namespace
