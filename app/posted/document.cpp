// A posted document: a frame on the desktop whose client holds the fired
// event and shows its message text in a read-only editor.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "b2base/mdi.h"
#include "b2base/ps.h"
#include "b2base/str.h"
#include "b2base/wnd.h"
#include "app/core/object_window.h"
#include "posted_internal.h"
#include "reminders.h"
#include "app/res/tarvodlg.h"
#include "tarvo/messages.h"

namespace posted {
namespace {

constexpr char kTitle[] = "Tarvo";

HWND frameOf(HWND client) { return WinQueryWindow(client, QW_PARENT); }
HWND desktopOf(HWND client) { return WinQueryWindow(frameOf(client), QW_PARENT); }
HWND editorOf(HWND client) { return WinWindowFromID(client, IDC_POSTED_EDITOR); }

void setTitle(HWND hwnd, const EVENT *event) {
  char title[POSTED_TITLE_CHARS + 1] = "";
  STRCLIP(title, event->title ? event->title : const_cast<PSZ>(""), POSTED_TITLE_CHARS, 0);
  STRSTRIPCRLF(title);
  WinSetWindowText(WinWindowFromID(frameOf(hwnd), FID_TITLEBAR), title);
}

// The editor takes the whole text, lines ending in CR LF, read-only.
void fillEditor(HWND hwnd, PEVENT event) {
  HWND editor = editorOf(hwnd);
  if (!editor) return;
  PSZ text = event->message ? event->message : const_cast<PSZ>("");
  // Bounded by the largest text an editor holds.
  const ULONG n = static_cast<ULONG>(strnlen(text, MLE_MAXTEXT - 1));
  WinSendMsg(editor, MLM_SETTEXTLIMIT, MPFROMLONG(n + 1), MPVOID);
  WinSendMsg(editor, MLM_SETIMPORTEXPORT, MPFROMP(text), MPFROMLONG(n + 1));
  WinSendMsg(editor, MLM_FORMAT, MPFROMSHORT(MLFIE_CFTEXT), MPVOID);
  // A stored style may hold anything: the stop stays within sense.
  int64_t tab = int64_t{event->style.charWidth} * int64_t{event->style.tabWidth};
  WinSendMsg(editor, MLM_SETTABSTOP, MPFROMLONG(static_cast<LONG>(std::clamp<int64_t>(tab, 1, 0x7FFF))), MPVOID);
  WinSendMsg(editor, MLM_SETCHANGED, MPFROMLONG(FALSE), MPVOID);
  WinSendMsg(editor, MLM_SETREADONLY, MPFROMLONG(TRUE), MPVOID);
  IPT at = 0;
  WinSendMsg(editor, MLM_IMPORT, MPFROMP(&at), MPFROMLONG(n));
}

void sizeEditor(HWND hwnd) {
  RECTL rect = {};
  WinQueryWindowRect(hwnd, &rect);
  WinSetWindowPos(editorOf(hwnd), NULLHANDLE, 0, 0, rect.xRight - rect.xLeft, rect.yTop - rect.yBottom,
                  SWP_MOVE | SWP_SIZE);
}

void initialize(HWND hwnd) {
  PEVENT event = documentEvent(hwnd);
  if (!event || editorOf(hwnd)) return;
  if (event->style.lcid == STYLE_UNSET) {
    if (!PSINITIALIZESTYLE(hwnd, &event->style, 1, PS_KIND_SYSFONT))
      WNDERROR(hwnd, const_cast<PSZ>(kTitle), nullptr, 0, POSTED_MSG_NOFONT, MSG_SRC_BASE);
    event->style.leftMargin = 1;
    event->style.rightMargin = 1;
  }
  WinCreateWindow(hwnd, WC_MLE, "", POSTED_EDITOR_STYLE, 0, 0, 0, 0, hwnd, HWND_TOP, IDC_POSTED_EDITOR, nullptr,
                  nullptr);
  sizeEditor(hwnd);
  fillEditor(hwnd, event);
  setTitle(hwnd, event);
  WinShowWindow(frameOf(hwnd), TRUE);
}

// Edit and Duplicate go to the events bag, which opens an event window on
// the event as it now stands in the list.
void openCopy(HWND hwnd, PEVENT event, bool asNew) {
  PEVENT copy = eventDuplicate(hwnd, event);
  if (!copy) return;
  copy->flags &= ~static_cast<ULONG>(EVF_DELETED);
  if (asNew) {
    copy->key = 0;
    copy->flags &= ~static_cast<ULONG>(EVF_POSTED);
  }
  corePostToSelf(hwnd, UM_OPENPOSTED, MPFROMP(copy));
}

// New opens an event window on a new record; going the way of Duplicate
// (a record with key 0) it is opened by the bag, owned by the main client,
// as the main window's New does.
void openNew(HWND hwnd) {
  PEVENT record = eventCreate();
  if (!record) {
    corePostToSelf(hwnd, UM_ERROR, MPFROMLONG(ERRORMP1_NOMEMORY), MPFROMHWND(hwnd));
    return;
  }
  corePostToSelf(hwnd, UM_OPENPOSTED, MPFROMP(record));
}

void askDelete(HWND hwnd, PEVENT event) {
  ULONG answer = WinMessageBox(HWND_DESKTOP, hwnd, POSTED_DELETE_QUESTION, kTitle, 0, MB_YESNO | MB_ICONEXCLAMATION);
  if (answer != MBID_YES) return;
  WinSendMsg(hwnd, UM_DELETEEVENT, MPFROMLONG(event->key), MPVOID);
  WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
}

void command(HWND hwnd, PEVENT event, ULONG id) {
  switch (id) {
    case IDM_COPY:
      WinSendMsg(editorOf(hwnd), MLM_COPY, MPVOID, MPVOID);
      break;
    case IDM_NEW:
      openNew(hwnd);
      break;
    case IDM_EDITPOSTED:
      openCopy(hwnd, event, false);
      break;
    case IDM_DUPLICATEPOSTED:
      openCopy(hwnd, event, true);
      break;
    case IDM_DELETEPOSTED:
      askDelete(hwnd, event);
      break;
    case IDM_CLOSEPOSTED:
      WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
      break;
    default:
      break;
  }
}

// The bag clears the posted mark, the count drops, the document goes.
void close(HWND hwnd) {
  if (LONGFROMMR(WinSendMsg(hwnd, UM_QUERYCLOSE, MPVOID, MPVOID)) != 1) return;
  PEVENT event = documentEvent(hwnd);
  if (event) WinSendMsg(hwnd, UM_CLEARPOSTED, MPFROMLONG(event->key), MPVOID);
  WinSendMsg(hwnd, UM_ADJUSTPOSTEDCOUNT, MPFROMSHORT(0xFFFF), MPVOID);
  if (event) reminderClosed(event->key);
  WinSetWindowPtr(hwnd, QWL_POSTEDEVENT, nullptr);
  eventFree(event);
  WinDestroyWindow(frameOf(hwnd));
}

bool isSentToDesktop(ULONG msg) {
  switch (msg) {
    case UM_ERROR:
    case UM_FATALERROR:
    case UM_QUERYCONFIG:
    case UM_ADDEVENT:
    case UM_DELETEEVENT:
    case UM_ADJUSTPOSTEDCOUNT:
    case UM_TASKSTATUS:
    case UM_CLEARPOSTED:
    case UM_DOCUMENTLIST:
    case UM_OPENPOSTED:
    case UM_QUERYMSGFILE:
      return true;
    default:
      return false;
  }
}

}  // namespace

PEVENT documentEvent(HWND documentClient) {
  return static_cast<PEVENT>(WinQueryWindowPtr(documentClient, QWL_POSTEDEVENT));
}

HWND createDocument(HWND desktopClient, PEVENT event) {
  ULONG flags = POSTED_DOCUMENT_FLAGS;
  HWND client = NULLHANDLE;
  if (!MDICREATESTDDOCUMENT(desktopClient, PostedDocumentProc, &flags, nullptr, ID_POSTED_DOCUMENT, &client))
    return NULLHANDLE;
  WinSetWindowPtr(client, QWL_POSTEDEVENT, event);
  corePostToSelf(client, UM_INITIALIZE);
  return client;
}

void replaceAndRefresh(HWND documentClient, PEVENT record) {
  PEVENT event = documentEvent(documentClient);
  if (!event || !record) return;
  // A record whose style no window has set yet keeps the document's.
  const STYLE shown = event->style;
  eventCopyInto(event, record);
  if (event->style.lcid == STYLE_UNSET && shown.lcid != STYLE_UNSET) event->style = shown;
  setTitle(documentClient, event);
  if (!editorOf(documentClient)) return;  // not initialised yet: it fills itself then
  WNDCLEARMLETEXT(documentClient, IDC_POSTED_EDITOR);
  fillEditor(documentClient, event);
}

}  // namespace posted

MRESULT EXPENTRY PostedDocumentProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  PEVENT event = posted::documentEvent(hwnd);
  switch (msg) {
    case UM_INITIALIZE:
      posted::initialize(hwnd);
      return MRFROMLONG(0);
    case WM_SIZE:
      posted::sizeEditor(hwnd);
      break;
    case WM_ACTIVATE:
      if (SHORT1FROMMP(mp1)) {
        HWND desktop = posted::desktopOf(hwnd);
        for (ULONG id : {IDM_EDITPOSTED, IDM_DUPLICATEPOSTED, IDM_DELETEPOSTED, IDM_CLOSEPOSTED, IDM_EDIT})
          posted::enableItem(desktop, id, true);
      }
      break;
    case WM_COMMAND:
      if (event) posted::command(hwnd, event, SHORT1FROMMP(mp1));
      return MRFROMLONG(0);
    case WM_PAINT:
      if (HWND editor = posted::editorOf(hwnd)) WinInvalidateRect(editor, nullptr, TRUE);
      break;
    case WM_CLOSE:
      posted::close(hwnd);
      return MRFROMLONG(0);
    case WM_DESTROY:
      // A document still open when the desktop goes gives its event back.
      WinSetWindowPtr(hwnd, QWL_POSTEDEVENT, nullptr);
      eventFree(event);
      break;
    case UM_QUERYCLOSE:
      return MRFROMLONG(1);
    case UM_QUERYOWNER:
      return MRFROMLONG(posted::desktopOf(hwnd));
    case UM_QUERYEVENTKEY:
      return MRFROMLONG(event ? event->key : 0);
    case UM_REPLACEEVENT:
      posted::replaceAndRefresh(hwnd, static_cast<PEVENT>(PVOIDFROMMP(mp1)));
      return MRFROMLONG(0);
    default:
      if (posted::isSentToDesktop(msg)) return WinSendMsg(posted::desktopOf(hwnd), msg, mp1, mp2);
      break;
  }
  return MDIDEFDOCUMENTPROC(hwnd, msg, mp1, mp2);
}
