// Filling list and combination boxes from number ranges and the program's
// string tables, numbers in entry fields, and emptying the editor.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "b2base/wnd.h"
#include "os2plat.h"

namespace {

void orderBounds(ULONG *low, ULONG *high) {
  if (*low > *high) {
    ULONG swap = *low;
    *low = *high;
    *high = swap;
  }
}

}  // namespace

extern "C" {

void WNDFILLLISTBOXFROMSTRINGTABLE(HWND dialog, ULONG id, ULONG firstString, ULONG lastString,
                                   ULONG bufferSize) {
  if (bufferSize == 0) return;
  char *buffer = static_cast<char *>(std::malloc(bufferSize));
  if (!buffer) return;
  orderBounds(&firstString, &lastString);
  HWND control = WinWindowFromID(dialog, id);
  WinEnableWindowUpdate(control, FALSE);
  // The limit is for the entry field of a combination box.
  WinSendMsg(control, EM_SETTEXTLIMIT, MPFROMLONG(bufferSize - 1), MPVOID);
  WinSendMsg(control, LM_DELETEALL, MPVOID, MPVOID);
  HAB hab = WinQueryAnchorBlock(dialog);
  for (ULONG stringId = firstString;; ++stringId) {
    if (WinLoadString(hab, 0, stringId, static_cast<LONG>(bufferSize), buffer) > 0) {
      MRESULT index = WinSendMsg(control, LM_INSERTITEM, MPFROMLONG(LIT_END), MPFROMP(buffer));
      LONG at = LONGFROMMR(index);
      if (at >= 0) WinSendMsg(control, LM_SETITEMHANDLE, MPFROMLONG(at), MPFROMLONG(stringId));
    }
    if (stringId == lastString) break;  // also ends a range up to the top id
  }
  WinEnableWindowUpdate(control, TRUE);
  std::free(buffer);
}

LONG WNDSEARCHSTRINGTABLE(HWND hwnd, PCSZ text, ULONG firstString, ULONG lastString, ULONG bufferSize) {
  orderBounds(&firstString, &lastString);
  if (bufferSize == 0 || !text) return -1;
  char *buffer = static_cast<char *>(std::malloc(bufferSize));
  if (!buffer) return -1;
  LONG found = -1;
  HAB hab = WinQueryAnchorBlock(hwnd);
  for (ULONG stringId = firstString;; ++stringId) {
    if (WinLoadString(hab, 0, stringId, static_cast<LONG>(bufferSize), buffer) > 0 &&
        std::strcmp(buffer, text) == 0) {
      found = static_cast<LONG>(stringId);
      break;
    }
    if (stringId == lastString) break;
  }
  std::free(buffer);
  return found;
}

BOOL WNDSETENTRYTEXTUSHORT(HWND dialog, ULONG id, USHORT value, USHORT width, ULONG zeroFill) {
  static const char kZeros[] = "0000000";
  WinSendDlgItemMsg(dialog, id, EM_SETTEXTLIMIT, MPFROMSHORT(width), MPVOID);
  char digits[8];
  int count = std::snprintf(digits, sizeof digits, "%u", static_cast<unsigned>(value));
  char text[16];
  // Zeros come only from the fixed field of seven, so a wider field is
  // shown without them.
  if (zeroFill == 1 && count <= width && width <= 7)
    std::snprintf(text, sizeof text, "%.*s%s", width - count, kZeros, digits);
  else
    std::snprintf(text, sizeof text, "%s", digits);
  return WinSetDlgItemText(dialog, id, text);
}

void WNDFILLLISTBOXRANGE(HWND dialog, ULONG id, ULONG first, ULONG last, ULONG step) {
  if (first > last) return;
  HWND control = WinWindowFromID(dialog, id);
  WinSendMsg(control, LM_DELETEALL, MPVOID, MPVOID);
  char text[16];
  // A step of 0, or one that would wrap past the top, ends after the last
  // value that fits instead of looping for ever.
  for (ULONG value = first;;) {
    std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(value));
    WinSendMsg(control, LM_INSERTITEM, MPFROMLONG(LIT_END), MPFROMP(text));
    if (step == 0 || last - value < step) break;
    value += step;
  }
}

MRESULT WNDCLEARMLETEXT(HWND dialog, ULONG id) {
  MRESULT length = WinSendDlgItemMsg(dialog, id, MLM_QUERYTEXTLENGTH, MPVOID, MPVOID);
  return WinSendDlgItemMsg(dialog, id, MLM_DELETE, MPFROMLONG(0), MPFROMLONG(LONGFROMMR(length)));
}

}  // extern "C"
