// The main window's menu: the state of the Event submenu when it opens, and
// every command of the menu and the accelerator table.
#include "b2base/wnd.h"
#include "app/core/object_window.h"
#include "client_internal.h"
#include "tarvo/messages.h"
#include "app/ui/settings_dialogs.h"

namespace client {
namespace {

// All of the program's dialogs are modal, owned by the main client and get
// no creation parameter.
ULONG runDialog(HWND hwnd, PFNWP proc, ULONG id) { return WinDlgBox(HWND_DESKTOP, hwnd, proc, 0, id, nullptr); }

void newEvent(HWND hwnd) {
  PEVENT event = eventCreate();
  if (!event) {
    WinSendMsg(hwnd, UM_ERROR, MPFROMLONG(ERRORMP1_NOMEMORY), MPFROMHWND(hwnd));
    return;
  }
  // The window owns the record once it is open; else it is dropped here.
  if (!clientOpenEventWindow || !clientOpenEventWindow(hwnd, event)) eventFree(event);
}

void changeEvents(HWND hwnd) {
  if (clientEditEventsDialogProc) runDialog(hwnd, clientEditEventsDialogProc, IDD_EDITEVENTS);
}

// The help commands go to the help instance, when there is one.
void help(HWND hwnd, ULONG request, MPARAM mp1 = MPVOID, MPARAM mp2 = MPVOID) {
  HWND instance = static_cast<HWND>(LONGFROMMR(WinSendMsg(hwnd, UM_QUERYHELPINSTANCE, MPVOID, MPVOID)));
  if (instance) WinSendMsg(instance, request, mp1, mp2);
}

}  // namespace

void initMenu(HWND hwnd, ClientData *d, ULONG menu) {
  if (menu != IDM_EVENT) return;
  USHORT pending = SHORT1FROMMR(WinSendMsg(hwnd, UM_QUERYPENDINGCOUNT, MPVOID, MPVOID));
  WNDMENUENABLE(hwnd, IDM_CHANGE, pending != 0);
  WNDMENUENABLE(hwnd, IDM_VIEWOUTSTANDING, d->documents != nullptr);
}

void command(HWND hwnd, ClientData *, ULONG id) {
  switch (id) {
    case IDM_NEW:
      newEvent(hwnd);
      break;
    case IDM_CHANGE:
      changeEvents(hwnd);
      break;
    case IDM_VIEWPOSTED:
      WinSendMsg(hwnd, UM_SHOWPOSTED, MPVOID, MPVOID);
      break;
    case IDM_VIEWOUTSTANDING:
      WinSendMsg(hwnd, UM_DOCUMENTLIST, MPVOID, MPFROMSHORT(3));
      break;
    case IDM_EXIT:
      WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
      break;
    case IDM_APPDEFAULTS:
      runDialog(hwnd, appConfigDialogProc, IDD_APPCONFIG);
      break;
    case IDM_EVENTDEFAULTS:
      runDialog(hwnd, eventDefaultsDialogProc, IDD_EVENTDEFAULTS);
      break;
    case IDM_EVENTSFILE:
      runDialog(hwnd, eventsFileDialogProc, IDD_EVENTSFILE);
      break;
    case IDM_HELPFORHELP:
      help(hwnd, HM_DISPLAY_HELP);
      break;
    case IDM_EXTHELP:
      help(hwnd, HM_EXT_HELP);
      break;
    case IDM_KEYSHELP:
      help(hwnd, HM_KEYS_HELP);
      break;
    case IDM_HELPINDEX:
      help(hwnd, HM_HELP_INDEX);
      break;
    case IDM_PRODUCTINFO:
      runDialog(hwnd, productInfoDialogProc, IDD_PRODUCTINFO);
      break;
    default:
      break;
  }
}

}  // namespace client

MRESULT EXPENTRY productInfoDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // OK, Enter and Escape all arrive as commands.
  if (msg == WM_COMMAND) {
    WinDismissDlg(hwnd, TRUE);
    return MRFROMLONG(0);
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
