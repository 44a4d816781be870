// The calendar month control's window procedure: creation, sizes, the date
// the owner sets and the day the user picks.
#include <cstdlib>

#include "b2base/ps.h"
#include "b2base/tme.h"
#include "cal_internal.h"
#include "plat/dosipc.h"

namespace b2base::cal {

PCALMONTH monthOf(HWND control) { return static_cast<PCALMONTH>(WinQueryWindowPtr(control, CAL_QW_MONTH)); }
PDATETIME dateOf(HWND control) { return static_cast<PDATETIME>(WinQueryWindowPtr(control, CAL_QW_DATE)); }

POINTL cellCorner(const CALMONTH &month, ULONG day) {
  const ULONG index = day + month.firstWeekday - 1;
  const LONG column = LONG(index % 7), row = LONG(index / 7);
  return {column * month.cxCell, (5 - row) * month.cyCell};
}

}  // namespace b2base::cal

using namespace b2base::cal;

namespace {

constexpr USHORT kDayButtonWords = 4;

bool validMonth(const DATETIME &date) { return date.month >= 1 && date.month <= 12; }

void tellOwner(HWND control, ULONG day) {
  HWND owner = WinQueryWindow(control, QW_OWNER);
  if (!owner) return;
  WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(WinQueryWindowUShort(control, QWS_ID), CALN_DAYCHANGED),
             MPFROMLONG(LONG(day)));
}

// The first weekday and the length of the selected date's month; a day the
// month does not have becomes its last day (or its first, for a day 0),
// and the owner hears of the change.
void workOutMonth(HWND control, PCALMONTH month, PDATETIME date) {
  DATETIME first = *date;
  first.day = 1;
  month->firstWeekday = TMEDAYOFWEEK(TMEABSOLUTEDAY(&first));
  month->daysInMonth = TMEDAYSINMONTH(date->month, date->year);
  ULONG day = date->day;
  if (day > month->daysInMonth)
    day = month->daysInMonth;
  else if (day < 1)
    day = 1;
  if (day != date->day) {
    date->day = UCHAR(day);
    tellOwner(control, day);
  }
}

void alarm() {
  if (WinQuerySysValue(HWND_DESKTOP, SV_ALARM)) WinAlarm(HWND_DESKTOP, WA_NOTE);
}

void release(HWND control) {
  PCALMONTH month = monthOf(control);
  if (month) freeGrid(month);
  std::free(month);
  std::free(dateOf(control));
  WinSetWindowPtr(control, CAL_QW_MONTH, nullptr);
  WinSetWindowPtr(control, CAL_QW_DATE, nullptr);
}

MRESULT create(HWND control, const DATETIME *shown, const CREATESTRUCT *cs) {
  auto *month = static_cast<PCALMONTH>(std::calloc(1, sizeof(CALMONTH)));
  auto *date = month ? static_cast<PDATETIME>(std::calloc(1, sizeof(DATETIME))) : nullptr;
  if (!month || !date) {
    std::free(month);
    return MRFROMLONG(TRUE);
  }
  WinSetWindowPtr(control, CAL_QW_MONTH, month);
  WinSetWindowPtr(control, CAL_QW_DATE, date);
  // Control data that is not a date of a real month counts as none.
  if (shown && validMonth(*shown))
    *date = *shown;
  else
    DosGetDateTime(date);

  PSINITIALIZESTYLE(control, &month->style, CAL_LCID, PS_KIND_SYSFONT);
  month->style.alignment = STYLE_ALIGN_CENTER;
  month->fPressed = 0;
  workOutMonth(control, month, date);

  // The title and the day names take two and a quarter lines at first.
  const LONG cx = cs ? cs->cx : 0, cy = cs ? cs->cy : 0;
  month->cxCell = cx / 7;
  month->cyCell = (cy - (9 * month->style.lineHeight) / 4) / 6;
  if (month->cyCell < 0) month->cyCell = 0;

  HAB hab = WinQueryAnchorBlock(control);
  WinRegisterClass(hab, CAL_DAY_CLASS, dayButtonProc, CS_SIZEREDRAW, kDayButtonWords);
  const POINTL corner = cellCorner(*month, date->day);
  WinCreateWindow(control, CAL_DAY_CLASS, "", WS_VISIBLE, corner.x, corner.y, month->cxCell, month->cyCell, control,
                  HWND_TOP, CAL_ID_DAYBUTTON, nullptr, nullptr);
  buildGrid(control, month);
  return MRFROMLONG(FALSE);
}

void size(HWND control, MPARAM newSize) {
  PCALMONTH month = monthOf(control);
  if (!month) return;
  month->cxCell = SHORT1FROMMP(newSize) / 7;
  month->cyCell = (SHORT2FROMMP(newSize) - 2 * month->style.lineHeight) / 6;
  if (month->cxCell < 0) month->cxCell = 0;
  if (month->cyCell < 0) month->cyCell = 0;
  freeGrid(month);
  buildGrid(control, month);
  // The day button keeps the size it was made with, but moves to its day's
  // new cell: the layer sizes every new window right after WM_CREATE, and
  // a button left where the creation's cells put it would stand off its
  // day by up to a few pels a row.
  PDATETIME date = dateOf(control);
  if (!date) return;
  const POINTL corner = cellCorner(*month, date->day);
  WinSetWindowPos(WinWindowFromID(control, CAL_ID_DAYBUTTON), NULLHANDLE, corner.x, corner.y, 0, 0, SWP_MOVE);
}

void showDate(HWND control, const DATETIME *shown) {
  PCALMONTH month = monthOf(control);
  PDATETIME date = dateOf(control);
  // A month outside 1-12 has no days to show: the old date stays.
  if (!month || !date || !shown || !validMonth(*shown)) return;
  *date = *shown;
  workOutMonth(control, month, date);
  HWND button = WinWindowFromID(control, CAL_ID_DAYBUTTON);
  const POINTL corner = cellCorner(*month, date->day);
  WinSetWindowPos(button, NULLHANDLE, corner.x, corner.y, 0, 0, SWP_MOVE);
  WinInvalidateRect(control, nullptr, FALSE);
  WinInvalidateRect(button, nullptr, FALSE);
}

void pick(HWND control, MPARAM mp1, MPARAM mp2) {
  PCALMONTH month = monthOf(control);
  PDATETIME date = dateOf(control);
  if (!month || !date) return;
  const LONG x = SHORT(SHORT1FROMMP(mp1)), y = SHORT(SHORT2FROMMP(mp1));
  // A point left of or below the control (with the mouse captured) or
  // cells too small to hold a pel are outside every day.
  const bool measurable = x >= 0 && y >= 0 && month->cxCell > 0 && month->cyCell > 0;
  const LONG column = measurable ? x / month->cxCell : -1;
  const LONG row = measurable ? 5 - y / month->cyCell : -1;
  const LONG day = row * 7 + column - LONG(month->firstWeekday) + 1;
  if (column < 0 || column > 6 || row < 0 || row > 5 || day < 1 || day > LONG(month->daysInMonth)) {
    alarm();
    return;
  }
  date->day = UCHAR(day);
  tellOwner(control, ULONG(day));
  HWND button = WinWindowFromID(control, CAL_ID_DAYBUTTON);
  WinSetWindowPos(button, NULLHANDLE, column * month->cxCell, (5 - row) * month->cyCell, 0, 0, SWP_MOVE | SWP_HIDE);
  WinSendMsg(button, WM_BUTTON1DOWN, mp1, mp2);
}

}  // namespace

extern "C" {

BOOL CALREGISTERMONTHCLASS(HAB hab) {
  return WinRegisterClass(hab, CAL_MONTH_CLASS, CALMONTHWNDPROC, CS_SIZEREDRAW, CAL_CB_WINDOWDATA);
}

MRESULT EXPENTRY CALMONTHWNDPROC(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      return create(hwnd, static_cast<const DATETIME *>(mp1), static_cast<const CREATESTRUCT *>(mp2));
    case WM_SIZE:
      size(hwnd, mp2);
      return MRFROMLONG(0);
    case WM_PAINT:
      paintMonth(hwnd);
      break;
    case WM_BUTTON1DOWN:
      pick(hwnd, mp1, mp2);
      break;
    case WM_BUTTON1UP:
      WinSendMsg(WinWindowFromID(hwnd, CAL_ID_DAYBUTTON), msg, mp1, mp2);
      break;
    case UM_CALSETDATE:
      showDate(hwnd, static_cast<const DATETIME *>(mp1));
      return MRFROMLONG(0);
    case WM_DESTROY:
      release(hwnd);
      return MRFROMLONG(0);
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // extern "C"
