// The posted-events desktop's client: posting and refreshing documents,
// the count with its icon and menu states, and passing requests on to the
// main client.
#include <cstdlib>
#include <initializer_list>

#include "b2base/mdi.h"
#include "b2base/ps.h"
#include "b2base/wnd.h"
#include "app/core/core_services.h"
#include "app/core/object_window.h"
#include "min_track.h"
#include "posted_internal.h"
#include "reminders.h"
#include "app/res/tarvodlg.h"
#include "tarvo/messages.h"

namespace posted {
namespace {

constexpr char kTitle[] = "Tarvo";
constexpr char kAppMessageFile[] = "TARVO.MSG";

// The items that only mean something while a document is there.
constexpr ULONG kDocumentItems[] = {IDM_EDITPOSTED, IDM_DUPLICATEPOSTED, IDM_DELETEPOSTED, IDM_CLOSEPOSTED,
                                    IDM_EDIT};

HWND frameOf(HWND client) { return WinQueryWindow(client, QW_PARENT); }

void initialize(HWND hwnd, HWND mainClient) {
  if (desktopData(hwnd)) return;
  auto *d = static_cast<PPOSTEDDESKTOP>(coreAlloc(sizeof(POSTEDDESKTOP)));
  if (!d) {
    corePostFatal(hwnd, ERRORMP1_NOMEMORY);
    return;
  }
  *d = POSTEDDESKTOP{};
  d->hwndMain = mainClient;
  d->postedCount = 0;
  d->postedStatus = PD_NOTREADY;
  WinSetWindowPtr(hwnd, QWL_POSTEDDESKTOP, d);
  if (!PSINITIALIZESTYLE(hwnd, &d->postedStyle, 1, PS_KIND_SYSFONT))
    WNDERROR(hwnd, const_cast<PSZ>(kTitle), nullptr, 0, POSTED_MSG_NOFONT, MSG_SRC_BASE);
  d->postedStyle.leftMargin = 1;
  d->postedStyle.rightMargin = 1;

  HWND frame = frameOf(hwnd);
  WinSetWindowText(WinWindowFromID(frame, FID_TITLEBAR), POSTED_TITLE);
  reminderStart(hwnd);
  // The framework's client rectangle, as a frame, just behind the main
  // window (when that is a frame beside this one).
  auto *mdi = static_cast<PMDIDESKTOP>(WinQueryWindowPtr(hwnd, QWL_USER));
  if (!mdi) return;
  SWP frameSwp = {};
  if (!WNDCALCFRAMESWP(hwnd, &mdi->swp, &frameSwp)) return;
  HWND mainFrame = WinQueryWindow(mainClient, QW_PARENT);
  HWND behind = mainFrame && WinQueryWindow(mainFrame, QW_PARENT) == WinQueryWindow(frame, QW_PARENT) ? mainFrame
                                                                                                       : HWND_TOP;
  WinSetWindowPos(frame, behind, frameSwp.x, frameSwp.y, frameSwp.cx, frameSwp.cy,
                  SWP_SHOW | SWP_ZORDER | SWP_MOVE | SWP_SIZE);
  // The frame had its size before its client existed: a place that keeps
  // that size would leave the client unplaced, so the frame places its
  // controls now, and the framework learns the client's rectangle.
  WinSendMsg(frame, WM_UPDATEFRAME, MPVOID, MPVOID);
}

void destroy(HWND hwnd) {
  if (desktopData(hwnd)) reminderStop();
  std::free(desktopData(hwnd));
  WinSetWindowPtr(hwnd, QWL_POSTEDDESKTOP, nullptr);
}

LONG adjustCount(HWND hwnd, PPOSTEDDESKTOP d, SHORT change) {
  d->postedCount += change;
  if (d->postedCount < 0) d->postedCount = 0;
  if (change != 0) corePostToSelf(hwnd, UM_UPDATEPOSTEDICON);
  if (d->postedCount > 0) {
    enableItem(hwnd, IDM_WINDOWS, true);
  } else {
    for (ULONG id : kDocumentItems) enableItem(hwnd, id, false);
    enableItem(hwnd, IDM_WINDOWS, false);
  }
  return d->postedCount;
}

void updateIcon(HWND hwnd, PPOSTEDDESKTOP d) {
  if (d->postedStatus & PD_NOTREADY) return;
  WNDSHOWNEWICON(hwnd, postedIconFor(d->postedCount), 1);
}

// A newly fired event: restored and raised when the user wants that,
// else only brought to the top of the documents.
void raise(HWND hwnd, HWND document) {
  HWND documentFrame = frameOf(document);
  HWND desktopFrame = frameOf(hwnd);
  ULONG restore = LONGFROMMR(WinSendMsg(hwnd, UM_QUERYCONFIG, MPFROMSHORT(CI_RESTORE), MPVOID));
  if (LOUSHORT(restore) == 0) {
    WinSetWindowPos(documentFrame, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    if (WinQueryActiveWindow(HWND_DESKTOP) != desktopFrame) WinFlashWindow(desktopFrame, TRUE);
    return;
  }
  WinSetWindowPos(desktopFrame, HWND_TOP, 0, 0, 0, 0, SWP_RESTORE | SWP_SHOW | SWP_ZORDER);
  RECTL rect = {};
  WinQueryWindowRect(hwnd, &rect);
  WinSetWindowPos(documentFrame, HWND_TOP, 0, 0, rect.xRight - rect.xLeft, rect.yTop - rect.yBottom,
                  SWP_ZORDER | SWP_MOVE | SWP_SIZE);
  // Someone typing in another window of the program (an event window, a
  // dialog) keeps the keyboard: the desktop asks for attention instead.
  HWND active = WinQueryActiveWindow(HWND_DESKTOP);
  if (active && active != desktopFrame) {
    WinFlashWindow(desktopFrame, TRUE);
    return;
  }
  // Activating a frame inside another window is giving it the focus; done
  // apart from the move, as SWP_ACTIVATE on a child frame stalls the
  // layer's window tree.
  WinSetFocus(HWND_DESKTOP, documentFrame);
}

void postEvent(HWND hwnd, PPOSTEDDESKTOP d, PEVENT record) {
  if (!record) return;
  // Events without a message text are never shown.
  if (eventMessage(record)[0] == '\0') {
    eventFree(record);
    return;
  }
  HWND document = findDocument(hwnd, record->key);
  if (document) {
    WinSendMsg(document, UM_REPLACEEVENT, MPFROMP(record), MPVOID);
    eventFree(record);
  } else {
    document = createDocument(hwnd, record);
    if (!document) {
      // No window for it: the event stays in the list, posted, and is
      // shown again the next time the events are loaded.
      eventFree(record);
      corePostToSelf(hwnd, UM_ERROR, MPFROMLONG(ERRORMP1_NOMEMORY), MPFROMHWND(hwnd));
      return;
    }
    corePostToSelf(hwnd, UM_ADJUSTPOSTEDCOUNT, MPFROMSHORT(1));
  }
  // Documents re-shown while the events file loads come without a sound.
  if (d->postedStatus & PD_NOTREADY) return;
  corePostToSelf(hwnd, UM_ALARM);
  reminderPosted(documentEvent(document));
  raise(hwnd, document);
}

void refreshPosted(HWND hwnd, PEVENT record) {
  if (!record) return;
  if (HWND document = findDocument(hwnd, record->key)) {
    WinSendMsg(document, UM_REPLACEEVENT, MPFROMP(record), MPVOID);
    reminderRefreshed(documentEvent(document));
  }
  eventFree(record);
}

// Requests for the events bag and the main client: posted on, so nothing
// comes back.  What cannot be posted is dropped with what it hands over.
MRESULT passOn(PPOSTEDDESKTOP d, ULONG msg, MPARAM mp1, MPARAM mp2) {
  ULONG posted = d->hwndMain ? WNDPOSTMSGSAFE(d->hwndMain, msg, mp1, mp2) : 0;
  if (!posted) coreDropMessage(msg, mp1, mp2);
  return MRFROMLONG(posted);
}

bool isPassedOn(ULONG msg) {
  switch (msg) {
    case UM_ERROR:
    case UM_FATALERROR:
    case UM_ADDEVENT:
    case UM_DELETEEVENT:
    case UM_ALARM:
    case UM_CLEARPOSTED:
    case UM_DOCUMENTLIST:
    case UM_QUERYEVENTKEY:
    case UM_OPENPOSTED:
      return true;
    default:
      return false;
  }
}

// Messages that need the desktop's data.
MRESULT handle(HWND hwnd, PPOSTEDDESKTOP d, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case UM_POSTEVENT:
      postEvent(hwnd, d, static_cast<PEVENT>(PVOIDFROMMP(mp1)));
      return MRFROMLONG(0);
    case UM_REFRESHPOSTED:
      refreshPosted(hwnd, static_cast<PEVENT>(PVOIDFROMMP(mp1)));
      return MRFROMLONG(0);
    case UM_ADJUSTPOSTEDCOUNT:
      return MRFROMLONG(adjustCount(hwnd, d, static_cast<SHORT>(SHORT1FROMMP(mp1))));
    case UM_UPDATEPOSTEDICON:
      updateIcon(hwnd, d);
      return MRFROMLONG(0);
    case UM_POSTINGREADY:
      d->postedStatus &= ~static_cast<ULONG>(PD_NOTREADY);
      corePostToSelf(hwnd, UM_UPDATEPOSTEDICON);
      return MRFROMLONG(0);
    case UM_QUERYMINSIZE:
      if (auto *size = static_cast<PPOINTL>(PVOIDFROMMP(mp1))) {
        size->x = 55 * d->postedStyle.charWidth;
        size->y = 12 * d->postedStyle.lineHeight;
      }
      return MRFROMLONG(0);
    case UM_QUERYOWNER:
      return MRFROMLONG(d->hwndMain);
    case UM_REMINDERACTION:
      reminderAction(hwnd, LONGFROMMP(mp1), LONGFROMMP(mp2));
      return MRFROMLONG(0);
    case UM_QUERYCONFIG:
      return d->hwndMain ? WinSendMsg(d->hwndMain, msg, mp1, mp2) : MRFROMLONG(0);
    default:
      if (isPassedOn(msg)) return passOn(d, msg, mp1, mp2);
      return MDIDEFDESKTOPPROC(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

PPOSTEDDESKTOP desktopData(HWND desktopClient) {
  return static_cast<PPOSTEDDESKTOP>(WinQueryWindowPtr(desktopClient, QWL_POSTEDDESKTOP));
}

void enableItem(HWND desktopClient, ULONG id, bool enable) { WNDMENUENABLE(desktopClient, id, enable ? 1 : 0); }

HWND findDocument(HWND desktopClient, ULONG key) {
  for (HWND child = WinQueryWindow(desktopClient, QW_TOP); child; child = WinQueryWindow(child, QW_NEXT)) {
    HWND client = WinWindowFromID(child, FID_CLIENT);
    if (!client || !documentEvent(client)) continue;
    if (LONGFROMMR(WinSendMsg(client, UM_QUERYEVENTKEY, MPVOID, MPVOID)) == key) return client;
  }
  return NULLHANDLE;
}

}  // namespace posted

ULONG postedIconFor(LONG count) {
  if (count <= 0) return ID_POSTED_DESKTOP;
  if (count < 10) return static_cast<ULONG>(IDI_POSTED_ONE - 1 + count);
  return IDI_POSTED_MANY;
}

HWND postedCreateDesktop(HWND mainClient) {
  if (!MDIREGISTERCLASSES(WinQueryAnchorBlock(mainClient))) return NULLHANDLE;
  ULONG flags = POSTED_DESKTOP_FLAGS;
  HWND client = NULLHANDLE;
  HWND frame = MDICREATESTDDESKTOP(PostedDesktopProc, &flags, nullptr, ID_POSTED_DESKTOP, &client);
  if (!frame) return NULLHANDLE;
  // The help table finds the desktop by its frame's id.
  WinSetWindowUShort(frame, QWS_ID, ID_POSTED_DESKTOP);
  minTrackInstall(frame);
  corePostToSelf(client, UM_INITIALIZE, MPFROMHWND(mainClient));
  return client;
}

void postedDestroyDesktop(HWND desktopClient) {
  if (desktopClient) WinDestroyWindow(WinQueryWindow(desktopClient, QW_PARENT));
}

MRESULT EXPENTRY PostedDesktopProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case UM_INITIALIZE:
      posted::initialize(hwnd, HWNDFROMMP(mp1));
      return MRFROMLONG(0);
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == IDM_CASCADE) MDICASCADEDOCUMENTS(hwnd);
      // Every command then goes on to the active document.
      return MDIDEFDESKTOPPROC(hwnd, msg, mp1, mp2);
    case WM_CLOSE: {
      // Closing the desktop closes the application.
      PPOSTEDDESKTOP d = posted::desktopData(hwnd);
      if (d && d->hwndMain) WNDPOSTMSGSAFE(d->hwndMain, WM_CLOSE, MPVOID, MPVOID);
      return MRFROMLONG(0);
    }
    case WM_DESTROY:
      posted::destroy(hwnd);
      return MDIDEFDESKTOPPROC(hwnd, msg, mp1, mp2);
    case UM_QUERYCLOSE:
      return MRFROMLONG(1);
    case UM_QUERYMSGFILE:
      return MRFROMP(const_cast<char *>(posted::kAppMessageFile));
    default:
      break;
  }
  PPOSTEDDESKTOP d = posted::desktopData(hwnd);
  if (d) return posted::handle(hwnd, d, msg, mp1, mp2);
  // Before its data exists the desktop takes nothing over.
  if (coreMessageHandsOverEvent(msg)) {
    coreDropMessage(msg, mp1, mp2);
    return MRFROMLONG(0);
  }
  return MDIDEFDESKTOPPROC(hwnd, msg, mp1, mp2);
}
