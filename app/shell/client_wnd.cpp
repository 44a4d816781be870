// The main client's window procedure: creation of the long-lived windows,
// errors, the document list, closing.
#include <cstdlib>
#include <initializer_list>

#include "b2base/cal.h"
#include "b2base/io.h"
#include "b2base/wnd.h"
#include "app/core/clock.h"
#include "app/core/config.h"
#include "app/core/core_services.h"
#include "app/core/events_bag.h"
#include "app/core/exit_status.h"
#include "app/core/object_window.h"
#include "app/io/io_handler.h"
#include "app/posted/posted.h"
#include "client_internal.h"
#include "tarvo/messages.h"
#include "app/ui/event_ui.h"
#include "app/ui/settings_dialogs.h"

CLIENTSTARTIOFN clientStartIoThread = ioStartThread;
PFNWP clientEventsFileDialogProc = eventsFileDialogProc;
PFNWP clientEditEventsDialogProc = editEventsDialogProc;
CLIENTOPENEVENTFN clientOpenEventWindow = eventWindowOpen;

void clientResetHooks(void) {
  clientStartIoThread = ioStartThread;
  clientEventsFileDialogProc = eventsFileDialogProc;
  clientEditEventsDialogProc = editEventsDialogProc;
  clientOpenEventWindow = eventWindowOpen;
}

namespace client {
namespace {

constexpr char kAppMessageFile[] = "TARVO.MSG";
constexpr char kTitle[] = "Tarvo";

struct ObjectClass {
  PCSZ name;
  PFNWP proc;
};

constexpr ObjectClass kObjectClasses[] = {
    {CLOCK_CLASS, ClockWndProc},
    {CONFIG_CLASS, ConfigWndProc},
    {EVENTS_BAG_CLASS, EventsBagWndProc},
    // Not an object window, but registered alike.
    {EVENT_CLASS, EventWndProc},
};


HWND createObjectWindow(HWND hwnd, PCSZ className, ULONG id) {
  return WinCreateWindow(HWND_OBJECT, className, "", 0, 0, 0, 0, 0, hwnd, HWND_BOTTOM, id, nullptr, nullptr);
}

// The style the status display is drawn in: the system font, a margin of
// one character on either side, centred lines half a line apart.
void initializeStyle(HWND hwnd, PSTYLE style) {
  coreInitializeStyle(hwnd, style);
  style->leftMargin = 1;
  style->rightMargin = 1;
  style->alignment = STYLE_ALIGN_CENTER;
  style->spacing = STYLE_SPACING_HALF;
}

MRESULT create(HWND hwnd) {
  auto *d = static_cast<ClientData *>(coreAlloc(sizeof(ClientData)));
  if (!d) {
    WNDERROR(HWND_DESKTOP, const_cast<PSZ>(kTitle), nullptr, 0, 8, MSG_SRC_SYSTEM);
    return MRFROMLONG(TRUE);
  }
  *d = ClientData{};
  initializeStyle(hwnd, &d->style);
  d->status = ST_STARTING;
  d->startupCount = STARTUP_STEPS;
  WinSetWindowPtr(hwnd, QWL_USER, d);

  HAB hab = WinQueryAnchorBlock(hwnd);
  bool made = true;
  for (const ObjectClass &c : kObjectClasses) made = WinRegisterClass(hab, c.name, c.proc, CS_SIZEREDRAW, 4) && made;
  made = CALREGISTERMONTHCLASS(hab) && made;  // for the date and time dialog
  // In this order: the configuration, which loads the profile, the clock
  // and the events bag.
  d->config = createObjectWindow(hwnd, CONFIG_CLASS, ID_CONFIG);
  d->clock = createObjectWindow(hwnd, CLOCK_CLASS, ID_CLOCK);
  d->bag = createObjectWindow(hwnd, EVENTS_BAG_CLASS, ID_EVENTS_BAG);
  // The posted-events desktop, shown when it has initialised itself.
  d->desktop = postedCreateDesktop(hwnd);
  if (!made || !d->config || !d->clock || !d->bag || !d->desktop) corePostFatal(hwnd, ERRORMP1_NOMEMORY);

  if (d->clock) {
    WinPostMsg(d->clock, UM_STARTCLOCK, MPVOID, MPVOID);
    WinPostMsg(d->clock, UM_ADDCLOCKCLIENT, MPFROMHWND(hwnd), MPFROMSHORT(CLK_MINUTE));
  }
  showMainWindow(hwnd, d);
  return MRFROMLONG(FALSE);
}

// The object windows go with the client: the bag writes its key counter
// and frees the list.
void destroy(HWND hwnd, ClientData *d) {
  if (!d) return;
  postedDestroyDesktop(d->desktop);
  for (HWND window : {d->bag, d->clock, d->config})
    if (window) WinDestroyWindow(window);
  freeDocuments(d);
  std::free(d);
  WinSetWindowPtr(hwnd, QWL_USER, nullptr);
}

// The owner of an error box is the window that reported; one that is gone
// (or none) leaves the box to the client.
HWND reportingWindow(HWND hwnd, MPARAM mp2) {
  HWND reporter = HWNDFROMMP(mp2);
  return reporter && WinIsWindow(WinQueryAnchorBlock(hwnd), reporter) ? reporter : hwnd;
}

MRESULT handle(HWND hwnd, ClientData *d, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case UM_SETHELPINSTANCE:
      d->helpInstance = LONGFROMMP(mp1);
      return MRFROMLONG(0);
    case UM_QUERYHELPINSTANCE:
      return MRFROMLONG(d->helpInstance);
    case UM_INITIALIZE:
      checkEventsFile(hwnd);
      return MRFROMLONG(0);
    case UM_TASKSTATUS:
      taskStatus(hwnd, d, SHORT1FROMMP(mp1), HWNDFROMMP(mp2));
      return MRFROMLONG(0);
    case UM_FATALERROR:
      fatalError(hwnd, d, mp1, mp2);
      return MRFROMLONG(0);
    case UM_QUERYCLOSE:
      return MRFROMLONG(queryClose(d));
    case UM_MINUTECHANGED:
      // Date and time are drawn again.
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(0);
    case UM_EVENTSCHANGED:
      // While start-up runs the line reads "Initializing..." whatever the
      // list holds; it is drawn again once, when start-up ends, rather than
      // for every loaded record.
      if (!(d->status & ST_INITIALIZING)) invalidateStatus(hwnd, d);
      if (d->editDialog) WinSendMsg(d->editDialog, UM_EVENTSCHANGED, MPVOID, MPVOID);
      return MRFROMLONG(0);
    case UM_QUERYSTATUS:
      return MRFROMLONG(d->status);
    case UM_SETEDITDIALOG:
      d->editDialog = HWNDFROMMP(mp1);
      return MRFROMLONG(0);
    case UM_DOCUMENTLIST:
      return documentList(hwnd, d, HWNDFROMMP(mp1), SHORT1FROMMP(mp2));
    case UM_SHOWPOSTED:
      if (d->desktop) bringForward(d->desktop);
      return MRFROMLONG(0);
    case WM_PAINT:
      paintStatus(hwnd, d);
      return MRFROMLONG(0);
    case WM_INITMENU:
      initMenu(hwnd, d, SHORT1FROMMP(mp1));
      return MRFROMLONG(0);
    case WM_COMMAND:
      command(hwnd, d, SHORT1FROMMP(mp1));
      return MRFROMLONG(0);
    case HM_QUERY_KEYS_HELP:
      return MRFROMLONG(CLIENT_KEYS_HELP_PANEL);
    case WM_CLOSE:
      saveWindowPosition(hwnd);
      if (!confirmClose(hwnd, d)) return MRFROMLONG(0);
      break;
    case WM_SAVEAPPLICATION:
      saveWindowPosition(hwnd);
      WinSendMsg(hwnd, UM_SAVEEVENTS, MPVOID, MPVOID);
      break;
    default: {
      MRESULT result;
      if (route(d, msg, mp1, mp2, &result)) return result;
      break;
    }
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

ClientData *data(HWND hwnd) { return static_cast<ClientData *>(WinQueryWindowPtr(hwnd, QWL_USER)); }

// The application's messages about the events file name it (%1) and the
// copy of it kept as it was found (%2).  Invalid data while the file is
// loading is a damaged file: its box says so with both names.
void showError(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  ULONG code = LONGFROMMP(mp1);
  ULONG number = LOUSHORT(code), source = HIUSHORT(code);
  ClientData *d = data(hwnd);
  if (d && d->loading && source == MSG_SRC_SYSTEM && number == ERROR_INVALID_DATA) {
    number = CLIENT_MSG_DAMAGEDFILE;
    source = MSG_SRC_APP;
  }
  PSZ name = nullptr;
  PSZ kept = nullptr;
  if (d && d->config && source == MSG_SRC_APP) {
    name = static_cast<PSZ>(PVOIDFROMMR(WinSendMsg(d->config, UM_QUERYCONFIG, MPFROMSHORT(CI_EVENTSFILE), MPVOID)));
    kept = IOALLOCFILEBUFFER();
    if (name && kept && IOEDITFULLNAME(name, const_cast<PSZ>("*.BAD"), kept) != 0) kept[0] = '\0';
  }
  PSZ inserts[2] = {name, kept};
  WNDERROR(reportingWindow(hwnd, mp2), const_cast<PSZ>(kTitle), name && kept ? inserts : nullptr,
           name && kept ? 2 : 0, number, source);
  std::free(name);
  std::free(kept);
}

void fatalError(HWND hwnd, ClientData *d, MPARAM mp1, MPARAM mp2) {
  showError(hwnd, mp1, mp2);
  coreSetExitFailure(EXIT_FAILED_FATAL, true);
  d->fatal = true;
  d->status |= ST_QUIETCLOSE;
  WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
}

bool confirmClose(HWND hwnd, ClientData *d) {
  // A second request while the question is up, or after closing was
  // agreed (Exit pressed twice, a close queued behind it), asks nothing.
  if (d->closing) return false;
  if (d->status & ST_QUIETCLOSE) return d->closing = true;  // a fatal error closes even then
  if (d->asking) return false;
  d->asking = true;
  ULONG answer = WinMessageBox(HWND_DESKTOP, hwnd, CLIENT_CLOSE_QUESTION, kTitle, 0, MB_YESNO | MB_ICONQUESTION);
  d->asking = false;
  if (answer != MBID_YES) return false;
  if (LONGFROMMR(WinSendMsg(hwnd, UM_QUERYCLOSE, MPVOID, MPVOID)) == 1) return d->closing = true;
  // The bag entered a busy section when it was asked.
  if (d->bag) WinSendMsg(d->bag, UM_SETBUSY, MPFROMSHORT(0), MPVOID);
  return false;
}

ULONG queryClose(ClientData *d) {
  // Windows not made yet are skipped; the first that refuses ends the
  // inquiry.
  for (HWND window : {d->ioHandler, d->bag, d->desktop, d->config, d->clock})
    if (window && LONGFROMMR(WinSendMsg(window, UM_QUERYCLOSE, MPVOID, MPVOID)) == 2) return 2;
  for (DocumentLink *doc = d->documents; doc; doc = doc->next)
    if (LONGFROMMR(WinSendMsg(doc->hwnd, UM_QUERYCLOSE, MPVOID, MPVOID)) == 2) return 2;
  return 1;
}

MRESULT documentList(HWND hwnd, ClientData *d, HWND window, ULONG action) {
  switch (action) {
    case 0: {
      auto *link = static_cast<DocumentLink *>(coreAlloc(sizeof(DocumentLink)));
      if (!link) {
        WinSendMsg(hwnd, UM_ERROR, MPFROMLONG(ERRORMP1_NOMEMORY), MPFROMHWND(hwnd));
        return MRFROMLONG(0);
      }
      *link = DocumentLink{window, d->documents};
      d->documents = link;
      return MRFROMLONG(0);
    }
    case 1:
      for (DocumentLink **at = &d->documents; *at;) {
        DocumentLink *link = *at;
        if (link->hwnd != window) {
          at = &link->next;
          continue;
        }
        *at = link->next;
        std::free(link);
      }
      return MRFROMLONG(0);
    case 2:
      return MRFROMLONG(d->documents ? 1 : 0);
    case 3:
      for (DocumentLink *link = d->documents; link; link = link->next) bringForward(link->hwnd);
      return MRFROMLONG(0);
    default:
      return MRFROMLONG(0);
  }
}

// The window itself when it is a top-level window of its own.
void bringForward(HWND hwnd) {
  HWND parent = WinQueryWindow(hwnd, QW_PARENT);
  HWND frame = parent == HWND_DESKTOP || parent == HWND_OBJECT || !parent ? hwnd : parent;
  WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_RESTORE | SWP_SHOW | SWP_ZORDER);
}

void freeDocuments(ClientData *d) {
  while (DocumentLink *link = d->documents) {
    d->documents = link->next;
    std::free(link);
  }
}

}  // namespace client

extern "C" MRESULT EXPENTRY CLIENTWNDPROC(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) return client::create(hwnd);
  ClientData *d = client::data(hwnd);
  if (msg == WM_DESTROY) {
    client::destroy(hwnd, d);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
  // Answered also without window data: the name of the message file, so
  // that errors can be shown, and errors themselves.
  if (msg == UM_QUERYMSGFILE) return MRFROMP(const_cast<char *>(client::kAppMessageFile));
  if (msg == UM_ERROR) {
    client::showError(hwnd, mp1, mp2);
    return MRFROMLONG(0);
  }
  if (!d) {
    if (coreMessageHandsOverEvent(msg) || msg == UM_SETCONFIG) coreDropMessage(msg, mp1, mp2);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
  return client::handle(hwnd, d, msg, mp1, mp2);
}
