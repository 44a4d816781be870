// The help window answers keys and the mouse: Esc closes, the page and
// line keys scroll within the document, Tab and Shift+Tab move among the
// links, Enter and a click follow them, Backspace goes back.
#include "platform/help/help_keys.h"
#include "help_fixture.h"

namespace helptest {
namespace {

namespace keys = plat::help::keys;

class HelpWindow : public AssociatedHelpTest {
 protected:
  void show(USHORT panel) {
    ASSERT_EQ(send(help_, HM_DISPLAY_HELP, MPFROMSHORT(panel), MPFROMSHORT(HM_RESOURCEID)), 0u);
    window_ = state(help_).hwndHelpWindow;
  }
  void vkey(USHORT vk, USHORT flags = 0) {
    WinSendMsg(window_, WM_CHAR, MPFROMSHORT(USHORT(keys::kVirtualKey | flags)), MPFROM2SHORT(0, vk));
  }
  void ctrl_char(char c) {
    WinSendMsg(window_, WM_CHAR, MPFROMSHORT(USHORT(keys::kChar | keys::kCtrl)), MPFROM2SHORT(USHORT(c), 0));
  }
  HWND window_ = NULLHANDLE;
};

TEST_F(HelpWindow, EscapeClosesAndTheWindowComesBackAsItWas) {
  show(1502);
  ASSERT_TRUE(state(help_).fVisible);
  WinSendMsg(window_, WM_CHAR, MPFROMSHORT(USHORT(keys::kVirtualKey | keys::kKeyUp)), MPFROM2SHORT(0, keys::kVkEsc));
  EXPECT_TRUE(state(help_).fVisible);  // a key going up does nothing
  vkey(keys::kVkEsc);
  EXPECT_FALSE(state(help_).fVisible);
  show(1501);
  EXPECT_TRUE(state(help_).fVisible);
  EXPECT_EQ(state(help_).hwndHelpWindow, window_);
  WinSendMsg(window_, WM_CLOSE, MPVOID, MPVOID);  // closing hides, the instance keeps it
  EXPECT_FALSE(state(help_).fVisible);
  EXPECT_TRUE(WinIsWindow(hab, window_));
}

TEST_F(HelpWindow, PageAndLineKeysScrollWithinTheDocument) {
  show(1700);
  PLATHELPSTATE s = state(help_);
  ASSERT_GT(s.cLines, 40u);
  EXPECT_EQ(s.ulFirstLine, 0u);
  vkey(keys::kVkPageDown);
  ULONG page = state(help_).ulFirstLine;
  EXPECT_GT(page, 5u);
  vkey(keys::kVkPageDown);
  ULONG second = state(help_).ulFirstLine;
  EXPECT_GT(second, page);
  // Back a whole page, and forward again without skipping a line.
  vkey(keys::kVkPageUp);
  ULONG back = state(help_).ulFirstLine;
  EXPECT_LE(back, page);
  vkey(keys::kVkPageDown);
  EXPECT_GE(state(help_).ulFirstLine, second);
  vkey(keys::kVkPageUp);
  vkey(keys::kVkDown);
  EXPECT_EQ(state(help_).ulFirstLine, back + 1);
  vkey(keys::kVkUp);
  vkey(keys::kVkUp);
  EXPECT_EQ(state(help_).ulFirstLine, back - 1);
  vkey(keys::kVkEnd);
  ULONG last = state(help_).ulFirstLine;
  vkey(keys::kVkPageDown);
  vkey(keys::kVkDown);
  EXPECT_EQ(state(help_).ulFirstLine, last);  // never past the last page
  vkey(keys::kVkHome);
  EXPECT_EQ(state(help_).ulFirstLine, 0u);
  vkey(keys::kVkUp);
  EXPECT_EQ(state(help_).ulFirstLine, 0u);
  vkey(keys::kVkPageUp);
  EXPECT_EQ(state(help_).ulFirstLine, 0u);

  // A taller window has fewer pages.
  WinSendMsg(window_, WM_SIZE, MPFROM2SHORT(560, 440), MPFROM2SHORT(560, 2000));
  vkey(keys::kVkEnd);
  EXPECT_LT(state(help_).ulFirstLine, last);
}

TEST_F(HelpWindow, TabMovesAmongTheLinksAndEnterFollowsTheSelectedOne) {
  show(1700);
  PLATHELPSTATE s = state(help_);
  ASSERT_EQ(s.cLinks, 5u);
  EXPECT_EQ(s.lSelectedLink, -1);
  vkey(keys::kVkEnter);
  EXPECT_EQ(state(help_).idPanel, 1700);  // nothing selected, nothing followed
  for (LONG i = 0; i < 5; ++i) {
    vkey(keys::kVkTab);
    s = state(help_);
    EXPECT_EQ(s.lSelectedLink, i);
    EXPECT_EQ(s.idSelected, 1502);
  }
  // The last link lies further down: it was scrolled into sight.
  EXPECT_GT(s.ulFirstLine, 0u);
  vkey(keys::kVkTab);
  EXPECT_EQ(state(help_).lSelectedLink, 0);  // round to the first, scrolled back into sight
  EXPECT_LT(state(help_).ulFirstLine, s.ulFirstLine);
  vkey(keys::kVkTab, keys::kShift);
  EXPECT_EQ(state(help_).lSelectedLink, 4);
  vkey(keys::kVkBackTab);
  EXPECT_EQ(state(help_).lSelectedLink, 3);

  ULONG history = state(help_).cHistory;
  vkey(keys::kVkEnter);
  s = state(help_);
  EXPECT_EQ(s.idPanel, 1502);
  EXPECT_EQ(s.lSelectedLink, -1);
  EXPECT_EQ(s.cHistory, history + 1);
  vkey(keys::kVkBackspace);
  s = state(help_);
  EXPECT_EQ(s.idPanel, 1700);
  EXPECT_EQ(s.lSelectedLink, 3);  // back where it was
  EXPECT_EQ(s.cHistory, history);
}

TEST_F(HelpWindow, ControlKeysShowTheIndexAndContentsAndF1HelpForHelp) {
  show(1502);
  ctrl_char('i');
  EXPECT_EQ(state(help_).ulView, ULONG(PLAT_HELPVIEW_INDEX));
  ctrl_char('T');
  EXPECT_EQ(state(help_).ulView, ULONG(PLAT_HELPVIEW_CONTENTS));
  vkey(keys::kVkF1);
  EXPECT_EQ(state(help_).idPanel, 1500);
  vkey(keys::kVkBackspace);
  EXPECT_EQ(state(help_).ulView, ULONG(PLAT_HELPVIEW_CONTENTS));
  vkey(keys::kVkBackspace);
  EXPECT_EQ(state(help_).ulView, ULONG(PLAT_HELPVIEW_INDEX));
  // From the index, a link leads to its panel.
  vkey(keys::kVkTab);
  USHORT target = state(help_).idSelected;
  vkey(keys::kVkEnter);
  EXPECT_EQ(state(help_).idPanel, target);
}

TEST_F(HelpWindow, AClickOnALinkFollowsIt) {
  show(1501);
  // Find where the first link is drawn: draw the window and look for blue.
  const PLATHELPSTATE s = state(help_);
  MemoryPS ps(s.cx, s.cy);
  ASSERT_TRUE(PlatHelpTestDrawWindow(help_, ps.ps, s.cx, s.cy));
  const LONG blue = GpiQueryRGBColor(ps.ps, 0, CLR_BLUE);
  LONG bx = -1, by = -1;
  for (LONG y = s.cy - 1; y >= 0 && bx < 0; --y)
    for (LONG x = 0; x < s.cx; ++x)
      if (ps.pel(x, y) == blue) {
        bx = x;
        by = y;
        break;
      }
  ASSERT_GE(bx, 0);
  WinSendMsg(window_, WM_BUTTON1DOWN, MPFROM2SHORT(0, 0), MPVOID);  // nothing there
  EXPECT_EQ(state(help_).idPanel, 1501);
  WinSendMsg(window_, WM_BUTTON1DOWN, MPFROM2SHORT(bx + 1, by), MPVOID);
  EXPECT_EQ(state(help_).idPanel, 1502);
}

TEST_F(HelpWindow, ShowingPanelIdsPutsTheNumberBeforeTheTitle) {
  show(1502);
  ULONG lines = state(help_).cLines;
  EXPECT_EQ(send(help_, HM_SET_SHOW_PANEL_ID, MPFROMLONG(CMIC_SHOW_PANEL_ID)), 0u);
  MemoryPS with(300, 200), without(300, 200);
  PlatHelpTestDrawWindow(help_, with.ps, 300, 200);
  send(help_, HM_SET_SHOW_PANEL_ID, MPFROMLONG(CMIC_TOGGLE_PANEL_ID));
  PlatHelpTestDrawWindow(help_, without.ps, 300, 200);
  int differ = 0;
  for (LONG y = 150; y < 200; ++y)
    for (LONG x = 0; x < 300; ++x) differ += with.pel(x, y) != without.pel(x, y);
  EXPECT_GT(differ, 50);
  EXPECT_EQ(state(help_).cLines, lines);
  EXPECT_EQ(send(help_, HM_SET_HELP_WINDOW_TITLE, MPFROMP("Other title")), 0u);
  char title[32] = "";
  WinQueryWindowText(state(help_).hwndHelpFrame, sizeof title, title);
  EXPECT_STREQ(title, "Other title");
}

TEST_F(HelpWindow, ItPaintsOnTheDisplayAndTakesTheKeyboard) {
  show(1501);
  const HWND frame = state(help_).hwndHelpFrame;
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), window_);
  PLATHELPSTATE s = state(help_);
  // What the window should show, drawn on a memory space of its size.
  auto expected = [&](std::vector<std::pair<LONG, LONG>> *pels, LONG rgb) {
    MemoryPS ps(s.cx, s.cy);
    PlatHelpTestDrawWindow(help_, ps.ps, s.cx, s.cy);
    pels->clear();
    for (LONG y = 0; y < s.cy; ++y)
      for (LONG x = 0; x < s.cx; ++x)
        if (ps.pel(x, y) == rgb) pels->emplace_back(x, y);
  };
  MemoryPS colours(1, 1);
  const LONG blue = GpiQueryRGBColor(colours.ps, 0, CLR_BLUE);
  const LONG hilite = GpiQueryRGBColor(colours.ps, 0, SYSCLR_HILITEBACKGROUND);
  std::vector<std::pair<LONG, LONG>> links, selected;
  expected(&links, blue);
  ASSERT_GT(links.size(), 40u);
  WinUpdateWindow(window_);
  for (size_t i = 0; i < links.size(); i += links.size() / 20)
    EXPECT_EQ(PlatTestQueryWindowPelRGB(window_, links[i].first, links[i].second), blue);
  EXPECT_EQ(PlatTestQueryWindowPelRGB(window_, 2, 2), GpiQueryRGBColor(colours.ps, 0, CLR_PALEGRAY));  // key bar

  vkey(keys::kVkTab);  // the window repaints with the first link selected
  expected(&selected, hilite);
  ASSERT_GT(selected.size(), 20u);
  WinUpdateWindow(window_);
  for (size_t i = 0; i < selected.size(); i += selected.size() / 20)
    EXPECT_EQ(PlatTestQueryWindowPelRGB(window_, selected[i].first, selected[i].second), hilite);
  std::string picture = scratch_dir("pictures") + "/help_window.png";
  EXPECT_TRUE(PlatTestSaveWindowPNG(window_, picture.c_str()));
  vkey(keys::kVkEsc);
  EXPECT_FALSE(WinIsWindowVisible(frame));
  EXPECT_NE(WinQueryActiveWindow(HWND_DESKTOP), frame);
}

}  // namespace
}  // namespace helptest
