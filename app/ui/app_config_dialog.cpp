// The application configuration dialog (IDD_APPCONFIG): the valid weekdays
// for weekday recurrence and the three options, edited on a copy of the
// configuration block that goes back to the store only after a good OK.
#include <cstdlib>

#include "app/core/config.h"
#include "tarvo/messages.h"
#include "app/res/tarvodlg.h"
#include "settings_common.h"
#include "settings_dialogs.h"

namespace {

// The dialog is modal and one of its kind is open at most: its working
// copy lives here while it runs.
PCONFIG g_copy = nullptr;

struct OptionBox {
  ULONG id;
  ULONG bit;
};

constexpr OptionBox kOptionBoxes[] = {
    {IDC_ALARM, CFG_ALARM},
    {IDC_RESTORE, CFG_RESTORE},
    {IDC_DELAYWRITE, CFG_DELAYWRITE},
};

constexpr int kWeekdays = 7;  // IDC_SUNDAY + n for bit n

void releaseCopy() {
  std::free(g_copy);
  g_copy = nullptr;
}

void setCheck(HWND dialog, ULONG id, bool checked) {
  WinSendDlgItemMsg(dialog, id, BM_SETCHECK, MPFROMSHORT(checked ? 1 : 0), MPVOID);
}

bool isChecked(HWND dialog, ULONG id) {
  return SHORT1FROMMR(WinSendDlgItemMsg(dialog, id, BM_QUERYCHECK, MPVOID, MPVOID)) == 1;
}

void load(HWND dialog, const CONFIG &config) {
  for (const OptionBox &box : kOptionBoxes) setCheck(dialog, box.id, (config.options & box.bit) != 0);
  for (int n = 0; n < kWeekdays; ++n) setCheck(dialog, IDC_SUNDAY + n, (config.weekdays & (1u << n)) != 0);
}

void init(HWND dialog) {
  // A copy left by a dialog that never ended is of no use any more.
  releaseCopy();
  g_copy = static_cast<PCONFIG>(settings::queryCopy(dialog, CI_BLOCK));
  if (!g_copy) {
    settings::postNoMemory(dialog);
    return;
  }
  load(dialog, *g_copy);
}

void ok(HWND dialog) {
  if (!g_copy) return;
  // Only the three options of the dialog change; other bits of the word
  // belong to no box and are kept.
  for (const OptionBox &box : kOptionBoxes) {
    if (isChecked(dialog, box.id))
      g_copy->options |= box.bit;
    else
      g_copy->options &= ~box.bit;
  }
  UCHAR mask = 0;
  for (int n = 0; n < kWeekdays; ++n)
    if (isChecked(dialog, IDC_SUNDAY + n)) mask = static_cast<UCHAR>(mask | (1u << n));
  g_copy->weekdays = mask;
  if (mask == 0) {
    // Weekday recurrence would find no day: the user must check one.
    WinSendMsg(dialog, UM_ERROR, MPFROMLONG(ERRORMP1(MSG_SRC_APP, 1)), MPFROMHWND(dialog));
    return;
  }
  PCONFIG block = g_copy;
  g_copy = nullptr;  // the store owns it now
  WinSendMsg(dialog, UM_SETCONFIG, MPFROMSHORT(CI_BLOCK), MPFROMP(block));
  WinDismissDlg(dialog, 0);
}

}  // namespace

MRESULT EXPENTRY appConfigDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  static const settings::DialogActions kActions{init, ok, releaseCopy};
  return settings::dialogProc(kActions, hwnd, msg, mp1, mp2);
}
