// The posted-events desktop at the message level: posting and refreshing
// by key, the count with its icon and menu states, start-up silence, the
// restore option and what the desktop passes on to the main client.
#include "posted_fixture.h"

namespace postedtest {
namespace {

using msgtest::kMp1;
using msgtest::kPosted;

// Items that act on a document: the tests below expect them disabled while none is shown and
// enabled once one has the focus. IDM_WINDOWS is checked apart, as it needs only that a document
// exists.
constexpr ULONG kDocumentItems[] = {IDM_EDITPOSTED, IDM_DUPLICATEPOSTED, IDM_DELETEPOSTED, IDM_CLOSEPOSTED,
                                    IDM_EDIT};

using Desktop = PostedFixture;

// The menu, icon and count are checked before ready(), so these are the states from creation on,
// not ones set by UM_POSTINGREADY.
TEST_F(Desktop, ShowsItselfTitledWithTheMenuInItsInitialStates) {
  char title[64] = "";
  WinQueryWindowText(WinWindowFromID(frame, FID_TITLEBAR), sizeof title, title);
  EXPECT_STREQ(title, POSTED_TITLE);
  EXPECT_TRUE(WinIsWindowVisible(frame));
  EXPECT_EQ(WinQueryWindowUShort(frame, QWS_ID), ID_POSTED_DESKTOP);
  for (ULONG id : kDocumentItems) EXPECT_TRUE(disabled(id)) << id;
  EXPECT_TRUE(disabled(IDM_WINDOWS));
  for (ULONG id : {IDM_EVENT, IDM_NEW, IDM_COPY, IDM_CASCADE}) EXPECT_FALSE(disabled(id)) << id;
  EXPECT_TRUE(showsIcon(ID_POSTED_DESKTOP));
  EXPECT_EQ(count(), 0);
  // The client fills the frame inside its controls, and the first document
  // goes to the top left corner of it.
  RECTL area = {};
  WinQueryWindowRect(desktop, &area);
  EXPECT_GT(area.xRight, 0);
  EXPECT_GT(area.yTop, 0);
  ready();
  post(1, "First", "text");
  SWP doc = {};
  WinQueryWindowPos(WinQueryWindow(documentOf(1), QW_PARENT), &doc);
  EXPECT_EQ(doc.x, 0);
  // Window coordinates grow upwards from the bottom left corner, so the top edge is y + cy and
  // must meet the client's yTop.
  EXPECT_EQ(doc.y + doc.cy, area.yTop);
}

TEST_F(Desktop, AnEventWithoutMessageTextShowsNothingAndSoundsNothing) {
  ready();
  // The cast gives both list elements the type const char *; a bare nullptr would leave the loop's
  // list without a common type to deduce. An empty text and a null one must act alike.
  for (const char *message : {"", static_cast<const char *>(nullptr)}) {
    post(5, "Silent", message);
    EXPECT_TRUE(documents().empty());
  }
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(countOf(main, UM_ALARM), 0u);
}

TEST_F(Desktop, PostingMakesADocumentPerKeyWithTitleAndText) {
  ready();
  post(1, "Dentist", "Tuesday 10:00\r\nbring the card");
  post(2, "Call home", "Ring Mum");
  post(3, "Taxes", "Due at the end of the month");
  ASSERT_EQ(documents().size(), 3u);
  EXPECT_EQ(count(), 3);
  EXPECT_EQ(titleOf(documentOf(1)), "Dentist");
  // The line end in the message text is kept as it is, unlike one in a title, which is turned into
  // blanks.
  EXPECT_EQ(textOf(documentOf(1)), "Tuesday 10:00\r\nbring the card");
  EXPECT_EQ(textOf(documentOf(2)), "Ring Mum");
  EXPECT_TRUE(WinIsWindowVisible(WinQueryWindow(documentOf(3), QW_PARENT)));
  // The newest is raised among its siblings (no restore option).
  EXPECT_EQ(documents().front(), documentOf(3));
  // Read-only: what the user types is refused.
  HWND editor = WinWindowFromID(documentOf(2), IDC_POSTED_EDITOR);
  EXPECT_TRUE(LONGFROMMR(WinSendMsg(editor, MLM_QUERYREADONLY, MPVOID, MPVOID)));
}

TEST_F(Desktop, EveryPostAfterStartUpAsksTheMainClientForTheAlarm) {
  ready();
  // Drops what the start-up logged, so that the two alarms counted below can only come from the
  // two posts.
  log.Clear();
  post(1, "One", "text");
  post(2, "Two", "text");
  EXPECT_EQ(countOf(main, UM_ALARM), 2u);
}

TEST_F(Desktop, PostingAKeyAgainRefreshesItsDocumentInPlaceWithTheAlarm) {
  ready();
  post(7, "Old title", "old text");
  // The handle is kept to show that the second post reuses this window: one document alone would
  // also be found if the old one were destroyed and a new one made.
  HWND doc = documentOf(7);
  log.Clear();
  post(7, "New title\r\nsecond line", "new text");
  EXPECT_EQ(documents().size(), 1u);
  EXPECT_EQ(documentOf(7), doc);
  EXPECT_EQ(count(), 1);
  // Line ends of the title become blanks.
  EXPECT_EQ(titleOf(doc), "New title second line");
  EXPECT_EQ(textOf(doc), "new text");
  EXPECT_EQ(countOf(main, UM_ALARM), 1u);
}

TEST_F(Desktop, RefreshingIsQuietAndOnlyForAKeyShown) {
  ready();
  post(7, "Shown", "before");
  log.Clear();
  // Sent straight to the desktop instead of through post(). Key 7 has a document and gets the new
  // title and text; key 8 has none, and a refresh must not make one.
  WinSendMsg(desktop, UM_REFRESHPOSTED, MPFROMP(makeEvent(7, "Renamed", "after")), MPVOID);
  WinSendMsg(desktop, UM_REFRESHPOSTED, MPFROMP(makeEvent(8, "Not shown", "x")), MPVOID);
  pump();
  EXPECT_EQ(documents().size(), 1u);
  EXPECT_EQ(titleOf(documentOf(7)), "Renamed");
  EXPECT_EQ(textOf(documentOf(7)), "after");
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(countOf(main, UM_ALARM), 0u);
}

TEST_F(Desktop, LongTitlesAreClipped) {
  ready();
  post(1, "A title of forty characters, all shown?", "x");
  // The 39 characters posted come back as the first 25 followed by three dots, 28 in all.
  EXPECT_EQ(titleOf(documentOf(1)), "A title of forty characte...");
}

// From 1 to 10 the icon is 851 plus the count, so 5 gives 856 and 10 gives 861; higher counts stay
// at 861, and 0 has the desktop's own icon. The cases run on one desktop and build on each other:
// the order matters, as -14 gives 1 only because the case before it left 15. The last one takes 3
// from 0 and must stay at 0.
TEST_F(Desktop, TheIconFollowsTheCount) {
  ready();
  struct Case {
    SHORT change;
    LONG count;
    ULONG icon;
  } cases[] = {{1, 1, 852}, {4, 5, 856}, {4, 9, 860}, {1, 10, 861}, {5, 15, 861},
               {-14, 1, 852}, {-1, 0, ID_POSTED_DESKTOP}, {-3, 0, ID_POSTED_DESKTOP}};
  for (const Case &c : cases) {
    // The message answers with the count after the change, so the reply is compared with the
    // running total and not with the change.
    LONG now = LONGFROMMR(WinSendMsg(desktop, UM_ADJUSTPOSTEDCOUNT, MPFROMSHORT(c.change), MPVOID));
    pump();
    EXPECT_EQ(now, c.count) << c.change;
    EXPECT_TRUE(showsIcon(c.icon)) << "count " << c.count;
  }
  // Asks the mapping itself, without a desktop, also for a count far above the highest case of the
  // table.
  EXPECT_EQ(postedIconFor(0), static_cast<ULONG>(ID_POSTED_DESKTOP));
  EXPECT_EQ(postedIconFor(3), 854u);
  EXPECT_EQ(postedIconFor(100), 861u);
}

TEST_F(Desktop, DocumentsTurnTheMenuItemsOnAndTheLastOneOff) {
  ready();
  post(1, "One", "text");
  EXPECT_FALSE(disabled(IDM_WINDOWS));
  HWND doc = documentOf(1);
  // The focus goes to the document's frame, the parent of the client window that documentOf()
  // gives. The document items are checked only after this, while IDM_WINDOWS was already on from
  // the post alone.
  WinSetFocus(HWND_DESKTOP, WinQueryWindow(doc, QW_PARENT));
  pump();
  for (ULONG id : kDocumentItems) EXPECT_FALSE(disabled(id)) << id;
  WinSendMsg(doc, WM_CLOSE, MPVOID, MPVOID);
  pump();
  for (ULONG id : kDocumentItems) EXPECT_TRUE(disabled(id)) << id;
  EXPECT_TRUE(disabled(IDM_WINDOWS));
}

TEST_F(Desktop, ClosingADocumentClearsItsPostedMarkAndTheCount) {
  ready();
  post(1, "One", "a");
  post(2, "Two", "b");
  post(3, "Three", "c");
  EXPECT_TRUE(showsIcon(854));
  log.Clear();
  // The middle one of three is closed, so the key in the message to the main client must be that
  // of this document, neither the first nor the newest. The icon goes from 854 to 853 with the
  // count.
  WinSendMsg(documentOf(2), WM_CLOSE, MPVOID, MPVOID);
  pump();
  EXPECT_EQ(documentOf(2), NULLHANDLE);
  EXPECT_EQ(count(), 2);
  EXPECT_TRUE(showsIcon(853));
  // Passed on to the main client, for the bag: posted, never sent.
  EXPECT_MESSAGES_FOR(main, {{UM_CLEARPOSTED, kPosted, kMp1, 2}});
  for (HWND doc : documents()) WinSendMsg(doc, WM_CLOSE, MPVOID, MPVOID);
  pump();
  EXPECT_EQ(count(), 0);
  EXPECT_TRUE(showsIcon(ID_POSTED_DESKTOP));
}

TEST_F(Desktop, StartUpReshowsDocumentsSilentlyAndShowsTheIconWhenReady) {
  // Before UM_POSTINGREADY: events re-posted while the file loads.
  restoreOption() = 1;
  WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_MINIMIZE);
  pump();
  post(1, "Loaded one", "a");
  post(2, "Loaded two", "b");
  EXPECT_EQ(documents().size(), 2u);
  EXPECT_EQ(count(), 2);
  EXPECT_EQ(countOf(main, UM_ALARM), 0u);
  // The count is 2 already, but the icon is still the one for 0; ready() below makes up for it and
  // shows 851 + 2 = 853.
  EXPECT_TRUE(showsIcon(ID_POSTED_DESKTOP));  // no icon changes yet
  SWP swp = {};
  WinQueryWindowPos(frame, &swp);
  EXPECT_TRUE(swp.fl & SWP_MINIMIZE);  // not restored either
  ready();
  EXPECT_TRUE(showsIcon(853));
  post(3, "Fired", "c");
  EXPECT_EQ(countOf(main, UM_ALARM), 1u);
}

TEST_F(Desktop, WithTheRestoreOptionANewDocumentFillsTheRestoredDesktop) {
  ready();
  restoreOption() = 1;
  // Minimised first, so that the post has something to restore; the option is set after ready(),
  // since documents that arrive before it do not restore the desktop.
  WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_MINIMIZE);
  pump();
  post(1, "Filled", "text");
  SWP swp = {};
  WinQueryWindowPos(frame, &swp);
  EXPECT_FALSE(swp.fl & SWP_MINIMIZE);
  RECTL area = {};
  WinQueryWindowRect(desktop, &area);
  HWND docFrame = WinQueryWindow(documentOf(1), QW_PARENT);
  WinQueryWindowPos(docFrame, &swp);
  EXPECT_EQ(swp.x, 0);
  EXPECT_EQ(swp.y, 0);
  EXPECT_EQ(swp.cx, area.xRight);
  EXPECT_EQ(swp.cy, area.yTop);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame);
  auto *mdi = static_cast<PMDIDESKTOP>(WinQueryWindowPtr(desktop, QWL_USER));
  // hwndActive holds the document's client window, not its frame, which is why it is compared with
  // documentOf() directly.
  EXPECT_EQ(mdi->hwndActive, documentOf(1));
}

// Someone types in another window of the program (an event window, a
// dialog: a frame of its own with an entry field) when a document arrives,
// with the restore option on or off.
class ArrivingWhileTypingElsewhere : public Desktop, public ::testing::WithParamInterface<ULONG> {
 protected:
  // The other window is activated and its entry field given the focus before any document is
  // posted, so each test starts with the user typing elsewhere. The parameter is the restore
  // option: 1 is on, 0 is off.
  void SetUp() override {
    Desktop::SetUp();
    ULONG flags = FCF_TITLEBAR | FCF_SIZEBORDER;
    other = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, nullptr, "Elsewhere", 0, 0, 0, nullptr);
    ASSERT_NE(other, NULLHANDLE);
    entry = WinCreateWindow(other, WC_ENTRYFIELD, "", WS_VISIBLE, 10, 10, 100, 20, other, HWND_TOP, 1, nullptr,
                            nullptr);
    ASSERT_NE(entry, NULLHANDLE);
    WinSetWindowPos(other, HWND_TOP, 100, 100, 300, 200, SWP_SHOW | SWP_MOVE | SWP_SIZE | SWP_ACTIVATE);
    WinSetFocus(HWND_DESKTOP, entry);
    ready();
    restoreOption() = GetParam();
  }
  void TearDown() override {
    // The entry field is a child of this frame and is destroyed with it. This comes before the
    // base class takes down what its own SetUp() made.
    WinDestroyWindow(other);
    Desktop::TearDown();
  }
  HWND other = NULLHANDLE, entry = NULLHANDLE;
};

TEST_P(ArrivingWhileTypingElsewhere, TheKeyboardStaysAndTheDesktopAsksForAttention) {
  // These two must hold before the post: without the focus in the entry field, or with the frame
  // marked already, the checks after it would prove nothing.
  ASSERT_EQ(WinQueryFocus(HWND_DESKTOP), entry);
  ASSERT_FALSE(urgent(frame));
  post(1, "Due", "text");
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), entry);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), other);
  EXPECT_TRUE(urgent(frame));
  EXPECT_FALSE(urgent(other));
  EXPECT_EQ(documents().front(), documentOf(1)) << "the new document is still on top of the others";

  // The user turns to the desktop: the call is answered.
  WinSetActiveWindow(HWND_DESKTOP, frame);
  pump();
  EXPECT_FALSE(urgent(frame));
}

INSTANTIATE_TEST_SUITE_P(Desktop, ArrivingWhileTypingElsewhere, ::testing::Values(1u, 0u),
                         [](const ::testing::TestParamInfo<ULONG> &info) {
                           // The name becomes the last part of the test's name, so it must differ
                           // for each value and hold only letters, digits or underscores.
                           return std::string(info.param ? "Restoring" : "NotRestoring");
                         });

TEST_F(Desktop, ANewDocumentOnTheActiveDesktopTakesTheKeyboard) {
  ready();
  restoreOption() = 1;
  WinSetActiveWindow(HWND_DESKTOP, frame);
  pump();
  post(1, "Due", "text");
  HWND docFrame = WinQueryWindow(documentOf(1), QW_PARENT);
  HWND focus = WinQueryFocus(HWND_DESKTOP);
  // The focus may rest on the document's frame or on any window inside it, such as its editor;
  // either counts.
  EXPECT_TRUE(focus == docFrame || WinIsChild(focus, docFrame)) << "the document has the keyboard";
  EXPECT_FALSE(urgent(frame)) << "the desktop is in front of the user already";
}

TEST_F(Desktop, CtrlCCascadesTheDocuments) {
  ready();
  post(1, "One", "a");
  post(2, "Two", "b");
  HWND first = WinQueryWindow(documentOf(1), QW_PARENT);
  // Moves and sizes the first document away from where a cascade puts it, so that the position and
  // width checked at the end can only come from the command.
  WinSetWindowPos(first, NULLHANDLE, 200, 5, 150, 100, SWP_MOVE | SWP_SIZE);
  QMSG q = {};
  q.hwnd = frame;
  q.msg = WM_CHAR;
  // A character key with Ctrl held down; the second word has the repeat count 1 in its low byte
  // and a scan code of 0 in its high byte.
  q.mp1 = MPFROM2SHORT(KC_CHAR | KC_CTRL, MAKESHORT(1, 0));
  q.mp2 = MPFROM2SHORT('c', 0);
  // A key found in the table is rewritten in place: q turns from WM_CHAR into the WM_COMMAND that
  // is then sent to the frame as the message loop would deliver it.
  ASSERT_TRUE(WinTranslateAccel(hab, frame, WinQueryAccelTable(hab, frame), &q));
  ASSERT_EQ(q.msg, static_cast<ULONG>(WM_COMMAND));
  EXPECT_EQ(SHORT1FROMMP(q.mp1), IDM_CASCADE);
  WinSendMsg(frame, q.msg, q.mp1, q.mp2);
  pump();
  auto *mdi = static_cast<PMDIDESKTOP>(WinQueryWindowPtr(desktop, QWL_USER));
  SWP swp = {};
  WinQueryWindowPos(first, &swp);
  // The bottom-most document (the first posted) takes the first place.
  EXPECT_EQ(swp.x, 0);
  EXPECT_EQ(swp.cx, mdi->cxDocument);
  EXPECT_EQ(swp.y + swp.cy, mdi->swp.cy);
}

TEST_F(Desktop, PassesRequestsOnToTheMainClientAsPosts) {
  ready();
  log.Clear();
  WinSendMsg(desktop, UM_DELETEEVENT, MPFROMLONG(9), MPVOID);
  WinSendMsg(desktop, UM_ERROR, MPFROMLONG(0x00010008), MPFROMHWND(desktop));
  // The three queries are answered at once in the return value, whereas the two requests above
  // reach the main client only as posts, hence the pump() before they are checked.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(desktop, UM_QUERYOWNER, MPVOID, MPVOID)), static_cast<LONG>(main));
  EXPECT_STREQ(static_cast<const char *>(PVOIDFROMMR(WinSendMsg(desktop, UM_QUERYMSGFILE, MPVOID, MPVOID))),
               "TARVO.MSG");
  EXPECT_EQ(LONGFROMMR(WinSendMsg(desktop, UM_QUERYCLOSE, MPVOID, MPVOID)), 1);
  pump();
  EXPECT_MESSAGES_FOR(main, {{UM_DELETEEVENT, kPosted, kMp1, 9}, {UM_ERROR, kPosted, kMp1, 0x00010008}});
  // Closing the desktop closes the application.
  WinSendMsg(desktop, WM_CLOSE, MPVOID, MPVOID);
  pump();
  EXPECT_MESSAGES_FOR(main, {{WM_CLOSE, kPosted}});
  // The desktop does not destroy itself on WM_CLOSE: it only posts the message on, and its window
  // is still there afterwards.
  EXPECT_TRUE(WinIsWindow(hab, desktop));
}

TEST_F(Desktop, TheFrameIsNeverTrackedSmallerThanTheClientAsks) {
  PPOSTEDDESKTOP d = static_cast<PPOSTEDDESKTOP>(WinQueryWindowPtr(desktop, QWL_POSTEDDESKTOP));
  ASSERT_NE(d, nullptr);
  // With a width of 0 the expected minimum would be 0 too, and the comparison below would hold for
  // a size that was never set.
  ASSERT_GT(d->postedStyle.charWidth, 0);
  TRACKINFO info = {};
  EXPECT_TRUE(LONGFROMMR(WinSendMsg(frame, WM_QUERYTRACKINFO, MPFROMSHORT(TF_RIGHT), MPFROMP(&info))));
  // The smallest size is counted in the client's font, 55 characters by 12 lines: a character
  // width of 8 would give 440.
  EXPECT_EQ(info.ptlMinTrackSize.x, 55 * d->postedStyle.charWidth);
  EXPECT_EQ(info.ptlMinTrackSize.y, 12 * d->postedStyle.lineHeight);
  POINTL asked = {};
  // The client is asked directly as well, to show that the frame's limit is the client's answer
  // taken over unchanged.
  WinSendMsg(desktop, UM_QUERYMINSIZE, MPFROMP(&asked), MPVOID);
  EXPECT_EQ(asked.x, info.ptlMinTrackSize.x);

  // A minimised frame keeps the frame's own bounds.
  WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_MINIMIZE);
  pump();
  TRACKINFO icon = {};
  WinSendMsg(frame, WM_QUERYTRACKINFO, MPFROMSHORT(TF_MOVE), MPFROMP(&icon));
  // Minimised, the frame must allow a width below the 55 characters, or the client's minimum would
  // be forced on the icon.
  EXPECT_LT(icon.ptlMinTrackSize.x, 55 * d->postedStyle.charWidth);
}

}  // namespace
}  // namespace postedtest
