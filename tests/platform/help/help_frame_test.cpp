// The help window as a frame: its controls and switch list entry, moving,
// sizing, minimising and closing it; its scroll bar; the index as a list;
// Esc going back before it closes; F1 inside the help window; and F1 on a
// menu item of a real frame's menu bar while the menu is open.
#include "platform/display/headless/headless_display.h"
#include "platform/help/help_keys.h"
#include "help_fixture.h"

namespace helptest {
namespace {

namespace keys = plat::help::keys;
namespace disp = plat::display;

class HelpFrame : public AssociatedHelpTest {
 protected:
  void show(USHORT panel) {
    ASSERT_EQ(send(help_, HM_DISPLAY_HELP, MPFROMSHORT(panel), MPFROMSHORT(HM_RESOURCEID)), 0u);
    PLATHELPSTATE s = state(help_);
    window_ = s.hwndHelpWindow;
    frame_ = s.hwndHelpFrame;
  }
  void vkey(USHORT vk, USHORT flags = 0) {
    WinSendMsg(window_, WM_CHAR, MPFROMSHORT(USHORT(keys::kVirtualKey | flags)), MPFROM2SHORT(0, vk));
  }
  void typed(char c) {
    WinSendMsg(window_, WM_CHAR, MPFROMSHORT(USHORT(keys::kChar)), MPFROM2SHORT(USHORT(c), 0));
  }
  HWND bar() { return WinWindowFromID(window_, FID_VERTSCROLL); }
  SHORT bar_pos() { return SHORT1FROMMR(WinSendMsg(bar(), SBM_QUERYPOS, MPVOID, MPVOID)); }
  SHORT bar_last() { return SHORT2FROMMR(WinSendMsg(bar(), SBM_QUERYRANGE, MPVOID, MPVOID)); }
  // The client point at the middle of the row of index entry `entry`,
  // found by drawing the list with that entry selected.
  bool entry_point(LONG *x, LONG *y) {
    const PLATHELPSTATE s = state(help_);
    MemoryPS ps(s.cx, s.cy);
    if (!PlatHelpTestDrawWindow(help_, ps.ps, s.cx, s.cy)) return false;
    const LONG hilite = GpiQueryRGBColor(ps.ps, 0, SYSCLR_HILITEBACKGROUND);
    LONG top = -1, bottom = -1;
    for (LONG row = s.cy - 1; row >= 0; --row)
      if (ps.pel(20, row) == hilite) {
        if (top < 0) top = row;
        bottom = row;
      }
    *x = 40;
    *y = (top + bottom) / 2;
    return top >= 0;
  }
  HWND window_ = NULLHANDLE, frame_ = NULLHANDLE;
};

TEST_F(HelpFrame, TheWindowIsAFrameWithTheControlsOfAnOrdinaryWindow) {
  show(1501);
  ASSERT_NE(frame_, NULLHANDLE);
  EXPECT_EQ(WinQueryWindow(frame_, QW_PARENT), HWND_DESKTOP);
  for (USHORT id : {FID_TITLEBAR, FID_SYSMENU, FID_MINMAX}) EXPECT_NE(WinWindowFromID(frame_, id), NULLHANDLE) << id;
  EXPECT_TRUE(WinQueryWindowULong(frame_, QWL_STYLE) & FS_SIZEBORDER);
  char title[64] = "";
  WinQueryWindowText(WinWindowFromID(frame_, FID_TITLEBAR), sizeof title, title);
  EXPECT_STREQ(title, "Help for Tests");
  HSWITCH sw = WinQuerySwitchHandle(frame_, 0);
  ASSERT_NE(sw, NULLHANDLE);
  SWCNTRL entry{};
  ASSERT_EQ(WinQuerySwitchEntry(sw, &entry), 0u);
  EXPECT_STREQ(entry.szSwtitle, "Help for Tests");
  // The client fills the frame inside its borders and title bar.
  RECTL frame_rect, client_rect;
  WinQueryWindowRect(frame_, &frame_rect);
  WinQueryWindowRect(window_, &client_rect);
  WinCalcFrameRect(frame_, &frame_rect, TRUE);
  EXPECT_EQ(client_rect.xRight, frame_rect.xRight - frame_rect.xLeft);
  EXPECT_EQ(client_rect.yTop, frame_rect.yTop - frame_rect.yBottom);
  EXPECT_EQ(state(help_).cx, client_rect.xRight);
}

TEST_F(HelpFrame, SizingTheFrameLaysTheTextOutAgainAndClosingHidesIt) {
  show(1700);
  const PLATHELPSTATE before = state(help_);
  SWP swp{};
  WinQueryWindowPos(frame_, &swp);
  ASSERT_TRUE(WinSetWindowPos(frame_, NULLHANDLE, swp.x - 100, swp.y, swp.cx - 300, swp.cy, SWP_MOVE | SWP_SIZE));
  const PLATHELPSTATE narrow = state(help_);
  EXPECT_EQ(narrow.cx, before.cx - 300);
  EXPECT_GT(narrow.cLines, before.cLines);  // narrower, so more lines
  // The scroll bar keeps to the right edge of the client.
  SWP sb{};
  WinQueryWindowPos(bar(), &sb);
  EXPECT_EQ(sb.x + sb.cx, narrow.cx);
  EXPECT_TRUE(WinIsWindowVisible(bar()));

  // Closed from the system menu: hidden, and shown again where it was.
  WinSendMsg(frame_, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  PlatTestPumpMessages(hab);
  EXPECT_FALSE(state(help_).fVisible);
  show(1502);
  EXPECT_TRUE(state(help_).fVisible);
  SWP again{};
  WinQueryWindowPos(frame_, &again);
  EXPECT_EQ(again.x, swp.x - 100);
  EXPECT_EQ(again.cx, swp.cx - 300);

  // Minimised, a request restores it.
  WinSetWindowPos(frame_, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
  EXPECT_TRUE(WinQueryWindowULong(frame_, QWL_STYLE) & WS_MINIMIZED);
  show(1501);
  EXPECT_FALSE(WinQueryWindowULong(frame_, QWL_STYLE) & WS_MINIMIZED);
  EXPECT_TRUE(WinIsWindowVisible(frame_));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), window_);
}

TEST_F(HelpFrame, TheScrollBarFollowsTheTextAndScrollsIt) {
  show(1700);
  ASSERT_NE(bar(), NULLHANDLE);
  const PLATHELPSTATE s = state(help_);
  EXPECT_GT(bar_last(), 0);
  EXPECT_LT(ULONG(bar_last()), s.cLines);
  EXPECT_EQ(bar_pos(), 0);
  vkey(keys::kVkPageDown);
  EXPECT_EQ(ULONG(bar_pos()), state(help_).ulFirstLine);
  vkey(keys::kVkEnd);
  EXPECT_EQ(bar_pos(), bar_last());
  EXPECT_EQ(ULONG(bar_pos()), state(help_).ulFirstLine);

  struct Case {
    USHORT command;
    SHORT position;
    LONG expected;  // first line afterwards; -1: a page further down, -2: a page further up
  } cases[] = {
      {SB_SLIDERTRACK, 7, 7}, {SB_LINEDOWN, 0, 8}, {SB_LINEUP, 0, 7}, {SB_PAGEDOWN, 0, -1},
      {SB_PAGEUP, 0, -2},     {SB_SLIDERPOSITION, 0, 0}, {SB_LINEUP, 0, 0}, {SB_SLIDERPOSITION, 30000, bar_last()},
  };
  for (const Case &c : cases) {
    const ULONG before = state(help_).ulFirstLine;
    WinSendMsg(window_, WM_VSCROLL, MPFROMSHORT(FID_VERTSCROLL), MPFROM2SHORT(c.position, c.command));
    const ULONG first = state(help_).ulFirstLine;
    if (c.expected >= 0)
      EXPECT_EQ(first, ULONG(c.expected)) << c.command << " " << c.position;
    else if (c.expected == -1)
      EXPECT_GT(first, before + 1) << c.command;
    else
      EXPECT_LT(first + 1, before) << c.command;
    EXPECT_EQ(ULONG(bar_pos()), first) << c.command;
  }

  // A panel that fits has nothing to scroll: the bar is greyed.
  show(1502);
  EXPECT_EQ(bar_last(), 0);
  EXPECT_FALSE(WinIsWindowEnabled(bar()));
}

TEST_F(HelpFrame, TheIndexIsAListThatOpensItsEntryOnEnterOrADoubleClick) {
  show(1502);
  ASSERT_EQ(send(help_, HM_HELP_INDEX), 0u);
  PLATHELPSTATE s = state(help_);
  ASSERT_EQ(s.ulView, ULONG(PLAT_HELPVIEW_INDEX));
  ASSERT_EQ(s.cLinks, 8u);  // seven panels by title and "Shortcut keys"
  EXPECT_EQ(s.lSelectedLink, 0);  // an entry is selected from the start
  // Entries in order of their text: A long panel, Event window, Keys, Main
  // window, New, Shortcut keys, Time, Using help.
  const USHORT order[] = {1700, 1601, 1502, 1501, 1510, 1502, 1611, 1500};
  for (ULONG i = 0; i < 8; ++i) {
    USHORT target = 0;
    char text[64] = "";
    ASSERT_TRUE(PlatHelpTestQueryLink(help_, i, &target, text, sizeof text));
    EXPECT_EQ(target, order[i]) << text;
  }
  vkey(keys::kVkDown);
  vkey(keys::kVkDown);
  EXPECT_EQ(state(help_).lSelectedLink, 2);
  EXPECT_EQ(state(help_).ulFirstLine, 0u);  // the arrows move the selection, not the text
  vkey(keys::kVkUp);
  EXPECT_EQ(state(help_).lSelectedLink, 1);
  vkey(keys::kVkEnd);
  EXPECT_EQ(state(help_).lSelectedLink, 7);
  vkey(keys::kVkDown);
  EXPECT_EQ(state(help_).lSelectedLink, 7);
  vkey(keys::kVkHome);
  EXPECT_EQ(state(help_).lSelectedLink, 0);
  vkey(keys::kVkPageDown);
  EXPECT_EQ(state(help_).lSelectedLink, 7);  // all of it fits on a page
  // A typed letter goes to the next entry beginning with it, round again.
  typed('m');
  EXPECT_EQ(state(help_).lSelectedLink, 3);
  typed('K');
  EXPECT_EQ(state(help_).lSelectedLink, 2);
  typed('z');
  EXPECT_EQ(state(help_).lSelectedLink, 2);
  vkey(keys::kVkEnter);
  s = state(help_);
  EXPECT_EQ(s.ulView, ULONG(PLAT_HELPVIEW_PANEL));
  EXPECT_EQ(s.idPanel, 1502);

  // Back to the list: a click selects the entry under the mouse, a double
  // click opens it.
  vkey(keys::kVkBackspace);
  ASSERT_EQ(state(help_).ulView, ULONG(PLAT_HELPVIEW_INDEX));
  typed('t');
  ASSERT_EQ(state(help_).lSelectedLink, 6);
  LONG x = 0, y = 0;
  ASSERT_TRUE(entry_point(&x, &y));
  vkey(keys::kVkHome);
  WinSendMsg(window_, WM_BUTTON1DOWN, MPFROM2SHORT(x, y), MPVOID);
  EXPECT_EQ(state(help_).lSelectedLink, 6);
  EXPECT_EQ(state(help_).ulView, ULONG(PLAT_HELPVIEW_INDEX));
  vkey(keys::kVkHome);
  WinSendMsg(window_, WM_BUTTON1DBLCLK, MPFROM2SHORT(x, y), MPVOID);
  EXPECT_EQ(state(help_).ulView, ULONG(PLAT_HELPVIEW_PANEL));
  EXPECT_EQ(state(help_).idPanel, 1611);
}

TEST_F(HelpFrame, EscapeGoesBackAndClosesWhenThereIsNothingBefore) {
  show(1501);
  show(1502);
  send(help_, HM_HELP_INDEX);
  vkey(keys::kVkEsc);
  EXPECT_EQ(state(help_).idPanel, 1502);
  vkey(keys::kVkEsc);
  EXPECT_EQ(state(help_).idPanel, 1501);
  EXPECT_TRUE(state(help_).fVisible);
  vkey(keys::kVkEsc);
  EXPECT_FALSE(state(help_).fVisible);
  // Shown again, it starts afresh: Esc closes at once.
  show(1510);
  EXPECT_EQ(state(help_).cHistory, 0u);
  vkey(keys::kVkEsc);
  EXPECT_FALSE(state(help_).fVisible);
}

TEST_F(HelpFrame, F1InTheHelpWindowShowsHelpForHelp) {
  show(1502);
  // The frame turns F1 into WM_HELP; its client answers it.
  EXPECT_TRUE(LONGFROMMR(WinSendMsg(frame_, WM_HELP, MPFROMSHORT(FID_CLIENT), MPFROM2SHORT(CMDSRC_OTHER, FALSE))));
  EXPECT_EQ(state(help_).idPanel, 1500);
  // With no panel of the library's, the built-in text on using the window.
  send(help_, HM_REPLACE_HELP_FOR_HELP, MPFROMSHORT(4444));
  vkey(keys::kVkEsc);
  vkey(keys::kVkF1);
  PLATHELPSTATE s = state(help_);
  EXPECT_EQ(s.ulView, ULONG(PLAT_HELPVIEW_PANEL));
  EXPECT_EQ(s.idPanel, 0);
  EXPECT_GT(s.cLines, 10u);
  vkey(keys::kVkF1);  // already there: nothing new on the history
  EXPECT_EQ(state(help_).cHistory, s.cHistory);
  vkey(keys::kVkBackspace);
  EXPECT_EQ(state(help_).idPanel, 1502);
}

// F1 while a menu of a real frame is open, or an item of its bar is
// highlighted, asks about that item: its panel from the frame's subtable,
// or the frame's extended help.
TEST_F(HelpFrame, F1OnAnOpenMenuShowsTheHighlightedItemsPanel) {
  auto *headless = disp::as_headless(disp::the());
  ASSERT_NE(headless, nullptr);
  ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_BORDER;
  HWND client = NULLHANDLE;
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, msgtest::kRecordingClass, "Main", 0, 0, 0, &client);
  ASSERT_NE(frame, NULLHANDLE);
  WinSetWindowUShort(frame, QWS_ID, 11000);
  WinAssociateHelpInstance(help_, frame);
  // The menu bar: "~Event" with "~New" (512 -> 1510) and "~Change" (513, no panel).
  HWND bar_menu = WinCreateWindow(frame, WC_MENU, "", MS_ACTIONBAR, 0, 0, 0, 0, frame, HWND_TOP, FID_MENU, nullptr,
                                  nullptr);
  HWND sub = WinCreateWindow(HWND_OBJECT, WC_MENU, "", 0, 0, 0, 0, 0, bar_menu, HWND_TOP, 514, nullptr, nullptr);
  ASSERT_TRUE(bar_menu && sub);
  MENUITEM item{MIT_END, MIS_TEXT, 0, 512, NULLHANDLE, 0};
  WinSendMsg(sub, MM_INSERTITEM, &item, MPFROMP("~New"));
  item.id = 513;
  WinSendMsg(sub, MM_INSERTITEM, &item, MPFROMP("~Change"));
  MENUITEM top{MIT_END, MIS_TEXT | MIS_SUBMENU, 0, 514, sub, 0};
  WinSendMsg(bar_menu, MM_INSERTITEM, &top, MPFROMP("~Event"));
  WinSendMsg(frame, WM_UPDATEFRAME, MPFROMLONG(FCF_MENU), MPVOID);
  WinSetWindowPos(frame, HWND_TOP, 10, 10, 300, 200, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
  PlatTestPumpMessages(hab);

  auto key = [&](disp::Key k, uint16_t mods = 0, char32_t c = 0) {
    ASSERT_TRUE(headless->inject_key(k, mods, c));
    PlatTestPumpMessages(hab);
  };
  key(disp::Key::None, disp::ModAlt, U'e');  // opens Event, New highlighted
  ASSERT_TRUE(WinIsWindowVisible(sub));
  key(disp::Key::F1);
  EXPECT_FALSE(WinIsWindowVisible(sub));  // the menu closed
  PLATHELPSTATE s = state(help_);
  EXPECT_TRUE(s.fVisible);
  EXPECT_EQ(s.idPanel, 1510);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), s.hwndHelpFrame);

  // Change has no panel: the client hears of it, then the extended help.
  send(help_, HM_DISMISS_WINDOW);
  WinSetActiveWindow(HWND_DESKTOP, frame);
  PlatTestPumpMessages(hab);
  log.Clear();
  key(disp::Key::None, disp::ModAlt, U'e');
  key(disp::Key::Down);
  ASSERT_EQ(SHORT1FROMMR(WinSendMsg(bar_menu, MM_QUERYSELITEMID, MPFROM2SHORT(0, TRUE), MPVOID)), 513);
  key(disp::Key::F1);
  bool told = false;
  for (const msgtest::Message &m : log.Take())
    told = told || (m.msg == HM_HELPSUBITEM_NOT_FOUND && m.hwnd == client && SHORT2FROMMP(m.mp2) == 513);
  EXPECT_TRUE(told);
  EXPECT_EQ(state(help_).idPanel, 1501);

  // F10 highlights "Event" on the bar without opening it: F1 asks about it.
  send(help_, HM_DISMISS_WINDOW);
  WinSetActiveWindow(HWND_DESKTOP, frame);
  PlatTestPumpMessages(hab);
  log.Clear();
  key(disp::Key::F10);
  ASSERT_FALSE(WinIsWindowVisible(sub));
  ASSERT_EQ(SHORT1FROMMR(WinSendMsg(bar_menu, MM_QUERYSELITEMID, MPVOID, MPVOID)), 514);
  key(disp::Key::F1);
  told = false;
  for (const msgtest::Message &m : log.Take())
    told = told || (m.msg == HM_HELPSUBITEM_NOT_FOUND && m.hwnd == client && SHORT2FROMMP(m.mp2) == 514);
  EXPECT_TRUE(told);
  EXPECT_TRUE(state(help_).fVisible);
  WinDestroyWindow(frame);
}

}  // namespace
}  // namespace helptest
