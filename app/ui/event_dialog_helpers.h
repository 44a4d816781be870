// Helpers of the past due and edit events dialogs: list items whose
// handles are event records, inserted at the top, read and removed by
// selection; and buttons that are turned off without trapping the focus.
#pragma once

#include <vector>

#include "os2plat.h"

namespace listitems {

inline SHORT count(HWND list) { return SHORT1FROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, MPVOID, MPVOID)); }

// The first selected index after `after` (LIT_FIRST: from the start), or
// LIT_NONE.
inline SHORT selected(HWND list, SHORT after) {
  return SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(after), MPVOID));
}
inline SHORT selected(HWND dialog, ULONG id, SHORT after) { return selected(WinWindowFromID(dialog, id), after); }

// Every selected index, in ascending order.
inline std::vector<SHORT> selection(HWND list) {
  std::vector<SHORT> indexes;
  for (SHORT index = selected(list, LIT_FIRST); index != LIT_NONE; index = selected(list, index)) {
    // A box that answers an index not after the last would never end.
    if (!indexes.empty() && index <= indexes.back()) break;
    indexes.push_back(index);
  }
  return indexes;
}

inline PVOID handle(HWND list, SHORT index) {
  return PVOIDFROMMR(WinSendMsg(list, LM_QUERYITEMHANDLE, MPFROMSHORT(index), MPVOID));
}

inline void setHandle(HWND list, SHORT index, PVOID value) {
  WinSendMsg(list, LM_SETITEMHANDLE, MPFROMSHORT(index), MPFROMP(value));
}

// Inserts the text at index 0 with the handle; false when the box refused.
inline bool insertAtTop(HWND list, PCSZ text, PVOID value) {
  SHORT index = SHORT1FROMMR(WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(0), MPFROMP(text)));
  if (index < 0) return false;
  setHandle(list, index, value);
  return true;
}

// Removes the selected items, each time the first selected one.
inline void removeSelected(HWND list) {
  for (SHORT index = selected(list, LIT_FIRST); index != LIT_NONE; index = selected(list, LIT_FIRST)) {
    SHORT before = count(list);
    WinSendMsg(list, LM_DELETEITEM, MPFROMSHORT(index), MPVOID);
    if (count(list) >= before) break;  // refused: the loop would never end
  }
}

}  // namespace listitems

namespace dialogbuttons {

// Turns a control on or off.  A control that goes off while it has the
// focus would keep the keyboard from the rest of the dialog, so the focus
// moves on to the next control of `order` (the dialog's tab order) that is
// on.
template <size_t N>
void enable(HWND dialog, ULONG id, bool on, const ULONG (&order)[N]) {
  HWND control = WinWindowFromID(dialog, id);
  WinEnableWindow(control, on ? TRUE : FALSE);
  if (on || WinQueryFocus(HWND_DESKTOP) != control) return;
  size_t at = 0;
  while (at < N && order[at] != id) ++at;
  for (size_t step = 1; step < N; ++step) {
    HWND next = WinWindowFromID(dialog, order[(at + step) % N]);
    if (next && WinIsWindowEnabled(next)) {
      WinSetFocus(HWND_DESKTOP, next);
      return;
    }
  }
}

}  // namespace dialogbuttons
