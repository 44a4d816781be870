// Renders the standard controls to PNG files on the headless display, to
// look at: each control normal, focused, disabled and in its chosen state
// (pressed, checked, with a selection), and a sheet of text placements,
// frames and rules.
//
//   controls_gallery [directory]      (default: the current directory)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "os2plat.h"
#include "plat/winctl.h"
#include "plat/wintest.h"

namespace {

// Sizes in pels. Row puts column c at kLabel + kColumn * c, so the four controls start at x = 110,
// 260, 410 and 560, and States sizes its sheet from the same constants: 720 wide and 410 high.
constexpr LONG kColumn = 150, kRow = 34, kLabel = 110;

// Fills the whole window with the dialog colour on WM_PAINT and leaves the rest to the default
// procedure. The text drawn has length 0, so DT_ERASERECT's fill is the only thing WinDrawText
// does here.
MRESULT EXPENTRY SheetProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  RECTL update;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  RECTL all;
  WinQueryWindowRect(hwnd, &all);
  WinDrawText(hps, 0, "", &all, 0, SYSCLR_DIALOGBACKGROUND, DT_ERASERECT);
  WinEndPaint(hps);
  return nullptr;
}

// Holds what the pages share. main must set hab and dir before it calls States or Layouts, because
// Save pumps messages with one and builds its path from the other.
struct Gallery {
  HAB hab;
  std::string dir;

  // WS_CLIPCHILDREN keeps the sheet's own fill from painting over the controls on it.
  HWND Sheet(LONG cx, LONG cy) {
    HWND sheet = WinCreateWindow(HWND_DESKTOP, "Gallery - Sheet", "Controls", WS_VISIBLE | WS_CLIPCHILDREN, 10, 10,
                                 cx, cy, NULLHANDLE, HWND_TOP, 0, nullptr, nullptr);
    // PP_BACKGROUNDCOLOR takes an RGB value, not a SYSCLR index, so the index is resolved first.
    // Child windows inherit the parameter, which lets the labels blend into the sheet.
    LONG grey = WinQuerySysColor(HWND_DESKTOP, SYSCLR_DIALOGBACKGROUND, 0);
    WinSetPresParam(sheet, PP_BACKGROUNDCOLOR, sizeof grey, &grey);
    return sheet;
  }

  // The sheet is both parent and owner. HWND_BOTTOM puts each new control behind its earlier
  // siblings, so the z-order follows the order of the calls.
  HWND Make(HWND sheet, PCSZ cls, PCSZ text, ULONG style, LONG x, LONG y, LONG cx, LONG cy, ULONG id = 0) {
    return WinCreateWindow(sheet, cls, text, style | WS_VISIBLE, x, y, cx, cy, sheet, HWND_BOTTOM, id, nullptr,
                           nullptr);
  }

  void Save(HWND hwnd, const char *name) {
    // Pending paint messages must be handled before the pixels are taken, or controls just made
    // could be missing from the picture.
    PlatTestPumpMessages(hab);
    const std::string path = dir + "/" + name;
    std::printf("%s %s\n", PlatTestSaveWindowPNG(hwnd, path.c_str()) ? "wrote" : "FAILED", path.c_str());
  }

  // One row: the control in four columns, each made by make(column).
  template <class MakeOne>
  void Row(HWND sheet, int row, PCSZ label, LONG height, MakeOne make) {
    RECTL all;
    WinQueryWindowRect(sheet, &all);
    // Window coordinates grow upwards, so rows are counted down from the top edge, below 30 pels
    // of headings. On the 410-pel sheet, row 1 with height 26 gets y = 410 - 30 - 34 - 26 = 320.
    const LONG y = all.yTop - 30 - kRow * row - height;
    Make(sheet, WC_STATIC, label, SS_TEXT | DT_VCENTER, 8, y, kLabel - 12, height);
    for (int column = 0; column < 4; ++column) {
      HWND control = make(kLabel + kColumn * column, y, column);
      if (column == 1) {
        // Focused: drawn so, then kept as drawn while the focus moves on.
        WinSetFocus(HWND_DESKTOP, control);
        // The focused look has to be painted before the next line stops updates; the other way
        // round it would never reach the screen.
        PlatTestPumpMessages(hab);
        WinEnableWindowUpdate(control, FALSE);
      } else if (column == 2) {
        // Disabling comes after make(column), so the messages that set a check or a position still
        // reach an enabled control.
        WinEnableWindow(control, FALSE);
      }
    }
  }

  void States() {
    // Ten row heights plus 40 make room for the tall last row. Row 8 stays empty; row 9 is 60 high
    // and spans y = 14 to 74.
    HWND sheet = Sheet(kLabel + 4 * kColumn + 10, 30 + 10 * kRow + 40);
    const char *heads[] = {"Normal", "Focused", "Disabled", "Pressed, checked, selected"};
    RECTL all;
    WinQueryWindowRect(sheet, &all);
    for (int i = 0; i < 4; ++i) Make(sheet, WC_STATIC, heads[i], SS_TEXT, kLabel + kColumn * i, all.yTop - 24, kColumn, 18);

    Row(sheet, 0, "Push button", 26, [&](LONG x, LONG y, int column) {
      HWND b = Make(sheet, WC_BUTTON, "~Schedule", BS_PUSHBUTTON, x, y, 96, 26);
      // BM_SETHILITE gives the pressed look with no mouse or key input, so the button is not
      // clicked.
      if (column == 3) WinSendMsg(b, BM_SETHILITE, MPFROMSHORT(TRUE), MPVOID);
      return b;
    });
    Row(sheet, 1, "Default button", 26, [&](LONG x, LONG y, int column) {
      HWND b = Make(sheet, WC_BUTTON, "OK", BS_PUSHBUTTON | BS_DEFAULT, x, y, 96, 26);
      if (column == 3) WinSendMsg(b, BM_SETHILITE, MPFROMSHORT(TRUE), MPVOID);
      return b;
    });
    Row(sheet, 2, "Check box", 20, [&](LONG x, LONG y, int column) {
      HWND b = Make(sheet, WC_BUTTON, "~Wednesday", BS_AUTOCHECKBOX, x, y, 130, 20);
      // Columns 2 and 3 are checked, so the disabled box shows its check mark too. Column 1 is
      // cleared explicitly and column 0 keeps its initial state.
      if (column != 0) WinSendMsg(b, BM_SETCHECK, MPFROMSHORT(column == 3 || column == 2), MPVOID);
      return b;
    });
    Row(sheet, 3, "Radio button", 20, [&](LONG x, LONG y, int column) {
      // WS_GROUP starts a new group at each button, so checking the one in column 3 does not clear
      // the one in column 2.
      HWND b = Make(sheet, WC_BUTTON, "~PM", BS_AUTORADIOBUTTON | WS_GROUP, x, y, 130, 20);
      if (column >= 2) WinSendMsg(b, BM_SETCHECK, MPFROMSHORT(TRUE), MPVOID);
      return b;
    });
    Row(sheet, 4, "Entry field", 18, [&](LONG x, LONG y, int column) {
      // The offset of 3 and 2 leaves room for the margin, which ES_MARGIN adds around the given
      // rectangle.
      HWND e = Make(sheet, WC_ENTRYFIELD, "Staff meeting", ES_MARGIN | ES_AUTOSCROLL, x + 3, y + 2, 124, 16);
      if (column == 3) {
        // Offsets 6 to 13 cover "meeting" in "Staff meeting"; the end offset is exclusive.
        WinSendMsg(e, EM_SETSEL, MPFROM2SHORT(6, 13), MPVOID);
        WinSetFocus(HWND_DESKTOP, e);  // a selection shows with the focus
        PlatTestPumpMessages(hab);
        // Row freezes only column 1, so column 3 must freeze itself here, before the next row
        // takes the focus away.
        WinEnableWindowUpdate(e, FALSE);
      }
      return e;
    });
    Row(sheet, 5, "Long text", 18, [&](LONG x, LONG y, int column) {
      HWND e = Make(sheet, WC_ENTRYFIELD, "", ES_MARGIN | ES_AUTOSCROLL, x + 3, y + 2, 124, 16);
      WinSendMsg(e, EM_SETTEXTLIMIT, MPFROMSHORT(260), MPVOID);
      WinSetWindowText(e, "C:\\TARVO\\EVENTS\\PERSONAL.EVT");
      // The text has 28 characters, so offset 29 lies past its end and the cursor goes to the end.
      // In column 3 the selection starts at 9, just after "C:\TARVO\".
      WinSendMsg(e, EM_SETSEL, MPFROM2SHORT(column == 3 ? 9 : 29, 29), MPVOID);
      if (column == 3) {
        WinSetFocus(HWND_DESKTOP, e);
        PlatTestPumpMessages(hab);
        WinEnableWindowUpdate(e, FALSE);
      }
      return e;
    });
    Row(sheet, 6, "Static text", 18, [&](LONG x, LONG y, int) {
      return Make(sheet, WC_STATIC, "~Frequency:", SS_TEXT | DT_MNEMONIC | DT_VCENTER, x, y, 130, 18);
    });
    Row(sheet, 7, "Scroll bar", 16, [&](LONG x, LONG y, int column) {
      HWND s = Make(sheet, WC_SCROLLBAR, nullptr, SBS_HORZ | WS_TABSTOP, x, y, 136, 16);
      // The first parameter is the thumb position, the second the range. Column 3 puts the thumb
      // at the last position, 1439.
      WinSendMsg(s, SBM_SETSCROLLBAR, MPFROMSHORT(column == 3 ? 1439 : 600), MPFROM2SHORT(0, 1439));
      return s;
    });
    Row(sheet, 9, "Vertical", 60, [&](LONG x, LONG y, int column) {
      HWND s = Make(sheet, WC_SCROLLBAR, nullptr, SBS_VERT | WS_TABSTOP, x, y, 16, 60);
      WinSendMsg(s, SBM_SETSCROLLBAR, MPFROMSHORT(column == 3 ? 0 : 30), MPFROM2SHORT(0, 100));
      // 20 visible units out of 100 give a proportional thumb. The horizontal bars above send no
      // such message and keep their default thumb.
      WinSendMsg(s, SBM_SETTHUMBSIZE, MPFROM2SHORT(20, 100), MPVOID);
      return s;
    });
    Save(sheet, "controls_states.png");
    WinDestroyWindow(sheet);
  }

  void Layouts() {
    HWND sheet = Sheet(560, 330);
    // Text placements in a framed cell each.
    const struct {
      const char *text;
      ULONG flags;
    } cells[] = {
        {"Left", DT_LEFT | DT_TOP},        {"Centred", DT_CENTER | DT_VCENTER},
        {"Right", DT_RIGHT | DT_BOTTOM},   {"~Mnemonic", DT_MNEMONIC | DT_CENTER | DT_VCENTER},
        {"The following events were found to be past due.  Select one and press Reschedule.", DT_WORDBREAK},
    };
    LONG x = 10;
    for (const auto &cell : cells) {
      // The frame is one pel larger than the text on every side: 102 by 62 around 100 by 60. Cells
      // start 108 pels apart, so the fifth spans x = 442 to 542 on the 560-pel sheet.
      Make(sheet, WC_STATIC, nullptr, SS_HALFTONEFRAME, x - 1, 239, 102, 62);
      Make(sheet, WC_STATIC, cell.text, SS_TEXT | cell.flags, x, 240, 100, 60);
      x += 108;
    }
    Make(sheet, WC_STATIC, "Event Entry", SS_GROUPBOX, 10, 90, 260, 130);
    Make(sheet, WC_STATIC, "Title:", SS_TEXT, 24, 180, 60, 18);
    Make(sheet, WC_STATIC, "n/a", SS_TEXT, 90, 180, 160, 18);
    Make(sheet, WC_STATIC, "Type:", SS_TEXT, 24, 160, 60, 18);
    Make(sheet, WC_STATIC, "Program", SS_TEXT, 90, 160, 160, 18);
    Make(sheet, WC_STATIC, nullptr, SS_FGNDFRAME, 24, 145, 230, 4);
    HWND c = Make(sheet, WC_ENTRYFIELD, "Centred", ES_MARGIN | ES_CENTER, 27, 118, 100, 16);
    HWND r = Make(sheet, WC_ENTRYFIELD, "Right", ES_MARGIN | ES_RIGHT, 141, 118, 100, 16);
    (void)c;
    (void)r;
    Make(sheet, WC_BUTTON, "~Reschedule", BS_PUSHBUTTON, 24, 98, 96, 18);
    Make(sheet, WC_STATIC, "Valid Weekdays", SS_GROUPBOX, 290, 90, 250, 130);
    const char *days[] = {"~Sunday", "~Monday", "~Tuesday", "W~ednesday", "T~hursday", "~Friday", "S~aturday"};
    for (int i = 0; i < 7; ++i) {
      // Four boxes go in the first column and three in the second, from the top down. For i = 5, x
      // = 300 + 115 = 415 and y = 180 - 22 = 158.
      HWND b = Make(sheet, WC_BUTTON, days[i], BS_AUTOCHECKBOX, 300 + (i / 4) * 115, 180 - (i % 4) * 22, 110, 20);
      WinSendMsg(b, BM_SETCHECK, MPFROMSHORT(i % 2), MPVOID);
    }
    Make(sheet, WC_STATIC, nullptr, SS_FGNDRECT, 10, 70, 100, 6);
    Make(sheet, WC_STATIC, nullptr, SS_HALFTONERECT, 120, 70, 100, 6);
    Make(sheet, WC_BUTTON, "OK", BS_PUSHBUTTON | BS_DEFAULT, 150, 20, 110, 28);
    Make(sheet, WC_BUTTON, "Cancel", BS_PUSHBUTTON, 300, 20, 110, 28);
    Save(sheet, "controls_layouts.png");
    WinDestroyWindow(sheet);
  }
};

}  // namespace

int main(int argc, char **argv) {
  // Must be set before WinInitialize, so that the display is already chosen when the platform
  // starts. The final 1 overrides a value from the caller's environment.
  setenv("PLAT_DISPLAY", "headless", 1);
  Gallery g;
  g.dir = argc > 1 ? argv[1] : ".";
  g.hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(g.hab, 0);
  // Sheet creates windows of this class, so it has to be registered before States and Layouts run.
  WinRegisterClass(g.hab, "Gallery - Sheet", SheetProc, 0, 0);
  g.States();
  g.Layouts();
  WinDestroyMsgQueue(hmq);
  WinTerminate(g.hab);
  return 0;
}
