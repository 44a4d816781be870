// The past due events dialog (IDD_PASTDUE): run by the events bag when
// loading has finished and events came due while the program was not
// running.  List 202 holds the bag's own past-due records; Reschedule moves
// copies of the selected ones, each stepped on to its first occurrence in
// the future, to list 203; OK hands those copies to the bag, which replaces
// the listed events with them.  Events left in 202 fire at the next minute
// change.
#include <cstdint>
#include <vector>

#include "app/core/recurrence.h"
#include "app/res/tarvodlg.h"
#include "tarvo/messages.h"
#include "event_ui.h"
#include "event_dialog_helpers.h"
#include "settings_common.h"

namespace {

// The dialog is modal and runs once at start-up at most.  Its creation
// parameter and the copies it owns live here: a dialog frame has no window
// words of its own, and the lists are gone by the time WM_DESTROY comes, so
// the copies could not be found there to free them.
struct PastDueRun {
  PEVENT first = nullptr;      // the first past-due record of the bag's list
  std::vector<PEVENT> copies;  // the rescheduled copies shown in 203
};

PastDueRun g_run;

void forgetCopy(PEVENT copy) {
  for (auto it = g_run.copies.begin(); it != g_run.copies.end(); ++it)
    if (*it == copy) {
      g_run.copies.erase(it);
      return;
    }
}

void freeCopies() {
  for (PEVENT copy : g_run.copies) eventFree(copy);
  g_run.copies.clear();
}

// Minutes since day 0, for comparing and stepping times at minute resolution.
uint64_t minuteStamp(DATETIME *when) {
  return static_cast<uint64_t>(TMEABSOLUTEDAY(when)) * 1440u + when->hours * 60u + when->minutes;
}

bool notLaterThan(DATETIME *a, DATETIME *b) { return TMEISEARLIERTHAN(a, b) != 0; }

// A minute or hour event far behind moves in one step by as many whole
// periods as lie between it and now: the same time the single steps would
// reach, without a step per period for an event years behind.
void skipWholePeriods(PEVENT copy, DATETIME *now) {
  uint64_t period = copy->count == 0 ? 1 : copy->count;
  if (copy->frequency == IDS_FREQ_HOURS)
    period *= 60;
  else if (copy->frequency != IDS_FREQ_MINUTES)
    return;
  uint64_t from = minuteStamp(&copy->nextTime), to = minuteStamp(now);
  if (to <= from) return;
  uint64_t jump = (to - from) / period * period;
  while (jump > 0) {
    uint64_t part = jump > 0xFFFFFFFFull ? 0xFFFFFFFFull / period * period : jump;
    TMEADDMINSTODATETIME(static_cast<ULONG>(part), &copy->nextTime);
    jump -= part;
  }
}

// Steps the copy on until it lies after now.  An invalid frequency has been
// reported by the step and leaves the time where it is; a step that does
// not move the time on (a damaged date at the end of the calendar) stops
// too, so the loop always ends.
void rescheduleIntoFuture(HWND dialog, PEVENT copy, DATETIME *now) {
  skipWholePeriods(copy, now);
  while (notLaterThan(&copy->nextTime, now)) {
    uint64_t before = minuteStamp(&copy->nextTime);
    scheduleNext(dialog, copy);
    if (copy->frequency == IDS_FREQ_NONE) return;
    if (minuteStamp(&copy->nextTime) <= before) return;
  }
}

// The tab order of the template.
constexpr ULONG kTabOrder[] = {IDC_PASTDUE_LIST, IDC_PASTDUE_RESCHEDULED, IDC_PASTDUE_RESCHEDULE,
                               IDC_PASTDUE_IGNORE, ID_SETTINGS_OK, ID_SETTINGS_CANCEL};

void enable(HWND dialog, ULONG id, bool on) { dialogbuttons::enable(dialog, id, on, kTabOrder); }

// Reschedule and Ignore follow the selection of their list.
void enableBySelection(HWND dialog, ULONG list, ULONG button) {
  enable(dialog, button, listitems::selected(dialog, list, LIT_FIRST) != LIT_NONE);
}

void fill(HWND dialog) {
  HWND past = WinWindowFromID(dialog, IDC_PASTDUE_LIST);
  WinSendMsg(past, LM_DELETEALL, MPVOID, MPVOID);
  WinSendDlgItemMsg(dialog, IDC_PASTDUE_RESCHEDULED, LM_DELETEALL, MPVOID, MPVOID);
  DATETIME now;
  DosGetDateTime(&now);
  // The list runs latest first: inserting each at the top shows the most
  // overdue event first.
  for (PEVENT p = g_run.first; p; p = p->next)
    if (!(p->flags & EVF_DELETED) && notLaterThan(&p->nextTime, &now)) listitems::insertAtTop(past, p->title, p);
  enable(dialog, IDC_PASTDUE_RESCHEDULE, false);
  enable(dialog, IDC_PASTDUE_IGNORE, false);
}

void init(HWND dialog, PEVENT first) {
  // Copies left by a dialog that never ended are of no use any more.
  freeCopies();
  g_run.first = first;
  fill(dialog);
}

// Both lists change with their drawing suspended and are drawn once after.
struct Suspended {
  HWND a, b;
  explicit Suspended(HWND dialog)
      : a(WinWindowFromID(dialog, IDC_PASTDUE_LIST)), b(WinWindowFromID(dialog, IDC_PASTDUE_RESCHEDULED)) {
    WinEnableWindowUpdate(a, FALSE);
    WinEnableWindowUpdate(b, FALSE);
  }
  ~Suspended() {
    WinEnableWindowUpdate(a, TRUE);
    WinEnableWindowUpdate(b, TRUE);
  }
};

void reschedule(HWND dialog) {
  Suspended suspended(dialog);
  HWND past = WinWindowFromID(dialog, IDC_PASTDUE_LIST);
  HWND rescheduled = WinWindowFromID(dialog, IDC_PASTDUE_RESCHEDULED);
  DATETIME now;
  DosGetDateTime(&now);
  for (SHORT index : listitems::selection(past)) {
    auto *record = static_cast<PEVENT>(listitems::handle(past, index));
    if (!record) continue;
    PEVENT copy = eventCreate();
    if (!copy) {
      // The copies made so far stay in 203, every selected event in 202.
      WinSendMsg(dialog, UM_ERROR, MPFROMLONG(ERRORMP1_NOMEMORY), MPFROMHWND(dialog));
      return;
    }
    eventCopyInto(copy, record);
    copy->flags &= ~static_cast<ULONG>(EVF_POSTED);
    g_run.copies.push_back(copy);
    listitems::insertAtTop(rescheduled, copy->title, copy);
    rescheduleIntoFuture(dialog, copy, &now);
  }
  listitems::removeSelected(past);
  enableBySelection(dialog, IDC_PASTDUE_LIST, IDC_PASTDUE_RESCHEDULE);
}

PEVENT recordWithKey(ULONG key) {
  for (PEVENT p = g_run.first; p; p = p->next)
    if (p->key == key) return p;
  return nullptr;
}

void ignore(HWND dialog) {
  Suspended suspended(dialog);
  HWND past = WinWindowFromID(dialog, IDC_PASTDUE_LIST);
  HWND rescheduled = WinWindowFromID(dialog, IDC_PASTDUE_RESCHEDULED);
  for (SHORT index : listitems::selection(rescheduled)) {
    auto *copy = static_cast<PEVENT>(listitems::handle(rescheduled, index));
    if (!copy) continue;
    PEVENT record = recordWithKey(copy->key);
    listitems::setHandle(rescheduled, index, nullptr);
    forgetCopy(copy);
    eventFree(copy);
    if (record) listitems::insertAtTop(past, record->title, record);
  }
  listitems::removeSelected(rescheduled);
  enableBySelection(dialog, IDC_PASTDUE_RESCHEDULED, IDC_PASTDUE_IGNORE);
}

void ok(HWND dialog) {
  HWND rescheduled = WinWindowFromID(dialog, IDC_PASTDUE_RESCHEDULED);
  SHORT count = listitems::count(rescheduled);
  for (SHORT index = 0; index < count; ++index) {
    auto *copy = static_cast<PEVENT>(listitems::handle(rescheduled, index));
    if (!copy) continue;
    // The bag takes the copy over; its key replaces the listed event.
    listitems::setHandle(rescheduled, index, nullptr);
    forgetCopy(copy);
    WinSendMsg(dialog, UM_ADDEVENT, MPFROMP(copy), MPVOID);
  }
  WinDismissDlg(dialog, 0);
}

void cancel(HWND dialog) {
  HWND rescheduled = WinWindowFromID(dialog, IDC_PASTDUE_RESCHEDULED);
  SHORT count = listitems::count(rescheduled);
  for (SHORT index = 0; index < count; ++index) listitems::setHandle(rescheduled, index, nullptr);
  freeCopies();
  WinDismissDlg(dialog, 1);
}

bool isOwnerMessage(ULONG msg) {
  switch (msg) {
    case UM_ERROR:
    case UM_FATALERROR:
    case UM_QUERYCONFIG:
    case UM_ADDEVENT:
    case UM_QUERYMSGFILE:
      return true;
    default:
      return false;
  }
}

void control(HWND dialog, USHORT id, USHORT code) {
  if (code != LN_SELECT) return;
  if (id == IDC_PASTDUE_LIST)
    enableBySelection(dialog, IDC_PASTDUE_LIST, IDC_PASTDUE_RESCHEDULE);
  else if (id == IDC_PASTDUE_RESCHEDULED)
    enableBySelection(dialog, IDC_PASTDUE_RESCHEDULED, IDC_PASTDUE_IGNORE);
}

}  // namespace

MRESULT EXPENTRY pastDueDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      init(hwnd, static_cast<PEVENT>(PVOIDFROMMP(mp2)));
      return MRFROMLONG(FALSE);
    case WM_CONTROL:
      control(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
      break;
    case WM_COMMAND:
      // Every other command, DID_CANCEL from Escape too, is ignored: only
      // OK and Cancel end the dialog.
      switch (SHORT1FROMMP(mp1)) {
        case IDC_PASTDUE_RESCHEDULE:
          reschedule(hwnd);
          break;
        case IDC_PASTDUE_IGNORE:
          ignore(hwnd);
          break;
        case ID_SETTINGS_OK:
          ok(hwnd);
          break;
        case ID_SETTINGS_CANCEL:
          cancel(hwnd);
          break;
        default:
          break;
      }
      return MRFROMLONG(0);
    case WM_DESTROY:
      // A dialog ended from outside (the application closing) still gives
      // its copies back.
      freeCopies();
      g_run.first = nullptr;
      break;
    default:
      if (isOwnerMessage(msg)) return settings::toOwner(hwnd, msg, mp1, mp2);
      break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
