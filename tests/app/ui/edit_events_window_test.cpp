// The edit events dialog with real event windows and the real main window:
// Edit opens an event window on a copy of the selected event, and when
// that window schedules it the dialog's list follows, the event still
// selected.
#include "tests/app/shell/main_window_fixture.h"
#include "app/ui/event_ui.h"
#include "app/ui/event_window.h"

namespace {

using wintest::at;

// Unlike the message-level tests, these let the library run the dialog and open real event
// windows, so windows left by a test that stopped early have to be cleared away here.
class EditEventsWithWindows : public shelltest::MainWindowFixture {
 protected:
  void TearDown() override {
    // The next link is read before the window is destroyed, since the entry may go with it. The
    // list holds the client windows, so it is the parent frame that is destroyed. Without a client
    // the loop does not run.
    for (DocumentLink *doc = client ? client::data(client)->documents : nullptr; doc;) {
      HWND window = doc->hwnd;
      doc = doc->next;
      WinDestroyWindow(WinQueryWindow(window, QW_PARENT));
    }
    PlatTestResetDlgBoxes();
    MainWindowFixture::TearDown();
  }

  // The message made by eventCreate is freed before it is replaced, and the new text is a heap
  // copy because the record owns its message.
  PEVENT event(ULONG key, const char *title, const DATETIME &next) {
    PEVENT e = eventCreate();
    e->key = key;
    e->type = IDS_TYPE_MESSAGE;
    e->frequency = IDS_FREQ_DAYS;
    e->nextTime = next;
    std::strcpy(e->title, title);
    std::free(e->message);
    e->message = strdup("Pack the bag");
    return e;
  }
};

// Filled in while the dialog runs and checked after it has ended. The starting values are the
// failing ones, so a run that stops early cannot pass by accident: no window, the same record, the
// window not gone.
struct EditRun {
  HWND window = NULLHANDLE;
  ULONG windowKey = 0;
  bool sameRecord = true;
  bool windowGone = false;
  std::vector<std::string> after;
  ULONG selectedKey = 0;
  std::string shownDate;
};

std::vector<std::string> titles(HWND list) {
  std::vector<std::string> all;
  SHORT count = SHORT1FROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
  for (SHORT i = 0; i < count; ++i) {
    char text[100] = "";
    WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), MPFROMP(text));
    all.push_back(text);
  }
  return all;
}

// Plays the user from inside the running dialog. It only collects results; the test makes the
// checks once the dialog has returned.
void editAndSchedule(HWND dialog, PVOID user) {
  auto *run = static_cast<EditRun *>(user);
  HWND main = WinQueryWindow(dialog, QW_OWNER);
  HWND list = WinWindowFromID(dialog, IDC_EVENTS_LIST);
  WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));  // "Later", key 2
  WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(IDC_EVENTS_EDIT), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  PlatTestPumpMessages(WinQueryAnchorBlock(dialog));
  DocumentLink *doc = client::data(main)->documents;
  if (!doc) return;
  run->window = doc->hwnd;
  auto *record = static_cast<PEVENT>(PVOIDFROMMR(WinSendMsg(run->window, UM_QUERYEVENT, MPVOID, MPVOID)));
  if (!record) return;
  run->windowKey = record->key;
  // Compared before Schedule is sent, while the list item and the window each still have their own
  // record.
  run->sameRecord = record == PVOIDFROMMR(WinSendMsg(list, LM_QUERYITEMHANDLE, MPFROMSHORT(1), MPVOID));
  // The user moves it before the other event and schedules it.
  WinSetDlgItemText(run->window, IDC_EV_TITLE, "Earlier now");
  record->nextTime = at(2001, 5, 6, 18, 0);
  WinSendMsg(run->window, WM_COMMAND, MPFROMSHORT(IDM_SCHEDULE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  PlatTestPumpMessages(WinQueryAnchorBlock(dialog));
  run->windowGone = !WinIsWindow(WinQueryAnchorBlock(dialog), run->window);
  run->after = titles(list);
  // LIT_NONE is negative as a SHORT, so the test for zero or more leaves selectedKey at 0 when
  // nothing is selected.
  SHORT selected = SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID));
  if (selected >= 0) {
    auto *p = static_cast<PEVENT>(PVOIDFROMMR(WinSendMsg(list, LM_QUERYITEMHANDLE, MPFROMSHORT(selected), MPVOID)));
    run->selectedKey = p ? p->key : 0;
  }
  char date[64] = "";
  WinQueryDlgItemText(dialog, IDC_DETAIL_DATE, sizeof date, date);
  run->shownDate = date;
  // Ends the dialog, which lets the menu command that opened it return to the test.
  WinDismissDlg(dialog, 0);
}

TEST_F(EditEventsWithWindows, AnEventWindowOpenedByEditSchedulesAndTheListFollows) {
  startMainWindow();
  WinSendMsg(client, UM_ADDEVENT, MPFROMP(event(1, "Sooner", at(2001, 5, 7, 9, 0))), MPVOID);
  WinSendMsg(client, UM_ADDEVENT, MPFROMP(event(2, "Later", at(2001, 5, 9, 9, 0))), MPVOID);
  pump();
  EditRun run;
  // Queued before the menu command, because the dialog runs inside that command. The address of
  // run stays valid, as the command returns only after the dialog has ended.
  PlatTestQueueDlgBoxRun(IDD_EDITEVENTS, editAndSchedule, &run);
  WinSendMsg(client, WM_COMMAND, MPFROMSHORT(IDM_CHANGE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  pump();
  ASSERT_NE(run.window, NULLHANDLE) << "Edit opened no event window";
  EXPECT_EQ(run.windowKey, 2u);
  EXPECT_FALSE(run.sameRecord) << "the window works on a copy";
  EXPECT_TRUE(run.windowGone) << "Schedule hands the record on and closes the window";
  // "Later" was in row 1 on May 9. Moved to May 6 at 18:00 it comes before "Sooner" on May 7, and
  // it is still selected by its key, 2.
  EXPECT_EQ(run.after, (std::vector<std::string>{"Earlier now", "Sooner"}));
  EXPECT_EQ(run.selectedKey, 2u);
  EXPECT_EQ(run.shownDate, "Sunday, May  6, 2001");
  EXPECT_EQ(LONGFROMMR(WinSendMsg(client, UM_QUERYPENDINGCOUNT, MPVOID, MPVOID)), 2u);
}

}  // namespace
