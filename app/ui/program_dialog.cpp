// The program properties dialog (IDD_PROGRAMPROPS) of a Program event: the
// program's path and file name, its parameters, working directory and
// session type.  Opened by the event window on its own record; OK writes
// the checked values into that record, Cancel leaves it as it was, and
// Run Now starts the program at once from a copy, keeping the dialog open.
#include <cstring>

#include "b2base/wnd.h"
#include "app/res/tarvodlg.h"
#include "tarvo/messages.h"
#include "event_ui.h"
#include "program_dialog.h"

namespace {

// The record the dialog works on, in its window word 0.
PEVENT eventOf(HWND dialog) { return static_cast<PEVENT>(WinQueryWindowPtr(dialog, QWL_USER)); }

void forget(HWND dialog) { WinSetWindowPtr(dialog, QWL_USER, nullptr); }

bool isOwnerMessage(ULONG msg) {
  switch (msg) {
    case UM_ERROR:
    case UM_FATALERROR:
    case UM_QUERYCONFIG:
    case UM_RUNPROGRAM:
    case UM_QUERYMSGFILE:
      return true;
    default:
      return false;
  }
}

MRESULT toOwner(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
  HWND owner = WinQueryWindow(dialog, QW_OWNER);
  if (owner) return WinSendMsg(owner, msg, mp1, mp2);
  // The copy to run belongs to whoever receives it; with nobody to take
  // it, it goes here.
  if (msg == UM_RUNPROGRAM) eventFree(static_cast<PEVENT>(PVOIDFROMMP(mp1)));
  return MRFROMLONG(0);
}

// Shows the session's name and chooses it in the list, so that the list
// opens on it.  A code without a name shows nothing, and OK then asks for
// a choice.
void showSession(HWND dialog, ULONG session) {
  char name[progdlg::kNameBuffer] = "";
  WinLoadString(WinQueryAnchorBlock(dialog), 0, session, sizeof name, name);
  WinSetDlgItemText(dialog, IDC_PROGSESSION, name);
  if (name[0] == '\0') return;
  LONG index = LONGFROMMR(WinSendDlgItemMsg(dialog, IDC_PROGSESSION, LM_SEARCHSTRING,
                                            MPFROM2SHORT(LSS_CASESENSITIVE, LIT_FIRST), MPFROMP(name)));
  if (index >= 0) WinSendDlgItemMsg(dialog, IDC_PROGSESSION, LM_SELECTITEM, MPFROMLONG(index), MPFROMLONG(TRUE));
}

void init(HWND dialog, PEVENT event) {
  if (!event) {
    WinDismissDlg(dialog, 1);
    return;
  }
  WinSetWindowPtr(dialog, QWL_USER, event);
  ULONG cbPath = progdlg::pathBuffer(event);
  WinSendDlgItemMsg(dialog, IDC_PROGPATH, EM_SETTEXTLIMIT, MPFROMSHORT(cbPath - 1), MPVOID);
  WinSendDlgItemMsg(dialog, IDC_PROGWORKDIR, EM_SETTEXTLIMIT, MPFROMSHORT(cbPath - 1), MPVOID);
  WinSendDlgItemMsg(dialog, IDC_PROGPARAMS, EM_SETTEXTLIMIT, MPFROMSHORT(EVENT_CB_PARAMETERS - 1), MPVOID);
  WinSetDlgItemText(dialog, IDC_PROGTITLE, event->title);
  WinSetDlgItemText(dialog, IDC_PROGPATH, event->program);
  WinSetDlgItemText(dialog, IDC_PROGPARAMS, event->parameters);
  WinSetDlgItemText(dialog, IDC_PROGWORKDIR, event->workingDir);
  WNDFILLLISTBOXFROMSTRINGTABLE(dialog, IDC_PROGSESSION, IDS_SESSION_DEFAULT, IDS_SESSION_DOSWINDOW,
                                progdlg::kNameBuffer);
  if (event->session == IDS_SESSION_NONE)
    event->session = LONGFROMMR(WinSendMsg(dialog, UM_QUERYCONFIG, MPFROMSHORT(CI_DEFSESSION), MPVOID)) & 0xFFFF;
  showSession(dialog, event->session);
}

bool programFieldsDiffer(const EVENT *a, const EVENT *b) {
  return std::strcmp(a->program, b->program) != 0 || std::strcmp(a->parameters, b->parameters) != 0 ||
         std::strcmp(a->workingDir, b->workingDir) != 0 || a->session != b->session;
}

// The checked copy's texts already keep the event's limits.  Room is made
// for all three first, so that a lack of memory takes none of them: false.
bool takeProgramFields(PEVENT event, const EVENT *checked) {
  static const ULONG kFields[] = {EVS_PROGRAM, EVS_PARAMETERS, EVS_WORKINGDIR};
  const PCSZ texts[] = {checked->program, checked->parameters, checked->workingDir};
  for (int i = 0; i < 3; ++i)
    if (!eventStringRoom(event, kFields[i], static_cast<ULONG>(std::strlen(texts[i])) + 1)) return false;
  for (int i = 0; i < 3; ++i) eventSetString(event, kFields[i], texts[i]);
  event->session = checked->session;
  return true;
}

// The values are checked in a copy and reach the event only when all of
// them pass, so that Cancel after a refused OK leaves the event as it was.
// They do not mark the record edited: changes made only here do not count
// for the event window's closing question.
void ok(HWND dialog) {
  PEVENT event = eventOf(dialog);
  if (!event) return;
  PEVENT checked = eventDuplicate(dialog, event);
  if (!checked) return;
  if (progdlg::readFields(dialog, checked)) {
    if (!programFieldsDiffer(event, checked) || takeProgramFields(event, checked))
      WinDismissDlg(dialog, 0);
    else
      WinPostMsg(dialog, UM_ERROR, MPFROMLONG(ERRORMP1_NOMEMORY), MPFROMHWND(dialog));
  }
  eventFree(checked);
}

// Starts the program with the values shown, through the owner chain to
// the I/O handler, which frees the copy.  The event is not changed.
void runNow(HWND dialog) {
  PEVENT event = eventOf(dialog);
  if (!event) return;
  PEVENT copy = eventDuplicate(dialog, event);
  if (!copy) return;
  if (!progdlg::readFields(dialog, copy)) {
    eventFree(copy);
    return;
  }
  WNDPOSTSAMESAFE(dialog, UM_RUNPROGRAM, MPFROMP(copy), MPVOID);
}

// A Run Now still in the queue when the dialog goes is handed on all the
// same: the user asked for it, and the copy must not be lost with it.
void passOnPendingRuns(HWND dialog) {
  QMSG qmsg;
  HAB hab = WinQueryAnchorBlock(dialog);
  while (WinPeekMsg(hab, &qmsg, dialog, UM_RUNPROGRAM, UM_RUNPROGRAM, PM_REMOVE))
    toOwner(dialog, UM_RUNPROGRAM, qmsg.mp1, qmsg.mp2);
}

}  // namespace

MRESULT EXPENTRY programPropsDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      init(hwnd, static_cast<PEVENT>(PVOIDFROMMP(mp2)));
      return MRFROMLONG(FALSE);
    case WM_COMMAND:
      // Every other command, DID_CANCEL from Escape too, is ignored.
      switch (SHORT1FROMMP(mp1)) {
        case IDC_PROGOK:
          ok(hwnd);
          break;
        case IDC_PROGCANCEL:
          WinDismissDlg(hwnd, 1);
          break;
        case IDC_PROGRUNNOW:
          runNow(hwnd);
          break;
        default:
          break;
      }
      return MRFROMLONG(0);
    case WM_DESTROY:
      passOnPendingRuns(hwnd);
      forget(hwnd);
      break;
    default:
      if (isOwnerMessage(msg)) return toOwner(hwnd, msg, mp1, mp2);
      break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
