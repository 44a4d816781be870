// The main window on the screen: its frame's title, size and place, and the
// status display of three centred lines - today's date, the time and the
// number of pending events.
#include <cstdio>

#include "b2base/ps.h"
#include "b2base/wnd.h"
#include "client_internal.h"
#include "tarvo/messages.h"

namespace client {
namespace {

// Large enough for the clock's longest texts (a weekday, a month name, the
// day and the year; hours and minutes with AM or PM).
constexpr size_t kDateBuffer = 64;
constexpr size_t kTimeBuffer = 16;
constexpr size_t kStatusBuffer = 32;

void statusText(HWND hwnd, const ClientData *d, char *text, size_t size) {
  if (d->status & ST_INITIALIZING) {
    std::snprintf(text, size, "Initializing...");
    return;
  }
  USHORT pending = SHORT1FROMMR(WinSendMsg(hwnd, UM_QUERYPENDINGCOUNT, MPVOID, MPVOID));
  if (pending == 0)
    std::snprintf(text, size, "No pending events");
  else
    std::snprintf(text, size, "%d pending events", static_cast<int>(pending));
}

}  // namespace

HWND frameOf(HWND hwnd) {
  HWND parent = WinQueryWindow(hwnd, QW_PARENT);
  return parent == HWND_DESKTOP || parent == HWND_OBJECT ? NULLHANDLE : parent;
}

void showMainWindow(HWND hwnd, ClientData *d) {
  HWND frame = frameOf(hwnd);
  if (!frame) return;
  WinSetWindowText(frame, CLIENT_TITLE);
  WinSetFocus(HWND_DESKTOP, hwnd);
  // The default size first, so that a first run (nothing stored) keeps it.
  WNDSETWINDOWSIZE(frame, CLIENT_COLUMNS, CLIENT_LINES, &d->style);
  WNDSETWINDOWPOSITION(hwnd, CLIENT_PROFILE_APP);
  WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER);
}

void saveWindowPosition(HWND hwnd) {
  // Without a frame there is no placement worth keeping.
  if (frameOf(hwnd)) WNDSAVEWINDOWPOSITION(hwnd, CLIENT_PROFILE_APP);
}

void paintStatus(HWND hwnd, ClientData *d) {
  char status[kStatusBuffer];
  statusText(hwnd, d, status, sizeof status);
  // The clock's texts of its last tick; empty when there is no clock.
  char date[kDateBuffer] = "";
  char time[kTimeBuffer] = "";
  WinSendMsg(hwnd, UM_FORMATDATE, MPFROMP(date), MPVOID);
  WinSendMsg(hwnd, UM_FORMATTIME, MPFROMP(time), MPVOID);
  date[kDateBuffer - 1] = '\0';
  time[kTimeBuffer - 1] = '\0';

  RECTL update;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  if (!hps) return;
  GpiErase(hps);
  PSCHARSTRINGAT(hwnd, hps, CLIENT_LINE_DATE, date, &d->style);
  PSCHARSTRINGAT(hwnd, hps, CLIENT_LINE_TIME, time, &d->style);
  PSCHARSTRINGAT(hwnd, hps, CLIENT_LINE_STATUS, status, &d->style);
  WinEndPaint(hps);
}

void invalidateStatus(HWND hwnd, ClientData *d) { PSINVALIDATELINE(hwnd, CLIENT_LINE_STATUS, &d->style); }

}  // namespace client
