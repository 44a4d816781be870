// The event window: opening on a new and on a listed record, its frame and
// controls, the minimum size, the menus, what it passes to its owner, and
// Schedule and Close.
#include <malloc.h>

#include <cstdio>

#include "event_window_fixture.h"
#include "tests/support/test_env.h"

namespace {

using msgtest::kMp1;
using msgtest::kParams;
using msgtest::kSent;

class EventWindow : public uitest::EventWindowFixture {};

TEST_F(EventWindow, ANewRecordShowsTheDefaultsAndTheCurrentTime) {
  PEVENT e = eventCreate();
  e->nextTime = uitest::fixedNow();
  HWND client = open(e);
  HWND frame = frameOf(client);
  EXPECT_EQ(eventOf(client), e);
  EXPECT_EQ(static_cast<HWND>(LONGFROMMR(WinSendMsg(client, UM_QUERYOWNER, MPVOID, MPVOID))), owner);
  EXPECT_EQ(WinQueryWindowUShort(frame, QWS_ID), ID_EVENT_FRAME);
  EXPECT_EQ(WinQueryWindow(frame, QW_PARENT), WinQueryDesktopWindow(hab, NULLHANDLE));
  EXPECT_TRUE(WinIsWindowVisible(frame));
  char title[64] = "";
  WinQueryWindowText(WinWindowFromID(frame, FID_TITLEBAR), sizeof title, title);
  EXPECT_STREQ(title, "Tarvo - Event");

  // The record's codes are replaced by the configured defaults.
  EXPECT_EQ(e->type, static_cast<ULONG>(IDS_TYPE_MESSAGE));
  EXPECT_EQ(e->frequency, static_cast<ULONG>(IDS_FREQ_WEEKS));
  EXPECT_EQ(textOf(client, IDC_EV_TITLE), "");
  EXPECT_EQ(textOf(client, IDC_EV_TYPE), "Message");
  EXPECT_EQ(textOf(client, IDC_EV_COUNT), "1");
  EXPECT_EQ(textOf(client, IDC_EV_FREQUENCY), "Week(s)");
  char date[64];
  TMEFORMATDATE(client, date, &e->nextTime);
  EXPECT_EQ(textOf(client, IDC_EV_DATE), date);
  EXPECT_EQ(textOf(client, IDC_EV_TIME), "12:00 PM");

  // A style is made for the record: the system font, margins of one.
  EXPECT_NE(e->style.lcid, STYLE_UNSET);
  EXPECT_EQ(e->style.leftMargin, 1);
  EXPECT_EQ(e->style.rightMargin, 1);
  EXPECT_EQ(e->style.tabWidth, 5);
  EXPECT_GT(e->style.charWidth, 0);

  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(client, IDC_EV_TITLE));
  EXPECT_FALSE(e->flags & EVF_EDITED);
  // Nothing typed: closing asks nothing.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(client, UM_QUERYCLOSE, MPVOID, MPVOID)), 1);
  EXPECT_EQ(PlatTestQueryMsgBoxCount(), 0u);
}

TEST_F(EventWindow, AListedRecordIsShownAsItIs) {
  PEVENT e = uitest::EventWindowFixture::listedEvent();
  e->flags = EVF_EDITED | EVF_POSTED;
  HWND client = open(e);
  EXPECT_EQ(textOf(client, IDC_EV_TITLE), "Water the plants");
  EXPECT_EQ(textOf(client, IDC_EV_TYPE), "Message");
  EXPECT_EQ(textOf(client, IDC_EV_COUNT), "3");
  EXPECT_EQ(textOf(client, IDC_EV_FREQUENCY), "Day(s)");
  EXPECT_EQ(textOf(client, IDC_EV_TIME), "9:05 AM");
  EXPECT_EQ(editorText(client), "Line one\r\nLine two");
  EXPECT_EQ(e->flags, static_cast<ULONG>(EVF_POSTED));
  // The lists: the two types that start something, "1" to "10", the eight
  // frequencies, each type and frequency item with its code as handle.
  EXPECT_EQ(LONGFROMMR(WinSendDlgItemMsg(client, IDC_EV_TYPE, LM_QUERYITEMCOUNT, MPVOID, MPVOID)), 2);
  EXPECT_EQ(LONGFROMMR(WinSendDlgItemMsg(client, IDC_EV_COUNT, LM_QUERYITEMCOUNT, MPVOID, MPVOID)), 10);
  EXPECT_EQ(LONGFROMMR(WinSendDlgItemMsg(client, IDC_EV_FREQUENCY, LM_QUERYITEMCOUNT, MPVOID, MPVOID)), 8);
  EXPECT_EQ(LONGFROMMR(WinSendDlgItemMsg(client, IDC_EV_FREQUENCY, LM_QUERYITEMHANDLE, MPFROMLONG(7), MPVOID)),
            IDS_FREQ_YEARS);
}

TEST_F(EventWindow, OddRecordsKeepTheirTypeAndALostMessageIsSaid) {
  PEVENT e = eventCreate();
  e->type = IDS_TYPE_DDE;
  e->frequency = IDS_FREQ_HOURS;
  std::free(e->message);
  e->message = nullptr;
  HWND client = open(e);
  EXPECT_EQ(textOf(client, IDC_EV_TYPE), "Dynamic Data Exchange");
  EXPECT_EQ(editorText(client), "Message text was lost.  Contact Zuvelin Computing.");
  // The unchanged field is never looked up, so the type stays.
  EXPECT_TRUE(eventwin::captureType(client, e));
  EXPECT_EQ(e->type, static_cast<ULONG>(IDS_TYPE_DDE));
}

TEST_F(EventWindow, ControlsAreMadeInOrderAndPlacedInTextUnits) {
  HWND client = open(listedEvent());
  // Each new control went to the top, OK and Cancel to the bottom.
  std::vector<ULONG> order;
  for (HWND c = WinQueryWindow(client, QW_TOP); c; c = WinQueryWindow(c, QW_NEXT))
    order.push_back(WinQueryWindowUShort(c, QWS_ID));
  std::vector<ULONG> expected = {300, 551, 556, 550, 600, 801, 800, 803, 807, 806, 802, 804, 805, 700, 701};
  EXPECT_EQ(order, expected);
  for (ULONG id : expected) {
    ULONG style = WinQueryWindowULong(WinWindowFromID(client, id), QWL_STYLE);
    EXPECT_TRUE(style & WS_VISIBLE) << id;
    EXPECT_FALSE(style & (WS_TABSTOP | WS_GROUP)) << id;
  }
  EXPECT_EQ(textOf(client, IDC_EV_FREQLABEL), "Freq.:");
  EXPECT_EQ(textOf(client, IDC_EV_OK), "~OK");

  PEVENT e = eventOf(client);
  const LONG cw = e->style.charWidth, lh = e->style.lineHeight;
  RECTL rect;
  WinQueryWindowRect(client, &rect);
  SWP title{}, label{}, message{};
  WinQueryWindowPos(WinWindowFromID(client, IDC_EV_DATE), &title);
  WinQueryWindowPos(WinWindowFromID(client, IDC_EV_TITLELABEL), &label);
  WinQueryWindowPos(WinWindowFromID(client, IDC_EV_MESSAGE), &message);
  // The label: 7 characters by a line at the margin, 1½ lines down.
  EXPECT_EQ(label.x, cw);
  EXPECT_EQ(label.cx, 7 * cw);
  EXPECT_EQ(label.cy, lh);
  EXPECT_EQ(label.y, rect.yTop - 3 * lh / 2);
  // The date from 7½ characters right of the margin to the right margin.
  EXPECT_EQ(title.x, cw + 15 * cw / 2);
  EXPECT_EQ(title.x + title.cx, rect.xRight - cw);
  // The editor over the inner width, 12 lines less than the client.
  EXPECT_EQ(message.cx, rect.xRight - 2 * cw);
  EXPECT_EQ(message.cy, rect.yTop - 12 * lh);

  // A new size lays the controls out again.
  WinSetWindowPos(frameOf(client), NULLHANDLE, 0, 0, 90 * cw, 30 * lh, SWP_SIZE);
  pump();
  WinQueryWindowRect(client, &rect);
  WinQueryWindowPos(WinWindowFromID(client, IDC_EV_MESSAGE), &message);
  EXPECT_EQ(message.cx, rect.xRight - 2 * cw);
  EXPECT_EQ(message.cy, rect.yTop - 12 * lh);
}

TEST_F(EventWindow, TheFrameIsNoSmallerThanFiftyCharactersByTwentyLines) {
  HWND client = open(listedEvent());
  PEVENT e = eventOf(client);
  POINTL size{};
  WinSendMsg(client, UM_QUERYMINSIZE, MPFROMP(&size), MPVOID);
  EXPECT_EQ(size.x, 50 * e->style.charWidth);
  EXPECT_EQ(size.y, 20 * e->style.lineHeight);
  TRACKINFO info{};
  EXPECT_TRUE(WinSendMsg(frameOf(client), WM_QUERYTRACKINFO, MPFROMSHORT(TF_MOVE), MPFROMP(&info)));
  EXPECT_EQ(info.ptlMinTrackSize.x, size.x);
  EXPECT_EQ(info.ptlMinTrackSize.y, size.y);
}

TEST_F(EventWindow, PropertiesAreOfferedForProgramsOnly) {
  HWND client = open(listedEvent());
  WinSendMsg(client, WM_INITMENU, MPFROMSHORT(IDM_EVENT), MPVOID);
  EXPECT_FALSE(itemEnabled(client, IDM_PROPERTIES));
  // The type as typed counts when the menu opens.
  type(client, IDC_EV_TYPE, "Program");
  WinSendMsg(client, WM_INITMENU, MPFROMSHORT(IDM_EVENT), MPVOID);
  EXPECT_TRUE(itemEnabled(client, IDM_PROPERTIES));
  EXPECT_EQ(eventOf(client)->type, static_cast<ULONG>(IDS_TYPE_PROGRAM));
}

TEST_F(EventWindow, EditItemsFollowTheSelectionAndTheClipboard) {
  HWND client = open(listedEvent());
  ASSERT_TRUE(WinOpenClipbrd(hab));
  WinEmptyClipbrd(hab);
  WinCloseClipbrd(hab);
  WinSendMsg(client, WM_INITMENU, MPFROMSHORT(IDM_EDIT), MPVOID);
  EXPECT_FALSE(itemEnabled(client, IDM_CUT));
  EXPECT_FALSE(itemEnabled(client, IDM_COPY));
  EXPECT_FALSE(itemEnabled(client, IDM_PASTE));

  WinSendDlgItemMsg(client, IDC_EV_MESSAGE, MLM_SETSEL, MPFROMLONG(0), MPFROMLONG(4));
  WinSendMsg(client, WM_INITMENU, MPFROMSHORT(IDM_EDIT), MPVOID);
  EXPECT_TRUE(itemEnabled(client, IDM_CUT));
  EXPECT_TRUE(itemEnabled(client, IDM_COPY));
  // Copy puts the selection on the clipboard; Paste is offered then.
  command(client, IDM_COPY);
  WinSendMsg(client, WM_INITMENU, MPFROMSHORT(IDM_EDIT), MPVOID);
  EXPECT_TRUE(itemEnabled(client, IDM_PASTE));
  // Cut takes the selection out, Paste puts it back at the cursor.
  command(client, IDM_CUT);
  EXPECT_EQ(editorText(client), " one\r\nLine two");
  command(client, IDM_PASTE);
  EXPECT_EQ(editorText(client), "Line one\r\nLine two");
}

TEST_F(EventWindow, RequestsGoOnToTheOwnerUnchanged) {
  HWND client = open(listedEvent());
  const ULONG forwarded[] = {UM_ERROR,         UM_FATALERROR,  UM_QUERYCONFIG,  UM_QUERYMSGFILE,
                             UM_NEXTEVENTKEY, UM_DELETEEVENT, UM_DOCUMENTLIST, UM_QUERYEVENTKEY};
  for (ULONG msg : forwarded)
    msgtest::Respond(msg, [](HWND, ULONG m, MPARAM, MPARAM) { return MRFROMLONG(m + 7); });
  for (ULONG msg : forwarded) {
    log.Clear();
    MRESULT answer = WinSendMsg(client, msg, MPFROMLONG(0x1234), MPFROMLONG(0x5678));
    EXPECT_EQ(LONGFROMMR(answer), static_cast<LONG>(msg + 7)) << msg;
    EXPECT_MESSAGES_FOR(owner, {{msg, kSent, kParams, 0x1234, 0x5678}});
  }
  // Records handed over are the owner's.
  PEVENT run = eventCreate();
  WinSendMsg(client, UM_RUNPROGRAM, MPFROMP(run), MPVOID);
  EXPECT_MESSAGES_FOR(owner, {{UM_RUNPROGRAM, kSent, kMp1, reinterpret_cast<uintptr_t>(run)}});
  eventFree(run);
}

TEST_F(EventWindow, ScheduleHandsTheTrimmedRecordToTheOwner) {
  PEVENT e = eventCreate();
  e->nextTime = wintest::at(2001, 5, 6, 12, 30);
  e->flags = EVF_POSTED;
  HWND client = open(e);
  HWND frame = frameOf(client);
  type(client, IDC_EV_TITLE, "Call the garage");
  type(client, IDC_EV_COUNT, "2");
  type(client, IDC_EV_FREQUENCY, "Day(s)");
  WinSendDlgItemMsg(client, IDC_EV_MESSAGE, MLM_INSERT, MPFROMP("About the brakes"), MPVOID);
  log.Clear();
  command(client, IDM_SCHEDULE);

  ASSERT_EQ(scheduled.size(), 1u);
  EXPECT_EQ(scheduled[0], e);
  EXPECT_FALSE(WinIsWindow(hab, frame));
  EXPECT_MESSAGES_FOR(owner, {{UM_ADDEVENT, kSent, kMp1, reinterpret_cast<uintptr_t>(e)},
                              {UM_DOCUMENTLIST, kSent, kParams, client, 1}});
  EXPECT_STREQ(e->title, "Call the garage");
  EXPECT_EQ(e->count, 2u);
  EXPECT_EQ(e->frequency, static_cast<ULONG>(IDS_FREQ_DAYS));
  EXPECT_STREQ(e->message, "About the brakes");
  EXPECT_EQ(e->flags, static_cast<ULONG>(EVF_EDITED));
  // The message no longer takes the editor's whole buffer.
  EXPECT_LT(malloc_usable_size(e->message), 100u);
  // The style made here goes with the record.
  EXPECT_NE(e->style.lcid, STYLE_UNSET);
}

// A record copied from the list holds its title at its length; a longer
// title typed in the window is taken whole.
TEST_F(EventWindow, ACopiedRecordTakesALongerTitle) {
  PEVENT listed = eventCreate();
  std::strcpy(listed->title, "Gym");
  listed->type = IDS_TYPE_MESSAGE;
  listed->frequency = IDS_FREQ_DAYS;
  listed->nextTime = wintest::at(2001, 5, 6, 12, 30);
  PEVENT e = eventClone(listed);
  eventFree(listed);
  ASSERT_EQ(e->cbHeld[EVS_TITLE], sizeof "Gym");
  HWND client = open(e);
  std::string title(EVENT_CB_TITLE - 1, 't');
  type(client, IDC_EV_TITLE, title.c_str());
  WinSendDlgItemMsg(client, IDC_EV_MESSAGE, MLM_INSERT, MPFROMP("Bring the towel"), MPVOID);
  command(client, IDM_SCHEDULE);
  ASSERT_EQ(scheduled.size(), 1u);
  EXPECT_EQ(scheduled[0]->title, title);
}

TEST_F(EventWindow, AFullMessageIsStoredWholeAndNoMore) {
  PEVENT e = listedEvent();
  std::free(e->message);
  e->message = strdup(std::string(EVENT_MESSAGE_EXPORT, 'a').c_str());
  HWND client = open(e);
  // The editor takes one more character, which the export leaves out.
  WinSendDlgItemMsg(client, IDC_EV_MESSAGE, MLM_SETSEL, MPFROMLONG(0), MPFROMLONG(0));
  WinSendDlgItemMsg(client, IDC_EV_MESSAGE, MLM_INSERT, MPFROMP("b"), MPVOID);
  EXPECT_EQ(editorText(client).size(), static_cast<size_t>(EVENT_MESSAGE_BUFFER));
  WinSendDlgItemMsg(client, IDC_EV_MESSAGE, MLM_INSERT, MPFROMP("c"), MPVOID);
  EXPECT_EQ(editorText(client).size(), static_cast<size_t>(EVENT_MESSAGE_BUFFER));
  command(client, IDC_EV_OK);
  ASSERT_EQ(scheduled.size(), 1u);
  EXPECT_EQ(std::strlen(e->message), static_cast<size_t>(EVENT_MESSAGE_EXPORT));
  EXPECT_EQ(e->message[0], 'b');
}

TEST_F(EventWindow, ClosingAsksOnlyAfterAChange) {
  // Unchanged: closed at once, the record gone with it.
  HWND client = open(listedEvent());
  command(client, IDM_CLOSEEVENT);
  EXPECT_FALSE(WinIsWindow(hab, client));
  EXPECT_EQ(PlatTestQueryMsgBoxCount(), 0u);
  EXPECT_TRUE(scheduled.empty());

  // Changed: No keeps the window and what was typed.
  client = open(listedEvent());
  type(client, IDC_EV_TITLE, "Water the roses");
  PlatTestQueueMsgBoxAnswer(MBID_NO);
  command(client, IDC_EV_CANCEL);
  ASSERT_TRUE(WinIsWindow(hab, client));
  ASSERT_EQ(PlatTestQueryMsgBoxCount(), 1u);
  PLATMSGBOXCALL box{};
  ASSERT_TRUE(PlatTestQueryMsgBoxCall(0, &box));
  EXPECT_STREQ(box.pszText, "You have made changes to the event.\n\nAre you sure you want to exit?");
  EXPECT_STREQ(box.pszCaption, "Tarvo");
  EXPECT_EQ(box.hwndOwner, client);
  EXPECT_EQ(box.flStyle, static_cast<ULONG>(MB_YESNO | MB_WARNING));
  EXPECT_EQ(textOf(client, IDC_EV_TITLE), "Water the roses");
  EXPECT_STREQ(eventOf(client)->title, "Water the roses");
  // The main window's question gets the same answer.
  PlatTestQueueMsgBoxAnswer(MBID_NO);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(client, UM_QUERYCLOSE, MPVOID, MPVOID)), 2);

  // Yes closes.
  PlatTestQueueMsgBoxAnswer(MBID_YES);
  log.Clear();
  WinSendMsg(client, WM_CLOSE, MPVOID, MPVOID);
  EXPECT_FALSE(WinIsWindow(hab, client));
  EXPECT_MESSAGES_FOR(owner, {{UM_DOCUMENTLIST, kSent, kParams, client, 1}});
  EXPECT_TRUE(scheduled.empty());
}

TEST_F(EventWindow, ATypedMessageCountsAsAChange) {
  HWND client = open(listedEvent());
  WinSendDlgItemMsg(client, IDC_EV_MESSAGE, MLM_INSERT, MPFROMP("x"), MPVOID);
  PlatTestQueueMsgBoxAnswer(MBID_NO);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(client, UM_QUERYCLOSE, MPVOID, MPVOID)), 2);
  // The question leaves the editor's text and change state alone.
  EXPECT_TRUE(WinSendDlgItemMsg(client, IDC_EV_MESSAGE, MLM_QUERYCHANGED, MPVOID, MPVOID));
  EXPECT_STREQ(eventOf(client)->message, "Line one\r\nLine two");
}

TEST_F(EventWindow, NoMemoryForTheMessageClosesTheWindowUnshown) {
  coreAlloc = [](size_t cb) -> void * { return cb == EVENT_MESSAGE_BUFFER ? nullptr : std::malloc(cb); };
  PEVENT e = listedEvent();
  log.Clear();
  ASSERT_TRUE(eventWindowOpen(owner, e));
  pump();
  coreResetServices();
  std::vector<msgtest::Message> errors = takeOf(owner, UM_ERROR);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(LONGFROMMP(errors[0].mp1), static_cast<LONG>(ERRORMP1_NOMEMORY));
  // Gone without being listed; the record was freed (the leak check sees
  // it) and no question was asked.
  EXPECT_EQ(PlatTestQueryMsgBoxCount(), 0u);
  HWND client = HWNDFROMMP(errors[0].mp2);
  EXPECT_FALSE(WinIsWindow(hab, client));
}

}  // namespace

namespace {

// The window as the screen shows it, kept as event-window.png in the
// test's directory: the labels are drawn where the layout put them.
// A window closed before its initialisation ran still frees the record it
// was given (the sanitizer build's leak check sees it otherwise).
TEST_F(EventWindow, AWindowGoneBeforeItsInitialisationFreesItsRecord) {
  PEVENT e = uitest::EventWindowFixture::listedEvent();
  log.Clear();
  ASSERT_TRUE(eventWindowOpen(owner, e));
  HWND frame = WinQueryWindow(WinQueryDesktopWindow(hab, NULLHANDLE), QW_TOP);
  ASSERT_EQ(WinQueryWindowUShort(frame, QWS_ID), ID_EVENT_FRAME);
  ASSERT_TRUE(WinDestroyWindow(frame));
  pump();
  for (const msgtest::Message &m : takeOf(owner, UM_DOCUMENTLIST))
    EXPECT_NE(SHORT1FROMMP(m.mp2), 0) << "the window never listed itself";
}

TEST_F(EventWindow, TheWindowIsDrawnAsLaidOut) {
  PEVENT e = uitest::EventWindowFixture::listedEvent();
  HWND client = open(e);
  WinUpdateWindow(frameOf(client));
  pump();
  const std::string png = testenv::root() + "/event-window.png";
  ASSERT_TRUE(PlatTestSaveWindowPNG(frameOf(client), png.c_str()));
  std::printf("picture: %s\n", png.c_str());
  // Some pel of the "Title:" label shows text, unlike the client's blank
  // margin left of it.
  SWP label{};
  WinQueryWindowPos(WinWindowFromID(client, IDC_EV_TITLELABEL), &label);
  const LONG blank = PlatTestQueryWindowPelRGB(client, 1, label.y + label.cy / 2);
  bool inked = false;
  for (LONG x = label.x; x < label.x + label.cx && !inked; ++x)
    for (LONG y = label.y; y < label.y + label.cy && !inked; ++y)
      inked = PlatTestQueryWindowPelRGB(client, x, y) != blank;
  EXPECT_NE(blank, -1);
  EXPECT_TRUE(inked);
}

}  // namespace
