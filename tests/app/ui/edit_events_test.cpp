// The edit events dialog at the message level, owned by a real main client
// whose events bag fills its list: the details of the selected event, Edit,
// Duplicate, Delete... and the refresh on the bag's change notices.
#include "event_dialogs_fixture.h"

namespace {

using dlgtest::EventDialogsFixture;
using dlgtest::openedWindows;
using wintest::at;

// The helpers here read the dialog through its controls and change the bag through messages to the
// client, so the tests exercise the same routes as the program. Key 0 stands for "no event" in
// these helpers, which is why test records are numbered from 1.
class EditEvents : public EventDialogsFixture {
 protected:
  HWND openEditEvents() { return open(IDD_EDITEVENTS, editEventsDialogProc); }

  // One comparison covers the whole details pane: the defaulted operator== checks all nine texts,
  // and GoogleTest finds PrintTo by name to print both sides when they differ.
  struct Details {
    std::string title, frequency, date, time, program, parameters, workingDir, session, message;
    bool operator==(const Details &) const = default;
    friend void PrintTo(const Details &d, std::ostream *os) {
      *os << "{" << d.title << " | " << d.frequency << " | " << d.date << " | " << d.time << " | " << d.program
          << " | " << d.parameters << " | " << d.workingDir << " | " << d.session << " | " << d.message << "}";
    }
  };
  // The values are matched to the members of Details by position. All are strings, so a swapped
  // pair would still compile and would only show up as a failing comparison.
  Details details(HWND dialog) {
    return {itemText(dialog, IDC_DETAIL_TITLE),      itemText(dialog, IDC_DETAIL_FREQUENCY),
            itemText(dialog, IDC_DETAIL_DATE),       itemText(dialog, IDC_DETAIL_TIME),
            itemText(dialog, IDC_DETAIL_PROGRAM),    itemText(dialog, IDC_DETAIL_PARAMETERS),
            itemText(dialog, IDC_DETAIL_WORKINGDIR), itemText(dialog, IDC_DETAIL_SESSION),
            itemText(dialog, IDC_DETAIL_MESSAGE)};
  }

  // Gives 0 both when nothing is selected and when the selected item carries no record. The key is
  // better than the index for following an event, since a refresh can move it to another row.
  ULONG selectedKey(HWND dialog) {
    SHORT index = selectedIndex(dialog, IDC_EVENTS_LIST);
    if (index == LIT_NONE) return 0;
    PEVENT record = handles(dialog, IDC_EVENTS_LIST).at(index);
    return record ? record->key : 0;
  }

  // What the event window does on Schedule: hands its record to the bag.
  void schedule(size_t opened) {
    PEVENT record = openedWindows().at(opened).record;
    // Cleared before the record is handed on, because the fixture's TearDown frees whatever
    // records are still held here, and this one now belongs to the bag.
    openedWindows().at(opened).record = nullptr;
    WinSendMsg(client, UM_ADDEVENT, MPFROMP(record), MPVOID);
    pump();
  }

  // The message is 34 characters long on purpose: the details pane has to shorten it, so the
  // expected text is its first 25 characters followed by three dots.
  PEVENT program(ULONG key, const char *title, const DATETIME &next) {
    PEVENT e = event(key, title, IDS_TYPE_PROGRAM, IDS_FREQ_DAYS, next, 1, "Back up the disk before noon today");
    std::strcpy(e->program, "C:\\TOOLS\\BACKUP.EXE");
    std::strcpy(e->parameters, "/all /quiet");
    std::strcpy(e->workingDir, "C:\\TOOLS");
    e->session = IDS_SESSION_PM;
    return e;
  }

  // Load order, key order and time order all differ, so a list that was not sorted would be
  // noticed. Sorted by next time the rows are key 2 (May 7), key 3 (May 8) and key 1 (May 9); the
  // tests that select by index rely on this.
  std::vector<PEVENT> threeEvents() {
    return {event(1, "Dentist", IDS_TYPE_MESSAGE, IDS_FREQ_ONETIME, at(2001, 5, 9, 15, 30)),
            program(2, "Backup", at(2001, 5, 7, 9, 5)),
            event(3, "Staff meeting", IDS_TYPE_MESSAGE, IDS_FREQ_WEEKS, at(2001, 5, 8, 10, 0))};
  }
};

TEST_F(EditEvents, WithoutPendingEventsTheListIsEmptyAndTheButtonsAreOff) {
  startWith({});
  HWND dialog = openEditEvents();
  EXPECT_TRUE(texts(dialog, IDC_EVENTS_LIST).empty());
  // Here even the title reads "n/a", as nothing has been selected since the dialog opened. After
  // the last event is deleted the title shows a different text.
  Details none{"n/a", "n/a", "n/a", "n/a", "n/a", "n/a", "n/a", "n/a", "n/a"};
  EXPECT_EQ(details(dialog), none);
  for (ULONG id : {IDC_EVENTS_EDIT, IDC_EVENTS_DUPLICATE, IDC_EVENTS_DELETE}) EXPECT_FALSE(enabled(dialog, id)) << id;
  EXPECT_TRUE(enabled(dialog, IDC_EVENTS_DONE));
  // The command is sent straight to the dialog, past the disabled button, so the dialog procedure
  // itself has to ignore Edit when there is no selection.
  command(dialog, IDC_EVENTS_EDIT);
  EXPECT_TRUE(openedWindows().empty());
}

TEST_F(EditEvents, WhileOpenItIsTheEditDialogAndTheBagIsBusy) {
  startWith(threeEvents());
  EXPECT_FALSE(bagBusy());
  HWND dialog = openEditEvents();
  EXPECT_TRUE(bagBusy());
  EXPECT_EQ(data()->editDialog, dialog);
  command(dialog, IDC_EVENTS_DONE);
  // The probe has recorded the result, but the fixture's dialog is a plain window. It is destroyed
  // by close() below, and only then does the test expect the bag and the client to have let go of
  // it.
  EXPECT_EQ(dismissedWith(dialog), std::vector<ULONG>{0});
  close(dialog);
  EXPECT_FALSE(bagBusy());
  EXPECT_EQ(data()->editDialog, NULLHANDLE);
}

TEST_F(EditEvents, ListsEarliestFirstAndShowsTheDetailsOfTheSelection) {
  startWith(threeEvents());
  HWND dialog = openEditEvents();
  EXPECT_EQ(texts(dialog, IDC_EVENTS_LIST), (std::vector<std::string>{"Backup", "Staff meeting", "Dentist"}));
  // The item handle is the bag's own record and not a copy. Whatever the dialog corrects through
  // it is therefore changed in the bag as well.
  EXPECT_EQ(handles(dialog, IDC_EVENTS_LIST).at(0), pendingWithKey(2).at(0));
  EXPECT_EQ(selectedIndex(dialog, IDC_EVENTS_LIST), 0);
  // The day is padded to two places, hence the two spaces before the 7.
  Details backup{"Backup",       "Day(s)",           "Monday, May  7, 2001",
                 "9:05 AM",      "C:\\TOOLS\\BACKUP.EXE", "/all /quiet",
                 "C:\\TOOLS",    "Presentation Manager",  "Back up the disk before n..."};
  EXPECT_EQ(details(dialog), backup);

  select(dialog, IDC_EVENTS_LIST, 2);
  // A message event has nothing to show in the four program fields, and its empty message is
  // replaced by a placeholder.
  Details dentist{"Dentist", "One Time", "Wednesday, May  9, 2001", "3:30 PM", "n/a", "n/a", "n/a", "n/a",
                  "\xAENo Message Text\xAF"};
  EXPECT_EQ(details(dialog), dentist);
  EXPECT_TRUE(errorsAtClient().empty());
}

// The limit counts the dots: 30 characters become 25 plus "...", which makes 28, while a text of
// exactly 28 is shown whole.
TEST_F(EditEvents, TitlesAndMessagesAreClippedAtTwentyEightCharacters) {
  struct Case {
    const char *text;
    const char *shown;
  } cases[] = {
      {"123456789012345678901234567890", "1234567890123456789012345..."},
      {"1234567890123456789012345678", "1234567890123456789012345678"},
      {"Short", "Short"},
  };
  std::vector<PEVENT> loaded;
  ULONG key = 1;
  for (const Case &c : cases) {
    // The key doubles as the minute, giving 9:01, 9:02 and 9:03. The sorted list then keeps the
    // order of the cases, and row i can be checked against cases[i].
    loaded.push_back(event(key, c.text, IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 7, 9, 0 + key), 1, c.text));
    ++key;
  }
  startWith(loaded);
  HWND dialog = openEditEvents();
  for (SHORT i = 0; i < 3; ++i) {
    select(dialog, IDC_EVENTS_LIST, i);
    SCOPED_TRACE(i);
    EXPECT_EQ(itemText(dialog, IDC_DETAIL_TITLE), cases[i].shown);
    EXPECT_EQ(itemText(dialog, IDC_DETAIL_MESSAGE), cases[i].shown);
  }
  // The list itself shows the whole title.
  EXPECT_EQ(texts(dialog, IDC_EVENTS_LIST).at(0), cases[0].text);
}

TEST_F(EditEvents, CodesWithoutANameBecomeTheDefaultsInTheBagsRecord) {
  PEVENT odd = program(1, "Odd codes", at(2001, 5, 7, 9, 0));
  odd->frequency = IDS_FREQ_NONE;
  odd->session = IDS_SESSION_NONE;
  PEVENT untyped = event(2, "No type", IDS_TYPE_NONE, IDS_FREQ_DAYS, at(2001, 5, 8, 9, 0));
  startWith({odd, untyped});
  // The defaults are asked of the client, not written out here, so the test holds whatever the
  // configuration's defaults are.
  ULONG defFreq = SHORT1FROMMR(WinSendMsg(client, UM_QUERYCONFIG, MPFROMSHORT(CI_DEFFREQ), MPVOID));
  ULONG defType = SHORT1FROMMR(WinSendMsg(client, UM_QUERYCONFIG, MPFROMSHORT(CI_DEFTYPE), MPVOID));
  ULONG defSession = SHORT1FROMMR(WinSendMsg(client, UM_QUERYCONFIG, MPFROMSHORT(CI_DEFSESSION), MPVOID));
  log.Clear();
  HWND dialog = openEditEvents();
  pump();
  // Opening the dialog selects the first row, so this record has been put right without any action
  // by the user.
  PEVENT record = pendingWithKey(1).at(0);
  EXPECT_EQ(record->frequency, defFreq);
  EXPECT_EQ(record->session, defSession);
  char name[64] = "";
  WinLoadString(hab, 0, defFreq, sizeof name, name);
  EXPECT_EQ(itemText(dialog, IDC_DETAIL_FREQUENCY), name);
  WinLoadString(hab, 0, defSession, sizeof name, name);
  EXPECT_EQ(itemText(dialog, IDC_DETAIL_SESSION), name);
  // One report for the frequency and one for the session. Reading the reports also takes them from
  // the log, so each later check counts only what has come since.
  EXPECT_EQ(errorsAtClient(), (std::vector<ULONG>{37, 37}));

  // The second record is reported only now: codes are put right when an event is selected, not for
  // the whole list at the start.
  select(dialog, IDC_EVENTS_LIST, 1);
  EXPECT_EQ(pendingWithKey(2).at(0)->type, defType);
  EXPECT_EQ(errorsAtClient(), std::vector<ULONG>{37});
  // Put right once, the record reports nothing more.
  select(dialog, IDC_EVENTS_LIST, 0);
  EXPECT_TRUE(errorsAtClient().empty());
}

TEST_F(EditEvents, AnItemWithoutARecordIsReportedAndRemoved) {
  startWith(threeEvents());
  HWND dialog = openEditEvents();
  // Empties the handle of the middle row, "Staff meeting", to produce an item that has text but no
  // record behind it.
  WinSendDlgItemMsg(dialog, IDC_EVENTS_LIST, LM_SETITEMHANDLE, MPFROMSHORT(1), MPVOID);
  Details before = details(dialog);
  select(dialog, IDC_EVENTS_LIST, 1);
  EXPECT_EQ(errorsAtClient(), std::vector<ULONG>{20});
  EXPECT_EQ(texts(dialog, IDC_EVENTS_LIST), (std::vector<std::string>{"Backup", "Dentist"}));
  // The details still describe "Backup", the event shown before the bad item was picked.
  EXPECT_EQ(details(dialog), before);
}

TEST_F(EditEvents, DeleteAsksThenDeletesAndSelectsTheItemBefore) {
  std::vector<PEVENT> loaded = threeEvents();
  loaded.push_back(event(4, "Later", IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 6, 1, 9, 0)));
  startWith(loaded);
  HWND dialog = openEditEvents();
  // The cases run on one dialog, so the second starts from the list the first has left. The rows
  // begin as keys 2, 3, 1, 4. Deleting row 2 removes key 1 and selects row 1, key 3; deleting row
  // 0 then removes key 2 and key 3 becomes the first row. Both rounds therefore end on key 3.
  struct Case {
    SHORT deleted;
    ULONG goneKey;
    std::vector<std::string> left;
  } cases[] = {
      // The third goes: the second is selected.
      {2, 1, {"Backup", "Staff meeting", "Later"}},
      // The first goes: the new first is selected.
      {0, 2, {"Staff meeting", "Later"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.deleted);
    // Forgets the box of the round before, so that the count of 1 and box number 0 below refer to
    // this round.
    PlatTestResetMsgBoxes();
    select(dialog, IDC_EVENTS_LIST, c.deleted);
    // The answer has to be waiting before the command is sent, because the question is asked and
    // answered while the command is being handled.
    PlatTestQueueMsgBoxAnswer(MBID_YES);
    command(dialog, IDC_EVENTS_DELETE);
    ASSERT_EQ(PlatTestQueryMsgBoxCount(), 1u);
    PLATMSGBOXCALL box{};
    PlatTestQueryMsgBoxCall(0, &box);
    EXPECT_STREQ(box.pszText, "Are you sure you want to delete this event?");
    EXPECT_STREQ(box.pszCaption, "Tarvo");
    EXPECT_EQ(box.hwndParent, HWND_DESKTOP);
    EXPECT_EQ(box.hwndOwner, dialog);
    EXPECT_EQ(box.flStyle, static_cast<ULONG>(MB_YESNO | MB_QUERY));
    // pendingWithKey passes over records flagged as deleted, so this holds whether the bag unlinks
    // the record or only marks it.
    EXPECT_TRUE(pendingWithKey(c.goneKey).empty());
    EXPECT_EQ(pending(), c.left.size());
    // The bag's change notice has refreshed the list, keeping the selection.
    EXPECT_EQ(texts(dialog, IDC_EVENTS_LIST), c.left);
    EXPECT_EQ(selectedKey(dialog), 3u);
    EXPECT_EQ(itemText(dialog, IDC_DETAIL_TITLE), "Staff meeting");
  }
}

TEST_F(EditEvents, NoKeepsTheEventAndDeletingTheLastTurnsTheButtonsOff) {
  startWith({event(1, "Only", IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 7, 9, 0))});
  HWND dialog = openEditEvents();
  PlatTestQueueMsgBoxAnswer(MBID_NO);
  command(dialog, IDC_EVENTS_DELETE);
  EXPECT_EQ(pending(), 1u);
  EXPECT_EQ(texts(dialog, IDC_EVENTS_LIST).size(), 1u);

  PlatTestQueueMsgBoxAnswer(MBID_YES);
  command(dialog, IDC_EVENTS_DELETE);
  EXPECT_EQ(pending(), 0u);
  EXPECT_TRUE(texts(dialog, IDC_EVENTS_LIST).empty());
  for (ULONG id : {IDC_EVENTS_EDIT, IDC_EVENTS_DUPLICATE, IDC_EVENTS_DELETE}) EXPECT_FALSE(enabled(dialog, id)) << id;
  // A hexadecimal escape takes in every hex digit that follows it. This one ends correctly because
  // "n" is not such a digit; a text starting with a to f would need the literal split in two.
  EXPECT_EQ(itemText(dialog, IDC_DETAIL_TITLE), "\xAEnone selected\xAF");
  EXPECT_EQ(itemText(dialog, IDC_DETAIL_DATE), "n/a");
}

TEST_F(EditEvents, EditOpensACopyAndScheduleRefreshesKeepingItSelected) {
  startWith(threeEvents());
  HWND dialog = openEditEvents();
  select(dialog, IDC_EVENTS_LIST, 1);  // "Staff meeting", key 3
  PEVENT listed = pendingWithKey(3).at(0);
  // Sets a flag that a fresh record would not have, to show that Edit carries the flags over.
  // Duplicate, tested below, has to drop this one.
  listed->flags |= EVF_POSTED;
  command(dialog, IDC_EVENTS_EDIT);
  ASSERT_EQ(openedWindows().size(), 1u);
  const dlgtest::OpenedWindow &w = openedWindows()[0];
  EXPECT_EQ(w.owner, client);
  EXPECT_NE(w.record, listed) << "a copy, not the bag's record";
  // The fixed part was saved when the window was opened, so it shows what Edit handed over,
  // whatever is done to the record later.
  EXPECT_EQ(w.fixed.key, 3u);
  EXPECT_EQ(w.fixed.flags, listed->flags);
  EXPECT_EQ(w.title, "Staff meeting");
  EXPECT_EQ(selectedKey(dialog), 3u);

  // The user moves it to the front of the list and schedules it.
  openedWindows()[0].record->nextTime = at(2001, 5, 6, 18, 0);
  // The copy still has key 3, so the bag takes it as the new state of that event: the count stays
  // at 3, and the selection follows the key from row 1 to row 0.
  schedule(0);
  EXPECT_EQ(texts(dialog, IDC_EVENTS_LIST), (std::vector<std::string>{"Staff meeting", "Backup", "Dentist"}));
  EXPECT_EQ(selectedKey(dialog), 3u);
  EXPECT_EQ(itemText(dialog, IDC_DETAIL_DATE), "Sunday, May  6, 2001");
  EXPECT_EQ(pending(), 3u);
}

TEST_F(EditEvents, DuplicateMakesANewEventAndTheOriginalStays) {
  startWith(threeEvents());
  HWND dialog = openEditEvents();
  PEVENT backup = pendingWithKey(2).at(0);
  backup->flags |= EVF_POSTED;
  command(dialog, IDC_EVENTS_DUPLICATE);
  ASSERT_EQ(openedWindows().size(), 1u);
  // Key 0 marks the copy as a new event. The bag gives it a key of its own when it is scheduled,
  // so it does not replace the original.
  EXPECT_EQ(openedWindows()[0].fixed.key, 0u);
  EXPECT_EQ(openedWindows()[0].fixed.flags & EVF_POSTED, 0u);
  EXPECT_EQ(openedWindows()[0].title, "Backup");
  schedule(0);
  EXPECT_EQ(pending(), 4u);
  EXPECT_EQ(pendingWithKey(2).at(0), backup);
  EXPECT_EQ(texts(dialog, IDC_EVENTS_LIST),
            (std::vector<std::string>{"Backup", "Backup", "Staff meeting", "Dentist"}));
  // Both rows have the same title and time, so their order is left open: the keys must differ, and
  // one of them must be the original's 2.
  ULONG keys[2] = {handles(dialog, IDC_EVENTS_LIST)[0]->key, handles(dialog, IDC_EVENTS_LIST)[1]->key};
  EXPECT_NE(keys[0], keys[1]);
  EXPECT_TRUE(keys[0] == 2 || keys[1] == 2);
}

TEST_F(EditEvents, EnterOrADoubleClickEditsAndEscapeDoesNotEndTheDialog) {
  startWith(threeEvents());
  HWND dialog = openEditEvents();
  select(dialog, IDC_EVENTS_LIST, 2);
  // A list box sends LN_ENTER for the Enter key as well as for a double click, so this one
  // notification covers both.
  WinSendMsg(dialog, WM_CONTROL, MPFROM2SHORT(IDC_EVENTS_LIST, LN_ENTER),
             MPFROMHWND(WinWindowFromID(dialog, IDC_EVENTS_LIST)));
  pump();
  ASSERT_EQ(openedWindows().size(), 1u);
  EXPECT_EQ(openedWindows()[0].fixed.key, 1u);
  // Escape arrives as DID_CANCEL and Enter may arrive as DID_OK. Neither may dismiss the dialog;
  // Done is the command that does.
  for (USHORT id : {USHORT(DID_CANCEL), USHORT(DID_OK)}) command(dialog, id);
  EXPECT_TRUE(dismissedWith(dialog).empty());
}

TEST_F(EditEvents, ACopyNoWindowTookIsFreedAndTheListStays) {
  startWith(threeEvents());
  HWND dialog = openEditEvents();
  // With this answer recordOpen keeps nothing, so the copy remains the dialog's to free and
  // TearDown never sees it. SetUp restores the answer for the next test.
  dlgtest::openAnswer() = FALSE;
  command(dialog, IDC_EVENTS_EDIT);
  command(dialog, IDC_EVENTS_DUPLICATE);
  EXPECT_TRUE(openedWindows().empty());
  EXPECT_EQ(pending(), 3u);
  EXPECT_EQ(selectedKey(dialog), 2u);
}

// A deleted event that comes back (scheduled from an event window opened
// before) turns the buttons on again: there is something to work on.
TEST_F(EditEvents, ARefreshThatBringsEventsBackTurnsTheButtonsOn) {
  startWith({event(1, "Only", IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 7, 9, 0))});
  HWND dialog = openEditEvents();
  // The window gets its copy before the event is deleted, and scheduling that copy is what brings
  // the event back below.
  command(dialog, IDC_EVENTS_EDIT);
  PlatTestQueueMsgBoxAnswer(MBID_YES);
  command(dialog, IDC_EVENTS_DELETE);
  // Without this the test could pass with buttons that had never been turned off.
  ASSERT_FALSE(enabled(dialog, IDC_EVENTS_EDIT));
  schedule(0);
  EXPECT_EQ(texts(dialog, IDC_EVENTS_LIST), std::vector<std::string>{"Only"});
  for (ULONG id : {IDC_EVENTS_EDIT, IDC_EVENTS_DUPLICATE, IDC_EVENTS_DELETE}) EXPECT_TRUE(enabled(dialog, id)) << id;
  EXPECT_EQ(itemText(dialog, IDC_DETAIL_TITLE), "Only");
}

TEST_F(EditEvents, TheOwnersMessagesGoThroughToTheMainClient) {
  startWith(threeEvents());
  HWND dialog = openEditEvents();
  // The dialog has no count of its own to give. Event windows and other callers may address it as
  // the owner, so it must pass such messages on and return the client's answer unchanged.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(dialog, UM_QUERYPENDINGCOUNT, MPVOID, MPVOID)), 3u);
  EXPECT_STREQ(static_cast<PCSZ>(PVOIDFROMMR(WinSendMsg(dialog, UM_QUERYMSGFILE, MPVOID, MPVOID))), "TARVO.MSG");
}

}  // namespace
