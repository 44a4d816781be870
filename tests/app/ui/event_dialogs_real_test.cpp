// The past due and edit events dialogs run for real by the dialog manager
// on the headless display, through the seams the program uses (the events
// bag's offer at the end of loading, the main window's Change...), driven
// by the keys a user presses.  Each leaves a picture of itself filled with
// events in the test build folder.
#include <string>

#include "event_dialogs_fixture.h"

namespace {

using dlgtest::EventDialogsFixture;
using dlgtest::openedWindows;
using wintest::at;

class EventDialogsReal : public EventDialogsFixture {
 protected:
  void TearDown() override {
    PlatTestResetDlgBoxes();
    EventDialogsFixture::TearDown();
  }
};

std::string picture(const char *name) { return std::string(TEST_BINARY_DIR) + "/" + name; }

std::string text(HWND dialog, ULONG id) {
  char buffer[300] = "";
  WinQueryDlgItemText(dialog, id, sizeof buffer, buffer);
  return buffer;
}

SHORT itemCount(HWND dialog, ULONG id) {
  return SHORT1FROMMR(WinSendDlgItemMsg(dialog, id, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
}

bool enabled(HWND dialog, ULONG id) { return WinIsWindowEnabled(WinWindowFromID(dialog, id)) != FALSE; }

bool focused(HWND dialog, ULONG id) { return WinQueryFocus(HWND_DESKTOP) == WinWindowFromID(dialog, id); }

struct PastDueRun {
  bool listFocused = false;
  SHORT pastDue = 0;
  bool rescheduleOnAfterSpace = false;
  bool visibleAfterEscape = false;
  SHORT leftInPastDue = -1, rescheduled = -1;
  bool okFocused = false;
  bool saved = false;
};

void drivePastDue(HWND dialog, PVOID user) {
  auto *run = static_cast<PastDueRun *>(user);
  run->listFocused = focused(dialog, IDC_PASTDUE_LIST);
  run->pastDue = itemCount(dialog, IDC_PASTDUE_LIST);
  PlatTestPressKey(0, VK_HOME, 0);  // the most overdue event, at the top
  run->rescheduleOnAfterSpace = enabled(dialog, IDC_PASTDUE_RESCHEDULE);
  PlatTestPressKey(0, VK_TAB, 0);    // the rescheduled list
  PlatTestPressKey(0, VK_TAB, 0);    // Reschedule
  PlatTestPressKey(0, VK_SPACE, 0);
  PlatTestPressKey(0, VK_ESC, 0);
  run->visibleAfterEscape = WinIsWindowVisible(dialog);
  run->leftInPastDue = itemCount(dialog, IDC_PASTDUE_LIST);
  run->rescheduled = itemCount(dialog, IDC_PASTDUE_RESCHEDULED);
  run->saved = PlatTestSaveWindowPNG(dialog, picture("past_due_dialog.png").c_str());
  // Reschedule went off with the focus; it moved on to OK (Ignore is off).
  run->okFocused = focused(dialog, ID_SETTINGS_OK);
  PlatTestPressKey(0, VK_SPACE, 0);
}

TEST_F(EventDialogsReal, ThePastDueOfferAtTheEndOfLoadingIsWorkedByKeys) {
  // Sunday 6 May 2001, 12:00:30.
  PastDueRun run;
  PlatTestQueueDlgBoxRun(IDD_PASTDUE, drivePastDue, &run);
  startWith({event(1, "Morning walk", IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 6, 7, 0)),
             event(2, "Water the plants", IDS_TYPE_MESSAGE, IDS_FREQ_WEEKS, at(2001, 5, 3, 18, 0)),
             event(3, "Call the garage", IDS_TYPE_MESSAGE, IDS_FREQ_ONETIME, at(2001, 5, 6, 11, 30)),
             event(4, "Weekly report", IDS_TYPE_PROGRAM, IDS_FREQ_WEEKS, at(2001, 5, 9, 9, 0))});
  ASSERT_EQ(PlatTestQueryDlgBoxCount(), 1u);
  PLATDLGBOXCALL call{};
  ASSERT_TRUE(PlatTestQueryDlgBoxCall(0, &call));
  EXPECT_EQ(call.pfnDlgProc, pastDueDialogProc);
  EXPECT_FALSE(call.fScripted);
  EXPECT_EQ(call.hwndOwner, client);
  EXPECT_EQ(call.ulResult, 0u) << "OK";

  EXPECT_TRUE(run.listFocused);
  EXPECT_EQ(run.pastDue, 3);
  EXPECT_TRUE(run.rescheduleOnAfterSpace);
  EXPECT_TRUE(run.visibleAfterEscape) << "Escape must not end the dialog";
  EXPECT_EQ(run.leftInPastDue, 2);
  EXPECT_EQ(run.rescheduled, 1);
  EXPECT_TRUE(run.okFocused);
  EXPECT_TRUE(run.saved);

  // The most overdue event, weekly from Thursday 18:00, now comes on
  // Thursday 10 May; the other two are still past due.
  std::vector<PEVENT> plants = pendingWithKey(2);
  ASSERT_EQ(plants.size(), 1u);
  EXPECT_EQ(plants[0]->nextTime.day, 10);
  EXPECT_EQ(plants[0]->nextTime.hours, 18);
  EXPECT_EQ(pending(), 4u);
  EXPECT_FALSE(bagBusy()) << "the offer is over";
}

struct EditRun {
  bool doneFocused = false;
  bool visibleAfterEscape = false;
  std::string firstTitle, secondTitle;
  bool saved = false;
};

void driveEditEvents(HWND dialog, PVOID user) {
  auto *run = static_cast<EditRun *>(user);
  run->doneFocused = focused(dialog, IDC_EVENTS_DONE);
  run->firstTitle = text(dialog, IDC_DETAIL_TITLE);
  run->saved = PlatTestSaveWindowPNG(dialog, picture("edit_events_dialog.png").c_str());
  PlatTestPressKey(0, VK_ESC, 0);
  run->visibleAfterEscape = WinIsWindowVisible(dialog);
  PlatTestPressKey(0, VK_TAB, 0);   // the list
  PlatTestPressKey(0, VK_DOWN, 0);  // the second event
  run->secondTitle = text(dialog, IDC_DETAIL_TITLE);
  PlatTestPressKey(0, VK_NEWLINE, 0);  // Edit
  PlatTestPressKey(0, VK_TAB, 0);      // back to Done
  PlatTestPressKey(0, VK_NEWLINE, 0);
}

TEST_F(EventDialogsReal, ChangeRunsTheEditEventsDialogAndEnterOnAnItemEditsIt) {
  PEVENT backup = event(2, "Backup", IDS_TYPE_PROGRAM, IDS_FREQ_DAYS, at(2001, 5, 7, 21, 5), 1,
                        "Put the tape in before you go home");
  std::strcpy(backup->program, "C:\\TOOLS\\BACKUP.EXE");
  std::strcpy(backup->parameters, "/all /quiet");
  std::strcpy(backup->workingDir, "C:\\TOOLS");
  backup->session = IDS_SESSION_OS2WINDOW;
  startWith({event(1, "Dentist appointment at the new surgery", IDS_TYPE_MESSAGE, IDS_FREQ_ONETIME,
                   at(2001, 5, 9, 15, 30), 1, "Bring the insurance card"),
             backup, event(3, "Staff meeting", IDS_TYPE_MESSAGE, IDS_FREQ_WEEKS, at(2001, 5, 8, 10, 0))});
  EditRun run;
  PlatTestQueueDlgBoxRun(IDD_EDITEVENTS, driveEditEvents, &run);
  WinSendMsg(client, WM_COMMAND, MPFROMSHORT(IDM_CHANGE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  pump();
  ASSERT_EQ(PlatTestQueryDlgBoxCount(), 1u);
  PLATDLGBOXCALL call{};
  ASSERT_TRUE(PlatTestQueryDlgBoxCall(0, &call));
  EXPECT_EQ(call.pfnDlgProc, editEventsDialogProc);
  EXPECT_FALSE(call.fScripted);
  EXPECT_EQ(call.ulResult, 0u) << "Done";

  EXPECT_TRUE(run.doneFocused);
  EXPECT_EQ(run.firstTitle, "Backup");
  EXPECT_TRUE(run.visibleAfterEscape) << "Escape must not end the dialog";
  EXPECT_EQ(run.secondTitle, "Staff meeting");
  EXPECT_TRUE(run.saved);
  ASSERT_EQ(openedWindows().size(), 1u);
  EXPECT_EQ(openedWindows()[0].fixed.key, 3u);
  EXPECT_EQ(openedWindows()[0].owner, client);
  EXPECT_FALSE(bagBusy());
  EXPECT_EQ(data()->editDialog, NULLHANDLE);
}

}  // namespace
