// Renders the list box, the combination box and the multi-line editor to
// PNG files on the headless display, each normal, focused, disabled and
// with a selection, to look at.
//
//   lists_gallery [directory]      (default: the current directory)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "os2plat.h"
#include "plat/wintest.h"

namespace {

constexpr const char *kHostClass = "Gallery - Host";

MRESULT EXPENTRY HostProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_PAINT) {
    RECTL update;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
    RECTL all;
    WinQueryWindowRect(hwnd, &all);
    GpiSetColor(hps, SYSCLR_DIALOGBACKGROUND);
    POINTL corner{0, 0};
    GpiMove(hps, &corner);
    // GpiBox includes its corner point, so a host of 620 by 170 is filled from (0, 0) to (619,
    // 169).
    corner = {all.xRight - 1, all.yTop - 1};
    GpiBox(hps, DRO_FILL, &corner, 0, 0);
    WinEndPaint(hps);
    return nullptr;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Makes a visible, unowned window on the desktop. The three hosts in main start at heights 0, 200
// and 420 and are at most 200 high, so none covers another when it is saved.
HWND Host(LONG x, LONG y, LONG cx, LONG cy) {
  return WinCreateWindow(HWND_DESKTOP, kHostClass, "gallery", WS_VISIBLE, x, y, cx, cy, NULLHANDLE, HWND_TOP, 0,
                         nullptr, nullptr);
}

// The host is both parent and owner, so the control's notifications go to HostProc, which leaves
// them to the default procedure. WS_VISIBLE is added here; callers pass just the control's own
// styles and WS_DISABLED.
HWND Control(HWND host, PCSZ cls, ULONG style, LONG x, LONG y, LONG cx, LONG cy, ULONG id, PCSZ text = "") {
  return WinCreateWindow(host, cls, text, WS_VISIBLE | style, x, y, cx, cy, host, HWND_TOP, id, nullptr, nullptr);
}

// Serves list boxes and combination boxes alike, since both take LM_INSERTITEM. Titles count from
// 1 but item indexes from 0, so index 2 of the first list is "Event 3".
void Fill(HWND list, int count, const char *stem) {
  for (int i = 0; i < count; ++i) {
    char text[64];
    std::snprintf(text, sizeof text, "%s %d", stem, i + 1);
    WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), text);
  }
}

// Pumps messages before saving so that inserted items, selections and focus changes are painted. A
// failed write is printed and the run goes on.
void Save(HAB hab, HWND host, const std::string &dir, const char *name) {
  PlatTestPumpMessages(hab);
  std::string path = dir + "/" + name;
  bool ok = PlatTestSaveWindowPNG(host, path.c_str());
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
}

const char kText[] =
    "The multi-line editor wraps its words at the width of the control, keeps tab stops\tlike this,\r\n"
    "and shows a selection in the highlight colours.\r\n"
    "\r\n"
    "Line four.\r\nLine five.\r\nLine six.\r\nLine seven.\r\nLine eight.";

// Loads kText by import: the editor is first told of the transfer buffer, then asked to read from
// it. The buffer is static so that it outlives this call, and each editor refills it with the same
// text. The lengths are sizeof less 1 to leave out the closing zero.
HWND Editor(HWND host, ULONG style, LONG x, LONG y, ULONG id) {
  HWND mle = Control(host, WC_MLE, style, x, y, 200, 140, id);
  static char buffer[sizeof kText];
  std::snprintf(buffer, sizeof buffer, "%s", kText);
  WinSendMsg(mle, MLM_SETIMPORTEXPORT, buffer, MPFROMLONG(sizeof kText - 1));
  // The import takes the insertion point by address, here the start of the empty editor.
  IPT at = 0;
  WinSendMsg(mle, MLM_IMPORT, &at, MPFROMLONG(sizeof kText - 1));
  return mle;
}

}  // namespace

int main(int argc, char **argv) {
  // The last argument 0 keeps a PLAT_DISPLAY that the caller has already set.
  setenv("PLAT_DISPLAY", "headless", 0);
  std::string dir = argc > 1 ? argv[1] : ".";
  HAB hab = WinInitialize(0);
  WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, kHostClass, HostProc, 0, 0);

  // List boxes: normal, focused, disabled, several selected (with the
  // horizontal scroll bar).
  HWND lists = Host(0, 0, 620, 170);
  // LS_NOADJUSTPOS keeps the height as given instead of trimming it to whole lines, so the four
  // boxes stay level.
  HWND normal = Control(lists, WC_LISTBOX, LS_NOADJUSTPOS, 10, 10, 140, 150, 1);
  Fill(normal, 20, "Event");
  WinSendMsg(normal, LM_SELECTITEM, MPFROMSHORT(2), MPFROMLONG(TRUE));
  HWND focused = Control(lists, WC_LISTBOX, LS_NOADJUSTPOS, 160, 10, 140, 150, 2);
  Fill(focused, 5, "Item");
  WinSendMsg(focused, LM_SELECTITEM, MPFROMSHORT(1), MPFROMLONG(TRUE));
  HWND disabled = Control(lists, WC_LISTBOX, LS_NOADJUSTPOS | WS_DISABLED, 310, 10, 140, 150, 3);
  Fill(disabled, 5, "Item");
  WinSendMsg(disabled, LM_SELECTITEM, MPFROMSHORT(0), MPFROMLONG(TRUE));
  HWND several = Control(lists, WC_LISTBOX, LS_MULTIPLESEL | LS_EXTENDEDSEL | LS_HORZSCROLL | LS_NOADJUSTPOS, 460, 10,
                         150, 150, 4);
  Fill(several, 12, "A rather longer item title");
  // In a multiple-selection list each message adds to the selection, which gives a run of three
  // items and a separate one.
  for (SHORT i : {1, 2, 3, 6}) WinSendMsg(several, LM_SELECTITEM, MPFROMSHORT(i), MPFROMLONG(TRUE));
  // Just one window can hold the focus, so it is set once the controls exist and right before the
  // picture.
  WinSetFocus(HWND_DESKTOP, focused);
  Save(hab, lists, dir, "lists_listbox.png");

  // Combination boxes: a drop-down with typed text, a focused drop-down
  // list, a disabled one, and one with its list dropped.
  HWND combos = Host(0, 200, 620, 200);
  // A combination box's height includes its dropped list: 40 + 150 = 190 stays within the host's
  // 200. The text "12" matches no item, so it shows as typed text rather than a choice.
  HWND typed = Control(combos, WC_COMBOBOX, CBS_DROPDOWN, 10, 40, 130, 150, 1, "12");
  Fill(typed, 10, "Count");
  HWND chosen = Control(combos, WC_COMBOBOX, CBS_DROPDOWNLIST, 160, 40, 130, 150, 2);
  Fill(chosen, 8, "Day");
  WinSendMsg(chosen, LM_SELECTITEM, MPFROMSHORT(3), MPFROMLONG(TRUE));
  HWND off = Control(combos, WC_COMBOBOX, CBS_DROPDOWNLIST | WS_DISABLED, 310, 40, 130, 150, 3, "Program");
  HWND dropped = Control(combos, WC_COMBOBOX, CBS_DROPDOWN, 460, 40, 140, 150, 4);
  Fill(dropped, 12, "Minute");
  WinSendMsg(dropped, LM_SELECTITEM, MPFROMSHORT(4), MPFROMLONG(TRUE));
  (void)off;
  WinSetFocus(HWND_DESKTOP, chosen);
  Save(hab, combos, dir, "lists_combobox.png");
  WinSetFocus(HWND_DESKTOP, dropped);
  // The list is opened after the focus has moved to this box, and the same host is then saved a
  // second time.
  WinSendMsg(dropped, CBM_SHOWLIST, MPFROMLONG(TRUE), nullptr);
  Save(hab, combos, dir, "lists_combobox_dropped.png");

  // Editors: normal with a border and a scroll bar, focused with a
  // selection, disabled, and read-only with both scroll bars and no wrap.
  HWND editors = Host(0, 420, 860, 160);
  Editor(editors, MLS_BORDER | MLS_WORDWRAP | MLS_VSCROLL, 10, 10, 1);
  HWND selected = Editor(editors, MLS_BORDER | MLS_WORDWRAP | MLS_VSCROLL, 220, 10, 2);
  // The selection starts after "The " and ends in the second line of kText, so it crosses a line
  // break.
  WinSendMsg(selected, MLM_SETSEL, MPFROMLONG(4), MPFROMLONG(120));
  Editor(editors, MLS_BORDER | MLS_WORDWRAP | MLS_VSCROLL | WS_DISABLED, 430, 10, 3);
  Editor(editors, MLS_BORDER | MLS_READONLY | MLS_VSCROLL | MLS_HSCROLL, 640, 10, 4);
  WinSetFocus(HWND_DESKTOP, selected);
  Save(hab, editors, dir, "lists_mle.png");

  WinTerminate(hab);
  return 0;
}
