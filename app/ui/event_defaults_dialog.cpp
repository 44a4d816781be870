// The defaults for new events (IDD_EVENTDEFAULTS): type, frequency and
// session type, chosen by name from the program's string tables and kept as
// the codes those names stand for.
#include <cstdlib>

#include "b2base/wnd.h"
#include "app/core/config.h"
#include "tarvo/event.h"
#include "tarvo/messages.h"
#include "app/res/tarvodlg.h"
#include "settings_common.h"
#include "settings_dialogs.h"

namespace {

// The longest name of a code, with its terminating zero.
constexpr ULONG kNameBuffer = 23;

// The dialog is modal and one of its kind is open at most: its working
// copy lives here while it runs.
PCONFIG g_copy = nullptr;

// A box and the codes it offers.  Only Program and Message are offered as
// the default type: the other types start nothing.
struct CodeBox {
  ULONG id;
  ULONG first;
  ULONG last;
  ULONG CONFIG::*field;
};

constexpr CodeBox kBoxes[] = {
    {IDC_DEFTYPE, IDS_TYPE_PROGRAM, IDS_TYPE_MESSAGE, &CONFIG::defaultType},
    {IDC_DEFFREQUENCY, IDS_FREQ_ONETIME, IDS_FREQ_YEARS, &CONFIG::defaultFrequency},
    {IDC_DEFSESSION, IDS_SESSION_DEFAULT, IDS_SESSION_DOSWINDOW, &CONFIG::defaultSession},
};

void releaseCopy() {
  std::free(g_copy);
  g_copy = nullptr;
}

// Shows the name of the code and chooses it in the list, so that the list
// opens on it.
void showCode(HWND dialog, const CodeBox &box, ULONG code) {
  char name[kNameBuffer] = "";
  WinLoadString(WinQueryAnchorBlock(dialog), 0, code, sizeof name, name);
  WinSetDlgItemText(dialog, box.id, name);
  if (name[0] == '\0') return;
  LONG index = LONGFROMMR(WinSendDlgItemMsg(dialog, box.id, LM_SEARCHSTRING,
                                            MPFROM2SHORT(LSS_CASESENSITIVE, LIT_FIRST), MPFROMP(name)));
  if (index >= 0) WinSendDlgItemMsg(dialog, box.id, LM_SELECTITEM, MPFROMLONG(index), MPFROMLONG(TRUE));
}

void init(HWND dialog) {
  releaseCopy();
  g_copy = static_cast<PCONFIG>(settings::queryCopy(dialog, CI_BLOCK));
  if (!g_copy) {
    settings::postNoMemory(dialog);
    return;
  }
  for (const CodeBox &box : kBoxes) WNDFILLLISTBOXFROMSTRINGTABLE(dialog, box.id, box.first, box.last, kNameBuffer);
  for (const CodeBox &box : kBoxes) showCode(dialog, box, g_copy->*box.field);
}

void ok(HWND dialog) {
  if (!g_copy) return;
  for (const CodeBox &box : kBoxes) {
    char name[kNameBuffer] = "";
    WinQueryDlgItemText(dialog, box.id, sizeof name, name);
    LONG code = WNDSEARCHSTRINGTABLE(dialog, name, box.first, box.last, kNameBuffer);
    if (code < 0) {
      WinPostMsg(dialog, UM_ERROR, MPFROMLONG(ERRORMP1(MSG_SRC_SYSTEM, ERROR_INVALID_DATA)), MPFROMHWND(dialog));
      return;
    }
    g_copy->*box.field = static_cast<ULONG>(code);
  }
  PCONFIG block = g_copy;
  g_copy = nullptr;  // the store owns it now
  WinSendMsg(dialog, UM_SETCONFIG, MPFROMSHORT(CI_BLOCK), MPFROMP(block));
  WinDismissDlg(dialog, 0);
}

}  // namespace

MRESULT EXPENTRY eventDefaultsDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  static const settings::DialogActions kActions{init, ok, releaseCopy};
  return settings::dialogProc(kActions, hwnd, msg, mp1, mp2);
}
