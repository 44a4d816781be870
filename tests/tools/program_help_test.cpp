// The program's help: every panel its help tables name is in tarvo.hlp
// with text, and the help manager, given the table from the program's
// resources and the library from the data directory, shows each of them
// for its frame and menu item as F1 asks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "platform/help/help_format.h"
#include "platform/help/help_table.h"
#include "os2plat.h"
#include "plat/helptest.h"
#include "tests/support/message_recorder.h"
#include "tools_fixture.h"

namespace {

// A library that fails to parse is recorded as a failure but does not end the test, since gtest's
// ASSERT macros cannot be used in a function that returns a value.
plat::helpfile::Library program_library() {
  std::string bytes = tooltest::read_file(std::string(RECORD_DATA_DIR) + "/tarvo.hlp");
  plat::helpfile::Library lib;
  std::string error;
  EXPECT_TRUE(plat::helpfile::parse(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), &lib, &error))
      << error;
  return lib;
}

TEST(ProgramHelp, EveryPanelTheHelpTablesNameHasText) {
  plat::help::HelpTable table;
  ASSERT_EQ(plat::help::load_help_table(0, 2000, &table), 0u);
  plat::helpfile::Library lib = program_library();
  // The set drops repeats and keeps the numbers in order, so its first and last elements are the
  // lowest and highest panel named.
  std::set<USHORT> named;
  for (const auto &e : table.entries) {
    // The extended panel goes in without a test for 0, so an entry lacking one would show up as
    // the lowest number and fail the check for 1501. An item's panel may be 0, which means that
    // the extended panel serves.
    named.insert(e.extended_panel);
    for (const auto &[item, panel] : e.items)
      if (panel != 0) named.insert(panel);
  }
  EXPECT_EQ(*named.begin(), 1501);
  EXPECT_EQ(*named.rbegin(), 1544);
  // The bounds and the count describe the present help tables and change with them when a panel is
  // added or removed.
  EXPECT_EQ(named.size(), 30u);
  for (USHORT id : named) {
    const plat::helpfile::Panel *p = plat::helpfile::find_panel(lib, id);
    ASSERT_NE(p, nullptr) << "panel " << id << " is missing";
    EXPECT_FALSE(p->blocks.empty()) << id;
  }
  ASSERT_NE(lib.help_for_help, 0);
  EXPECT_NE(plat::helpfile::find_panel(lib, lib.help_for_help), nullptr);
  EXPECT_EQ(lib.index.size() >= lib.panels.size(), true);
}

// Gives each test its own message queue and a help instance made from help table 2000 and
// tarvo.hlp.
class ProgramHelpInstance : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("HELP");  // the data directory serves
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    ASSERT_TRUE(msgtest::RegisterRecordingClass(hab));
    HELPINIT init{};
    init.cb = sizeof init;
    init.phtHelpTable = PLAT_HELPTABLE_FROM_RESOURCE(2000);
    init.pszHelpWindowTitle = const_cast<PSZ>("Help for Tarvo");
    init.pszHelpLibraryName = const_cast<PSZ>("tarvo.hlp");
    help = WinCreateHelpInstance(hab, &init);
    ASSERT_NE(help, NULLHANDLE);
    ASSERT_EQ(init.ulReturnCode, 0u);
  }
  // Undoes SetUp in reverse: the help instance goes before the queue, and the queue before the
  // anchor block.
  void TearDown() override {
    WinDestroyHelpInstance(help);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  }
  HWND frame(USHORT id) {
    HWND f = WinCreateWindow(HWND_DESKTOP, msgtest::kRecordingClass, "", WS_VISIBLE, 0, 0, 100, 100, NULLHANDLE,
                             HWND_TOP, id, nullptr, nullptr);
    WinCreateWindow(f, msgtest::kRecordingClass, "", WS_VISIBLE, 0, 0, 100, 100, f, HWND_TOP, FID_CLIENT, nullptr,
                    nullptr);
    return f;
  }
  USHORT shown() {
    PLATHELPSTATE s{};
    EXPECT_TRUE(PlatHelpTestQueryState(help, &s));
    return s.idPanel;
  }
  HAB hab = NULLHANDLE;
  HMQ hmq = NULLHANDLE;
  HWND help = NULLHANDLE;
};

TEST_F(ProgramHelpInstance, F1OnEveryMenuItemShowsItsPanel) {
  plat::help::HelpTable table;
  ASSERT_EQ(plat::help::load_help_table(0, 2000, &table), 0u);
  for (const auto &entry : table.entries) {
    HWND f = frame(entry.window);
    // Only the frame with id 11000 is associated with the help instance; the others are checked
    // without an association of their own.
    if (entry.window == 11000) WinAssociateHelpInstance(help, f);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(help, HM_EXT_HELP, MPVOID, MPVOID)), 0u) << entry.window;
    EXPECT_EQ(shown(), entry.extended_panel) << entry.window;
    for (const auto &[item, panel] : entry.items) {
      // Shows the help-for-help panel in between. Without it, an item whose panel is already on
      // display would pass even if the request did nothing.
      WinSendMsg(help, HM_DISPLAY_HELP, MPVOID, MPVOID);  // somewhere else first
      EXPECT_TRUE(PlatHelpForWindow(f, item)) << entry.window << " item " << item;
      // An item listed with panel 0 must bring up the extended panel of its window.
      EXPECT_EQ(shown(), panel ? panel : entry.extended_panel) << entry.window << " item " << item;
    }
    WinDestroyWindow(f);
  }
}

// Sends the messages behind the help menu's commands one after another to a single instance, so
// each check also shows that the view moved on from the one before.
TEST_F(ProgramHelpInstance, TheMainWindowsHelpCommands) {
  HWND main = frame(11000);
  WinAssociateHelpInstance(help, main);
  // IDM_HELPFORHELP: HM_DISPLAY_HELP 0, 0.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(help, HM_DISPLAY_HELP, MPVOID, MPVOID)), 0u);
  EXPECT_EQ(shown(), program_library().help_for_help);
  // IDM_KEYSHELP: the main client answers HM_QUERY_KEYS_HELP with 1502.
  msgtest::Respond(HM_QUERY_KEYS_HELP, [](HWND, ULONG, MPARAM, MPARAM) { return MRFROMSHORT(1502); });
  EXPECT_EQ(LONGFROMMR(WinSendMsg(help, HM_KEYS_HELP, MPVOID, MPVOID)), 0u);
  EXPECT_EQ(shown(), 1502);
  // Takes the canned answer away again, so that it serves the keys help request only.
  msgtest::ClearResponders();
  // IDM_HELPINDEX: the index lists every panel title.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(help, HM_HELP_INDEX, MPVOID, MPVOID)), 0u);
  PLATHELPSTATE s{};
  ASSERT_TRUE(PlatHelpTestQueryState(help, &s));
  EXPECT_EQ(s.ulView, ULONG(PLAT_HELPVIEW_INDEX));
  std::set<std::string> texts;
  // In the index view the links are the index entries. There may be more of them than titles,
  // because .index lines add their own, so the titles are looked up among them and the counts are
  // not compared.
  for (ULONG i = 0; i < s.cLinks; ++i) {
    char text[256];
    ASSERT_TRUE(PlatHelpTestQueryLink(help, i, nullptr, text, sizeof text));
    texts.insert(text);
  }
  for (const auto &p : program_library().panels) EXPECT_TRUE(texts.count(p.title)) << p.title;
}

}  // namespace
