// The date and time dialog (IDD_DATETIME): edits the caller's copy of an
// event's next occurrence in place.  The date is picked on the calendar
// month control with the month list and the year buttons; the time runs
// along a scroll bar through the 1,440 minutes of the day or is typed into
// the hour and minute boxes with AM and PM.  Every change goes straight
// into the record; OK checks the typed time and ends with 0, Cancel ends
// with 1 and the caller drops the partial changes.
#include <algorithm>
#include <cstdio>
#include <utility>

#include "b2base/cal.h"
#include "b2base/tme.h"
#include "b2base/wnd.h"
#include "app/res/tarvodlg.h"
#include "tarvo/messages.h"
#include "event_ui.h"

namespace {

constexpr LONG kMinsPerDay = 1440;
constexpr LONG kLineMins = 5;
constexpr LONG kPageMins = 60;
constexpr USHORT kFirstYear = 1901;  // the day count starts here
constexpr USHORT kLastYear = 9999;   // four digits, as the calendar's title shows it
constexpr ULONG kMsgNotDigits = 18;
constexpr ULONG kMsgBadTime = 19;

// The program's own month names: entry 0 empty, 11 bytes each.
constexpr char kMonthNames[13][11] = {"",        "January",  "February", "March",  "April",
                                      "May",     "June",     "July",     "August", "September",
                                      "October", "November", "December"};

// The record a dialog edits, in its window word 0.
PDATETIME recordOf(HWND dialog) { return static_cast<PDATETIME>(WinQueryWindowPtr(dialog, QWL_USER)); }

void setRecord(HWND dialog, PDATETIME record) { WinSetWindowPtr(dialog, QWL_USER, record); }

bool isOwnerMessage(ULONG msg) {
  return msg == UM_ERROR || msg == UM_FATALERROR || msg == UM_QUERYCONFIG || msg == UM_QUERYMSGFILE;
}

MRESULT toOwner(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
  HWND owner = WinQueryWindow(dialog, QW_OWNER);
  return owner ? WinSendMsg(owner, msg, mp1, mp2) : MRFROMLONG(0);
}

// Posted, so the box shows after the notification has been handled.
void postError(HWND dialog, ULONG message) {
  WinPostMsg(dialog, UM_ERROR, MPFROMLONG(ERRORMP1(MSG_SRC_BASE, message)), MPFROMHWND(dialog));
}

// The value of the digits a text begins with; 0 when it begins otherwise.
ULONG leadingDigits(const char *text) {
  ULONG value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) value = value * 10 + ULONG(*text - '0');
  return value;
}

bool isChecked(HWND dialog, ULONG id) {
  return SHORT1FROMMR(WinSendDlgItemMsg(dialog, id, BM_QUERYCHECK, MPVOID, MPVOID)) != 0;
}

void setBar(HWND dialog, PDATETIME record) {
  WinSendDlgItemMsg(dialog, IDC_DTTIMEBAR, SBM_SETPOS, MPFROMSHORT(USHORT(TMEABSOLUTEMINS(record))), MPVOID);
}

// At most two characters of a box.
void boxText(HWND dialog, ULONG id, char (&text)[3]) {
  text[0] = '\0';
  WinQueryDlgItemText(dialog, id, sizeof text, text);
}

bool hourCheck(HWND dialog, PDATETIME record) {
  char text[3];
  boxText(dialog, IDC_DTHOUR, text);
  UCHAR hours = UCHAR(leadingDigits(text));
  if (isChecked(dialog, IDC_DTPM)) hours = UCHAR(hours + 12);
  // 12 AM is midnight, 12 PM noon.
  if (hours == 12)
    hours = 0;
  else if (hours == 24)
    hours = 12;
  if (hours > 23) {
    postError(dialog, kMsgBadTime);
    return false;
  }
  record->hours = hours;
  setBar(dialog, record);
  return true;
}

bool minuteCheck(HWND dialog, PDATETIME record) {
  char text[3];
  boxText(dialog, IDC_DTMINUTE, text);
  if (text[0] != '\0' && !(text[0] >= '0' && text[0] <= '9')) {
    postError(dialog, kMsgNotDigits);
    return false;
  }
  const ULONG minutes = leadingDigits(text);
  if (minutes > 59) {
    postError(dialog, kMsgBadTime);
    return false;
  }
  record->minutes = UCHAR(minutes);
  setBar(dialog, record);
  return true;
}

// The radio buttons and both boxes.  Setting a box's text runs its check,
// which stores the value just shown: the radio buttons go first so that
// the hour check reads the right half of the day.
void showTime(HWND dialog, PDATETIME record) {
  const bool pm = record->hours >= 12;
  WinSendDlgItemMsg(dialog, IDC_DTAM, BM_SETCHECK, MPFROMSHORT(pm ? 0 : 1), MPVOID);
  WinSendDlgItemMsg(dialog, IDC_DTPM, BM_SETCHECK, MPFROMSHORT(pm ? 1 : 0), MPVOID);
  USHORT hour12 = record->hours;
  if (hour12 == 0)
    hour12 = 12;
  else if (hour12 > 12)
    hour12 = USHORT(hour12 - 12);
  WNDSETENTRYTEXTUSHORT(dialog, IDC_DTHOUR, hour12, 2, 0);
  WNDSETENTRYTEXTUSHORT(dialog, IDC_DTMINUTE, record->minutes, 2, 1);
}

void showYear(HWND dialog, PDATETIME record) {
  char text[8];
  std::snprintf(text, sizeof text, "%u", unsigned(record->year));
  WinSetDlgItemText(dialog, IDC_DTYEAR, text);
}

// After a new month or year: a day the month lacks becomes its last, and
// the weekday follows the date.
void fitDay(PDATETIME record) {
  const ULONG days = TMEDAYSINMONTH(record->month, record->year);
  if (record->day > days) record->day = UCHAR(days);
  if (record->day < 1) record->day = 1;
  record->weekday = TMEDAYOFWEEK(TMEABSOLUTEDAY(record));
}

void showCalendar(HWND dialog, PDATETIME record) {
  WinSendDlgItemMsg(dialog, IDC_DTCALENDAR, UM_CALSETDATE, MPFROMP(record), MPVOID);
}

void initialize(HWND dialog, PDATETIME record) {
  setRecord(dialog, record);
  showTime(dialog, record);
  WNDFILLLISTBOXRANGE(dialog, IDC_DTHOUR, 1, 12, 1);
  WNDFILLLISTBOXRANGE(dialog, IDC_DTMINUTE, 0, 55, 5);
  WinSendDlgItemMsg(dialog, IDC_DTTIMEBAR, SBM_SETSCROLLBAR, MPFROMSHORT(USHORT(TMEABSOLUTEMINS(record))),
                    MPFROM2SHORT(0, kMinsPerDay - 1));

  WinSendDlgItemMsg(dialog, IDC_DTMONTHS, LM_DELETEALL, MPVOID, MPVOID);
  for (int month = 1; month <= 12; ++month)
    WinSendDlgItemMsg(dialog, IDC_DTMONTHS, LM_INSERTITEM, MPFROMSHORT(SHORT(LIT_END)),
                      MPFROMP(kMonthNames[month]));
  if (record->month >= 1 && record->month <= 12)
    WinSendDlgItemMsg(dialog, IDC_DTMONTHS, LM_SELECTITEM, MPFROMSHORT(USHORT(record->month - 1)),
                      MPFROMLONG(TRUE));
  showYear(dialog, record);
  showCalendar(dialog, record);
}

void scrolled(HWND dialog, PDATETIME record, USHORT command, SHORT slider) {
  LONG minute = LONG(TMEABSOLUTEMINS(record));
  switch (command) {
    case SB_LINELEFT: minute -= kLineMins; break;
    case SB_LINERIGHT: minute += kLineMins; break;
    case SB_PAGELEFT: minute -= kPageMins; break;
    case SB_PAGERIGHT: minute += kPageMins; break;
    case SB_SLIDERTRACK: minute = slider; break;
    default: return;
  }
  minute = std::clamp<LONG>(minute, 0, kMinsPerDay - 1);
  WinSendDlgItemMsg(dialog, IDC_DTTIMEBAR, SBM_SETPOS, MPFROMSHORT(USHORT(minute)), MPVOID);
  TMEABSOLUTEMINSTODATETIME(ULONG(minute), record);
  showTime(dialog, record);
}

void monthChosen(HWND dialog, PDATETIME record) {
  const SHORT index =
      SHORT(SHORT1FROMMR(WinSendDlgItemMsg(dialog, IDC_DTMONTHS, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)));
  if (index < 0 || index > 11) return;  // nothing chosen
  record->month = UCHAR(index + 1);
  fitDay(record);
  showCalendar(dialog, record);
}

void yearStep(HWND dialog, PDATETIME record, int step) {
  const int year = record->year + step;
  if (year < kFirstYear || year > kLastYear) return;
  record->year = USHORT(year);
  fitDay(record);
  showCalendar(dialog, record);
  showYear(dialog, record);
}

void dayPicked(PDATETIME record, LONG day) {
  if (day < 1 || ULONG(day) > TMEDAYSINMONTH(record->month, record->year)) return;
  record->day = UCHAR(day);
  record->weekday = TMEDAYOFWEEK(TMEABSOLUTEDAY(record));
}

void control(HWND dialog, PDATETIME record, USHORT id, USHORT code, MPARAM mp2) {
  switch (id) {
    case IDC_DTHOUR:
      if (code == CBN_EFCHANGE) hourCheck(dialog, record);
      break;
    case IDC_DTAM:
    case IDC_DTPM:
      hourCheck(dialog, record);
      break;
    case IDC_DTMINUTE:
      if (code == CBN_EFCHANGE) minuteCheck(dialog, record);
      break;
    case IDC_DTMONTHS:
      if (code == LN_SELECT) monthChosen(dialog, record);
      break;
    case IDC_DTCALENDAR:
      if (code == CALN_DAYCHANGED) dayPicked(record, LONGFROMMP(mp2));
      break;
    default:
      break;
  }
}

void command(HWND dialog, PDATETIME record, USHORT id) {
  switch (id) {
    case ID_DT_OK:
      if (!record || !hourCheck(dialog, record) || !minuteCheck(dialog, record)) return;
      record->seconds = 0;
      record->hundredths = 0;
      WinDismissDlg(dialog, 0);
      return;
    case ID_DT_CANCEL:
      WinDismissDlg(dialog, 1);
      return;
    case IDC_DTPREVYEAR:
      if (record) yearStep(dialog, record, -1);
      return;
    case IDC_DTNEXTYEAR:
      if (record) yearStep(dialog, record, +1);
      return;
    default:
      return;  // DID_CANCEL from Escape too: the dialog ends only by its buttons
  }
}

}  // namespace

MRESULT EXPENTRY dateTimeDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG: {
      auto *record = static_cast<PDATETIME>(PVOIDFROMMP(mp2));
      // Without a record there is nothing to edit.
      if (!record) {
        WinDismissDlg(hwnd, 1);
        return MRFROMLONG(FALSE);
      }
      initialize(hwnd, record);
      return MRFROMLONG(FALSE);
    }
    case WM_CONTROL: {
      PDATETIME record = recordOf(hwnd);
      if (record) control(hwnd, record, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), mp2);
      return MRFROMLONG(0);
    }
    case WM_HSCROLL: {
      PDATETIME record = recordOf(hwnd);
      if (record && SHORT1FROMMP(mp1) == IDC_DTTIMEBAR)
        scrolled(hwnd, record, SHORT2FROMMP(mp2), SHORT(SHORT1FROMMP(mp2)));
      return MRFROMLONG(0);
    }
    case WM_COMMAND:
      command(hwnd, recordOf(hwnd), SHORT1FROMMP(mp1));
      return MRFROMLONG(0);
    case WM_DESTROY:
      setRecord(hwnd, nullptr);
      break;
    default:
      if (isOwnerMessage(msg)) return toOwner(hwnd, msg, mp1, mp2);
      break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
