// The event window's layout in text units of the event's style, and the
// loading of its fields from the record.
#include <cstdio>
#include <cstring>

#include "b2base/tme.h"
#include "b2base/wnd.h"
#include "tarvo/messages.h"
#include "event_window.h"

namespace eventwin {
namespace {

struct Place {
  ULONG id;
  LONG cx, cy;  // size in text units; 0 or less: the inner width or height less that much
  LONG x, y;    // position in text units; y above 0 from the top, else from the bottom
};

const Place kPlaces[] = {
    {IDC_EV_TITLELABEL, 14, 4, 0, 6},    {IDC_EV_DATELABEL, 14, 4, 0, 12}, {IDC_EV_TIMELABEL, 14, 4, 0, 16},
    {IDC_EV_TYPELABEL, 14, 4, 0, 22},    {IDC_EV_FREQLABEL, 14, 4, 0, 29}, {IDC_EV_MESSAGELABEL, 0, 4, 0, 34},
    {IDC_EV_TITLE, -15, 4, 15, 6},       {IDC_EV_DATE, -15, 4, 15, 12},    {IDC_EV_TIME, -15, 4, 15, 16},
    {IDC_EV_TYPE, -28, 24, 15, 41},      {IDC_EV_COUNT, 16, 43, 15, 67},   {IDC_EV_FREQUENCY, -45, 43, 32, 67},
    {IDC_EV_MESSAGE, 0, -48, 0, -14},
};

// A combination box of codes: its list from the string table, the code's
// text in its entry line, and the line marked unchanged.
void loadCodeBox(HWND client, ULONG id, ULONG first, ULONG last, ULONG code) {
  WNDFILLLISTBOXFROMSTRINGTABLE(client, id, first, last, EVENT_CODE_TEXT);
  char text[EVENT_CODE_TEXT] = "";
  WinLoadString(WinQueryAnchorBlock(client), 0, code, sizeof text, text);
  WinSetDlgItemText(client, id, text);
  WinSendDlgItemMsg(client, id, EM_QUERYCHANGED, MPVOID, MPVOID);
}

// A code not chosen yet becomes the configured default.
ULONG defaultFor(HWND client, ULONG item) {
  return LOUSHORT(LONGFROMMR(WinSendMsg(client, UM_QUERYCONFIG, MPFROMSHORT(item), MPVOID)));
}

void loadMessage(HWND client, PEVENT event) {
  HWND editor = WinWindowFromID(client, IDC_EV_MESSAGE);
  WinSendMsg(editor, MLM_SETTEXTLIMIT, MPFROMLONG(EVENT_MESSAGE_BUFFER), MPVOID);
  WinSendMsg(editor, MLM_SETIMPORTEXPORT, MPFROMP(event->message), MPFROMLONG(EVENT_MESSAGE_BUFFER));
  WinSendMsg(editor, MLM_FORMAT, MPFROMSHORT(MLFIE_CFTEXT), MPVOID);
  LONG tab = event->style.tabWidth * event->style.charWidth;
  WinSendMsg(editor, MLM_SETTABSTOP, MPFROMLONG(tab > 0 ? tab : 1), MPVOID);
  IPT at = 0;
  WinSendMsg(editor, MLM_IMPORT, MPFROMP(&at), MPFROMLONG(std::strlen(event->message)));
  WinSendMsg(editor, MLM_SETCHANGED, MPFROMSHORT(FALSE), MPVOID);
}

}  // namespace

void layout(HWND client, PEVENT event) {
  PSTYLE style = &event->style;
  for (const Place &p : kPlaces) {
    LONG cx = 0, cy = 0, x = 0, y = 0;
    WNDMAPSIZE(client, p.cx, p.cy, &cx, &cy, style);
    WNDMAPPOSITION(client, p.x, p.y, &x, &y, style);
    WinSetWindowPos(WinWindowFromID(client, p.id), NULLHANDLE, x, y, cx, cy, SWP_MOVE | SWP_SIZE);
  }
  WNDSIZEANDPOSOKCANCEL(client, IDC_EV_OK, IDC_EV_CANCEL, -4, style);
}

void showDateTime(HWND client, PEVENT event) {
  char date[64] = "";
  TMEFORMATDATE(client, date, &event->nextTime);
  WinSetDlgItemText(client, IDC_EV_DATE, date);
  char time[16] = "";
  TMEFORMATMINS(time, &event->nextTime);
  WinSetDlgItemText(client, IDC_EV_TIME, time[0] == ' ' ? time + 1 : time);
}

void loadFields(HWND client, PEVENT event) {
  WinSendDlgItemMsg(client, IDC_EV_TITLE, EM_SETTEXTLIMIT, MPFROMSHORT(EVENT_TITLE_LIMIT), MPVOID);
  WinSetDlgItemText(client, IDC_EV_TITLE, event->title);
  WinSendDlgItemMsg(client, IDC_EV_TITLE, EM_QUERYCHANGED, MPVOID, MPVOID);

  if (event->type == IDS_TYPE_NONE) event->type = defaultFor(client, CI_DEFTYPE);
  loadCodeBox(client, IDC_EV_TYPE, IDS_TYPE_PROGRAM, IDS_TYPE_MESSAGE, event->type);

  WNDFILLLISTBOXRANGE(client, IDC_EV_COUNT, 1, 10, 1);
  char count[16];
  std::snprintf(count, sizeof count, "%lu", static_cast<unsigned long>(event->count));
  WinSetDlgItemText(client, IDC_EV_COUNT, count);
  WinSendDlgItemMsg(client, IDC_EV_COUNT, EM_QUERYCHANGED, MPVOID, MPVOID);

  if (event->frequency == IDS_FREQ_NONE) event->frequency = defaultFor(client, CI_DEFFREQ);
  loadCodeBox(client, IDC_EV_FREQUENCY, IDS_FREQ_ONETIME, IDS_FREQ_YEARS, event->frequency);

  showDateTime(client, event);
  loadMessage(client, event);
  event->flags &= ~EVF_EDITED;
}

}  // namespace eventwin
