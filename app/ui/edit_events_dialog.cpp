// The edit events dialog (IDD_EDITEVENTS): every pending event by title,
// the details of the selected one, and Edit, Duplicate and Delete....  The
// list's item handles are the bag's own records; the bag stays busy while
// the dialog is open, so nothing is dispatched or purged and the records
// stay valid.  Event windows opened from here outlive the dialog.
#include "app/res/tarvodlg.h"
#include "tarvo/messages.h"
#include "edit_events_dialog.h"
#include "event_dialog_helpers.h"
#include "event_ui.h"
#include "settings_common.h"

EDITEVENTSOPENFN editEventsOpenEventWindow = eventWindowOpen;

void editEventsResetHooks(void) { editEventsOpenEventWindow = eventWindowOpen; }

namespace editevents {

const char kDeleteQuestion[] = "Are you sure you want to delete this event?";

namespace {

constexpr ULONG kButtons[] = {IDC_EVENTS_EDIT, IDC_EVENTS_DUPLICATE, IDC_EVENTS_DELETE};

// The dialog that has entered its busy section: only it leaves it again,
// so a dialog destroyed before it started cannot end someone else's.
HWND g_busyDialog = NULLHANDLE;

HWND listOf(HWND dialog) { return WinWindowFromID(dialog, IDC_EVENTS_LIST); }
HWND ownerOf(HWND dialog) { return WinQueryWindow(dialog, QW_OWNER); }

// Where the focus goes from a button that is turned off: the list, then Done.
constexpr ULONG kFocusOrder[] = {IDC_EVENTS_EDIT, IDC_EVENTS_DELETE, IDC_EVENTS_DUPLICATE, IDC_EVENTS_LIST,
                                 IDC_EVENTS_DONE};

void enableButtons(HWND dialog, bool on) {
  for (ULONG id : kButtons) dialogbuttons::enable(dialog, id, on, kFocusOrder);
}

ULONG pendingCount(HWND dialog) {
  return SHORT1FROMMR(WinSendMsg(dialog, UM_QUERYPENDINGCOUNT, MPVOID, MPVOID));
}

PEVENT selectedRecord(HWND dialog, SHORT *index = nullptr) {
  HWND list = listOf(dialog);
  SHORT selected = listitems::selected(list, LIT_FIRST);
  if (index) *index = selected;
  if (selected == LIT_NONE) return nullptr;
  return static_cast<PEVENT>(listitems::handle(list, selected));
}

ULONG selectedKey(HWND dialog) {
  PEVENT record = selectedRecord(dialog);
  return record ? record->key : 0;
}

// The bag fills the list again and selects item 0; then the record of the
// key, if it is still listed, is selected.  Each selection change shows its
// details.
void refresh(HWND dialog, ULONG key) {
  HWND list = listOf(dialog);
  WinEnableWindowUpdate(list, FALSE);
  WinSendMsg(dialog, UM_FILLEVENTLIST, MPFROMHWND(list), MPVOID);
  if (key != 0) {
    SHORT count = listitems::count(list);
    for (SHORT index = 0; index < count; ++index) {
      auto *record = static_cast<PEVENT>(listitems::handle(list, index));
      if (record && record->key == key) {
        WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(index), MPFROMSHORT(TRUE));
        break;
      }
    }
  }
  WinEnableWindowUpdate(list, TRUE);
  // An emptied list changes no selection, so nothing else would clear the
  // details of the event that went; the buttons follow whether there is
  // anything to work on.
  bool any = listitems::count(list) > 0;
  if (listitems::selected(list, LIT_FIRST) == LIT_NONE) showNoneSelected(dialog);
  enableButtons(dialog, any);
}

// Opens an event window, owned by the main client, on a copy of the
// selected record; the copy that is to be a new event loses its key and
// posted mark.
void openCopy(HWND dialog, bool asNewEvent) {
  PEVENT record = selectedRecord(dialog);
  if (!record) return;
  ULONG key = record->key;
  PEVENT copy = eventDuplicate(dialog, record);
  if (!copy) return;
  if (asNewEvent) {
    copy->key = 0;
    copy->flags &= ~static_cast<ULONG>(EVF_POSTED);
  }
  if (!editEventsOpenEventWindow || !editEventsOpenEventWindow(ownerOf(dialog), copy)) eventFree(copy);
  refresh(dialog, key);
}

void deleteSelected(HWND dialog) {
  ULONG answer = WinMessageBox(HWND_DESKTOP, dialog, kDeleteQuestion, settings::kTitle, 0, MB_YESNO | MB_QUERY);
  if (answer != MBID_YES) return;
  SHORT index = LIT_NONE;
  PEVENT record = selectedRecord(dialog, &index);
  if (index == LIT_NONE) return;
  HWND list = listOf(dialog);
  WinSendMsg(list, LM_DELETEITEM, MPFROMSHORT(index), MPVOID);
  // The bag marks the event deleted; its change notice comes back later.
  if (record) WinSendMsg(dialog, UM_DELETEEVENT, MPFROMLONG(record->key), MPFROMSHORT(0));
  if (pendingCount(dialog) != 0 && listitems::count(list) > 0)
    WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(index > 0 ? index - 1 : 0), MPFROMSHORT(TRUE));
  else
    enableButtons(dialog, false);
}

void init(HWND dialog) {
  if (pendingCount(dialog) != 0)
    WinSendMsg(dialog, UM_FILLEVENTLIST, MPFROMHWND(listOf(dialog)), MPVOID);
  else
    enableButtons(dialog, false);
  WinSendMsg(dialog, UM_SETBUSY, MPFROMSHORT(1), MPVOID);
  g_busyDialog = dialog;
  WinSendMsg(ownerOf(dialog), UM_SETEDITDIALOG, MPFROMHWND(dialog), MPVOID);
}

void destroy(HWND dialog) {
  if (dialog != g_busyDialog) return;
  g_busyDialog = NULLHANDLE;
  WinSendMsg(ownerOf(dialog), UM_SETEDITDIALOG, MPVOID, MPVOID);
  WinSendMsg(dialog, UM_SETBUSY, MPFROMSHORT(0), MPVOID);
}

void command(HWND dialog, USHORT id) {
  switch (id) {
    case IDC_EVENTS_EDIT:
      openCopy(dialog, false);
      break;
    case IDC_EVENTS_DUPLICATE:
      openCopy(dialog, true);
      break;
    case IDC_EVENTS_DELETE:
      deleteSelected(dialog);
      break;
    case IDC_EVENTS_DONE:
      WinDismissDlg(dialog, 0);
      break;
    default:
      // DID_CANCEL from Escape too: only Done ends the dialog.
      break;
  }
}

bool isOwnerMessage(ULONG msg) {
  switch (msg) {
    case UM_QUERYPENDINGCOUNT:
    case UM_ERROR:
    case UM_FATALERROR:
    case UM_QUERYCONFIG:
    case UM_FILLEVENTLIST:
    case UM_DELETEEVENT:
    case UM_SETBUSY:
    case UM_QUERYEVENTKEY:
    case UM_QUERYMSGFILE:
      return true;
    default:
      return false;
  }
}

}  // namespace
}  // namespace editevents

MRESULT EXPENTRY editEventsDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  using namespace editevents;
  switch (msg) {
    case WM_INITDLG:
      init(hwnd);
      return MRFROMLONG(FALSE);
    case WM_DESTROY:
      destroy(hwnd);
      break;
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == IDC_EVENTS_LIST) {
        if (SHORT2FROMMP(mp1) == LN_SELECT)
          showDetails(hwnd);
        else if (SHORT2FROMMP(mp1) == LN_ENTER)
          openCopy(hwnd, false);
        return MRFROMLONG(0);
      }
      break;
    case WM_COMMAND:
      command(hwnd, SHORT1FROMMP(mp1));
      return MRFROMLONG(0);
    case UM_EVENTSCHANGED:
      refresh(hwnd, selectedKey(hwnd));
      return MRFROMLONG(0);
    default:
      if (isOwnerMessage(msg)) return settings::toOwner(hwnd, msg, mp1, mp2);
      break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
