// The edit events dialog's detail fields: what the selected event holds,
// shown in the group box beside the list.
#include <cstring>

#include "b2base/str.h"
#include "b2base/tme.h"
#include "app/res/tarvodlg.h"
#include "tarvo/messages.h"
#include "edit_events_dialog.h"
#include "event_dialog_helpers.h"

namespace editevents {

const char kNoneSelected[] = "\xAEnone selected\xAF";
const char kNotApplicable[] = "n/a";
const char kNoMessage[] = "\xAENo Message Text\xAF";

namespace {

// Support library messages.
constexpr ULONG kMsgNoRecord = 20;
constexpr ULONG kMsgUnnamedCode = 37;
// Titles and messages show at most this many characters.
constexpr ULONG kClipWidth = 28;
// Code names are short; the table's longest is 21 characters.
constexpr LONG kNameSize = 64;

void setText(HWND dialog, ULONG id, PCSZ text) { WinSetDlgItemText(dialog, id, text); }

void postError(HWND dialog, ULONG number) {
  WinPostMsg(dialog, UM_ERROR, MPFROMLONG(ERRORMP1(MSG_SRC_BASE, number)), MPFROMHWND(dialog));
}

bool loadName(HWND dialog, ULONG code, char *name) {
  name[0] = '\0';
  return WinLoadString(WinQueryAnchorBlock(dialog), 0, code, kNameSize, name) > 0;
}

// The name of the code; a code without one is replaced in the record by
// the configured default (config item `item`) and reported.
void nameOrDefault(HWND dialog, ULONG *code, ULONG item, char *name) {
  if (loadName(dialog, *code, name)) return;
  *code = SHORT1FROMMR(WinSendMsg(dialog, UM_QUERYCONFIG, MPFROMSHORT(item), MPVOID));
  loadName(dialog, *code, name);
  postError(dialog, kMsgUnnamedCode);
}

void setClipped(HWND dialog, ULONG id, PCSZ text) {
  char clipped[kClipWidth + 1];
  STRCLIP(clipped, const_cast<PSZ>(text), kClipWidth, 0);
  setText(dialog, id, clipped);
}

void showRecord(HWND dialog, PEVENT e) {
  char name[kNameSize];
  setClipped(dialog, IDC_DETAIL_TITLE, e->title);
  nameOrDefault(dialog, &e->frequency, CI_DEFFREQ, name);
  setText(dialog, IDC_DETAIL_FREQUENCY, name);
  // The type has no field; only its code is put right.
  nameOrDefault(dialog, &e->type, CI_DEFTYPE, name);

  char date[2 * 80 + 16];  // two names of at most 79 characters, day and year
  TMEFORMATDATE(dialog, date, &e->nextTime);
  setText(dialog, IDC_DETAIL_DATE, date);
  char time[TME_CB_MINS];
  TMEFORMATMINS(time, &e->nextTime);
  setText(dialog, IDC_DETAIL_TIME, time[0] == ' ' ? time + 1 : time);

  if (e->type == IDS_TYPE_PROGRAM) {
    setText(dialog, IDC_DETAIL_PROGRAM, e->program);
    setText(dialog, IDC_DETAIL_WORKINGDIR, e->workingDir);
    setText(dialog, IDC_DETAIL_PARAMETERS, e->parameters);
    nameOrDefault(dialog, &e->session, CI_DEFSESSION, name);
    setText(dialog, IDC_DETAIL_SESSION, name);
  } else {
    for (ULONG id : {IDC_DETAIL_PROGRAM, IDC_DETAIL_WORKINGDIR, IDC_DETAIL_PARAMETERS, IDC_DETAIL_SESSION})
      setText(dialog, id, kNotApplicable);
  }

  PCSZ message = eventMessage(e);
  if (message[0] == '\0')
    setText(dialog, IDC_DETAIL_MESSAGE, kNoMessage);
  else
    setClipped(dialog, IDC_DETAIL_MESSAGE, message);
}

}  // namespace

void showNoneSelected(HWND dialog) {
  setText(dialog, IDC_DETAIL_TITLE, kNoneSelected);
  for (ULONG id : {IDC_DETAIL_FREQUENCY, IDC_DETAIL_DATE, IDC_DETAIL_TIME, IDC_DETAIL_PROGRAM,
                   IDC_DETAIL_PARAMETERS, IDC_DETAIL_WORKINGDIR, IDC_DETAIL_SESSION, IDC_DETAIL_MESSAGE})
    setText(dialog, id, kNotApplicable);
}

void showDetails(HWND dialog) {
  HWND list = WinWindowFromID(dialog, IDC_EVENTS_LIST);
  SHORT index = listitems::selected(list, LIT_FIRST);
  if (index == LIT_NONE) {
    showNoneSelected(dialog);
    return;
  }
  auto *record = static_cast<PEVENT>(listitems::handle(list, index));
  if (!record) {
    postError(dialog, kMsgNoRecord);
    WinSendMsg(list, LM_DELETEITEM, MPFROMSHORT(index), MPVOID);
    return;
  }
  showRecord(dialog, record);
}

}  // namespace editevents
