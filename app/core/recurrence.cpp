// Schedule next: one step of an event's recurrence rule.
//
// The minute and hour rules add to the event's own nextTime, so an event
// that fired late keeps its rhythm; they clear seconds and hundredths.  The
// day, week, weekday, month and year rules keep the time of day.
#include "recurrence.h"

#include <bit>

#include "core_services.h"
#include "plat/win.h"
#include "tarvo/messages.h"
#include "app/ui/event_ui.h"

namespace {

constexpr ULONG kAllWeekdays = 0x7F;
// The configuration's own default, Monday to Friday: taken when a mask
// names no weekday at all, so the weekday step always ends.
constexpr ULONG kDefaultWeekdays = 0x3E;
constexpr ULONG kMsgInvalidFrequency = 37;
constexpr ULONG kOneTimeDelayMins = 5;

// The window passes the query on to the configuration store.
ULONG defaultQueryWeekdays(HWND hwnd) {
  MRESULT answer = WinSendMsg(hwnd, UM_QUERYCONFIG, MPFROMSHORT(CI_WEEKDAYS), MPVOID);
  return LOUCHAR(LONGFROMMR(answer));
}

// The window opens with the owner of hwnd (the main client) as its owner;
// a copy no window could take is dropped.
void defaultOpenEventWindow(HWND hwnd, PEVENT copy) {
  if (!eventWindowOpen(WinQueryWindow(hwnd, QW_OWNER), copy)) eventFree(copy);
}

bool isValidWeekday(ULONG mask, ULONG weekday) { return (mask >> weekday) & 1u; }

// The next day after `day` whose weekday is in the mask.
ULONG nextValidDay(ULONG day, ULONG mask) {
  ++day;
  ULONG weekday = TMEDAYOFWEEK(day);
  while (!isValidWeekday(mask, weekday)) {
    ++day;
    weekday = (weekday + 1) % 7;
  }
  return day;
}

// `count` steps, each to the next day in the mask; days not in the mask are
// skipped and not counted.  After the first step the day is in the mask,
// and from a day in the mask every run of k steps (k = days in the mask)
// ends exactly a week later, so whole weeks are taken at once: a damaged
// count in the billions costs no more than a small one.
void stepWeekdays(PDATETIME when, ULONG count, ULONG mask) {
  ULONG day = nextValidDay(TMEABSOLUTEDAY(when), mask);
  ULONG rest = count - 1;
  ULONG perWeek = static_cast<ULONG>(std::popcount(mask));
  day += (rest / perWeek) * 7u;
  for (rest %= perWeek; rest > 0; --rest) day = nextValidDay(day, mask);
  TMEABSOLUTEDAYTODATETIME(day, when);
}

// `count` months on; a day in the last six of its month keeps its distance
// from the month's end (31 January -> 28 February -> 31 March).
void stepMonths(PDATETIME when, ULONG count) {
  ULONG month = when->month;
  ULONG year = when->year;
  LONG oldLength = static_cast<LONG>(TMEDAYSINMONTH(month, year));

  ULONG sum = count + month;
  ULONG newYear = year + sum / 12;
  ULONG newMonth = sum % 12;
  if (newMonth == 0) {
    newMonth = 12;
    newYear -= 1;
  }
  LONG newLength = static_cast<LONG>(TMEDAYSINMONTH(newMonth, newYear));

  LONG day = when->day;
  if (oldLength - 5 <= day && day <= oldLength) day = newLength - (oldLength - day);
  when->day = static_cast<UCHAR>(day);
  when->month = static_cast<UCHAR>(newMonth);
  when->year = static_cast<USHORT>(newYear);
  when->weekday = TMEDAYOFWEEK(TMEABSOLUTEDAY(when));
}

// Year on; a 29 February that the new year lacks stays as it is, and the day
// count reads it as 1 March (which also gives the weekday).
void stepYears(PDATETIME when, ULONG count) {
  when->year = static_cast<USHORT>(when->year + count);
  when->weekday = TMEDAYOFWEEK(TMEABSOLUTEDAY(when));
}

ULONG weekdayMask(HWND hwnd) {
  ULONG mask = recurrenceQueryWeekdays(hwnd) & kAllWeekdays;
  return mask ? mask : kDefaultWeekdays;
}

void reportInvalidFrequency(HWND hwnd, PEVENT event) {
  event->frequency = IDS_FREQ_NONE;
  // The user chooses a frequency in an event window on a copy; without a
  // copy there is no window, but the report still goes out.
  if (PEVENT copy = eventDuplicate(hwnd, event)) recurrenceOpenEventWindow(hwnd, copy);
  corePostError(hwnd, ERRORMP1(MSG_SRC_BASE, kMsgInvalidFrequency));
}

}  // namespace

RECURRENCEWEEKDAYSFN recurrenceQueryWeekdays = defaultQueryWeekdays;
RECURRENCEOPENFN recurrenceOpenEventWindow = defaultOpenEventWindow;

void recurrenceResetHooks(void) {
  recurrenceQueryWeekdays = defaultQueryWeekdays;
  recurrenceOpenEventWindow = defaultOpenEventWindow;
}

ULONG scheduleNext(HWND hwnd, PEVENT event) {
  if (!event) return ERROR_INVALID_PARAMETER;
  PDATETIME when = &event->nextTime;
  const ULONG count = event->count ? event->count : 1;
  switch (event->frequency) {
    case IDS_FREQ_ONETIME:
      coreQueryDateTime(when);
      TMEADDMINSTODATETIME(kOneTimeDelayMins, when);
      break;
    case IDS_FREQ_MINUTES:
      TMEADDMINSTODATETIME(count, when);
      break;
    case IDS_FREQ_HOURS:
      TMEADDMINSTODATETIME(count * 60u, when);
      break;
    case IDS_FREQ_WEEKDAYS:
      stepWeekdays(when, count, weekdayMask(hwnd));
      break;
    case IDS_FREQ_DAYS:
      TMEADDDAYSTODATETIME(static_cast<LONG>(count), when);
      break;
    case IDS_FREQ_WEEKS:
      TMEADDDAYSTODATETIME(static_cast<LONG>(count * 7u), when);
      break;
    case IDS_FREQ_MONTHS:
      stepMonths(when, count);
      break;
    case IDS_FREQ_YEARS:
      stepYears(when, count);
      break;
    default:
      reportInvalidFrequency(hwnd, event);
      return ERROR_INVALID_DATA;
  }
  return NO_ERROR;
}
