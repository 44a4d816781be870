// The event window's fields: the field cycle, the captures with their
// reports, the checks before Schedule, and the Time and Properties
// dialogs.
#include "event_window_fixture.h"

namespace {

using msgtest::kParams;
using msgtest::kPosted;
using msgtest::kSent;

// Tests open a window with open(), drive it by key presses, by text set into its controls or by
// command(), then read the result from the record that eventOf() returns, from the message log and
// from the recorded boxes. A record that Schedule hands over lands in `scheduled`, which the
// fixture's TearDown frees, so a test that frees one itself must also take it off that list.
class EventFields : public uitest::EventWindowFixture {
 protected:
  // The field that has the focus: a combination box's entry line counts
  // as the box.
  ULONG focusedField(HWND client) {
    // Climbs from the focus window until the parent is the client, so an entry line inside a
    // combination box yields the box's id. If the focus is nowhere below the client, the climb
    // runs out of parents and the answer is 0.
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    while (focus && WinQueryWindow(focus, QW_PARENT) != client) focus = WinQueryWindow(focus, QW_PARENT);
    return focus ? WinQueryWindowUShort(focus, QWS_ID) : 0;
  }

  // Returns the report codes, carried in mp1, in the order they were logged. The delivery filter
  // matters: by default a posted report, such as the frequency's, is left out.
  std::vector<ULONG> errors(unsigned delivery = kSent) {
    std::vector<ULONG> out;
    for (const msgtest::Message &m : takeOf(owner, UM_ERROR))
      if (m.delivery == delivery) out.push_back(LONGFROMMP(m.mp1));
    return out;
  }
};

TEST_F(EventFields, TabAndEnterMoveThroughTheFieldsToTheMessage) {
  const USHORT keys[] = {VK_TAB, VK_NEWLINE, VK_ENTER};
  for (USHORT vk : keys) {
    HWND client = open(listedEvent());
    // The starting field is recorded before a key is pressed, so four presses give five entries.
    std::vector<ULONG> visited = {focusedField(client)};
    for (int i = 0; i < 4; ++i) {
      ASSERT_TRUE(PlatTestPressKey(0, vk, 0));
      visited.push_back(focusedField(client));
    }
    EXPECT_EQ(visited, (std::vector<ULONG>{600, 550, 556, 551, 300})) << "key " << vk;
    // The next key must start from a fresh window with the focus back in its first field. TearDown
    // skips clients that are already gone.
    WinDestroyWindow(frameOf(client));
  }
  // Shift+Tab stays where it is.
  HWND client = open(listedEvent());
  ASSERT_TRUE(PlatTestPressKey(KC_SHIFT, VK_BACKTAB, 0));
  EXPECT_EQ(focusedField(client), 600u);
}

TEST_F(EventFields, TabIntoAFieldSelectsItsTextSoTypingReplacesIt) {
  HWND client = open(listedEvent());
  const std::string count = textOf(client, IDC_EV_COUNT);
  // With an empty field the selection check below would hold trivially, as 0 to 0.
  ASSERT_FALSE(count.empty());
  ASSERT_TRUE(PlatTestPressKey(0, VK_TAB, 0));  // the type
  ASSERT_TRUE(PlatTestPressKey(0, VK_TAB, 0));  // the count
  ASSERT_EQ(focusedField(client), ULONG(IDC_EV_COUNT));
  MRESULT sel = WinSendDlgItemMsg(client, IDC_EV_COUNT, EM_QUERYSEL, MPVOID, MPVOID);
  EXPECT_EQ(SHORT1FROMMR(sel), 0);
  // The listed record's count is 3, so the selection runs from 0 to 1, and typing 7 must leave "7"
  // rather than "37" or "73".
  EXPECT_EQ(SHORT2FROMMR(sel), SHORT(count.size()));
  ASSERT_TRUE(PlatTestPressKey(0, 0, '7'));
  EXPECT_EQ(textOf(client, IDC_EV_COUNT), "7");
}

TEST_F(EventFields, AnInvalidCompositionSoundsTheAlarmAndTheKeyGoesOn) {
  HWND client = open(listedEvent());
  HWND title = WinWindowFromID(client, IDC_EV_TITLE);
  // The message is built by hand to carry KC_INVALIDCOMP together with the character.
  WinSendMsg(title, WM_CHAR, MPFROMSH2CH(KC_CHAR | KC_INVALIDCOMP, 1, 0), MPFROM2SHORT('x', 0));
  ASSERT_EQ(PlatTestQueryAlarmCount(), 1u);
  PLATALARMCALL alarm{};
  ASSERT_TRUE(PlatTestQueryAlarmCall(0, &alarm));
  EXPECT_EQ(alarm.rgfType, static_cast<ULONG>(WA_ERROR));
  // A key released does nothing.
  WinSendMsg(title, WM_CHAR, MPFROMSH2CH(KC_KEYUP | KC_INVALIDCOMP, 1, 0), MPFROM2SHORT('x', 0));
  EXPECT_EQ(PlatTestQueryAlarmCount(), 1u);
  // Typed keys still reach the field.
  ASSERT_TRUE(PlatTestPressKey(0, 0, 'q'));
  // The x of the invalid composition went in at the start and q followed it; the released key
  // added no second x.
  EXPECT_EQ(textOf(client, IDC_EV_TITLE), "xqWater the plants");
}

TEST_F(EventFields, TheCountIsReadAsADecimalNumberFrom1To255) {
  // `count` is what the record must hold afterwards, even for a rejected text: 256 is stored and
  // reported, and -3 wraps to a large unsigned value. Reading passes over leading blanks and a
  // plus sign and stops at the first character that is no digit, so "12abc" gives 12.
  struct Case {
    const char *text;
    ULONG count;
    bool valid;
  } cases[] = {
      {"12abc", 12, true},       {"   +7", 7, true},     {"255", 255, true}, {"1", 1, true},
      {"0", 0, false},           {"256", 256, false},    {"-3", static_cast<ULONG>(-3), false},
      {"abc", 0, false},         {"", 0, false},
  };
  HWND client = open(listedEvent());
  PEVENT e = eventOf(client);
  for (const Case &c : cases) {
    log.Clear();
    type(client, IDC_EV_COUNT, c.text);
    // Cleared so that the check below proves this capture set the flag, which it does for a
    // rejected count too.
    e->flags &= ~EVF_EDITED;
    EXPECT_EQ(eventwin::captureCount(client, e), c.valid) << c.text;
    EXPECT_EQ(e->count, c.count) << c.text;
    EXPECT_TRUE(e->flags & EVF_EDITED) << c.text;
    std::vector<ULONG> reported = errors();
    if (c.valid)
      EXPECT_TRUE(reported.empty()) << c.text;
    else
      EXPECT_EQ(reported, (std::vector<ULONG>{0x0004000A})) << c.text;
  }
}

TEST_F(EventFields, AFieldIsReadOnlyOnceAfterItChanged) {
  HWND client = open(listedEvent());
  PEVENT e = eventOf(client);
  type(client, IDC_EV_TYPE, "Program");
  EXPECT_TRUE(eventwin::captureType(client, e));
  EXPECT_EQ(e->type, static_cast<ULONG>(IDS_TYPE_PROGRAM));
  // Changes the record behind the field's back. The field still says Program, so a second reading
  // would put that code back; the System code surviving shows that an unchanged field is skipped
  // and still counts as valid.
  e->type = IDS_TYPE_SYSTEM;
  EXPECT_TRUE(eventwin::captureType(client, e));
  EXPECT_EQ(e->type, static_cast<ULONG>(IDS_TYPE_SYSTEM));

  // A text that names no code: the type's report is sent, the frequency's
  // posted; the codes stay.
  log.Clear();
  type(client, IDC_EV_TYPE, "Sometimes");
  type(client, IDC_EV_FREQUENCY, "Fortnightly");
  EXPECT_FALSE(eventwin::captureType(client, e));
  EXPECT_FALSE(eventwin::captureFrequency(client, e));
  // The posted report reaches the owner only once the queue has run.
  pump();
  // Taken straight from the log, since errors() would drop one of the two deliveries.
  std::vector<msgtest::Message> reports = takeOf(owner, UM_ERROR);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].delivery, static_cast<unsigned>(kSent));
  EXPECT_EQ(LONGFROMMP(reports[0].mp1), 0x0001000D);
  EXPECT_EQ(HWNDFROMMP(reports[0].mp2), client);
  EXPECT_EQ(LONGFROMMP(reports[1].mp1), 0x0001000D);
  EXPECT_EQ(e->type, static_cast<ULONG>(IDS_TYPE_SYSTEM));
  EXPECT_EQ(e->frequency, static_cast<ULONG>(IDS_FREQ_DAYS));
}

TEST_F(EventFields, ScheduleStopsAtTheFirstThingMissing) {
  struct Case {
    const char *name;
    ULONG type;
    const char *title;
    const char *program;
    const char *message;
    ULONG report;  // 0: scheduled
  } cases[] = {
      {"nothing typed", IDS_TYPE_MESSAGE, "", "", "text", 0x00040002},
      {"program without a path", IDS_TYPE_PROGRAM, "Backup", "", "", 0x00040003},
      {"message without a text", IDS_TYPE_MESSAGE, "Note", "", "", 0x00040004},
      {"program with a path", IDS_TYPE_PROGRAM, "Backup", "C:\\BIN\\BACKUP.EXE", "", 0},
      {"dde needs neither", IDS_TYPE_DDE, "Link", "", "", 0},
      {"system needs neither", IDS_TYPE_SYSTEM, "Shutdown", "", "", 0},
  };
  for (const Case &c : cases) {
    // The listed record is due a day after the fixed clock, so the past-due question does not come
    // between the checks and the hand-over.
    PEVENT e = listedEvent();
    e->type = c.type;
    std::strcpy(e->title, c.title);
    std::strcpy(e->program, c.program);
    // The message is a heap string of its own, so the old one is freed before the row's text
    // replaces it.
    std::free(e->message);
    e->message = strdup(c.message);
    HWND client = open(e);
    // Drops what opening the window logged, leaving just the reports of Schedule.
    log.Clear();
    command(client, IDM_SCHEDULE);
    std::vector<ULONG> reported = errors();
    if (c.report) {
      EXPECT_EQ(reported, (std::vector<ULONG>{c.report})) << c.name;
      EXPECT_TRUE(WinIsWindowVisible(frameOf(client))) << c.name;
      EXPECT_TRUE(scheduled.empty()) << c.name;
    } else {
      EXPECT_TRUE(reported.empty()) << c.name;
      EXPECT_FALSE(WinIsWindow(hab, client)) << c.name;
      ASSERT_EQ(scheduled.size(), 1u) << c.name;
      // The record belongs to the receiver once handed over. Freeing it and clearing the list lets
      // the next row expect a size of one again and keeps TearDown from freeing it twice.
      eventFree(scheduled.back());
      scheduled.clear();
    }
  }
}

TEST_F(EventFields, AnInvalidCountStopsScheduleBeforeTheFrequency) {
  HWND client = open(listedEvent());
  type(client, IDC_EV_COUNT, "0");
  // A valid name on purpose: had Schedule gone on past the count, the record's frequency would
  // have changed from days to years.
  type(client, IDC_EV_FREQUENCY, "Year(s)");
  log.Clear();
  command(client, IDC_EV_OK);
  EXPECT_EQ(errors(), (std::vector<ULONG>{0x0004000A}));
  EXPECT_TRUE(WinIsWindow(hab, client));
  // The frequency was not captured yet.
  EXPECT_EQ(eventOf(client)->frequency, static_cast<ULONG>(IDS_FREQ_DAYS));
}

TEST_F(EventFields, ThePastDueQuestionDecides) {
  PEVENT e = listedEvent();
  e->nextTime = uitest::fixedNow();
  e->nextTime.seconds = 59;  // the same minute counts as past due
  HWND client = open(e);
  // The answer must be queued before the command, because the question is asked while the command
  // runs.
  PlatTestQueueMsgBoxAnswer(MBID_CANCEL);
  command(client, IDM_SCHEDULE);
  ASSERT_EQ(PlatTestQueryMsgBoxCount(), 1u);
  PLATMSGBOXCALL box{};
  ASSERT_TRUE(PlatTestQueryMsgBoxCall(0, &box));
  EXPECT_STREQ(box.pszText,
               "You are about to schedule an event that is past due.\n\nPress OK to schedule anyway.");
  EXPECT_EQ(box.flStyle, static_cast<ULONG>(MB_OKCANCEL | MB_QUERY));
  EXPECT_EQ(box.hwndOwner, client);
  EXPECT_TRUE(WinIsWindow(hab, client));
  EXPECT_TRUE(scheduled.empty());

  PlatTestQueueMsgBoxAnswer(MBID_OK);
  // Cancel left the window and its record intact, so the same window can be scheduled again.
  command(client, IDM_SCHEDULE);
  EXPECT_FALSE(WinIsWindow(hab, client));
  EXPECT_EQ(scheduled.size(), 1u);
}

// `given` receives the time the dialog was started with, `chosen` is what it writes back, and
// `result` is how it ends: 0 for OK, 1 for Cancel.
struct TimeScript {
  DATETIME given;
  DATETIME chosen;
  ULONG result;
};

ULONG runTimeScript(const PLATDLGBOXCALL *call, PVOID user) {
  auto *script = static_cast<TimeScript *>(user);
  auto *when = static_cast<PDATETIME>(call->pCreateParams);
  // Saved first, since the next line overwrites the same structure.
  script->given = *when;
  *when = script->chosen;
  return script->result;
}

TEST_F(EventFields, TheTimeDialogEditsACopyThatOkTakesOver) {
  HWND client = open(listedEvent());
  PEVENT e = eventOf(client);
  const DATETIME before = e->nextTime;
  // Cancel: nothing changes, and that is no change.
  TimeScript cancelled{{}, wintest::at(2002, 1, 2, 3, 4), 1};
  PlatTestQueueDlgBoxScript(IDD_DATETIME, runTimeScript, &cancelled);
  command(client, IDM_TIME);
  EXPECT_EQ(std::memcmp(&cancelled.given, &before, sizeof before), 0);
  // The script wrote its 2002 date even though it ended with Cancel; the record is untouched
  // because the dialog worked on a copy.
  EXPECT_EQ(std::memcmp(&e->nextTime, &before, sizeof before), 0);
  // 1 means the window may close; 2, further down, means the user answered No.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(client, UM_QUERYCLOSE, MPVOID, MPVOID)), 1);
  PLATDLGBOXCALL call{};
  ASSERT_TRUE(PlatTestQueryDlgBoxCall(0, &call));
  EXPECT_EQ(call.hwndOwner, client);
  EXPECT_EQ(call.pfnDlgProc, dateTimeDialogProc);

  // A double-click on the date runs it too; OK shows the new time and
  // counts as a change.
  TimeScript chosen{{}, wintest::at(2002, 1, 2, 15, 4), 0};
  PlatTestQueueDlgBoxScript(IDD_DATETIME, runTimeScript, &chosen);
  // Sent to the date control itself, which has to pass the double-click on to the window.
  WinSendMsg(WinWindowFromID(client, IDC_EV_DATE), WM_BUTTON1DBLCLK, MPFROM2SHORT(2, 2), MPVOID);
  EXPECT_EQ(e->nextTime.year, 2002);
  EXPECT_EQ(e->nextTime.hours, 15);
  EXPECT_EQ(textOf(client, IDC_EV_TIME), "3:04 PM");
  EXPECT_TRUE(e->flags & EVF_EDITED);
  PlatTestQueueMsgBoxAnswer(MBID_NO);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(client, UM_QUERYCLOSE, MPVOID, MPVOID)), 2);
  // The time's double-click, with the other button, as well.
  PlatTestQueueDlgBoxAnswer(IDD_DATETIME, 1);
  WinSendMsg(WinWindowFromID(client, IDC_EV_TIME), WM_BUTTON2DBLCLK, MPFROM2SHORT(2, 2), MPVOID);
  // Three runs: the menu command, the date's double-click and the time's.
  EXPECT_EQ(PlatTestQueryDlgBoxCount(), 3u);
}

// Plays the Properties dialog. Unlike the time dialog it gets the record itself, so the path it
// writes stays there. If the title had not been captured first, it returns 1 without writing a
// path, and the test's check of the program fails.
ULONG setProgram(const PLATDLGBOXCALL *call, PVOID) {
  auto *event = static_cast<PEVENT>(call->pCreateParams);
  // The dialog sees the title as typed.
  if (std::strcmp(event->title, "Typed title") != 0) return 1;
  std::strcpy(event->program, "C:\\BIN\\BACKUP.EXE");
  return 0;
}

TEST_F(EventFields, PropertiesAloneAreNoChange) {
  PEVENT e = listedEvent();
  // Properties run for a Program event, so the listed Message event is changed before the window
  // opens.
  e->type = IDS_TYPE_PROGRAM;
  HWND client = open(e);
  WinSetDlgItemText(client, IDC_EV_TITLE, "Typed title");
  e->flags &= ~EVF_EDITED;
  PlatTestQueueDlgBoxScript(IDD_PROGRAMPROPS, setProgram, nullptr);
  command(client, IDM_PROPERTIES);
  EXPECT_STREQ(e->program, "C:\\BIN\\BACKUP.EXE");
  PLATDLGBOXCALL call{};
  ASSERT_TRUE(PlatTestQueryDlgBoxCall(0, &call));
  EXPECT_EQ(call.pfnDlgProc, programPropsDialogProc);
  EXPECT_EQ(call.pCreateParams, e);
  // The title was captured for the dialog, which set EVF_EDITED; a window
  // whose only change came from the dialog closes without asking.
  e->flags &= ~EVF_EDITED;
  EXPECT_EQ(LONGFROMMR(WinSendMsg(client, UM_QUERYCLOSE, MPVOID, MPVOID)), 1);

  // Not for a Message event.
  type(client, IDC_EV_TYPE, "Message");
  // Brings the typed type into the record before the command; the dialog count then stays at the
  // one earlier run.
  eventwin::captureType(client, e);
  command(client, IDM_PROPERTIES);
  EXPECT_EQ(PlatTestQueryDlgBoxCount(), 1u);
}

TEST_F(EventFields, TheAcceleratorsRunTheCommands) {
  HWND client = open(listedEvent());
  // Ends the time dialog with Cancel, so Ctrl+T leaves the record unchanged and the later question
  // comes from the typed z.
  PlatTestQueueDlgBoxAnswer(IDD_DATETIME, 1);
  ASSERT_TRUE(PlatTestPressKey(KC_CTRL, 0, 't'));
  EXPECT_EQ(PlatTestQueryDlgBoxCount(), 1u);
  // Ctrl+C asks after a change; No keeps the window.
  ASSERT_TRUE(PlatTestPressKey(0, 0, 'z'));
  PlatTestQueueMsgBoxAnswer(MBID_NO);
  ASSERT_TRUE(PlatTestPressKey(KC_CTRL, 0, 'C'));
  pump();
  EXPECT_EQ(PlatTestQueryMsgBoxCount(), 1u);
  EXPECT_TRUE(WinIsWindow(hab, client));
  // Ctrl+O schedules.
  ASSERT_TRUE(PlatTestPressKey(KC_CTRL, 0, 'o'));
  EXPECT_FALSE(WinIsWindow(hab, client));
  ASSERT_EQ(scheduled.size(), 1u);
  // The z typed before the refused close went in ahead of the old title and is still there when
  // the record is scheduled.
  EXPECT_STREQ(scheduled[0]->title, "zWater the plants");
}

}  // namespace
