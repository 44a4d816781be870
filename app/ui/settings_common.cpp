// Parts shared by the settings dialogs.
#include "settings_common.h"

#include "b2base/wnd.h"
#include "app/res/tarvodlg.h"
#include "tarvo/messages.h"

namespace settings {

char kTitle[] = "Tarvo";

bool isOwnerMessage(ULONG msg) {
  switch (msg) {
    case UM_ERROR:
    case UM_FATALERROR:
    case UM_QUERYCONFIG:
    case UM_SETCONFIG:
    case UM_QUERYMSGFILE:
      return true;
    default:
      return false;
  }
}

MRESULT toOwner(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
  HWND owner = WinQueryWindow(dialog, QW_OWNER);
  // Sent, not posted, so the owner's answer becomes the dialog's; with no owner the answer is 0,
  // which queryCopy turns into null.
  return owner ? WinSendMsg(owner, msg, mp1, mp2) : MRFROMLONG(0);
}

PVOID queryCopy(HWND dialog, ULONG item) {
  // The dialog's own dialogProc forwards this to the owner, so the copy comes back through two
  // nested sends.
  return PVOIDFROMMR(WinSendMsg(dialog, UM_QUERYCONFIG, MPFROMSHORT(item), MPVOID));
}

void postNoMemory(HWND dialog) {
  WinPostMsg(dialog, UM_ERROR, MPFROMLONG(ERRORMP1_NOMEMORY), MPFROMHWND(dialog));
}

ULONG maxPathLength() {
  ULONG length = 0;
  // A failed query or a length below 4 gives 260.
  if (DosQuerySysInfo(QSV_MAX_PATH_LENGTH, QSV_MAX_PATH_LENGTH, &length, sizeof length) != 0 || length < 4)
    length = 260;
  return length;
}

MRESULT dialogProc(const DialogActions &actions, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      actions.init(hwnd);
      return MRFROMLONG(FALSE);
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == ID_SETTINGS_OK) {
        actions.ok(hwnd);
      } else if (SHORT1FROMMP(mp1) == ID_SETTINGS_CANCEL) {
        actions.release();
        WinDismissDlg(hwnd, 1);
      }
      // Returns for other commands too, because WinDefDlgProc would dismiss the dialog on any
      // WM_COMMAND.
      return MRFROMLONG(0);
    case WM_DESTROY:
      // Also reached after Cancel has released, so release must bear a second call.
      actions.release();
      break;
    default:
      if (isOwnerMessage(msg)) return toOwner(hwnd, msg, mp1, mp2);
      break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

}  // namespace settings
