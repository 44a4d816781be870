// The past due events dialog at the message level, owned by a real main
// client whose events bag holds the loaded events: what list 202 shows,
// how Reschedule moves copies into the future, Ignore, OK and Cancel.
#include "event_dialogs_fixture.h"

namespace {

using dlgtest::EventDialogsFixture;
using wintest::at;

// Compares down to the minute and leaves seconds, hundredths and the weekday field out, so a due
// time counts as equal even when those fields differ.
bool sameMinute(const DATETIME &a, const DATETIME &b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hours == b.hours && a.minutes == b.minutes;
}

// Formats a due time for the failure text, since a DATETIME has no readable output in the
// assertions. It plays no part in any comparison.
std::string show(const DATETIME &d) {
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", d.year, d.month, d.day, d.hours, d.minutes);
  return text;
}

class PastDue : public EventDialogsFixture {
 protected:
  // The first past-due record of the bag's list, as the bag gives it.
  PEVENT firstPastDue() {
    // Reads the clock at each call, so the test has to set its time and load its events before it
    // opens the dialog.
    DATETIME now;
    DosGetDateTime(&now);
    for (PEVENT p : bagList())
      if (!(p->flags & EVF_DELETED) && TMEISEARLIERTHAN(&p->nextTime, &now)) return p;
    // With nothing past due the dialog is opened with a null record.
    return nullptr;
  }

  // Hands the dialog a record out of the bag's own list rather than a copy, which is why the tests
  // can compare list handles with the bag's records by address.
  HWND openPastDue() { return open(IDD_PASTDUE, pastDueDialogProc, firstPastDue()); }

  // Relies on the list keeping earlier selections while further items are selected. The count is
  // read once because selecting moves no items.
  void selectAll(HWND dialog, ULONG id) {
    SHORT count = SHORT1FROMMR(WinSendDlgItemMsg(dialog, id, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
    for (SHORT i = 0; i < count; ++i) select(dialog, id, i);
  }

  // Looks a copy up by key because the order of the rescheduled list depends on the order of
  // insertion. Items without a record are skipped, and null means that no copy with this key is in
  // the list.
  PEVENT copyWithKey(HWND dialog, ULONG key) {
    for (PEVENT p : handles(dialog, IDC_PASTDUE_RESCHEDULED))
      if (p && p->key == key) return p;
    return nullptr;
  }
};

// Five events go in and three are shown. The deleted one is left out although its time has passed,
// and the one for the next day is not due yet. The loading order differs from the expected order,
// and 12:00 already counts as past at 12:00:30.
TEST_F(PastDue, ListsThePendingPastDueEventsMostOverdueFirst) {
  // Sunday 6 May 2001, 12:00:30.
  PEVENT deleted = event(4, "Deleted", IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 6, 8, 0));
  // Its time, 08:00, would put it between "Yesterday" and "This morning", so the flag alone keeps
  // it off the list.
  deleted->flags = EVF_DELETED;
  startWith({event(1, "This morning", IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 6, 9, 0)),
             event(2, "Yesterday", IDS_TYPE_PROGRAM, IDS_FREQ_DAYS, at(2001, 5, 5, 9, 0)),
             event(3, "Tomorrow", IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 7, 9, 0)),
             event(5, "This minute", IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 6, 12, 0)), deleted});
  HWND dialog = openPastDue();
  EXPECT_EQ(texts(dialog, IDC_PASTDUE_LIST),
            (std::vector<std::string>{"Yesterday", "This morning", "This minute"}));
  // The items are the bag's own records.
  std::vector<PEVENT> items = handles(dialog, IDC_PASTDUE_LIST);
  ASSERT_EQ(items.size(), 3u);
  // Compares addresses, not contents: a copy with the same key and title would fail here.
  EXPECT_EQ(items[0], pendingWithKey(2).at(0));
  EXPECT_EQ(items[2], pendingWithKey(5).at(0));
  EXPECT_TRUE(texts(dialog, IDC_PASTDUE_RESCHEDULED).empty());
  // Nothing is selected when the dialog opens, so neither button has anything to work on.
  EXPECT_FALSE(enabled(dialog, IDC_PASTDUE_RESCHEDULE));
  EXPECT_FALSE(enabled(dialog, IDC_PASTDUE_IGNORE));
}

TEST_F(PastDue, RescheduleMovesCopiesToTheirFirstOccurrenceAfterNowAndOkReplacesTheEvents) {
  // The twenty seconds matter: an event due at 14:00 sharp is already past, which pushes the
  // yearly case on by another year.
  DATETIME now = at(2001, 5, 7, 14, 0, 20);  // Monday
  PlatTestClockSet(&now);
  PEVENT posted = event(1, "Every 2 hours", IDS_TYPE_MESSAGE, IDS_FREQ_HOURS, at(2001, 5, 7, 9, 0), 2, "Stretch");
  // Followed through both stages below: the copy in the dialog must not carry the mark, but the
  // record that replaces the event in the bag must have it again.
  posted->flags = EVF_POSTED;
  startWith({posted, event(2, "Once", IDS_TYPE_MESSAGE, IDS_FREQ_ONETIME, at(2001, 5, 7, 8, 0)),
             event(3, "Every 7 minutes", IDS_TYPE_MESSAGE, IDS_FREQ_MINUTES, at(2001, 5, 1, 0, 0), 7),
             event(4, "Weekdays", IDS_TYPE_MESSAGE, IDS_FREQ_WEEKDAYS, at(2001, 5, 4, 9, 0)),
             event(5, "Monthly", IDS_TYPE_MESSAGE, IDS_FREQ_MONTHS, at(2001, 1, 31, 10, 0)),
             event(6, "Yearly", IDS_TYPE_MESSAGE, IDS_FREQ_YEARS, at(2000, 5, 7, 14, 0)),
             event(7, "Every minute since 1901", IDS_TYPE_MESSAGE, IDS_FREQ_MINUTES, at(1901, 1, 1, 0, 0))});
  HWND dialog = openPastDue();
  ASSERT_EQ(texts(dialog, IDC_PASTDUE_LIST).size(), 7u);
  selectAll(dialog, IDC_PASTDUE_LIST);
  EXPECT_TRUE(enabled(dialog, IDC_PASTDUE_RESCHEDULE));
  command(dialog, IDC_PASTDUE_RESCHEDULE);

  EXPECT_TRUE(texts(dialog, IDC_PASTDUE_LIST).empty());
  EXPECT_FALSE(enabled(dialog, IDC_PASTDUE_RESCHEDULE)) << "nothing is left to reschedule";
  EXPECT_FALSE(enabled(dialog, IDC_PASTDUE_IGNORE)) << "no rescheduled item is selected";
  // The first occurrence after 14:00:20, worked out by hand. For key 3, 1354 steps reach 13:58, so
  // one more is needed for 14:05. For key 5 the last day of January stays the last day of each
  // month: 30 April is past, so 31 May is next. For key 7 the distance is 36651 days and 841
  // minutes, or 52,778,281 steps of one minute, so the calculation also has to finish in
  // reasonable time.
  struct Case {
    ULONG key;
    DATETIME due;
  } cases[] = {
      {1, at(2001, 5, 7, 15, 0)},   // 09:00 -> 11:00 -> 13:00 -> 15:00
      {2, at(2001, 5, 7, 14, 5)},   // five minutes after the step
      {3, at(2001, 5, 7, 14, 5)},   // 1355 steps of 7 minutes
      {4, at(2001, 5, 8, 9, 0)},    // Friday -> Monday 09:00 (past) -> Tuesday
      {5, at(2001, 5, 31, 10, 0)},  // keeps the distance from the month's end
      {6, at(2002, 5, 7, 14, 0)},   // the same minute a year on still counts as past
      {7, at(2001, 5, 7, 14, 1)},   // a century of minutes
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.key);
    PEVENT copy = copyWithKey(dialog, c.key);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(sameMinute(copy->nextTime, c.due)) << show(copy->nextTime);
    EXPECT_EQ(copy->flags & EVF_POSTED, 0u);
    // The bag's record has not moved.
    EXPECT_NE(copy, pendingWithKey(c.key).at(0));
    // Until OK is pressed the bag must still hold the old, overdue time, or Cancel would have
    // nothing to fall back on.
    EXPECT_TRUE(TMEISEARLIERTHAN(&pendingWithKey(c.key).at(0)->nextTime, &now));
  }

  command(dialog, ID_SETTINGS_OK);
  EXPECT_EQ(dismissedWith(dialog), std::vector<ULONG>{0});
  EXPECT_EQ(takeOf(client, UM_ADDEVENT).size(), 7u);
  // Still seven and not fourteen: each added copy takes the place of the pending record with the
  // same key.
  EXPECT_EQ(pending(), 7u);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.key);
    std::vector<PEVENT> now_listed = pendingWithKey(c.key);
    // Stops here if the old record is still pending beside the new one, or if neither is there,
    // before the first entry is used.
    ASSERT_EQ(now_listed.size(), 1u);
    EXPECT_TRUE(sameMinute(now_listed[0]->nextTime, c.due)) << show(now_listed[0]->nextTime);
  }
  // The posted mark stays with the event: the bag moves it to the new record.
  EXPECT_NE(pendingWithKey(1).at(0)->flags & EVF_POSTED, 0u);
}

TEST_F(PastDue, OnlyTheSelectedEventsAreRescheduledAndNothingSelectedChangesNothing) {
  startWith({event(1, "One", IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 6, 9, 0)),
             event(2, "Two", IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 5, 9, 0)),
             event(3, "Three", IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 4, 9, 0))});
  HWND dialog = openPastDue();
  // Sent with nothing selected, so the handler itself has to cope with an empty selection and
  // leave both lists as they are.
  command(dialog, IDC_PASTDUE_RESCHEDULE);
  EXPECT_EQ(texts(dialog, IDC_PASTDUE_LIST).size(), 3u);
  EXPECT_TRUE(texts(dialog, IDC_PASTDUE_RESCHEDULED).empty());

  select(dialog, IDC_PASTDUE_LIST, 1);  // "Two"
  EXPECT_TRUE(enabled(dialog, IDC_PASTDUE_RESCHEDULE));
  // Taking back the one selection must disable the button again, so its state has to follow each
  // change and not just the first selection.
  select(dialog, IDC_PASTDUE_LIST, 1, false);
  EXPECT_FALSE(enabled(dialog, IDC_PASTDUE_RESCHEDULE));
  // The list is sorted by due time, so index 0 is the event of 4 May and index 2 that of 6 May.
  // The unselected item between them shows that removing one entry does not upset the handling of
  // the next.
  select(dialog, IDC_PASTDUE_LIST, 0);  // "Three"
  select(dialog, IDC_PASTDUE_LIST, 2);  // "One"
  command(dialog, IDC_PASTDUE_RESCHEDULE);
  EXPECT_EQ(texts(dialog, IDC_PASTDUE_LIST), std::vector<std::string>{"Two"});
  // Inserted at the top one after the other: the last one copied first.
  EXPECT_EQ(texts(dialog, IDC_PASTDUE_RESCHEDULED), (std::vector<std::string>{"One", "Three"}));
  EXPECT_FALSE(enabled(dialog, IDC_PASTDUE_RESCHEDULE)) << "the remaining item is not selected";
}

TEST_F(PastDue, IgnorePutsTheBagsRecordBackAndOkThenLeavesTheEventPastDue) {
  startWith({event(1, "One", IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 6, 9, 0)),
             event(2, "Two", IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 5, 9, 0))});
  // Remembered before the dialog opens, so that the later checks can tell this very record from a
  // copy or a replacement.
  PEVENT one = pendingWithKey(1).at(0);
  HWND dialog = openPastDue();
  select(dialog, IDC_PASTDUE_LIST, 1);  // "One"
  command(dialog, IDC_PASTDUE_RESCHEDULE);
  EXPECT_EQ(texts(dialog, IDC_PASTDUE_LIST), std::vector<std::string>{"Two"});
  // The copy arrives unselected, so Ignore stays disabled until the user picks it.
  EXPECT_FALSE(enabled(dialog, IDC_PASTDUE_IGNORE));
  select(dialog, IDC_PASTDUE_RESCHEDULED, 0);
  EXPECT_TRUE(enabled(dialog, IDC_PASTDUE_IGNORE));
  command(dialog, IDC_PASTDUE_IGNORE);
  // The returned record goes to the top of the list and is not sorted in again: "Two" is a day
  // more overdue but now stands second.
  EXPECT_EQ(texts(dialog, IDC_PASTDUE_LIST), (std::vector<std::string>{"One", "Two"}));
  EXPECT_EQ(handles(dialog, IDC_PASTDUE_LIST).at(0), one) << "the bag's own record comes back";
  EXPECT_TRUE(texts(dialog, IDC_PASTDUE_RESCHEDULED).empty());
  EXPECT_FALSE(enabled(dialog, IDC_PASTDUE_IGNORE));

  command(dialog, ID_SETTINGS_OK);
  EXPECT_EQ(dismissedWith(dialog), std::vector<ULONG>{0});
  // With no copies left, OK has nothing to hand over, so the bag keeps the same record with its
  // old time.
  EXPECT_TRUE(takeOf(client, UM_ADDEVENT).empty());
  EXPECT_EQ(pendingWithKey(1).at(0), one);
  EXPECT_TRUE(sameMinute(one->nextTime, at(2001, 5, 6, 9, 0)));
}

TEST_F(PastDue, CancelDropsTheCopiesAndTheEventsFireAtTheNextMinute) {
  startWith({event(1, "One", IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 6, 9, 0), 1, "Hello"),
             event(2, "Two", IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 5, 9, 0), 1, "World")});
  HWND dialog = openPastDue();
  selectAll(dialog, IDC_PASTDUE_LIST);
  command(dialog, IDC_PASTDUE_RESCHEDULE);
  ASSERT_EQ(texts(dialog, IDC_PASTDUE_RESCHEDULED).size(), 2u);
  command(dialog, ID_SETTINGS_CANCEL);
  // Cancel ends the dialog with 1 where OK gives 0, and no event may be sent to the client.
  EXPECT_EQ(dismissedWith(dialog), std::vector<ULONG>{1});
  EXPECT_TRUE(takeOf(client, UM_ADDEVENT).empty());
  // The dialog is destroyed before the bag is examined, so the times below are those that remain
  // once the copies are gone.
  close(dialog);
  EXPECT_TRUE(sameMinute(pendingWithKey(1).at(0)->nextTime, at(2001, 5, 6, 9, 0)));
  EXPECT_TRUE(sameMinute(pendingWithKey(2).at(0)->nextTime, at(2001, 5, 5, 9, 0)));

  // Both are still past due and fire at the next minute change.
  WinSendMsg(bag(), UM_MINUTECHANGED, MPVOID, MPVOID);
  // Lets messages posted during the minute change run before the marks are read.
  pump();
  for (ULONG key : {1u, 2u}) {
    SCOPED_TRACE(key);
    std::vector<PEVENT> listed = pendingWithKey(key);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_NE(listed[0]->flags & EVF_POSTED, 0u) << "it fired";
  }
}

// In Presentation Manager the Escape key reaches a dialog as DID_CANCEL. Neither that nor DID_OK
// may end this dialog, which closes on its own OK and Cancel commands instead.
TEST_F(PastDue, EscapeAndOtherCommandsDoNotEndTheDialog) {
  startWith({event(1, "One", IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 6, 9, 0))});
  HWND dialog = openPastDue();
  for (USHORT id : {USHORT(DID_CANCEL), USHORT(DID_OK), USHORT(IDC_PASTDUE_LIST)}) command(dialog, id);
  EXPECT_TRUE(dismissedWith(dialog).empty());
}

// One bad event must not spoil the batch. The copy with frequency 999 still moves to the second
// list, with its frequency set to IDS_FREQ_NONE and its time unchanged, while the valid one is
// rescheduled as usual.
TEST_F(PastDue, AnInvalidFrequencyIsReportedAndItsCopyKeepsItsTime) {
  startWith({event(1, "Broken", IDS_TYPE_MESSAGE, 999, at(2001, 5, 6, 9, 0)),
             event(2, "Fine", IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 5, 9, 0))});
  HWND dialog = openPastDue();
  selectAll(dialog, IDC_PASTDUE_LIST);
  command(dialog, IDC_PASTDUE_RESCHEDULE);
  PEVENT broken = copyWithKey(dialog, 1);
  ASSERT_NE(broken, nullptr);
  EXPECT_EQ(broken->frequency, static_cast<ULONG>(IDS_FREQ_NONE));
  EXPECT_TRUE(sameMinute(broken->nextTime, at(2001, 5, 6, 9, 0)));
  PEVENT fine = copyWithKey(dialog, 2);
  ASSERT_NE(fine, nullptr);
  // Two daily steps from 5 May 09:00: 6 May 09:00 is already past at 12:00:30, so 7 May is the
  // first time that fits.
  EXPECT_TRUE(sameMinute(fine->nextTime, at(2001, 5, 7, 9, 0)));
  // A single report for the two events, so the valid one causes none.
  EXPECT_EQ(errorsAtClient(), std::vector<ULONG>{ERRORMP1(MSG_SRC_BASE, 37)});
  // An event window opens on a copy, for the main client.
  ASSERT_EQ(dlgtest::openedWindows().size(), 1u);
  EXPECT_EQ(dlgtest::openedWindows()[0].owner, client);
  EXPECT_EQ(dlgtest::openedWindows()[0].fixed.key, 1u);
}

TEST_F(PastDue, ADialogEndedFromOutsideGivesItsCopiesBack) {
  startWith({event(1, "One", IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 6, 9, 0)),
             event(2, "Two", IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 5, 9, 0))});
  HWND dialog = openPastDue();
  selectAll(dialog, IDC_PASTDUE_LIST);
  command(dialog, IDC_PASTDUE_RESCHEDULE);
  // Destroyed without OK or Cancel (the leak checker of the sanitizer run
  // sees the copies otherwise); the bag's records are untouched.
  close(dialog);
  // Neither event was replaced or lost, although both had copies waiting when the window went
  // away.
  EXPECT_EQ(pending(), 2u);
  EXPECT_TRUE(sameMinute(pendingWithKey(1).at(0)->nextTime, at(2001, 5, 6, 9, 0)));
}

// Code that is given the dialog as its window asks it for the message file and settings and
// reports errors to it, so the dialog has to pass these messages on and return the client's
// answers.
TEST_F(PastDue, TheOwnersMessagesGoThroughToTheMainClient) {
  startWith({event(1, "One", IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 6, 9, 0))});
  HWND dialog = openPastDue();
  EXPECT_STREQ(static_cast<PCSZ>(PVOIDFROMMR(WinSendMsg(dialog, UM_QUERYMSGFILE, MPVOID, MPVOID))), "TARVO.MSG");
  // Just the low byte of the answer is compared, so the higher bits may hold anything.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(dialog, UM_QUERYCONFIG, MPFROMSHORT(CI_WEEKDAYS), MPVOID)) & 0xFF, 0x3Eu);
  WinSendMsg(dialog, UM_ERROR, MPFROMLONG(ERRORMP1(MSG_SRC_BASE, 20)), MPFROMHWND(dialog));
  EXPECT_EQ(errorsAtClient(), std::vector<ULONG>{20});
}

}  // namespace
