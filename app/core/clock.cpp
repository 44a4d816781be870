// The clock's window procedure: timer ticks, the phase of the minute and
// the list of clients it notifies.
#include "clock.h"

#include <cstdlib>

#include "b2base.h"
#include "core_services.h"
#include "object_window.h"
#include "tarvo/messages.h"

namespace {

constexpr UCHAR kNoMinute = 61;  // matches no minute, so the first tick reports one
constexpr UCHAR kUnknown = 255;  // no quarter or half reported yet

// One record stands for one pair of window and kind, so a window that wants both seconds and
// minutes has two records in the list.
struct ClockClient {
  HWND hwnd;
  ULONG kind;
  ClockClient *next;
};

// Allocated in create(), reached through the window's QWL_USER pointer and freed with its client
// list at WM_DESTROY.
struct ClockData {
  DATETIME current;
  ClockClient *clients;  // newest first
  UCHAR lastMinute;
  UCHAR quarter;
  UCHAR half;
};

// Null when create() found no memory and again after destroy(), so the window procedure checks the
// result before using it.
ClockData *clockData(HWND hwnd) { return static_cast<ClockData *>(WinQueryWindowPtr(hwnd, QWL_USER)); }

// What one tick reports besides the second.
struct TickReport {
  bool minuteChanged;
  bool quarterChanged;
  bool halfChanged;
};

UCHAR quarterOf(UCHAR s) { return s <= 14 ? 0 : s <= 29 ? 1 : s <= 44 ? 2 : 3; }

// One step at most per tick, so a late tick still reports every quarter in
// order, one per tick.
bool stepQuarter(ClockData *data, UCHAR s) {
  UCHAR q = data->quarter;
  UCHAR next = q;
  // The first tick goes straight to the current quarter and counts as a change: at second 50 the
  // result is 3, with no 1 or 2 before it. From then on a tick at second 50 in quarter 0 gives
  // only 1, and the next two ticks give 2 and 3.
  if (q == kUnknown)
    next = quarterOf(s);
  else if (q == 0 && s > 14)
    next = 1;
  else if (q == 1 && s > 29)
    next = 2;
  else if (q == 2 && s > 44)
    next = 3;
  else if (q == 3 && s <= 14)
    next = 0;
  data->quarter = next;
  return next != q;
}

// With two values there is nothing to step over: second 29 still belongs to half 0, second 30 to
// half 1.
bool stepHalf(ClockData *data, UCHAR s) {
  UCHAR h = data->half;
  UCHAR next = h;
  if (h == kUnknown)
    next = s > 29 ? 1 : 0;
  else if (h == 0 && s > 29)
    next = 1;
  else if (h == 1 && s <= 29)
    next = 0;
  data->half = next;
  return next != h;
}

// Messages are posted, not sent, so no client's handler runs during the walk and changes the list
// under it.
void notify(const ClockData *data, const TickReport &report) {
  for (const ClockClient *c = data->clients; c; c = c->next) {
    switch (c->kind) {
      case CLK_SECOND:
        WinPostMsg(c->hwnd, UM_SECONDTICK, MPVOID, MPVOID);
        break;
      case CLK_MINUTE:
        if (report.minuteChanged) WinPostMsg(c->hwnd, UM_MINUTECHANGED, MPVOID, MPVOID);
        break;
      case CLK_QUARTER:
        if (report.quarterChanged) WinPostMsg(c->hwnd, UM_QUARTERMINUTE, MPFROMSHORT(data->quarter), MPVOID);
        break;
      case CLK_HALF:
        if (report.halfChanged) WinPostMsg(c->hwnd, UM_HALFMINUTE, MPFROMSHORT(data->half), MPVOID);
        break;
      default:
        break;
    }
  }
}

// Expects data->current to have been read just before. A first tick at 12:07:50 reports a new
// minute, quarter 3 and half 1 together.
void tick(ClockData *data) {
  UCHAR s = data->current.seconds;
  UCHAR m = data->current.minutes;
  TickReport report;
  // Both steps come before notify(), which posts the stored quarter and half as the new values.
  report.quarterChanged = stepQuarter(data, s);
  report.halfChanged = stepHalf(data, s);
  // Only the minute is compared, not the hour: a tick exactly an hour
  // after the last one is not expected of a one-second timer.
  report.minuteChanged = m != data->lastMinute;
  notify(data, report);
  data->lastMinute = m;
}

// A pair that is already registered is ignored, so a client gets one message per event and a
// single removal is enough.
void addClient(HWND hwnd, ClockData *data, HWND client, ULONG kind) {
  for (const ClockClient *c = data->clients; c; c = c->next)
    if (c->hwnd == client && c->kind == kind) return;
  auto *record = static_cast<ClockClient *>(coreAlloc(sizeof(ClockClient)));
  if (!record) {
    corePostFatal(hwnd, ERRORMP1_NOMEMORY);
    return;
  }
  *record = ClockClient{client, kind, data->clients};
  data->clients = record;
}

void removeClient(ClockData *data, HWND client, ULONG kind) {
  // link points at the pointer that leads to the record, be it the list head or a next field, so
  // removing the first record needs no case of its own.
  for (ClockClient **link = &data->clients; *link; link = &(*link)->next) {
    ClockClient *c = *link;
    if (c->hwnd != client || c->kind != kind) continue;
    *link = c->next;
    // The loop must end here, since its next step would read the freed record.
    std::free(c);
    return;
  }
}

void freeClients(ClockData *data) {
  while (ClockClient *c = data->clients) {
    data->clients = c->next;
    std::free(c);
  }
}

MRESULT create(HWND hwnd) {
  auto *data = static_cast<ClockData *>(coreAlloc(sizeof(ClockData)));
  if (!data) {
    // FALSE lets the window creation go on even without memory; the window then stays without data
    // and its handlers do nothing.
    corePostFatal(hwnd, ERRORMP1_NOMEMORY);
    return MRFROMLONG(FALSE);
  }
  *data = ClockData{};
  data->lastMinute = kNoMinute;
  data->quarter = kUnknown;
  data->half = kUnknown;
  WinSetWindowPtr(hwnd, QWL_USER, data);
  corePostToSelf(hwnd, UM_INITIALIZE);
  return MRFROMLONG(FALSE);
}

void destroy(HWND hwnd, ClockData *data) {
  if (!data) return;
  WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, CLOCK_TIMER);
  freeClients(data);
  std::free(data);
  // Cleared because WinDefWindowProc still runs for this window after the data is gone.
  WinSetWindowPtr(hwnd, QWL_USER, nullptr);
}

void startClock(HWND hwnd) {
  if (!WinStartTimer(WinQueryAnchorBlock(hwnd), hwnd, CLOCK_TIMER, CLOCK_PERIOD_MS))
    corePostFatal(hwnd, ERRORMP1(MSG_SRC_BASE, CLOCK_MSG_NOTIMER));
}

}  // namespace

MRESULT EXPENTRY ClockWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  ClockData *data = msg == WM_CREATE ? nullptr : clockData(hwnd);
  switch (msg) {
    case WM_CREATE:
      return create(hwnd);
    case WM_DESTROY:
      destroy(hwnd, data);
      break;
    case UM_INITIALIZE:
      // The client list is empty from creation; clients that registered
      // already stay.
      if (data) coreQueryDateTime(&data->current);
      return MRFROMLONG(0);
    case UM_STARTCLOCK:
      if (data) startClock(hwnd);
      return MRFROMLONG(0);
    case UM_ADDCLOCKCLIENT:
      if (data) addClient(hwnd, data, HWNDFROMMP(mp1), SHORT1FROMMP(mp2));
      return MRFROMLONG(0);
    case UM_REMOVECLOCKCLIENT:
      if (data) removeClient(data, HWNDFROMMP(mp1), SHORT1FROMMP(mp2));
      return MRFROMLONG(0);
    case UM_FORMATTIME:
      // mp1 is the sender's buffer; the text shows the time of the last reading, not a fresh one.
      if (data && mp1) TMEFORMATMINS(static_cast<PSZ>(PVOIDFROMMP(mp1)), &data->current);
      return MRFROMLONG(0);
    case UM_FORMATDATE:
      if (data && mp1) TMEFORMATDATE(hwnd, static_cast<PSZ>(PVOIDFROMMP(mp1)), &data->current);
      return MRFROMLONG(0);
    case WM_TIMER:
      if (data) {
        coreQueryDateTime(&data->current);
        // A timer message with another id refreshes the stored time but notifies nobody.
        if (SHORT1FROMMP(mp1) == CLOCK_TIMER) tick(data);
      }
      return MRFROMLONG(0);
    case UM_QUERYCLOSE:
      return MRFROMLONG(1);
    case UM_QUERYOWNER:
      return MRFROMLONG(WinQueryWindow(hwnd, QW_OWNER));
    case UM_ERROR:
    case UM_FATALERROR:
    case UM_QUERYCONFIG:
    case UM_QUERYMSGFILE:
      return coreForwardToOwner(hwnd, msg, mp1, mp2);
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
