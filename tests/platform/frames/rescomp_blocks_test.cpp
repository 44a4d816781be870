// The resource compiler's MENU, ACCELTABLE and ICON blocks: what they
// write, and the sources they refuse with a message.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/tool_runner.h"

namespace {

struct ToolRun {
  int status = -1;
  std::string output;
};

// rescomp --list on a source, with the messages it prints.
ToolRun List(const std::string &source) {
  std::string dir = testtools::scratch_dir("rescomp_blocks");
  testtools::write_file(dir + "/blocks_test.rc", source);
  ToolRun run;
  run.status = testtools::run_tool("rescomp", {"--list", dir + "/blocks_test.rc"}, &run.output);
  return run;
}

TEST(RescompBlocks, WritesMenusTablesAndIcons) {
  ToolRun run = List(
      "MENU 7 BEGIN SUBMENU \"~A\", 1 BEGIN MENUITEM \"b\\tc\", 2, , MIA_DISABLED MENUITEM SEPARATOR END END\n"
      "ACCELTABLE 7 { \"n\", 2, AF_CONTROL\n VK_F4, SC_CLOSE, AF_VIRTUALKEY | AF_ALT | AF_SYSCOMMAND, }\n"
      "POINTER 7 { HOTSPOT 1, 0 \"K.\" }\n");
  ASSERT_EQ(run.status, 0) << run.output;
  // Pointer: 2 x 1, hot spot 1,0, two colours (black, transparent), pels 0 1.
  EXPECT_NE(run.output.find("1 7 20: 02 00 01 00 01 00 00 00 02 00 00 00 00 ff 00 00 00 00 00 01"),
            std::string::npos)
      << run.output;
  // Menu: one submenu item holding "b\tc" (disabled) and a separator.
  EXPECT_NE(run.output.find("3 7 33: 01 00 11 00 00 00 01 00 02 00 7e 41 02 00 01 00 00 40 02 00 03 00 62 09 63 "
                            "04 00 00 00 00 00 00 00"),
            std::string::npos)
      << run.output;
  // Table: a text key gets AF_CHAR.
  EXPECT_NE(run.output.find("8 7 16: 02 00 b5 01 11 00 6e 00 02 00 22 01 23 00 04 80"), std::string::npos)
      << run.output;
}

TEST(RescompBlocks, RefusesBadSources) {
  struct Case {
    const char *source;
    const char *message;
  } cases[] = {
      {"MENU 1 { MENUITEM \"a\", 1 ", "MENU not closed"},
      {"MENU 1 { MENUITEM \"a\" }", "expected ','"},
      {"MENU 1 { MENUITEM \"a\", 1, MIS_SUBMENU }", "MIS_SUBMENU needs SUBMENU"},
      {"MENU 1 { POPUP \"a\", 1 }", "expected MENUITEM or SUBMENU"},
      {"MENU 1 { MENUITEM \"a\", 70000 }", "does not fit in 16 bits"},
      {"ACCELTABLE 1 { \"ab\", 1, AF_CHAR }", "one character"},
      {"ACCELTABLE 1 { 65, 1, AF_CONTROL }", "need AF_CHAR, AF_VIRTUALKEY or AF_SCANCODE"},
      {"ACCELTABLE 1 { VK_NOPE, 1, AF_VIRTUALKEY }", "unknown name VK_NOPE"},
      {"ICON 1 { \"KK\" \"K\" }", "differ in length"},
      {"ICON 1 { \"KZ\" }", "unknown icon letter 'Z'"},
      {"ICON 1 { HOTSPOT 2, 0 \"KK\" }", "HOTSPOT outside"},
      {"ICON 1 { \"K\" COLOR \"z\", 0x102030 }", "COLOR lines come before the rows"},
      {"ICON 1 { COLOR \"z\", 0x1000000 \"z\" }", "0xRRGGBB"},
      {"ICON 1 { }", "at least one row"},
      {"ICON 1 { \"KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK\" }", "1 to 64 letters"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.source);
    ToolRun run = List(c.source);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
  }
}

}  // namespace
