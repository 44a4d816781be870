// The event window (class "Tarvo - Event"): a top-level frame in which the
// user creates or changes one event.  It owns its record from the moment it
// is opened until Schedule hands the record to the events bag or Close
// frees it, and it speaks to the rest of the program only through its
// owner, the main client.
#include <cstdlib>
#include <cstring>

#include "b2base/ps.h"
#include "b2base/wnd.h"
#include "app/core/core_services.h"
#include "app/core/object_window.h"
#include "app/posted/min_track.h"
#include "tarvo/messages.h"
#include "event_ui.h"
#include "event_window.h"

namespace eventwin {
namespace {

constexpr char kTitle[] = "Tarvo";

struct Control {
  ULONG id;
  PCSZ cls;
  ULONG style;
  PCSZ text;
};

// In the order of creation; none has WS_TABSTOP or WS_GROUP, the field
// cycle moves the focus.
const Control kControls[] = {
    {IDC_EV_TITLELABEL, WC_STATIC, SS_TEXT, "Title:"},
    {IDC_EV_TYPELABEL, WC_STATIC, SS_TEXT, "Type:"},
    {IDC_EV_TIMELABEL, WC_STATIC, SS_TEXT, "Time:"},
    {IDC_EV_DATELABEL, WC_STATIC, SS_TEXT, "Date:"},
    {IDC_EV_FREQLABEL, WC_STATIC, SS_TEXT, "Freq.:"},
    {IDC_EV_MESSAGELABEL, WC_STATIC, SS_TEXT, "Message:"},
    {IDC_EV_TIME, WC_STATIC, SS_TEXT, ""},
    {IDC_EV_DATE, WC_STATIC, SS_TEXT, ""},
    {IDC_EV_TITLE, WC_ENTRYFIELD, ES_AUTOSCROLL | ES_MARGIN, ""},
    {IDC_EV_TYPE, WC_COMBOBOX, CBS_DROPDOWNLIST, ""},
    {IDC_EV_COUNT, WC_COMBOBOX, CBS_DROPDOWN, ""},
    {IDC_EV_FREQUENCY, WC_COMBOBOX, CBS_DROPDOWNLIST, ""},
    {IDC_EV_MESSAGE, WC_MLE, MLS_WORDWRAP | MLS_BORDER | MLS_VSCROLL, ""},
    {IDC_EV_OK, WC_BUTTON, BS_PUSHBUTTON, "~OK"},
    {IDC_EV_CANCEL, WC_BUTTON, BS_PUSHBUTTON, "~Cancel"},
};

HWND frameOf(HWND client) { return WinQueryWindow(client, QW_PARENT); }

MRESULT create(HWND hwnd) {
  auto *d = static_cast<EventWindowData *>(coreAlloc(sizeof(EventWindowData)));
  if (!d) {
    // No owner yet to pass the report to: it is shown on the desktop.
    WNDERROR(HWND_DESKTOP, const_cast<PSZ>(kTitle), nullptr, 0, 8, MSG_SRC_SYSTEM);
    return MRFROMLONG(TRUE);
  }
  *d = EventWindowData{};
  WinSetWindowPtr(hwnd, QWL_USER, d);
  for (const Control &c : kControls) {
    const bool button = c.id == IDC_EV_OK || c.id == IDC_EV_CANCEL;
    WinCreateWindow(hwnd, c.cls, c.text, WS_VISIBLE | c.style, 0, 0, 0, 0, hwnd, button ? HWND_BOTTOM : HWND_TOP,
                    c.id, nullptr, nullptr);
  }
  WinSetWindowText(WinWindowFromID(frameOf(hwnd), FID_TITLEBAR), EVENT_TITLE);
  return MRFROMLONG(FALSE);
}

// A style not set yet becomes the system font's with margins of one
// character; a stored one is measured again, as fonts may differ here.
void settleStyle(HWND hwnd, PEVENT event) {
  if (event->style.lcid == STYLE_UNSET) {
    PSINITIALIZESTYLE(hwnd, &event->style, 1, PS_KIND_SYSFONT);
    event->style.leftMargin = 1;
    event->style.rightMargin = 1;
  } else {
    PSQUERYFONTAVAILABLE(hwnd, &event->style);
  }
}

// The message moves into the editor's buffer.  A text longer than the
// editor holds keeps what the editor can take.
bool prepareMessage(PEVENT event) {
  auto *buffer = static_cast<PSZ>(coreAlloc(EVENT_MESSAGE_BUFFER));
  if (!buffer) return false;
  if (event->message) {
    std::strncpy(buffer, event->message, EVENT_MESSAGE_EXPORT);
    buffer[EVENT_MESSAGE_EXPORT] = '\0';
    std::free(event->message);
  } else {
    std::memcpy(buffer, EVENT_LOST_MESSAGE, sizeof EVENT_LOST_MESSAGE);
  }
  event->message = buffer;
  return true;
}

void initialize(HWND hwnd, EventWindowData *d, HWND owner, PEVENT event) {
  d->owner = owner;
  d->event = event;
  if (!event) return;
  settleStyle(hwnd, event);
  if (!prepareMessage(event)) {
    WinSendMsg(hwnd, UM_ERROR, MPFROMLONG(ERRORMP1_NOMEMORY), MPFROMHWND(hwnd));
    WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
    return;
  }
  layout(hwnd, event);
  loadFields(hwnd, event);
  WinSendMsg(owner, UM_DOCUMENTLIST, MPFROMHWND(hwnd), MPFROMSHORT(0));
  WinShowWindow(frameOf(hwnd), TRUE);
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwnd, IDC_EV_TITLE));
}

// The buffer gives way to a copy of just its text; the old buffer stays
// when no copy can be had.
void trimMessage(PEVENT event) {
  PSZ copy = static_cast<PSZ>(coreAlloc(std::strlen(eventMessage(event)) + 1));
  if (!copy) return;
  std::strcpy(copy, eventMessage(event));
  std::free(event->message);
  event->message = copy;
}

// The record is trimmed before it goes: once the owner has it, it may be
// freed at any time (the router drops it when there is no bag), so the
// window never touches it again.
void schedule(HWND hwnd, EventWindowData *d) {
  PEVENT event = d->event;
  if (!event || !scheduleCheck(hwnd, event)) return;
  WinShowWindow(frameOf(hwnd), FALSE);
  event->flags &= ~EVF_POSTED;
  trimMessage(event);
  d->event = nullptr;
  WinSendMsg(hwnd, UM_ADDEVENT, MPFROMP(event), MPVOID);
  WinDestroyWindow(frameOf(hwnd));
}

void close(HWND hwnd, EventWindowData *d) {
  if (LONGFROMMR(WinSendMsg(hwnd, UM_QUERYCLOSE, MPVOID, MPVOID)) != 1) return;
  eventFree(d->event);
  d->event = nullptr;
  WinDestroyWindow(frameOf(hwnd));
}

ULONG queryClose(HWND hwnd, EventWindowData *d) {
  if (!d->event || !changeCheck(hwnd, d->event)) return 1;
  ULONG answer = WinMessageBox(HWND_DESKTOP, hwnd, EVENT_CLOSE_QUESTION, kTitle, 0, MB_YESNO | MB_WARNING);
  return answer == MBID_YES ? 1 : 2;
}

void destroy(HWND hwnd, EventWindowData *d) {
  if (d->owner) WinSendMsg(d->owner, UM_DOCUMENTLIST, MPFROMHWND(hwnd), MPFROMSHORT(1));
  // A record still held was never handed on: nobody else can free it.
  eventFree(d->event);
  // Nor can the record of an initialisation that has not run yet.
  QMSG pending;
  while (WinPeekMsg(WinQueryAnchorBlock(hwnd), &pending, hwnd, UM_INITIALIZE, UM_INITIALIZE, PM_REMOVE))
    eventFree(static_cast<PEVENT>(PVOIDFROMMP(pending.mp2)));
  std::free(d);
  WinSetWindowPtr(hwnd, QWL_USER, nullptr);
}

void enableItem(HWND hwnd, ULONG id, bool enable) { WNDMENUENABLE(hwnd, id, enable ? TRUE : FALSE); }

void initMenu(HWND hwnd, EventWindowData *d, ULONG menu) {
  if (menu == IDM_EVENT && d->event) {
    captureType(hwnd, d->event);
    if (d->event->type == IDS_TYPE_PROGRAM) enableItem(hwnd, IDM_PROPERTIES, true);
    if (d->event->type == IDS_TYPE_MESSAGE) enableItem(hwnd, IDM_PROPERTIES, false);
  } else if (menu == IDM_EDIT) {
    ULONG info = 0;
    enableItem(hwnd, IDM_PASTE, WinQueryClipbrdFmtInfo(WinQueryAnchorBlock(hwnd), CF_TEXT, &info) != FALSE);
    MRESULT sel = WinSendDlgItemMsg(hwnd, IDC_EV_MESSAGE, MLM_QUERYSEL, MPFROMSHORT(MLFQS_MINMAXSEL), MPVOID);
    const bool selected = SHORT1FROMMR(sel) != SHORT2FROMMR(sel);
    enableItem(hwnd, IDM_CUT, selected);
    enableItem(hwnd, IDM_COPY, selected);
  }
}

void command(HWND hwnd, EventWindowData *d, ULONG id) {
  switch (id) {
    case IDM_TIME:
      if (d->event) editTime(hwnd, d->event);
      break;
    case IDM_PROPERTIES:
      if (d->event) editProperties(hwnd, d->event);
      break;
    case IDM_SCHEDULE:
    case IDC_EV_OK:
      schedule(hwnd, d);
      break;
    case IDM_CLOSEEVENT:
    case IDC_EV_CANCEL:
      WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
      break;
    case IDM_CUT:
      WinSendDlgItemMsg(hwnd, IDC_EV_MESSAGE, MLM_CUT, MPVOID, MPVOID);
      break;
    case IDM_COPY:
      WinSendDlgItemMsg(hwnd, IDC_EV_MESSAGE, MLM_COPY, MPVOID, MPVOID);
      break;
    case IDM_PASTE:
      WinSendDlgItemMsg(hwnd, IDC_EV_MESSAGE, MLM_PASTE, MPVOID, MPVOID);
      break;
    default:
      break;
  }
}

bool isForwarded(ULONG msg) {
  switch (msg) {
    case UM_ERROR:
    case UM_FATALERROR:
    case UM_QUERYCONFIG:
    case UM_QUERYMSGFILE:
    case UM_ADDEVENT:
    case UM_NEXTEVENTKEY:
    case UM_DELETEEVENT:
    case UM_RUNPROGRAM:
    case UM_DOCUMENTLIST:
    case UM_QUERYEVENTKEY:
      return true;
    default:
      return false;
  }
}

void paint(HWND hwnd) {
  RECTL rect;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rect);
  GpiErase(hps);
  WinEndPaint(hps);
}

}  // namespace

EventWindowData *data(HWND client) { return static_cast<EventWindowData *>(WinQueryWindowPtr(client, QWL_USER)); }

}  // namespace eventwin

BOOL eventWindowOpen(HWND owner, PEVENT event) {
  ULONG flags = EVENT_FRAME_FLAGS;
  HWND client = NULLHANDLE;
  HWND frame =
      WinCreateStdWindow(HWND_DESKTOP, 0, &flags, EVENT_CLASS, "", 0, 0, ID_EVENT_FRAME, &client);
  if (!frame) return FALSE;
  if (!client) {
    WinDestroyWindow(frame);
    return FALSE;
  }
  // The help table finds the frame by this id.
  WinSetWindowUShort(frame, QWS_ID, ID_EVENT_FRAME);
  eventwin::installFieldBehaviour(client);
  minTrackInstall(frame);
  WNDPOSTSAMESAFE(client, UM_INITIALIZE, MPFROMHWND(owner), MPFROMP(event));
  return TRUE;
}

MRESULT EXPENTRY EventWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  using namespace eventwin;
  if (msg == WM_CREATE) return create(hwnd);
  EventWindowData *d = data(hwnd);
  if (!d) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  if (isForwarded(msg)) {
    // Before UM_INITIALIZE there is nobody to ask; what the message hands
    // over is dropped.
    if (d->owner) return WinSendMsg(d->owner, msg, mp1, mp2);
    coreDropMessage(msg, mp1, mp2);
    return MRFROMLONG(0);
  }
  switch (msg) {
    case UM_INITIALIZE:
      initialize(hwnd, d, HWNDFROMMP(mp1), static_cast<PEVENT>(PVOIDFROMMP(mp2)));
      return MRFROMLONG(0);
    case WM_SIZE:
      if (d->event) layout(hwnd, d->event);
      return MRFROMLONG(0);
    case WM_PAINT:
      paint(hwnd);
      return MRFROMLONG(0);
    case WM_INITMENU:
      initMenu(hwnd, d, SHORT1FROMMP(mp1));
      return MRFROMLONG(0);
    case WM_COMMAND:
      command(hwnd, d, SHORT1FROMMP(mp1));
      return MRFROMLONG(0);
    case WM_CLOSE:
      close(hwnd, d);
      return MRFROMLONG(0);
    case WM_DESTROY:
      destroy(hwnd, d);
      return MRFROMLONG(0);
    case UM_QUERYCLOSE:
      return MRFROMLONG(queryClose(hwnd, d));
    case UM_QUERYEVENT:
      return MRFROMP(d->event);
    case UM_QUERYOWNER:
      return MRFROMLONG(d->owner);
    case UM_QUERYMINSIZE: {
      auto *size = static_cast<PPOINTL>(PVOIDFROMMP(mp1));
      if (size && d->event) {
        size->x = 50 * d->event->style.charWidth;
        size->y = 20 * d->event->style.lineHeight;
      }
      return MRFROMLONG(0);
    }
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}
