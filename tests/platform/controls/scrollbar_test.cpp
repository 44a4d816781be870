// Scroll bars: the commands that clicks on the arrows and page areas and
// drags of the slider give the owner, repeats while a button is held, keys,
// and the range and position kept within each other.
#include "controls_fixture.h"

namespace {

using msgtest::kParams;
using msgtest::kSent;
using plat::display::Key;

constexpr USHORT kId = 250;
// A bar 200 x 16: arrows of 16, a slider of 16 on a track from 16 to 184.
constexpr LONG kLength = 200, kThickness = 16;

// Bar empties the log once the position is set, and Commands takes the notices out as it reads
// them. A test can therefore call Commands after each step and see only what that step caused.
class ScrollBar : public ControlTest {
 protected:
  HWND Bar(ULONG style = SBS_HORZ, SHORT pos = 50, SHORT first = 0, SHORT last = 100) {
    HWND bar = style & SBS_VERT ? Control(WC_SCROLLBAR, nullptr, style, 20, 50, kThickness, kLength, kId)
                                : Control(WC_SCROLLBAR, nullptr, style, 20, 50, kLength, kThickness, kId);
    WinSendMsg(bar, SBM_SETSCROLLBAR, MPFROMSHORT(pos), MPFROM2SHORT(first, last));
    Pump();
    log.Clear();
    return bar;
  }
  // The reply holds the position as an unsigned word. The outer cast restores the sign, so 65526
  // reads as -10.
  static SHORT Pos(HWND bar) { return SHORT(SHORT1FROMMR(WinSendMsg(bar, SBM_QUERYPOS, MPVOID, MPVOID))); }
  // The commands heard, as (position, command) pairs.
  std::vector<std::pair<SHORT, USHORT>> Commands(ULONG msg = WM_HSCROLL) {
    std::vector<std::pair<SHORT, USHORT>> out;
    for (const msgtest::Message &m : Notices()) {
      EXPECT_EQ(m.msg, msg);
      EXPECT_EQ(SHORT1FROMMP(m.mp1), kId);
      out.push_back({SHORT(SHORT1FROMMP(m.mp2)), SHORT2FROMMP(m.mp2)});
    }
    return out;
  }
  using Commanded = std::vector<std::pair<SHORT, USHORT>>;
};

TEST_F(ScrollBar, ClicksOnArrowsAndPageAreas) {
  HWND bar = Bar();
  // At 50 in 0..100 the slider has moved half of its 168 - 16 = 152 free pels and stands at 16 +
  // 76 = 92, ending at 108. So 40 falls in the page area before it and 150 in the one after.
  const struct {
    LONG x;
    USHORT command;
  } cases[] = {{5, SB_LINELEFT}, {195, SB_LINERIGHT}, {40, SB_PAGELEFT}, {150, SB_PAGERIGHT}};
  for (const auto &c : cases) {
    Click(bar, c.x, 8);
    // The press gives the command and the release SB_ENDSCROLL. Both carry 50, as nothing here
    // answers with a new position.
    EXPECT_EQ(Commands(), (Commanded{{50, c.command}, {50, SB_ENDSCROLL}})) << c.x;
  }
  EXPECT_EQ(Pos(bar), 50) << "the bar moves only when its owner says so";
  // Commands are sent, with the id and the position.
  Click(bar, 5, 8);
  EXPECT_NOTICES({{WM_HSCROLL, kSent, kParams, kId, MAKEULONG(50, SB_LINELEFT), dialog},
                  {WM_HSCROLL, kSent, kParams, kId, MAKEULONG(50, SB_ENDSCROLL), dialog}});
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
}

TEST_F(ScrollBar, VerticalBarSpeaksOfUpAndDown) {
  HWND bar = Bar(SBS_VERT);
  // Window coordinates rise from the bottom left, so y 195 lies in the arrow from 184 to 200.
  Click(bar, 8, 195);  // the top arrow
  Click(bar, 8, 5);
  EXPECT_EQ(Commands(WM_VSCROLL),
            (Commanded{{50, SB_LINEUP}, {50, SB_ENDSCROLL}, {50, SB_LINEDOWN}, {50, SB_ENDSCROLL}}));
}

TEST_F(ScrollBar, DraggingTheSliderTracksThenPositions) {
  HWND bar = Bar();
  Down(bar, 100, 8);  // on the slider (92..108)
  Move(bar, 120, 8);
  Move(bar, 150, 8);
  Move(bar, 150, 10);  // no new position: no command
  Move(bar, 400, 8);   // beyond the end: the last position
  Up(bar, 400, 8);
  Commanded got = Commands();
  // The press on the slider sends nothing by itself. Three moves change the position and give a
  // track each; the release adds the final position and the end.
  ASSERT_EQ(got.size(), 5U);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(got[i].second, SB_SLIDERTRACK);
  // 20 of 152 pels are about 13 positions and 50 pels about 33, so near 63 and 83. Only the order
  // is checked, which leaves the rounding free.
  EXPECT_LT(50, got[0].first);
  EXPECT_LT(got[0].first, got[1].first);
  EXPECT_EQ(got[2].first, 100);
  EXPECT_EQ(got[3], std::make_pair(SHORT(100), USHORT(SB_SLIDERPOSITION)));
  EXPECT_EQ(got[4].second, SB_ENDSCROLL);
  EXPECT_EQ(Pos(bar), 50) << "let go, the slider goes back unless the owner moves it";

  // An owner that follows the slider, as the time of day does.
  msgtest::Respond(WM_HSCROLL, [bar](HWND, ULONG, MPARAM, MPARAM mp2) -> MRESULT {
    // Setting the position while tracking is what makes it last: after the release the bar stays
    // at 0 instead of going back to 50. SBM_SETPOS sends no command of its own, or the list below
    // would be longer.
    if (SHORT2FROMMP(mp2) == SB_SLIDERTRACK) WinSendMsg(bar, SBM_SETPOS, MPFROMSHORT(SHORT1FROMMP(mp2)), MPVOID);
    return nullptr;
  });
  Down(bar, 100, 8);
  Move(bar, -300, 8);
  Up(bar, -300, 8);
  EXPECT_EQ(Pos(bar), 0);
  EXPECT_EQ(Commands(), (Commanded{{0, SB_SLIDERTRACK}, {0, SB_SLIDERPOSITION}, {0, SB_ENDSCROLL}}));
}

TEST_F(ScrollBar, SliderIsDrawnAtThePosition) {
  // At 0 the slider covers 16 to 32, so its last column is 31. At 100 it covers 168 to 184, so its
  // first is 168.
  HWND bar = Bar(SBS_HORZ, 0);
  EXPECT_EQ(PlatTestQueryWindowPelRGB(bar, 31, 8), 0) << "the slider's right outline at 0";
  WinSendMsg(bar, SBM_SETPOS, MPFROMSHORT(100), MPVOID);
  Pump();
  EXPECT_NE(PlatTestQueryWindowPelRGB(bar, 31, 8), 0);
  EXPECT_EQ(PlatTestQueryWindowPelRGB(bar, 168, 8), 0) << "its left outline at the end of the range";
}

TEST_F(ScrollBar, HeldButtonRepeats) {
  HWND bar = Bar();
  Down(bar, 5, 8);
  EXPECT_EQ(Commands(), (Commanded{{50, SB_LINELEFT}}));
  // Stopping 20 ms short and then adding those 20 pins the first repeat to its moment.
  PlatTestClockAdvanceMs(WinQuerySysValue(HWND_DESKTOP, SV_FIRSTSCROLLRATE) - 20);
  Pump();
  EXPECT_EQ(Commands(), Commanded{}) << "not before the first rate";
  PlatTestClockAdvanceMs(20);
  Pump();
  EXPECT_EQ(Commands(), (Commanded{{50, SB_LINELEFT}}));
  PlatTestClockAdvanceMs(WinQuerySysValue(HWND_DESKTOP, SV_SCROLLRATE));
  Pump();
  EXPECT_EQ(Commands(), (Commanded{{50, SB_LINELEFT}}));
  // The button is still down, so leaving the arrow silences the repeats without ending the scroll.
  // SB_ENDSCROLL waits for the release.
  Move(bar, 100, 8);  // off the arrow: no repeats
  PlatTestClockAdvanceMs(500);
  Pump();
  EXPECT_EQ(Commands(), Commanded{});
  Up(bar, 100, 8);
  EXPECT_EQ(Commands(), (Commanded{{50, SB_ENDSCROLL}}));
  PlatTestClockAdvanceMs(500);
  Pump();
  EXPECT_EQ(Commands(), Commanded{}) << "the repeat ends with the press";
}

TEST_F(ScrollBar, PageAreaRepeatsUntilTheSliderReachesThePointer) {
  HWND bar = Bar();
  msgtest::Respond(WM_HSCROLL, [bar](HWND, ULONG, MPARAM, MPARAM mp2) -> MRESULT {
    // The command carries the position from before this step, hence 50, 60 and 70 for three pages.
    if (SHORT2FROMMP(mp2) == SB_PAGERIGHT)
      WinSendMsg(bar, SBM_SETPOS, MPFROMSHORT(SHORT(SHORT1FROMMP(mp2)) + 10), MPVOID);
    return nullptr;
  });
  Down(bar, 150, 8);
  // These 2.5 seconds leave time for further repeats, so a bar that ran on past the pointer would
  // show extra commands. At 70 the slider ends near 138, still short of 150.
  for (int i = 0; i < 10; ++i) {
    PlatTestClockAdvanceMs(250);
    Pump();
  }
  Up(bar, 150, 8);
  // 50 -> 60 -> 70 -> 80: at 80 the slider (137..153) is under the pointer.
  EXPECT_EQ(Commands(), (Commanded{{50, SB_PAGERIGHT}, {60, SB_PAGERIGHT}, {70, SB_PAGERIGHT}, {80, SB_ENDSCROLL}}));
}

TEST_F(ScrollBar, KeysWithTheFocus) {
  HWND bar = Bar(SBS_HORZ | WS_TABSTOP);
  Click(bar, 40, 8);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), bar) << "a bar with a tab stop takes the focus";
  Commands();
  Press(Key::Right);
  Press(Key::PageUp);
  Press(Key::Up);  // not along a horizontal bar: left to the owner
  EXPECT_EQ(Commands(), (Commanded{{50, SB_LINERIGHT}, {50, SB_ENDSCROLL}, {50, SB_PAGELEFT}, {50, SB_ENDSCROLL}}));
  // This bar is never given a position, so its commands carry 0. It shares kId because Commands
  // checks the id.
  HWND vertical = Control(WC_SCROLLBAR, nullptr, SBS_VERT, 300, 50, 16, 100, kId);
  Focus(vertical);
  Press(Key::Down);
  Press(Key::PageDown);
  EXPECT_EQ(Commands(WM_VSCROLL), (Commanded{{0, SB_LINEDOWN}, {0, SB_ENDSCROLL}, {0, SB_PAGEDOWN}, {0, SB_ENDSCROLL}}));
  // A bar without a tab stop leaves the focus where it was.
  HWND plain = Control(WC_SCROLLBAR, nullptr, SBS_HORZ, 20, 100, 200, 16, 251);
  Click(plain, 5, 8);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), vertical);
}

TEST_F(ScrollBar, RangeAndPositionStayWithinEachOther) {
  HWND bar = Bar();
  // A position past an end moves to that end, bounds given as 10..1 are put in order, and equal
  // bounds leave a single position.
  const struct {
    SHORT pos, first, last;
    SHORT want_pos, want_first, want_last;
  } cases[] = {
      {200, 0, 100, 100, 0, 100}, {-5, 0, 100, 0, 0, 100},       {5, 10, 1, 5, 1, 10},
      {0, -50, -10, -10, -50, -10}, {7, 3, 3, 3, 3, 3},          {720, 0, 1439, 720, 0, 1439},
  };
  for (const auto &c : cases) {
    EXPECT_TRUE(LONGFROMMR(WinSendMsg(bar, SBM_SETSCROLLBAR, MPFROMSHORT(c.pos), MPFROM2SHORT(c.first, c.last))));
    MRESULT range = WinSendMsg(bar, SBM_QUERYRANGE, MPVOID, MPVOID);
    EXPECT_EQ(Pos(bar), c.want_pos) << c.pos << " in " << c.first << ".." << c.last;
    EXPECT_EQ(SHORT(SHORT1FROMMR(range)), c.want_first);
    EXPECT_EQ(SHORT(SHORT2FROMMR(range)), c.want_last);
  }
  WinSendMsg(bar, SBM_SETPOS, MPFROMSHORT(5000), MPVOID);
  EXPECT_EQ(Pos(bar), 1439);
  WinSendMsg(bar, SBM_SETPOS, MPFROMSHORT(SHORT(-1)), MPVOID);
  EXPECT_EQ(Pos(bar), 0);
  // Creation data obeys the same rule: 99 lies outside 10..20 and becomes 20.
  SBCDATA data = {sizeof(SBCDATA), 0, 10, 20, 99, 0, 0};
  HWND made = Control(WC_SCROLLBAR, nullptr, SBS_HORZ, 20, 150, 200, 16, 252, &data);
  EXPECT_EQ(Pos(made), 20);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(made, WM_QUERYDLGCODE, MPVOID, MPVOID)), DLGC_SCROLLBAR);
}

TEST_F(ScrollBar, DisabledBarIgnoresTheMouse) {
  HWND bar = Bar();
  WinEnableWindow(bar, FALSE);
  Click(bar, 5, 8);
  Click(bar, 100, 8);
  EXPECT_EQ(Commands(), Commanded{});
}

}  // namespace
