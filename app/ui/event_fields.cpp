// The behaviour of the event window's fields: the field cycle on Tab and
// Enter, the double-click on the date and time, and the captures that
// bring what was typed back into the record, read only when the control
// reports a change.
#include <cctype>
#include <cstring>
#include <initializer_list>

#include "b2base/tme.h"
#include "b2base/wnd.h"
#include "app/core/core_services.h"
#include "tarvo/messages.h"
#include "event_ui.h"
#include "event_window.h"

namespace eventwin {
namespace {

// Moves the focus along the fields of the event window and brings their contents into its event
// record. Once installFieldBehaviour has subclassed the existing controls, the two window
// procedures at the end see each message first and then pass it to the control's former behaviour.
// The capture functions write into the record the caller passes and mark it with EVF_EDITED.
// scheduleCheck runs them as a gate before the record is handed on, while changeCheck runs them to
// learn whether closing needs a question.
struct CycleStep {
  ULONG from, to;
};
// The chain stops at the message editor: it has no entry as a source, so nothing leads from there
// back to the title.
const CycleStep kCycle[] = {
    {IDC_EV_TITLE, IDC_EV_TYPE},
    {IDC_EV_TYPE, IDC_EV_COUNT},
    {IDC_EV_COUNT, IDC_EV_FREQUENCY},
    {IDC_EV_FREQUENCY, IDC_EV_MESSAGE},
};

// The static controls' own procedure, kept when the first one is
// subclassed (all statics share their class's procedure).
PFNWP staticProc = nullptr;

// Returns 0 for a field without a successor, which watchKey takes as leaving the focus where it
// is.
ULONG nextField(ULONG id) {
  for (const CycleStep &s : kCycle)
    if (s.from == id) return s.to;
  return 0;
}

void watchKey(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  const USHORT flags = SHORT1FROMMP(mp1);
  // Releases are skipped so that one keystroke moves the focus once, not again when the key comes
  // up.
  if (flags & (KC_KEYUP | KC_INVALIDCHAR)) return;
  if (flags & KC_INVALIDCOMP) WinAlarm(HWND_DESKTOP, WA_ERROR);
  if (!(flags & KC_VIRTUALKEY)) return;
  const USHORT vk = SHORT2FROMMP(mp2);
  if (vk != VK_TAB && vk != VK_NEWLINE && vk != VK_ENTER) return;
  ULONG to = nextField(WinQueryWindowUShort(hwnd, QWS_ID));
  HWND client = WinQueryWindow(hwnd, QW_PARENT);
  if (to) WinSetFocus(HWND_DESKTOP, WinWindowFromID(client, to));
}

// The procedure of the control's class, looked up afresh each time.
PFNWP classProcOf(HWND hwnd) {
  char name[64] = "";
  CLASSINFO info{};
  if (WinQueryClassName(hwnd, sizeof name, name) <= 0) return nullptr;
  if (!WinQueryClassInfo(WinQueryAnchorBlock(hwnd), name, &info)) return nullptr;
  // Returning EventFieldProc itself would make it call itself without end; null sends the message
  // to WinDefWindowProc instead.
  return info.pfnWindowProc == EventFieldProc ? nullptr : info.pfnWindowProc;
}

void reportSent(HWND client, ULONG mp1) { WinSendMsg(client, UM_ERROR, MPFROMLONG(mp1), MPFROMHWND(client)); }

// Whether the control was changed since it was last asked; the question
// resets its change state.
bool changed(HWND client, ULONG id) {
  return WinSendDlgItemMsg(client, id, EM_QUERYCHANGED, MPVOID, MPVOID) != MRFROMLONG(FALSE);
}

// A code box's text as the string id among first..last, or -1.
LONG codeOf(HWND client, ULONG id, ULONG first, ULONG last) {
  char text[EVENT_CODE_TEXT] = "";
  WinQueryDlgItemText(client, id, sizeof text, text);
  return WNDSEARCHSTRINGTABLE(client, text, first, last, EVENT_CODE_TEXT);
}

bool messageChanged(HWND client) {
  return WinSendDlgItemMsg(client, IDC_EV_MESSAGE, MLM_QUERYCHANGED, MPVOID, MPVOID) != MRFROMLONG(FALSE);
}

// Copies the editor's text into the record's existing buffer, which must hold EVENT_MESSAGE_EXPORT
// bytes plus the terminating zero; prepareMessage in the window's code allocates it.
void exportMessage(HWND client, PEVENT event) {
  HWND editor = WinWindowFromID(client, IDC_EV_MESSAGE);
  WinSendMsg(editor, MLM_SETCHANGED, MPFROMSHORT(FALSE), MPVOID);
  IPT at = 0;
  ULONG room = EVENT_MESSAGE_EXPORT;
  LONG written = LONGFROMMR(WinSendMsg(editor, MLM_EXPORT, MPFROMP(&at), MPFROMP(&room)));
  // The result is used as an index, so a negative count becomes an empty text and a large one is
  // held to the export limit.
  if (written < 0) written = 0;
  if (written > EVENT_MESSAGE_EXPORT) written = EVENT_MESSAGE_EXPORT;
  event->message[written] = '\0';
}

// True lets scheduling go on. Cancel gives false, so the window stays open with its record.
bool pastDueConfirmed(HWND client, PEVENT event) {
  DATETIME now{};
  coreQueryDateTime(&now);
  if (!TMEISEARLIERTHAN(&event->nextTime, &now)) return true;
  return WinMessageBox(HWND_DESKTOP, client, EVENT_PASTDUE_QUESTION, "Tarvo", 0, MB_OKCANCEL | MB_QUERY) ==
         MBID_OK;
}

}  // namespace

void installFieldBehaviour(HWND client) {
  for (ULONG id : {IDC_EV_TITLE, IDC_EV_TYPE, IDC_EV_COUNT, IDC_EV_FREQUENCY})
    WinSubclassWindow(WinWindowFromID(client, id), EventFieldProc);
  for (ULONG id : {IDC_EV_TIME, IDC_EV_DATE}) {
    PFNWP previous = WinSubclassWindow(WinWindowFromID(client, id), EventDateTimeStaticProc);
    // On a repeated installation the previous procedure is already ours; storing it would make
    // EventDateTimeStaticProc call itself forever.
    if (previous && previous != EventDateTimeStaticProc) staticProc = previous;
  }
}

// Reads leading blanks, one optional sign and then digits up to the first other character: " 12x"
// gives 12, "-3" gives -3, and an empty text gives 0.
LONG parseCount(PCSZ text) {
  const char *p = text;
  while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  LONG value = 0;
  // The text is at most 7 characters, far from overflowing.
  for (int digits = 0; std::isdigit(static_cast<unsigned char>(*p)) && digits < 9; ++p, ++digits)
    value = value * 10 + (*p - '0');
  return negative ? -value : value;
}

bool captureTitle(HWND client, PEVENT event) {
  if (!changed(client, IDC_EV_TITLE)) return true;
  event->flags |= EVF_EDITED;
  // Read beside the record: its title is held at the length it had.
  char title[EVENT_CB_TITLE] = "";
  WinQueryDlgItemText(client, IDC_EV_TITLE, sizeof title, title);
  if (eventSetString(event, EVS_TITLE, title) != NO_ERROR) {
    WinPostMsg(client, UM_ERROR, MPFROMLONG(ERRORMP1_NOMEMORY), MPFROMHWND(client));
    return false;
  }
  return true;
}

// The box's text is matched against the type names; without a match the record keeps its former
// type and the caller gets false.
bool captureType(HWND client, PEVENT event) {
  if (!changed(client, IDC_EV_TYPE)) return true;
  event->flags |= EVF_EDITED;
  LONG code = codeOf(client, IDC_EV_TYPE, IDS_TYPE_PROGRAM, IDS_TYPE_MESSAGE);
  if (code < 0) {
    reportSent(client, ERRORMP1(MSG_SRC_SYSTEM, EVENT_MSG_BADDATA));
    return false;
  }
  event->type = static_cast<ULONG>(code);
  return true;
}

bool captureCount(HWND client, PEVENT event) {
  if (!changed(client, IDC_EV_COUNT)) return true;
  event->flags |= EVF_EDITED;
  char text[EVENT_COUNT_TEXT] = "";
  WinQueryDlgItemText(client, IDC_EV_COUNT, sizeof text, text);
  // The cast turns a negative count into a huge one, -1 into 4294967295, so the upper limit below
  // rejects it, while 0 fails the lower one.
  event->count = static_cast<ULONG>(parseCount(text));
  if (event->count < 1 || event->count > EVENT_COUNT_MAX) {
    reportSent(client, ERRORMP1(MSG_SRC_APP, EVENT_MSG_BADCOUNT));
    return false;
  }
  return true;
}

bool captureFrequency(HWND client, PEVENT event) {
  if (!changed(client, IDC_EV_FREQUENCY)) return true;
  event->flags |= EVF_EDITED;
  LONG code = codeOf(client, IDC_EV_FREQUENCY, IDS_FREQ_ONETIME, IDS_FREQ_YEARS);
  if (code < 0) {
    // Posted, unlike the reports of the other captures, so this function returns before the report
    // is handled.
    WinPostMsg(client, UM_ERROR, MPFROMLONG(ERRORMP1(MSG_SRC_SYSTEM, EVENT_MSG_BADDATA)), MPFROMHWND(client));
    return false;
  }
  event->frequency = static_cast<ULONG>(code);
  return true;
}

// The flag stays set from earlier edits, so the answer covers changes made since before this call,
// such as a new time from editTime.
bool changeCheck(HWND client, PEVENT event) {
  // Each field is captured whatever the one before gave.
  captureTitle(client, event);
  captureType(client, event);
  captureCount(client, event);
  captureFrequency(client, event);
  // The text is not exported here and the editor's change mark stays, so a later scheduleCheck
  // still picks the message up.
  if (messageChanged(client)) event->flags |= EVF_EDITED;
  return (event->flags & EVF_EDITED) != 0;
}

bool scheduleCheck(HWND client, PEVENT event) {
  // Stops at the first field that fails, so the user gets one report at a time.
  if (!captureTitle(client, event) || !captureType(client, event) || !captureCount(client, event) ||
      !captureFrequency(client, event))
    return false;
  if (messageChanged(client)) {
    event->flags |= EVF_EDITED;
    exportMessage(client, event);
  }
  if (event->title[0] == '\0') {
    reportSent(client, ERRORMP1(MSG_SRC_APP, EVENT_MSG_NOTITLE));
    return false;
  }
  if (event->type == IDS_TYPE_PROGRAM && event->program[0] == '\0') {
    reportSent(client, ERRORMP1(MSG_SRC_APP, EVENT_MSG_NOPROGRAM));
    return false;
  }
  // This test must follow the export above, or it would judge the text from before the user's
  // typing.
  if (event->type == IDS_TYPE_MESSAGE && eventMessage(event)[0] == '\0') {
    reportSent(client, ERRORMP1(MSG_SRC_APP, EVENT_MSG_NOMESSAGE));
    return false;
  }
  // Asked last, so the question appears only for an event that passed the other checks.
  return pastDueConfirmed(client, event);
}

// The dialog works on a copy, so Cancel leaves the record untouched. OK marks the record as edited
// even when the time is the same.
void editTime(HWND client, PEVENT event) {
  DATETIME when = event->nextTime;
  if (WinDlgBox(HWND_DESKTOP, client, dateTimeDialogProc, 0, IDD_DATETIME, &when) != 0) return;
  event->nextTime = when;
  event->flags |= EVF_EDITED;
  showDateTime(client, event);
}

// The dialog changes the program's fields only; that alone does not count
// as a change for the closing question.
void editProperties(HWND client, PEVENT event) {
  // Relies on the type in the record, which initMenu brings up to date when the Event menu opens.
  if (event->type != IDS_TYPE_PROGRAM) return;
  // Taken first so that the dialog, which receives the whole record, finds the title as typed so
  // far.
  captureTitle(client, event);
  WinDlgBox(HWND_DESKTOP, client, programPropsDialogProc, 0, IDD_PROGRAMPROPS, event);
}

}  // namespace eventwin

MRESULT EXPENTRY EventFieldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // The key still goes on to the control's own procedure after the focus has moved.
  if (msg == WM_CHAR) eventwin::watchKey(hwnd, mp1, mp2);
  PFNWP own = eventwin::classProcOf(hwnd);
  return own ? own(hwnd, msg, mp1, mp2) : WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// A double-click with either button opens the date and time dialog. The static holds no record, so
// it asks its parent for it.
MRESULT EXPENTRY EventDateTimeStaticProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_BUTTON1DBLCLK || msg == WM_BUTTON2DBLCLK) {
    HWND client = WinQueryWindow(hwnd, QW_PARENT);
    auto *event = static_cast<PEVENT>(PVOIDFROMMR(WinSendMsg(client, UM_QUERYEVENT, MPVOID, MPVOID)));
    // The window has no record until UM_INITIALIZE has run, and a double-click before that does
    // nothing here.
    if (event) eventwin::editTime(client, event);
  }
  PFNWP own = eventwin::staticProc;
  return own ? own(hwnd, msg, mp1, mp2) : WinDefWindowProc(hwnd, msg, mp1, mp2);
}
