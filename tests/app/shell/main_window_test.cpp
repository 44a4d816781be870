// The main window in its frame: the frame as made, the status display, the
// Event menu's state, the commands and accelerators, closing and the
// placement kept across runs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "main_window_fixture.h"
#include "app/core/clock.h"
#include "app/ui/settings_dialogs.h"

namespace {

using msgtest::kParams;
using msgtest::kPosted;
using msgtest::kSent;
using shelltest::at;
using shelltest::ioStart;

// Drives the client window by messages and checks the outcome from outside: window and menu
// queries, the profile, the recorded dialog and message box calls, and the painted pels. Each test
// makes the window itself, either with makeMainWindow, which leaves start-up still to be run, or
// with startMainWindow, which goes through it to the end. Tests about start-up send UM_INITIALIZE
// and then the steps by hand, STEP_IOREADY before STEP_LOADED, so that they can look in between.
// State the client reads while starting, such as the clock or the events file's name, has to be
// set before that.
class MainWindow : public shelltest::MainWindowFixture {
 protected:
  // Ctrl and the character, as the frame's accelerator table turns it.
  QMSG translatedCtrl(char chr) {
    // WinTranslateAccel rewrites the message in place, so the caller reads the result from the
    // returned copy. A matching key becomes WM_COMMAND with the command in the low short of mp1,
    // or WM_NULL when its menu item is disabled; a key that is not in the table stays WM_CHAR.
    QMSG q{};
    q.hwnd = frame;
    q.msg = WM_CHAR;
    q.mp1 = MPFROM2SHORT(KC_CHAR | KC_CTRL, 1);
    q.mp2 = MPFROM2SHORT(chr, 0);
    WinTranslateAccel(hab, frame, WinQueryAccelTable(hab, frame), &q);
    return q;
  }
};

// The date line as it reads on the test clock's day. The day of the month is padded to two
// columns, hence the two blanks before the 6.
constexpr char kDate[] = "Sunday, May  6, 2001";
constexpr char kTime[] = "12:00 PM";

TEST_F(MainWindow, TheFrameIsNamedNumberedAndSizedForFortyOneByFive) {
  makeMainWindow();
  char title[64] = "";
  WinQueryWindowText(frame, sizeof title, title);
  EXPECT_STREQ(title, "Tarvo - Event Dispatcher");
  EXPECT_EQ(WinQueryWindowUShort(frame, QWS_ID), ID_MAIN_FRAME);
  EXPECT_TRUE(WinIsWindowVisible(frame));
  // A thin border: the window cannot be sized.
  ULONG style = WinQueryWindowULong(frame, QWL_STYLE);
  // Both bits must be clear: either of them would give the frame another border than the thin one
  // checked next.
  EXPECT_EQ(style & (FS_SIZEBORDER | FS_DLGBORDER), 0u);
  EXPECT_NE(style & FS_BORDER, 0u);
  for (ULONG id : {FID_TITLEBAR, FID_SYSMENU, FID_MENU, FID_MINMAX})
    EXPECT_NE(WinWindowFromID(frame, id), NULLHANDLE) << id;
  EXPECT_NE(WinQueryAccelTable(hab, frame), NULLHANDLE);
  RECTL rect;
  WinQueryWindowRect(client, &rect);
  const STYLE &s = data()->style;
  // With a width of 0 the size check below could pass on an empty client, so this has to hold
  // first. The size is counted in cells of the client's own style and not in fixed pels, so it
  // holds for whatever font is in use.
  ASSERT_GT(s.charWidth, 0);
  EXPECT_EQ(rect.xRight, CLIENT_COLUMNS * s.charWidth);
  EXPECT_EQ(rect.yTop, CLIENT_LINES * s.lineHeight);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);
}

TEST_F(MainWindow, TheMenuAsTheResourceHasIt) {
  makeMainWindow();
  // The texts are compared raw: the tilde marks the mnemonic and the tab divides the name from the
  // key shown at the right.
  struct Item {
    USHORT id;
    const char *text;
  } items[] = {
      {IDM_EVENT, "~Event"},
      {IDM_NEW, "~New\t^N"},
      {IDM_CHANGE, "~Change...\t^C"},
      {IDM_VIEWPOSTED, "~View Posted Events\t^V"},
      {IDM_VIEWOUTSTANDING, "View ~Outstanding\t^O"},
      {IDM_EXIT, "E~xit\t^Q"},
      {IDM_OPTIONS, "~Options"},
      {IDM_APPDEFAULTS, "~Tarvo Defaults..."},
      {IDM_EVENTDEFAULTS, "~Event Defaults..."},
      {IDM_EVENTSFILE, "~Events File..."},
      {IDM_HELP, "~Help"},
      {IDM_HELPFORHELP, "~Help for help..."},
      {IDM_EXTHELP, "~Extended help..."},
      {IDM_KEYSHELP, "~Keys help..."},
      {IDM_HELPINDEX, "Help ~Index..."},
      {IDM_PRODUCTINFO, "~Product Information..."},
  };
  for (const Item &item : items) {
    char text[64] = "";
    // The second short of mp1 is the room in the buffer. The buffer is cleared for each item, so
    // an id that is not in the menu shows as an empty text and not as the one before it.
    WinSendMsg(menu(), MM_QUERYITEMTEXT, MPFROM2SHORT(item.id, sizeof text), MPFROMP(text));
    EXPECT_STREQ(text, item.text) << item.id;
  }
  EXPECT_FALSE(itemEnabled(IDM_CHANGE));  // until the events file has been loaded
  EXPECT_TRUE(itemEnabled(IDM_NEW));
  MENUITEM help{};
  ASSERT_TRUE(WinSendMsg(menu(), MM_QUERYITEM, MPFROM2SHORT(IDM_HELP, FALSE), MPFROMP(&help)));
  // All three bits are required, so the masked value is compared with the full mask; a test for
  // non-zero would pass with just one of them.
  EXPECT_EQ(help.afStyle & (MIS_SUBMENU | MIS_HELP | MIS_BUTTONSEPARATOR),
            static_cast<USHORT>(MIS_SUBMENU | MIS_HELP | MIS_BUTTONSEPARATOR));
}

// One Message event a day, pending.
void addPendingEvent(HWND client) {
  PEVENT e = eventCreate();
  e->type = IDS_TYPE_MESSAGE;
  e->frequency = IDS_FREQ_DAYS;
  // Nine o'clock on the day after the one in kDate, so the event is still ahead and stays in the
  // pending list.
  e->nextTime = at(2001, 5, 7, 9, 0);
  // The record is handed over with the message and must not be freed or used here afterwards.
  WinSendMsg(client, UM_ADDEVENT, MPFROMP(e), MPVOID);
}

TEST_F(MainWindow, TheAcceleratorsGiveTheirCommandsInEitherCase) {
  startMainWindow();
  // Change... has something to change, View Outstanding a window to show.
  addPendingEvent(client);
  // A 0 in mp2 puts the window on the client's list of open event windows; a 1 takes it off again.
  WinSendMsg(client, UM_DOCUMENTLIST, MPFROMHWND(recordingWindow(client, "document")), MPFROMSHORT(0));
  HACCEL table = WinQueryAccelTable(hab, frame);
  ASSERT_NE(table, NULLHANDLE);
  struct Key {
    char chr;
    USHORT command;
  } keys[] = {{'n', IDM_NEW}, {'N', IDM_NEW},           {'c', IDM_CHANGE},          {'C', IDM_CHANGE},
              {'v', IDM_VIEWPOSTED}, {'V', IDM_VIEWPOSTED}, {'o', IDM_VIEWOUTSTANDING}, {'O', IDM_VIEWOUTSTANDING},
              {'q', IDM_EXIT}, {'Q', IDM_EXIT}};
  for (const Key &key : keys) {
    // Made anew for every key, because the translation overwrites the message. The capitals come
    // without KC_SHIFT, as they do with Caps Lock on, and must give the same command.
    QMSG q{};
    q.hwnd = frame;
    q.msg = WM_CHAR;
    q.mp1 = MPFROM2SHORT(KC_CHAR | KC_CTRL, 1);
    q.mp2 = MPFROM2SHORT(key.chr, 0);
    ASSERT_TRUE(WinTranslateAccel(hab, frame, table, &q)) << key.chr;
    EXPECT_EQ(q.msg, static_cast<ULONG>(WM_COMMAND)) << key.chr;
    EXPECT_EQ(SHORT1FROMMP(q.mp1), key.command) << key.chr;
  }
}

TEST_F(MainWindow, CtrlCGivesNothingUntilTheFileHasBeenLoaded) {
  nameEventsFile("C:\\EVENTS.DAT");
  makeMainWindow();
  WinSendMsg(client, UM_INITIALIZE, MPVOID, MPVOID);
  pump();
  step(STEP_IOREADY, ioHandler);
  auto ctrlC = [this] { return translatedCtrl('c').msg; };
  // WM_NULL and not WM_CHAR: the table still takes the key, but its item is disabled, so neither a
  // command nor a character comes out of it.
  EXPECT_EQ(ctrlC(), static_cast<ULONG>(WM_NULL));
  step(STEP_LOADED);
  EXPECT_TRUE(itemEnabled(IDM_CHANGE));
  // Loaded alone is not enough for the key: it looks at the pending list, which is empty until
  // this event is added.
  addPendingEvent(client);
  EXPECT_EQ(ctrlC(), static_cast<ULONG>(WM_COMMAND));
}

// Ctrl+C follows the pending events as they are now, not as the Event menu
// showed them when it was last opened: the accelerator prepares the menu.
TEST_F(MainWindow, CtrlCWorksHoweverTheEventMenuWasLastSeen) {
  startMainWindow();
  auto ctrlC = [this] {
    QMSG q = translatedCtrl('c');
    return q.msg == WM_COMMAND && SHORT1FROMMP(q.mp1) == IDM_CHANGE;
  };
  ASSERT_EQ(LONGFROMMR(WinSendMsg(client, UM_QUERYPENDINGCOUNT, MPVOID, MPVOID)) & 0xFFFF, 0);
  // The order of these checks matters. The end of loading enables the item even with an empty
  // list, and pressing the key is what brings it up to date; asked after ctrlC, this would already
  // be false.
  ASSERT_TRUE(itemEnabled(IDM_CHANGE)) << "enabled once the file is loaded";
  EXPECT_FALSE(ctrlC()) << "nothing is pending";
  EXPECT_FALSE(itemEnabled(IDM_CHANGE)) << "as the menu would show it now";

  addPendingEvent(client);
  EXPECT_TRUE(ctrlC()) << "an event is pending now, though the item was disabled when last seen";
  EXPECT_TRUE(itemEnabled(IDM_CHANGE));
}

// ----- The status display ------------------------------------------------

TEST_F(MainWindow, InitializingGivesWayToTheCountWhenStartUpEnds) {
  nameEventsFile("C:\\EVENTS.DAT");
  makeMainWindow();
  WinSendMsg(client, UM_INITIALIZE, MPVOID, MPVOID);
  pump();
  EXPECT_TRUE(showsLines(kDate, kTime, "Initializing..."));
  step(STEP_IOREADY, ioHandler);
  EXPECT_TRUE(showsLines(kDate, kTime, "Initializing..."));
  step(STEP_LOADED);
  EXPECT_TRUE(showsLines(kDate, kTime, "No pending events"));
}

// Records loaded during start-up leave the line alone; it is drawn again
// when start-up ends, with the count.
TEST_F(MainWindow, LoadedRecordsDrawTheLineOnceWhenStartUpEnds) {
  nameEventsFile("C:\\EVENTS.DAT");
  makeMainWindow();
  WinSendMsg(client, UM_INITIALIZE, MPVOID, MPVOID);
  pump();
  step(STEP_IOREADY, ioHandler);
  // Paints whatever is outstanding, so that the update region starts empty and anything found in
  // it later comes from the records.
  WinUpdateWindow(frame);
  RECTL update{};
  ASSERT_FALSE(WinQueryUpdateRect(client, &update));
  for (ULONG key = 1; key <= 3; ++key) {
    PEVENT e = eventCreate();
    e->key = key;
    e->type = IDS_TYPE_MESSAGE;
    e->frequency = IDS_FREQ_DAYS;
    e->nextTime = at(2001, 5, 7, 9, 0);
    std::strcpy(e->title, "Loaded");
    WinPostMsg(client, UM_ADDEVENT, MPFROMP(e), MPVOID);
  }
  // Everything the records bring about is handled, nothing painted: what
  // is left to draw stays in the update region.
  QMSG q;
  // The loop ends when the queue is empty or at the first WM_PAINT, which is taken but not
  // dispatched, so its region stays invalid and can be queried. The limit of 1000 keeps a queue
  // that goes on filling from hanging the test.
  for (int i = 0; i < 1000 && WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE) && q.msg != WM_PAINT; ++i)
    WinDispatchMsg(hab, &q);
  EXPECT_FALSE(WinQueryUpdateRect(client, &update)) << "nothing to draw while loading";
  step(STEP_LOADED);
  EXPECT_TRUE(showsLines(kDate, kTime, "3 pending events"));
}

TEST_F(MainWindow, TheCountFollowsTheList) {
  startMainWindow();
  ASSERT_TRUE(showsLines(kDate, kTime, "No pending events"));
  for (ULONG key = 1; key <= 3; ++key) {
    PEVENT e = eventCreate();
    e->type = IDS_TYPE_MESSAGE;
    e->frequency = IDS_FREQ_DAYS;
    e->nextTime = at(2001, 5, 7, 9, 0);
    std::strcpy(e->title, "Later");
    WinSendMsg(client, UM_ADDEVENT, MPFROMP(e), MPVOID);
  }
  // The bag tells of the change, and the line is drawn again.
  EXPECT_TRUE(showsLines(kDate, kTime, "3 pending events"));
  // Only the status line's band.
  WinSendMsg(client, UM_EVENTSCHANGED, MPVOID, MPVOID);
  RECTL update{};
  // The comparison above has painted the client, so the region now holds just what
  // UM_EVENTSCHANGED made invalid.
  ASSERT_TRUE(WinQueryUpdateRect(client, &update));
  RECTL rect;
  WinQueryWindowRect(client, &rect);
  const STYLE &style = data()->style;
  EXPECT_EQ(update.yBottom, rect.yTop - CLIENT_LINE_STATUS * style.lineHeight / 2);
  EXPECT_EQ(update.yTop - update.yBottom, style.lineHeight);
  EXPECT_EQ(update.xRight, rect.xRight);
}

TEST_F(MainWindow, DateAndTimeAreDrawnAgainAtEveryMinute) {
  // Two seconds before midnight. One second on it is 23:59:59 and still Sunday; two more make it
  // 00:00:01 on Monday, so both lines have to change. The clock is set before the window is made,
  // so that the client starts from this time.
  DATETIME start = at(2001, 5, 6, 23, 59, 58);
  PlatTestClockSet(&start);
  startMainWindow();
  advance(1000);  // the clock's first ticks: 11:59 PM
  ASSERT_TRUE(showsLines(kDate, "11:59 PM", "No pending events"));
  advance(2000);  // midnight: a new day
  EXPECT_TRUE(showsLines("Monday, May  7, 2001", "12:00 AM", "No pending events"));
}

TEST_F(MainWindow, ASnapshotOfTheMainWindow) {
  startMainWindow();
  PEVENT e = eventCreate();
  e->type = IDS_TYPE_MESSAGE;
  e->frequency = IDS_FREQ_WEEKS;
  e->nextTime = at(2001, 5, 8, 9, 0);
  std::strcpy(e->title, "Staff meeting");
  WinSendMsg(client, UM_ADDEVENT, MPFROMP(e), MPVOID);
  pump();
  WinUpdateWindow(frame);
  pump();
  // Kept beside the build, to look at.
  std::string file = std::string(TEST_BINARY_DIR) + "/main_window.png";
  EXPECT_TRUE(PlatTestSaveWindowPNG(frame, file.c_str()));
  EXPECT_TRUE(showsLines(kDate, kTime, "1 pending events"));
}

// ----- The Event menu ----------------------------------------------------

TEST_F(MainWindow, OpeningTheEventMenuSetsChangeAndViewOutstanding) {
  startMainWindow();
  HWND document = recordingWindow(client, "document");
  struct Case {
    const char *why;
    bool event;
    bool window;
  } cases[] = {{"nothing pending, no window", false, false},
               {"one pending", true, false},
               {"one window open", true, true},
               {"the window closed", true, false}};
  // The cases build on each other: the event added for the second stays pending for the rest, and
  // the window listed in the third is taken off in the fourth. That is why an event is added just
  // when the count is still 0.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.why);
    if (c.event && LONGFROMMR(WinSendMsg(client, UM_QUERYPENDINGCOUNT, MPVOID, MPVOID)) == 0) {
      PEVENT e = eventCreate();
      e->type = IDS_TYPE_MESSAGE;
      e->frequency = IDS_FREQ_DAYS;
      e->nextTime = at(2001, 5, 7, 9, 0);
      WinSendMsg(client, UM_ADDEVENT, MPFROMP(e), MPVOID);
    }
    WinSendMsg(client, UM_DOCUMENTLIST, MPFROMHWND(document), MPFROMSHORT(c.window ? 0 : 1));
    // Sent by hand as the menu would send it on opening: the submenu's id in mp1, the menu's
    // handle in mp2.
    WinSendMsg(client, WM_INITMENU, MPFROMSHORT(IDM_EVENT), MPFROMHWND(menu()));
    EXPECT_EQ(itemEnabled(IDM_CHANGE), c.event);
    EXPECT_EQ(itemEnabled(IDM_VIEWOUTSTANDING), c.window);
  }
  // Other submenus leave the items alone.
  WinSendMsg(client, UM_DOCUMENTLIST, MPFROMHWND(document), MPFROMSHORT(0));
  WinSendMsg(client, WM_INITMENU, MPFROMSHORT(IDM_OPTIONS), MPFROMHWND(menu()));
  // The window is on the list again, but the item keeps the state of the last case because it was
  // the Options menu that opened.
  EXPECT_FALSE(itemEnabled(IDM_VIEWOUTSTANDING));
}

// ----- Commands ----------------------------------------------------------

void command(HWND client, USHORT id) {
  // Sent and not posted, so a dialog or message box run by the command has ended when this
  // returns. It goes straight to the client, so a disabled menu item does not hold it back.
  WinSendMsg(client, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
}

// Plain default handling; the test compares its address with the procedure recorded for the
// Change... dialog.
MRESULT EXPENTRY EditEventsStandIn(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

TEST_F(MainWindow, CommandsRunTheirDialogsModallyOwnedByTheClient) {
  startMainWindow();
  clientEditEventsDialogProc = EditEventsStandIn;
  struct Case {
    USHORT command;
    ULONG dialog;
    PFNWP proc;
  } cases[] = {{IDM_APPDEFAULTS, IDD_APPCONFIG, appConfigDialogProc},
               {IDM_EVENTDEFAULTS, IDD_EVENTDEFAULTS, eventDefaultsDialogProc},
               {IDM_EVENTSFILE, IDD_EVENTSFILE, eventsFileDialogProc},
               {IDM_PRODUCTINFO, IDD_PRODUCTINFO, productInfoDialogProc},
               {IDM_CHANGE, IDD_EDITEVENTS, EditEventsStandIn}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.dialog);
    // Each round starts with no recorded calls, so a count of 1 and call 0 belong to this command.
    // The answer is queued before the command because the command does not return until its dialog
    // has ended.
    PlatTestResetDlgBoxes();
    PlatTestQueueDlgBoxAnswer(c.dialog, 1);
    command(client, c.command);
    ASSERT_EQ(PlatTestQueryDlgBoxCount(), 1u);
    PLATDLGBOXCALL call{};
    ASSERT_TRUE(PlatTestQueryDlgBoxCall(0, &call));
    EXPECT_EQ(call.idDlg, c.dialog);
    EXPECT_EQ(call.pfnDlgProc, c.proc);
    EXPECT_EQ(call.hwndParent, HWND_DESKTOP);
    EXPECT_EQ(call.hwndOwner, client);
    // No module handle: the dialog template comes from the program's own resources.
    EXPECT_EQ(call.hmod, 0u);
    EXPECT_EQ(call.pCreateParams, nullptr);
  }
  // Without an edit-events dialog Change... does nothing.
  clientEditEventsDialogProc = nullptr;
  PlatTestResetDlgBoxes();
  command(client, IDM_CHANGE);
  EXPECT_EQ(PlatTestQueryDlgBoxCount(), 0u);
  EXPECT_EQ(PlatTestQueryMsgBoxCount(), 0u);
}

struct Opened {
  int calls = 0;
  HWND owner = NULLHANDLE;
  PEVENT event = nullptr;
  BOOL answer = FALSE;
};
// The lambda set as clientOpenEventWindow captures nothing, so it reaches its results through this
// static. They outlive a test, which is why the test resets them before use.
Opened &opened() {
  static Opened o;
  return o;
}

TEST_F(MainWindow, NewOpensAnEventWindowOnAFreshRecord) {
  startMainWindow();
  opened() = Opened{};
  clientOpenEventWindow = [](HWND owner, PEVENT event) {
    ++opened().calls;
    opened().owner = owner;
    opened().event = event;
    return opened().answer;
  };
  // Not opened: the record is freed by the client (the leak check sees it).
  command(client, IDM_NEW);
  EXPECT_EQ(opened().calls, 1);
  EXPECT_EQ(opened().owner, client);
  // Just the pointer is checked: the client has freed the record by now, so it must not be read
  // through.
  ASSERT_NE(opened().event, nullptr);

  // Opened: the window owns the record, which is a new one.
  opened().answer = TRUE;
  command(client, IDM_NEW);
  EXPECT_EQ(opened().calls, 2);
  ASSERT_NE(opened().event, nullptr);
  EXPECT_EQ(opened().event->key, 0u);
  EXPECT_EQ(opened().event->title[0], '\0');
  // After a TRUE answer the client leaves the record alone. The test stands in for the window that
  // owns it and has to free it.
  eventFree(opened().event);

  // No memory for a record: an error, and no window.
  coreAlloc = [](size_t) -> void * { return nullptr; };
  command(client, IDM_NEW);
  // Reset before the checks, so that the failing allocator serves this one command and nothing
  // after it.
  coreResetServices();
  // Still 2: the third command failed before it came to open a window.
  EXPECT_EQ(opened().calls, 2);
  PLATMSGBOXCALL box{};
  ASSERT_TRUE(PlatTestQueryMsgBoxCall(0, &box));
  // rfind with position 0 looks for the text at the very start, so the message number is checked
  // and the wording after it is left open.
  EXPECT_EQ(std::string(box.pszText).rfind("OSO0008: ", 0), 0u) << box.pszText;
}

TEST_F(MainWindow, WithoutEventWindowsNewDoesNothingVisible) {
  startMainWindow();
  command(client, IDM_NEW);
  EXPECT_EQ(PlatTestQueryMsgBoxCount(), 0u);
  EXPECT_EQ(PlatTestQueryDlgBoxCount(), 0u);
}

TEST_F(MainWindow, ViewPostedEventsRestoresAndRaisesTheDesktop) {
  startMainWindow();
  ULONG flags = FCF_TITLEBAR | FCF_SIZEBORDER | FCF_MINBUTTON;
  HWND desktopClient = NULLHANDLE;
  HWND desktopFrame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, msgtest::kRecordingClass, "Posted Events", 0, 0,
                                         0, &desktopClient);
  ASSERT_NE(desktopFrame, NULLHANDLE);
  WinSetWindowPos(desktopFrame, HWND_TOP, 10, 10, 300, 200, SWP_MOVE | SWP_SIZE | SWP_SHOW);
  // Shown at a normal size first and minimized afterwards, so that the command has a place to
  // restore the window to.
  WinSetWindowPos(desktopFrame, HWND_TOP, 0, 0, 0, 0, SWP_MINIMIZE);
  // The client window is stored here, while the checks look at its frame: the command has to find
  // its way from one to the other.
  data()->desktop = desktopClient;
  command(client, IDM_VIEWPOSTED);
  EXPECT_TRUE(WinIsWindowVisible(desktopFrame));
  EXPECT_EQ(WinQueryWindowULong(desktopFrame, QWL_STYLE) & WS_MINIMIZED, 0u);
  EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), desktopFrame);
  // Cleared before the window is destroyed, so that the client does not keep a dead handle.
  data()->desktop = NULLHANDLE;
  WinDestroyWindow(desktopFrame);
}

TEST_F(MainWindow, ViewOutstandingBringsTheEventWindowsForward) {
  startMainWindow();
  ULONG flags = FCF_TITLEBAR | FCF_SIZEBORDER | FCF_MINBUTTON;
  HWND documentClient = NULLHANDLE;
  // Made without WS_VISIBLE and not shown by the test, so the frame being visible later is the
  // command's doing.
  HWND documentFrame =
      WinCreateStdWindow(HWND_DESKTOP, 0, &flags, msgtest::kRecordingClass, "Event", 0, 0, 0, &documentClient);
  ASSERT_NE(documentFrame, NULLHANDLE);
  WinSendMsg(client, UM_DOCUMENTLIST, MPFROMHWND(documentClient), MPFROMSHORT(0));
  command(client, IDM_VIEWOUTSTANDING);
  EXPECT_TRUE(WinIsWindowVisible(documentFrame));
  EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), documentFrame);
  // Taken off the list while the handle is still valid; the window is destroyed just after.
  WinSendMsg(client, UM_DOCUMENTLIST, MPFROMHWND(documentClient), MPFROMSHORT(1));
  WinDestroyWindow(documentFrame);
}

TEST_F(MainWindow, HelpCommandsGoToTheHelpInstance) {
  startMainWindow();
  HWND help = recordingWindow(NULLHANDLE, "help instance");
  WinSendMsg(client, UM_SETHELPINSTANCE, MPFROMHWND(help), MPVOID);
  for (USHORT id : {IDM_HELPFORHELP, IDM_EXTHELP, IDM_KEYSHELP, IDM_HELPINDEX}) command(client, id);
  // The messages are expected in the order of the commands above. HM_DISPLAY_HELP with both
  // parameters 0 asks for the help on using help, so these values are checked as well.
  EXPECT_MESSAGES_FOR(help, {{HM_DISPLAY_HELP, kSent, kParams, 0, 0},
                             {HM_EXT_HELP, kSent},
                             {HM_KEYS_HELP, kSent},
                             {HM_HELP_INDEX, kSent}});
  // The help instance sends this message to learn which panel describes the keys; the reply is the
  // panel's number.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(client, HM_QUERY_KEYS_HELP, MPVOID, MPVOID)), 1502u);
  // Without help nothing is sent anywhere.
  WinSendMsg(client, UM_SETHELPINSTANCE, MPVOID, MPVOID);
  command(client, IDM_EXTHELP);
  EXPECT_TRUE(takeFor(help).empty());
}

TEST_F(MainWindow, ExitAsksAndYesEndsTheApplication) {
  startMainWindow();
  PlatTestQueueMsgBoxAnswer(MBID_NO);
  command(client, IDM_EXIT);
  pump();
  EXPECT_EQ(PlatTestQueryMsgBoxCount(), 1u);
  EXPECT_FALSE(quitQueued());
  PlatTestQueueMsgBoxAnswer(MBID_YES);
  command(client, IDM_EXIT);
  pump();
  // The count runs on over both commands: one question answered No, then a second one. A refusal
  // must leave the client ready to ask again.
  EXPECT_EQ(PlatTestQueryMsgBoxCount(), 2u);
  EXPECT_TRUE(quitQueued());
}

// Exit pressed twice, or a close queued behind an agreed one, asks once;
// so does a close asked for while the question is up.
TEST_F(MainWindow, ASecondCloseAsksNothing) {
  startMainWindow();
  struct Nested {
    HWND client;
    ULONG boxesInside = 0;
  } nested{client};
  PlatTestQueueMsgBoxRun(
      [](HWND box, PVOID user) {
        // Runs while the question is on the screen. The close is sent, so the client has dealt
        // with it completely before the count is taken and Yes is pressed.
        auto *n = static_cast<Nested *>(user);
        WinSendMsg(n->client, WM_CLOSE, MPVOID, MPVOID);  // while the question is up
        n->boxesInside = PlatTestQueryMsgBoxCount();
        WinSendMsg(box, WM_COMMAND, MPFROMSHORT(MBID_YES), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
      },
      &nested);
  WinPostMsg(client, WM_CLOSE, MPVOID, MPVOID);
  WinPostMsg(client, WM_CLOSE, MPVOID, MPVOID);
  pump();
  // A box is counted when it has ended, so the one still up does not show here. A second question
  // run by the nested close would have made this 1.
  EXPECT_EQ(nested.boxesInside, 0u) << "no second question while the first is up";
  EXPECT_EQ(PlatTestQueryMsgBoxCount(), 1u);
  EXPECT_TRUE(quitQueued());
}

TEST_F(MainWindow, ExitDuringStartUpAsksNothing) {
  nameEventsFile("C:\\EVENTS.DAT");
  makeMainWindow();
  WinSendMsg(client, UM_INITIALIZE, MPVOID, MPVOID);
  pump();
  // Neither step has been made, so start-up is still under way and there is nothing to ask about.
  command(client, IDM_EXIT);
  pump();
  EXPECT_EQ(PlatTestQueryMsgBoxCount(), 0u);
  EXPECT_TRUE(quitQueued());
}

TEST_F(MainWindow, CancellingTheRequiredNameEndsTheProgramWithoutAQuestion) {
  makeMainWindow();
  // No events file has been named in this test, so UM_INITIALIZE runs this dialog. Its answer must
  // be queued first, as the dialog runs inside that message.
  PlatTestQueueDlgBoxAnswer(IDD_EVENTSFILEREQUIRED, 1);
  WinSendMsg(client, UM_INITIALIZE, MPVOID, MPVOID);
  pump();
  PLATDLGBOXCALL call{};
  ASSERT_TRUE(PlatTestQueryDlgBoxCall(0, &call));
  EXPECT_EQ(call.pfnDlgProc, eventsFileDialogProc);
  EXPECT_EQ(call.hwndOwner, client);
  // The I/O side must not have been started, since there is no file for it to work on.
  EXPECT_EQ(ioStart().calls, 0);
  EXPECT_TRUE(quitQueued());
  EXPECT_EQ(PlatTestQueryMsgBoxCount(), 0u);
}

// ----- The placement across runs -----------------------------------------

TEST_F(MainWindow, AFirstRunKeepsTheDefaultPlace) {
  makeMainWindow();
  SWP swp = framePos();
  EXPECT_EQ(swp.x, 0);
  EXPECT_EQ(swp.y, 0);
  ULONG size = 0;
  // Making the window writes no record; the place is stored when the application closes or is told
  // to save.
  EXPECT_FALSE(PrfQueryProfileSize(HINI_USERPROFILE, CLIENT_PROFILE_APP, "SWP", &size));
}

TEST_F(MainWindow, ARestartPutsTheWindowWhereItWas) {
  makeMainWindow();
  SWP made = framePos();
  // With SWP_MOVE alone the two zeros for the size are ignored, so the size stays as it was made.
  WinSetWindowPos(frame, HWND_TOP, 120, 240, 0, 0, SWP_MOVE);
  // Closing during start-up asks nothing, and keeps the place.
  WinPostMsg(client, WM_CLOSE, MPVOID, MPVOID);
  pump();
  ASSERT_TRUE(takeQuit());
  // Destroying the window and making it again stands for a restart: what the new one knows of its
  // place has to come from the profile.
  destroyMainWindow();

  makeMainWindow();
  SWP again = framePos();
  EXPECT_EQ(again.x, 120);
  EXPECT_EQ(again.y, 240);
  EXPECT_EQ(again.cx, made.cx);
  EXPECT_EQ(again.cy, made.cy);
  EXPECT_TRUE(WinIsWindowVisible(frame));
}

TEST_F(MainWindow, ARestartAfterAMinimisedCloseComesBackMinimisedWithItsNormalPlace) {
  makeMainWindow();
  WinSetWindowPos(frame, HWND_TOP, 200, 100, 0, 0, SWP_MOVE);
  // Taken before minimizing, because the frame's position afterwards is that of the minimized
  // window. This is the place that must survive the restart.
  SWP normal = framePos();
  WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_MINIMIZE);
  WinSendMsg(client, WM_SAVEAPPLICATION, MPVOID, MPVOID);
  destroyMainWindow();

  makeMainWindow();
  EXPECT_NE(WinQueryWindowULong(frame, QWL_STYLE) & WS_MINIMIZED, 0u);
  // Coming back minimized is half of the test; restoring shows whether the normal place was kept
  // as well.
  WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_RESTORE);
  SWP restored = framePos();
  EXPECT_EQ(restored.x, normal.x);
  EXPECT_EQ(restored.y, normal.y);
  EXPECT_EQ(restored.cx, normal.cx);
  EXPECT_EQ(restored.cy, normal.cy);
}

TEST_F(MainWindow, SaveApplicationKeepsThePlaceAndSavesTheEvents) {
  startMainWindow();
  watch(data()->bag, "bag");
  WinSetWindowPos(frame, HWND_TOP, 64, 32, 0, 0, SWP_MOVE);
  WinSendMsg(client, WM_SAVEAPPLICATION, MPVOID, MPVOID);
  EXPECT_EQ(takeOf(data()->bag, UM_SAVEEVENTS).size(), 1u);
  unsigned char record[36] = {};
  // The size goes in as the room in the buffer and comes back as the bytes copied, so the check
  // below pins the length of the stored record.
  ULONG size = sizeof record;
  ASSERT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, CLIENT_PROFILE_APP, "SWP", record, &size));
  EXPECT_EQ(size, 36u);
  // The record is nine fields of four bytes, low byte first: flags at 0, cy at 4, cx at 8, y at
  // 12, x at 16. The place 64, 32 fits in one byte each, so the low byte alone can be compared.
  EXPECT_EQ(record[16], 64);  // x
  EXPECT_EQ(record[12], 32);  // y
  // SWP_RESTORE lies in the second byte of the flags, so it is shifted down by 8 to be tested in
  // record[1].
  EXPECT_NE(record[1] & (SWP_RESTORE >> 8), 0);
}

}  // namespace
