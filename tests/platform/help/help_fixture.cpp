/*
 * Builds a small help library in memory, writes it as a file and gives each test a window
 * environment in which help instances can use it. SetUp starts the window system, creates the
 * message queue and registers the recording window class before it saves the library in a scratch
 * directory and points HELP there; TearDown undoes this in reverse. The help table ties window and
 * item ids to panel ids of the sample library, so the two have to be changed together.
 */
#include "help_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/test_env.h"

namespace helptest {

using plat::helpfile::Block;
using plat::helpfile::BlockKind;
using plat::helpfile::Library;
using plat::helpfile::Panel;

namespace {

// Each span is a number and a text. 0 marks plain text, and any other number is the id of the
// panel the text links to.
Block paragraph(std::vector<plat::helpfile::Span> spans) {
  Block b;
  b.kind = BlockKind::paragraph;
  b.spans = std::move(spans);
  return b;
}

Panel panel(uint16_t id, std::string title, std::vector<Block> blocks) {
  Panel p;
  p.id = id;
  p.title = std::move(title);
  p.blocks = std::move(blocks);
  return p;
}

}  // namespace

Library sample_library() {
  Library lib;
  lib.title = "Test help";
  lib.help_for_help = 1500;
  lib.panels.push_back(panel(1500, "Using help", {paragraph({{0, "How to use the help window."}})}));
  lib.panels.push_back(panel(1501, "Main window",
                             {paragraph({{0, "The main window. See "}, {1502, "the keys"}, {0, " and "},
                                         {1510, "making a new event"}, {0, "."}})}));
  lib.panels.push_back(panel(1502, "Keys", {paragraph({{0, "Ctrl+N makes a new event."}})}));
  lib.panels.push_back(panel(1510, "New", {paragraph({{0, "New opens an event window."}})}));
  lib.panels.push_back(panel(1601, "Event window", {paragraph({{0, "An event window."}})}));
  lib.panels.push_back(panel(1611, "Time", {paragraph({{0, "The date and time dialog."}})}));
  std::vector<Block> long_text;
  for (int i = 0; i < 40; ++i) {
    std::string n = std::to_string(i);
    // Paragraphs 3, 11, 19, 27 and 35 carry a link to panel 1502, so links are spread over the
    // whole length of the scrolling panel.
    if (i % 8 == 3)
      long_text.push_back(paragraph({{0, "Paragraph " + n + " leads to "}, {1502, "keys " + n}, {0, "."}}));
    else
      long_text.push_back(paragraph({{0, "Paragraph " + n + " says a few words that fill a line or two of the "
                                          "help window, so that the panel needs scrolling."}}));
  }
  lib.panels.push_back(panel(1700, "A long panel", std::move(long_text)));
  // Every panel is indexed by its title, and panel 1502 gets a second entry below. Sorting waits
  // until all eight are in.
  for (const Panel &p : lib.panels) lib.index.push_back({p.title, p.id});
  lib.index.push_back({"Shortcut keys", 1502});
  plat::helpfile::sort_index(&lib.index);
  return lib;
}

std::string library_bytes(const Library &library) {
  std::vector<unsigned char> bytes;
  std::string error;
  EXPECT_TRUE(plat::helpfile::build(library, &bytes, &error)) << error;
  return std::string(bytes.begin(), bytes.end());
}

namespace {
// The leading 2 is the length of an entry; then come pairs of item id and panel id up to a closing
// 0. Item 512 leads to panel 1510, while 513 and 506 are listed with panel 0.
USHORT kMainItems[] = {2, 512, 1510, 513, 0, 506, 0, 0};
USHORT kEventItems[] = {2, 516, 1611, 0};
}  // namespace

// Each row holds a window id, its item table and the panel for the window as a whole. Window 20010
// has neither, and the zero row ends the table.
HELPTABLE kTable[] = {
    {11000, kMainItems, 1501},
    {20001, kEventItems, 1601},
    {20010, nullptr, 0},
    {0, nullptr, 0},
};

void HelpTest::SetUp() {
  hab = WinInitialize(0);
  ASSERT_NE(hab, NULLHANDLE);
  hmq = WinCreateMsgQueue(hab, 0);
  ASSERT_NE(hmq, NULLHANDLE);
  ASSERT_TRUE(msgtest::RegisterRecordingClass(hab));
  msgtest::ClearResponders();
  log.Reset();
  dir = scratch_dir("help");
  write_file(dir + "/test.hlp", library_bytes(sample_library()));
  setenv("HELP", dir.c_str(), 1);
}

void HelpTest::TearDown() {
  msgtest::ClearResponders();
  unsetenv("HELP");
  // TearDown also runs after SetUp has stopped at a failed ASSERT, so there may be no queue to
  // destroy.
  if (hmq) WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

HWND HelpTest::make_frame(USHORT id, HWND owner) {
  HWND frame = WinCreateWindow(HWND_DESKTOP, msgtest::kRecordingClass, "", WS_VISIBLE, 0, 0, 200, 100, owner,
                               HWND_TOP, id, nullptr, nullptr);
  EXPECT_NE(frame, NULLHANDLE);
  HWND c = WinCreateWindow(frame, msgtest::kRecordingClass, "", WS_VISIBLE, 0, 0, 200, 100, frame, HWND_TOP,
                           FID_CLIENT, nullptr, nullptr);
  EXPECT_NE(c, NULLHANDLE);
  return frame;
}

HWND HelpTest::make_instance(const char *libraries, PHELPTABLE table, ULONG *rc) {
  HELPINIT init{};
  init.cb = sizeof init;
  init.phtHelpTable = table;
  init.pszHelpWindowTitle = const_cast<PSZ>("Help for Tests");
  init.pszHelpLibraryName = const_cast<PSZ>(libraries);
  HWND help = WinCreateHelpInstance(hab, &init);
  // The return code is written into init during creation, so it can only be read afterwards.
  // Callers that do not need it pass null.
  if (rc) *rc = init.ulReturnCode;
  return help;
}

PLATHELPSTATE HelpTest::state(HWND help) {
  PLATHELPSTATE s{};
  EXPECT_TRUE(PlatHelpTestQueryState(help, &s));
  return s;
}

}  // namespace helptest
