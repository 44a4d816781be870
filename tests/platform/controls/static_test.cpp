// Static controls: where text is placed (checked on the pels), group boxes
// and frames drawn over what lies behind them, colours and fonts from the
// presentation parameters, icons and the answers to the dialog manager.
#include "controls_fixture.h"

namespace {

constexpr LONG kGrey = 0xC0C0C0, kDark = 0x808080, kWhite = 0xFFFFFF;

// Ink and Pels read what is on the window, in its own coordinates with y rising from the bottom.
// Tests pump messages first, so that pending painting is done before the pels are read.
class Static : public ControlTest {
 protected:
  // The dialog painted and presented as a dialog is: pale grey.
  void GreyDialog() {
    // This colour is for the dialog's own painting, while the presentation parameter below is the
    // one its controls can inherit. Both must be the same grey for the checks on what shows
    // through a control.
    PaintColours()[dialog] = CLR_PALEGRAY;
    PaintInColour();
    LONG grey = kGrey;
    WinSetPresParam(dialog, PP_BACKGROUNDCOLOR, sizeof grey, &grey);
    WinInvalidateRect(dialog, nullptr, TRUE);
    Pump();
  }

  // The smallest rectangle holding every pel that is not `back`, right
  // and top exclusive; empty when there is none.
  RECTL Ink(HWND hwnd, LONG back, LONG x0 = 0, LONG y0 = 0, LONG x1 = -1, LONG y1 = -1) {
    RECTL size;
    WinQueryWindowRect(hwnd, &size);
    if (x1 < 0) x1 = size.xRight;
    if (y1 < 0) y1 = size.yTop;
    // The rectangle starts inside out, so the first inked pel sets all four sides: one at (5, 7)
    // gives 5..6 by 7..8. With no ink it stays inside out, which callers notice as xLeft not below
    // xRight.
    RECTL ink = {x1, y1, x0, y0};
    for (LONG y = y0; y < y1; ++y)
      for (LONG x = x0; x < x1; ++x) {
        if (PlatTestQueryWindowPelRGB(hwnd, x, y) == back) continue;
        ink.xLeft = std::min(ink.xLeft, x);
        ink.xRight = std::max(ink.xRight, x + 1);
        ink.yBottom = std::min(ink.yBottom, y);
        ink.yTop = std::max(ink.yTop, y + 1);
      }
    return ink;
  }
  int Pels(HWND hwnd, LONG rgb) {
    RECTL size;
    WinQueryWindowRect(hwnd, &size);
    int n = 0;
    for (LONG y = 0; y < size.yTop; ++y)
      for (LONG x = 0; x < size.xRight; ++x) n += PlatTestQueryWindowPelRGB(hwnd, x, y) == rgb;
    return n;
  }
};

TEST_F(Static, TextIsPlacedByItsFlags) {
  const LONG back = WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOW, 0);
  struct {
    const char *name;
    ULONG flags;
  } const cases[] = {{"left top", DT_LEFT | DT_TOP},     {"centred", DT_CENTER | DT_VCENTER},
                     {"right bottom", DT_RIGHT | DT_BOTTOM}};
  RECTL ink[3];
  for (int i = 0; i < 3; ++i) {
    // The controls are 50 high and 60 apart, so none covers another. The same text in each makes
    // the ink widths comparable.
    HWND text = Control(WC_STATIC, "MMMM", SS_TEXT | cases[i].flags, 20, 20 + 60 * i, 200, 50);
    Pump();
    ink[i] = Ink(text, back);
    ASSERT_LT(ink[i].xLeft, ink[i].xRight) << cases[i].name << ": nothing drawn";
  }
  EXPECT_LE(ink[0].xLeft, 2);
  EXPECT_GE(ink[0].yTop, 50 - 6) << "close under the top";
  // Centred: the ink's middle is the middle of the control, within a pel.
  EXPECT_NEAR(ink[1].xLeft + ink[1].xRight, 200, 2);
  EXPECT_NEAR(ink[1].yBottom + ink[1].yTop, 50, 6) << "the line's box is centred, capitals sit a little high";
  EXPECT_GE(ink[2].xRight, 200 - 2);
  EXPECT_LT(ink[2].yBottom, ink[1].yBottom);
  EXPECT_GT(ink[0].yBottom, ink[1].yBottom);
  // Equal widths show that the flags only move the text and that none of it is cut off at an edge.
  const LONG width = ink[0].xRight - ink[0].xLeft;
  EXPECT_EQ(ink[1].xRight - ink[1].xLeft, width);
  EXPECT_EQ(ink[2].xRight - ink[2].xLeft, width);
}

TEST_F(Static, WordBreakFillsLinesAndMnemonicHidesTheTilde) {
  const LONG back = WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOW, 0);
  HWND wrapped = Control(WC_STATIC, "one two three four five six seven eight nine ten", SS_TEXT | DT_WORDBREAK, 20,
                         20, 90, 120);
  Pump();
  // Count the bands of rows with ink.
  int bands = 0;
  bool inked = false;
  for (LONG y = 119; y >= 0; --y) {
    bool any = false;
    for (LONG x = 0; x < 90 && !any; ++x) any = PlatTestQueryWindowPelRGB(wrapped, x, y) != back;
    // A band starts where an inked row follows a blank one, going down from the top. Rows of ink,
    // ink, blank, ink count as two.
    if (any && !inked) ++bands;
    inked = any;
  }
  // The number of lines depends on the font, so only a lower limit is asked for.
  EXPECT_GE(bands, 3);
  HWND plain = Control(WC_STATIC, "~M", SS_TEXT, 20, 200, 90, 30);
  HWND mnemonic = Control(WC_STATIC, "~M", SS_TEXT | DT_MNEMONIC, 150, 200, 90, 30);
  Pump();
  const RECTL with_tilde = Ink(plain, back), underlined = Ink(mnemonic, back);
  // A drawn tilde takes up width beside the M, so the text that shows it must be wider.
  EXPECT_GT(with_tilde.xRight - with_tilde.xLeft, underlined.xRight - underlined.xLeft);
  EXPECT_LT(underlined.yBottom, with_tilde.yBottom) << "the underline runs below the letter";
  // A lower case m finds the capital M, so the match ignores case.
  EXPECT_TRUE(LONGFROMMR(WinSendMsg(mnemonic, WM_MATCHMNEMONIC, MPFROMSHORT('m'), MPVOID)));
  EXPECT_FALSE(LONGFROMMR(WinSendMsg(plain, WM_MATCHMNEMONIC, MPFROMSHORT('m'), MPVOID)))
      << "without DT_MNEMONIC a tilde is only a tilde";
}

TEST_F(Static, GroupBoxIsAnEtchedFrameThatShowsAndPassesOnWhatIsInside) {
  GreyDialog();
  HWND box = Control(WC_STATIC, "Event Entry", SS_GROUPBOX, 50, 50, 200, 120, 0);
  HWND field = Control(WC_ENTRYFIELD, "", 0, 100, 80, 80, 20, 601);  // inside, and below it
  Pump();
  // The top line: the row of the frame that runs to the right end.
  LONG top = -1;
  // Column 190 is near the right end, clear of the title, so the first dark pel going down belongs
  // to the frame's top line. If none is found, top stays -1 and the next check stops the test.
  for (LONG y = 119; y >= 0 && top < 0; --y)
    if (PlatTestQueryWindowPelRGB(box, 190, y) == kDark) top = y;
  ASSERT_GT(top, 90);
  EXPECT_EQ(PlatTestQueryWindowPelRGB(box, 190, top - 1), kWhite) << "etched: lit beside the shade";
  // On every side the light line lies to the right of the dark one or beneath it: columns 0 and 1
  // at the left, 198 and 199 at the right, rows 1 and 0 at the bottom.
  EXPECT_EQ(PlatTestQueryWindowPelRGB(box, 0, 60), kDark);
  EXPECT_EQ(PlatTestQueryWindowPelRGB(box, 1, 60), kWhite);
  EXPECT_EQ(PlatTestQueryWindowPelRGB(box, 198, 60), kDark);
  EXPECT_EQ(PlatTestQueryWindowPelRGB(box, 199, 60), kWhite);
  EXPECT_EQ(PlatTestQueryWindowPelRGB(box, 100, 1), kDark);
  EXPECT_EQ(PlatTestQueryWindowPelRGB(box, 100, 0), kWhite);
  EXPECT_EQ(PlatTestQueryWindowPelRGB(box, 7, top), kGrey) << "the line is broken for the title";
  EXPECT_EQ(PlatTestQueryWindowPelRGB(box, 20, 20), kGrey) << "the inside shows the dialog";
  EXPECT_EQ(PlatTestQueryWindowPelRGB(field, 10, 10), kWhite) << "the field inside is seen";
  // The box lies over the field, so this click arrives only if the box lets the mouse through.
  Click(field, 10, 10);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), field) << "and reached by the mouse";
  // A shorter title leaves nothing of the longer one.
  WinSetWindowText(box, "A rather long title for a box");
  Pump();
  WinSetWindowText(box, "Ab");
  Pump();
  // The strip starts at 60, to the right of where the short title ends, and covers the title's
  // rows. Pels left over from the long title would bring in a colour other than the frame's two
  // and the dialog's grey.
  for (LONG x = 60; x < 180; ++x)
    for (LONG y = top - 3; y < 120; ++y) {
      const LONG rgb = PlatTestQueryWindowPelRGB(box, x, y);
      ASSERT_TRUE(rgb == kGrey || rgb == kDark || rgb == kWhite) << x << "," << y << ": " << std::hex << rgb;
    }
}

TEST_F(Static, FramesAndRectangles) {
  GreyDialog();
  HWND rule = Control(WC_STATIC, nullptr, SS_FGNDFRAME, 20, 250, 150, 4, 256);
  HWND rect = Control(WC_STATIC, nullptr, SS_FGNDRECT, 20, 200, 20, 10);
  HWND halftone = Control(WC_STATIC, nullptr, SS_HALFTONERECT, 60, 200, 20, 10);
  Pump();
  // Both ends and the middle are sampled on the bottom and top rows of a frame 4 high, which
  // leaves rows 1 and 2 as its inside.
  for (LONG x : {0L, 75L, 149L}) {
    EXPECT_EQ(PlatTestQueryWindowPelRGB(rule, x, 0), 0) << x;
    EXPECT_EQ(PlatTestQueryWindowPelRGB(rule, x, 3), 0) << x;
  }
  EXPECT_EQ(PlatTestQueryWindowPelRGB(rule, 75, 1), kGrey) << "a frame leaves its inside alone";
  EXPECT_EQ(Pels(rect, 0), 200);
  const int dots = Pels(halftone, 0);
  // Half of the 20 x 10 pels are black. The next check compares two neighbours, so a block with
  // one solid half would not pass.
  EXPECT_EQ(dots, 100);
  EXPECT_NE(PlatTestQueryWindowPelRGB(halftone, 4, 4), PlatTestQueryWindowPelRGB(halftone, 5, 4));
  EXPECT_EQ(LONGFROMMR(WinSendMsg(rule, WM_QUERYDLGCODE, MPVOID, MPVOID)), DLGC_STATIC);
}

TEST_F(Static, ColoursFontsAndTheDisabledState) {
  HWND text = Control(WC_STATIC, "IIIIIIIIIIII MMMMMMMMMMMM", SS_TEXT, 20, 20, 300, 40);
  Pump();
  const LONG navy = WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOWSTATICTEXT, 0);
  EXPECT_GT(Pels(text, navy), 20);
  WinEnableWindow(text, FALSE);
  Pump();
  // Not one pel of the old colour may remain, so enabling or disabling has to redraw the whole
  // text.
  EXPECT_EQ(Pels(text, navy), 0);
  EXPECT_GT(Pels(text, WinQuerySysColor(HWND_DESKTOP, SYSCLR_DISABLEDTEXT, 0)), 20);
  WinEnableWindow(text, TRUE);
  LONG red = 0xFF0000;
  WinSetPresParam(text, PP_FOREGROUNDCOLOR, sizeof red, &red);
  Pump();
  EXPECT_GT(Pels(text, red), 20);
  const LONG back = WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOW, 0);
  const RECTL small = Ink(text, back);
  const char font[] = "24.Tms Rmn";
  // The font is set on the dialog and not on the control, so the text grows only by inheriting it.
  // The size passed includes the closing null.
  WinSetPresParam(dialog, PP_FONTNAMESIZE, sizeof font, const_cast<char *>(font));  // inherited
  Pump();
  const RECTL large = Ink(text, back);
  // The new ink must be more than one and a half times as high: from 10 pels it has to exceed 15.
  EXPECT_GT(large.yTop - large.yBottom, (small.yTop - small.yBottom) * 3 / 2);
  // Text set later shows.
  WinSetWindowText(text, "");
  Pump();
  EXPECT_EQ(Pels(text, red), 0);
  EXPECT_EQ(Text(text), "");
}

TEST_F(Static, IconHandles) {
  HWND icon = Control(WC_STATIC, "#9851", SS_ICON, 20, 20, 0, 0);
  SWP swp;
  ASSERT_TRUE(WinQueryWindowPos(icon, &swp));
  EXPECT_EQ(swp.cx, WinQuerySysValue(HWND_DESKTOP, SV_CXICON)) << "made without a size, it takes the icon's";
  EXPECT_EQ(swp.cy, WinQuerySysValue(HWND_DESKTOP, SV_CYICON));
  // A missing icon does not stop the control from being made; it just holds no handle.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(icon, SM_QUERYHANDLE, MPVOID, MPVOID)), 0U) << "the test program has no icon 9851";
  const HPOINTER arrow = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE);
  const HPOINTER wait = WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE);
  // SM_SETHANDLE answers with the handle it replaces: first none, then the arrow.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(icon, SM_SETHANDLE, MPFROMLONG(arrow), MPVOID)), 0U);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(icon, SM_SETHANDLE, MPFROMLONG(wait), MPVOID)), arrow);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(icon, SM_QUERYHANDLE, MPVOID, MPVOID)), wait);
  Pump();
}

}  // namespace
