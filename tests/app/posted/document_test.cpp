// A posted document's commands, reached as the menu sends them: through the
// desktop to the active document.  Delete's question, Edit and Duplicate
// (handed to the events bag as UM_OPENPOSTED), New, Close and Copy.
#include "posted_fixture.h"

namespace postedtest {
namespace {

using msgtest::kMp1;
using msgtest::kPosted;

// Before each test, event 41 is posted and its document gets the focus, so a command sent to the
// desktop reaches that document. The tests then look at the documents still on the desktop, the
// messages recorded for main and the events collected in opened(). SetUp empties the log and the
// message box record last, so a test sees only what its own command caused.
class Document : public PostedFixture {
 protected:
  void SetUp() override {
    PostedFixture::SetUp();
    // Loading must be over first, so that 41 arrives as a newly fired event and not as one shown
    // again from the file.
    ready();
    post(41, "Standing event", "first line\r\nsecond line");
    doc = documentOf(41);
    ASSERT_NE(doc, NULLHANDLE);
    // The focus goes to the frame, the parent of the client that documentOf() returns.
    WinSetFocus(HWND_DESKTOP, WinQueryWindow(doc, QW_PARENT));
    pump();
    log.Clear();
    PlatTestResetMsgBoxes();
  }

  // The command is sent, so its handler has finished before pump() delivers whatever that handler
  // posted.
  void menu(ULONG id) {
    WinSendMsg(desktop, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    pump();
  }

  HWND doc = NULLHANDLE;
};

TEST_F(Document, DeleteAnsweredNoChangesNothing) {
  // The answer must be queued first, because the question is asked while menu() is still running.
  PlatTestQueueMsgBoxAnswer(MBID_NO);
  menu(IDM_DELETEPOSTED);
  ASSERT_EQ(PlatTestQueryMsgBoxCount(), 1u);
  PLATMSGBOXCALL call = {};
  ASSERT_TRUE(PlatTestQueryMsgBoxCall(0, &call));
  EXPECT_STREQ(call.pszText, POSTED_DELETE_QUESTION);
  EXPECT_STREQ(call.pszCaption, "Tarvo");
  EXPECT_EQ(call.flStyle, 0x24u);
  EXPECT_EQ(call.hwndOwner, doc);
  EXPECT_EQ(call.hwndParent, static_cast<HWND>(HWND_DESKTOP));
  EXPECT_EQ(documentOf(41), doc);
  EXPECT_EQ(count(), 1);
  EXPECT_MESSAGES_FOR(main, {});
}

TEST_F(Document, DeleteAnsweredYesDeletesTheEventAndClosesTheDocument) {
  PlatTestQueueMsgBoxAnswer(MBID_YES);
  menu(IDM_DELETEPOSTED);
  EXPECT_EQ(documentOf(41), NULLHANDLE);
  EXPECT_EQ(count(), 0);
  // Deleting also closes the document, so main gets the same UM_CLEARPOSTED that a plain Close
  // produces.
  EXPECT_MESSAGES_FOR(main, {{UM_DELETEEVENT, kPosted, kMp1, 41}, {UM_CLEARPOSTED, kPosted, kMp1, 41}});
}

TEST_F(Document, EditAndDuplicateHandTheBagACopy) {
  struct Case {
    ULONG command;
    ULONG key;
    // The value expected once the copy's flags are masked with EVF_DELETED | EVF_POSTED. Edit
    // keeps key 41 and the posted mark; Duplicate starts with key 0 and neither flag.
    ULONG flags;
  } cases[] = {{IDM_EDITPOSTED, 41, EVF_POSTED}, {IDM_DUPLICATEPOSTED, 0, 0}};
  // The document's copy is deleted (a fired one-time event): neither copy
  // carries that over.
  PEVENT shown = static_cast<PEVENT>(WinQueryWindowPtr(doc, QWL_POSTEDEVENT));
  shown->flags |= EVF_DELETED;
  for (const Case &c : cases) {
    menu(c.command);
    ASSERT_EQ(opened().size(), 1u) << c.command;
    PEVENT copy = opened().front();
    EXPECT_NE(copy, shown);
    EXPECT_EQ(copy->key, c.key);
    EXPECT_EQ(copy->flags & (EVF_DELETED | EVF_POSTED), c.flags);
    EXPECT_STREQ(copy->title, "Standing event");
    EXPECT_STREQ(copy->message, "first line\r\nsecond line");
    // The copy belongs to the receiver. Clearing the list as well keeps TearDown from freeing it
    // twice and leaves the next round exactly one entry.
    eventFree(copy);
    opened().clear();
  }
  EXPECT_EQ(documentOf(41), doc);  // the document stays
}

TEST_F(Document, NewHandsTheBagAnEmptyEvent) {
  menu(IDM_NEW);
  ASSERT_EQ(opened().size(), 1u);
  EXPECT_EQ(opened().front()->key, 0u);
  EXPECT_STREQ(opened().front()->title, "");
}

TEST_F(Document, CloseClearsThePostedMark) {
  menu(IDM_CLOSEPOSTED);
  EXPECT_EQ(documentOf(41), NULLHANDLE);
  EXPECT_MESSAGES_FOR(main, {{UM_CLEARPOSTED, kPosted, kMp1, 41}});
  // With no document active the commands go nowhere.
  menu(IDM_DUPLICATEPOSTED);
  EXPECT_TRUE(opened().empty());
}

TEST_F(Document, CopyPutsTheSelectedTextOnTheClipboard) {
  HWND editor = WinWindowFromID(doc, IDC_POSTED_EDITOR);
  // Positions 0 to 10 span the ten characters of "first line" and stop before the carriage return.
  WinSendMsg(editor, MLM_SETSEL, MPFROMLONG(0), MPFROMLONG(10));
  menu(IDM_COPY);
  ASSERT_TRUE(WinOpenClipbrd(hab));
  const char *text = reinterpret_cast<const char *>(WinQueryClipbrdData(hab, CF_TEXT));
  // The text is compared before the clipboard is closed, while the pointer is still good. A null
  // pointer shows up as "(none)" in the failure.
  EXPECT_STREQ(text ? text : "(none)", "first line");
  WinCloseClipbrd(hab);
}

TEST_F(Document, AnswersForItsEventAndPassesRequestsToTheDesktop) {
  EXPECT_EQ(LONGFROMMR(WinSendMsg(doc, UM_QUERYEVENTKEY, MPVOID, MPVOID)), 41);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(doc, UM_QUERYOWNER, MPVOID, MPVOID)), static_cast<LONG>(desktop));
  EXPECT_EQ(LONGFROMMR(WinSendMsg(doc, UM_QUERYCLOSE, MPVOID, MPVOID)), 1);
  EXPECT_STREQ(static_cast<const char *>(PVOIDFROMMR(WinSendMsg(doc, UM_QUERYMSGFILE, MPVOID, MPVOID))),
               "TARVO.MSG");
  // The count is the desktop's.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(doc, UM_ADJUSTPOSTEDCOUNT, MPFROMSHORT(0), MPVOID)), 1);
  // The error code must reach main unchanged, although the document only knows the desktop as its
  // owner.
  WinSendMsg(doc, UM_FATALERROR, MPFROMLONG(0x00040006), MPFROMHWND(doc));
  pump();
  EXPECT_MESSAGES_FOR(main, {{UM_FATALERROR, kPosted, kMp1, 0x00040006}});
}

TEST_F(Document, TheEditorCoversTheClientAfterASize) {
  HWND frame = WinQueryWindow(doc, QW_PARENT);
  // With SWP_SIZE alone the two zeros for the position are ignored.
  WinSetWindowPos(frame, NULLHANDLE, 0, 0, 300, 200, SWP_SIZE);
  pump();
  RECTL client = {};
  WinQueryWindowRect(doc, &client);
  SWP editor = {};
  WinQueryWindowPos(WinWindowFromID(doc, IDC_POSTED_EDITOR), &editor);
  EXPECT_EQ(editor.x, 0);
  EXPECT_EQ(editor.y, 0);
  // A window's own rectangle starts at 0,0, so xRight and yTop are its width and height.
  EXPECT_EQ(editor.cx, client.xRight);
  EXPECT_EQ(editor.cy, client.yTop);
}

}  // namespace
}  // namespace postedtest
