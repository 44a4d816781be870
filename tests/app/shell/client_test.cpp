// The main client at the message level: routing, errors, the start-up
// protocol, the closing inquiry and the question before closing.
#include <gtest/gtest.h>

#include <string>

#include "shell_fixture.h"
#include "app/core/exit_status.h"
#include "app/core/clock.h"

namespace {

using msgtest::kOptional;
using msgtest::kParams;
using msgtest::kPosted;
using msgtest::kSent;
using shelltest::at;
using shelltest::ioStart;

// Adds nothing to ShellFixture but the suite name. Each test creates the client with makeClient(),
// or with startUp() when start-up must already be over, then drives it by messages. A sent message
// has been handled when WinSendMsg returns; a posted one is handled only in pump(), so answers for
// boxes and dialogs are queued before pump() and results are checked after it.
class Client : public shelltest::ShellFixture {};

TEST_F(Client, CreatesItsObjectWindowsOwnedByItself) {
  makeClient();
  ClientData *d = data();
  // All three are children of HWND_OBJECT, so they never appear on screen, and the owner link
  // leads each of them back to the client.
  for (HWND window : {d->config, d->clock, d->bag}) {
    ASSERT_NE(window, NULLHANDLE);
    EXPECT_EQ(WinQueryWindow(window, QW_OWNER), client);
    EXPECT_EQ(WinQueryWindow(window, QW_PARENT), HWND_OBJECT);
  }
  EXPECT_EQ(WinQueryWindowUShort(d->config, QWS_ID), ID_CONFIG);
  EXPECT_EQ(WinQueryWindowUShort(d->clock, QWS_ID), ID_CLOCK);
  EXPECT_EQ(WinQueryWindowUShort(d->bag, QWS_ID), ID_EVENTS_BAG);
  // The client counts as starting from its creation on, before UM_INITIALIZE has been sent.
  EXPECT_EQ(status(), static_cast<ULONG>(ST_STARTING));
}

TEST_F(Client, ForwardedMessagesArriveUnchangedAndTheAnswerComesBack) {
  makeClient();
  ClientData *d = data();
  watch(client, "client");
  // Both windows write to the same log, so the order of its entries gives the route: the client
  // sees the query first and the configuration second.
  watch(d->config, "config");
  // Asked of the clock, answered by the configuration through the client.
  ULONG weekdays = LONGFROMMR(WinSendMsg(d->clock, UM_QUERYCONFIG, MPFROMSHORT(CI_WEEKDAYS), MPFROMLONG(0x1234)));
  EXPECT_EQ(weekdays, 0x3Eu);
  // 0x1234 is there to show that the second parameter also passes through untouched on both legs.
  EXPECT_MESSAGES(log, {{UM_QUERYCONFIG, kSent, kParams, CI_WEEKDAYS, 0x1234, client},
                        {UM_QUERYCONFIG, kSent, kParams, CI_WEEKDAYS, 0x1234, d->config}});
  // Asked of the configuration, answered by the bag with a copy.
  PEVENT e = eventCreate();
  e->key = 5;
  WinSendMsg(client, UM_ADDEVENT, MPFROMP(e), MPVOID);
  // Drops what adding the event logged, so that only the traffic of the deletion is left.
  log.Clear();
  auto *copy = static_cast<PEVENT>(PVOIDFROMMR(WinSendMsg(d->config, UM_DELETEEVENT, MPFROMLONG(5), MPFROMSHORT(1))));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->key, 5u);
  // The answer belongs to the caller, so the test frees it.
  eventFree(copy);
  std::vector<msgtest::Message> deletes;
  // Other messages may be logged while the event is deleted, so only the UM_DELETEEVENT entries
  // are compared. The bag is not watched here, which is why the expected route ends at the client.
  for (const msgtest::Message &m : log.Take())
    if (m.msg == UM_DELETEEVENT) deletes.push_back(m);
  EXPECT_TRUE(msgtest::SequenceMatches(log, deletes,
                                       {{UM_DELETEEVENT, kSent, kParams, 5, 1, d->config},
                                        {UM_DELETEEVENT, kSent, kParams, 5, 1, client}}));
}

TEST_F(Client, EveryWindowNamesTheApplicationsMessageFile) {
  makeClient();
  ClientData *d = data();
  for (HWND window : {client, d->config, d->clock, d->bag}) {
    auto *name = static_cast<PCSZ>(PVOIDFROMMR(WinSendMsg(window, UM_QUERYMSGFILE, MPVOID, MPVOID)));
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "TARVO.MSG");
  }
}

TEST_F(Client, ErrorsShowTheTextInABoxOwnedByTheReporter) {
  makeClient();
  ClientData *d = data();
  // The high word of the code selects the message prefix and the low word is the number, printed
  // in decimal with four digits: 0x00040006 gives TRV0006, 0x00010008 gives OSO0008 and 0x0001000D
  // gives OSO0013. The second parameter names the window that reports the error, and it becomes
  // the owner of the box.
  WinPostMsg(d->clock, UM_ERROR, MPFROMLONG(0x00040006), MPFROMHWND(d->clock));
  pump();
  ASSERT_EQ(PlatTestQueryMsgBoxCount(), 1u);
  PLATMSGBOXCALL call{};
  ASSERT_TRUE(PlatTestQueryMsgBoxCall(0, &call));
  EXPECT_EQ(call.hwndOwner, d->clock);
  EXPECT_STREQ(call.pszCaption, "Tarvo");
  EXPECT_EQ(call.flStyle, static_cast<ULONG>(MB_OK | MB_ICONEXCLAMATION));
  // rfind with position 0 can match only at the very start, so this tests the prefix and leaves
  // the wording after it open.
  EXPECT_EQ(std::string(call.pszText).rfind("TRV0006: ", 0), 0u) << call.pszText;
  EXPECT_FALSE(quitQueued());  // nothing else happens
}

TEST_F(Client, AFatalErrorIsShownThenTheApplicationClosesWithoutAsking) {
  // Start-up has to be complete here, because a plain close would then ask first. Only in that
  // state does a count of one box show that the fatal path skips the question.
  startUp();
  WinPostMsg(client, UM_FATALERROR, MPFROMLONG(0x00010008), MPFROMHWND(client));
  pump();
  ASSERT_EQ(PlatTestQueryMsgBoxCount(), 1u);
  PLATMSGBOXCALL call{};
  ASSERT_TRUE(PlatTestQueryMsgBoxCall(0, &call));
  EXPECT_EQ(std::string(call.pszText).rfind("OSO0008: ", 0), 0u) << call.pszText;
  EXPECT_TRUE(quitQueued());
  EXPECT_EQ(PlatTestQueryMsgBoxCount(), 1u);  // no question
  EXPECT_EQ(coreExitStatus(), 1);             // and the program ends with status 1
}

TEST_F(Client, AFatalErrorDuringLoadingKeepsTheCloseQuiet) {
  // The reader reports a damaged entry, then that loading has finished.
  nameEventsFile("C:\\EVENTS.DAT");
  makeClient();
  WinSendMsg(client, UM_INITIALIZE, MPVOID, MPVOID);
  pump();
  // Stands in for the I/O thread's report that it is ready; the second argument is the window the
  // client will use as its I/O handler.
  step(STEP_IOREADY, ioHandler);
  WinPostMsg(client, UM_FATALERROR, MPFROMLONG(0x0001000D), MPFROMHWND(ioHandler));
  // Posted right behind the error and before pump(), so it is already waiting while the error is
  // handled. The end of loading must not turn the close under way into an ordinary one that asks.
  WinPostMsg(client, UM_TASKSTATUS, MPFROMSHORT(STEP_LOADED), MPVOID);
  pump();
  EXPECT_TRUE(quitQueued());
  EXPECT_EQ(PlatTestQueryMsgBoxCount(), 1u);  // the error only, no question
  EXPECT_EQ(coreExitStatus(), 1);
}

// The boxes about an events file that could not be read whole name the
// file and the copy of it as it was found, kept under the BAD name.
struct LoadingError {
  // Serves as the suffix of the test name and as the text printed for the parameter, so it may
  // hold only letters, digits and underscores.
  const char *name;
  ULONG msg;
  ULONG code;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LoadingError; without it a failure would print the raw bytes of the struct.
void PrintTo(const LoadingError &error, std::ostream *out) { *out << error.name; }

class ClientLoadingError : public shelltest::ShellFixture, public ::testing::WithParamInterface<LoadingError> {};

TEST_P(ClientLoadingError, TheBoxNamesTheEventsFileAndItsBadCopy) {
  // The copy keeps the directory and the base name and changes only the extension:
  // C:\DATA\EVENTS.DAT becomes C:\DATA\EVENTS.BAD.
  nameEventsFile("C:\\DATA\\EVENTS.DAT");
  makeClient();
  WinSendMsg(client, UM_INITIALIZE, MPVOID, MPVOID);
  pump();
  step(STEP_IOREADY, ioHandler);
  // The error goes into the queue ahead of STEP_LOADED, so the client handles it while loading is
  // still going on. That order is what selects the text with the file names.
  WinPostMsg(client, GetParam().msg, MPFROMLONG(GetParam().code), MPFROMHWND(client));
  WinPostMsg(client, UM_TASKSTATUS, MPFROMSHORT(STEP_LOADED), MPVOID);
  pump();
  ASSERT_EQ(PlatTestQueryMsgBoxCount(), 1u);
  PLATMSGBOXCALL call{};
  ASSERT_TRUE(PlatTestQueryMsgBoxCall(0, &call));
  std::string text = call.pszText;
  EXPECT_NE(text.find("C:\\DATA\\EVENTS.DAT"), std::string::npos) << text;
  EXPECT_NE(text.find("C:\\DATA\\EVENTS.BAD"), std::string::npos) << text;
  // A percent sign left in the text would mean that a placeholder of the message was not filled
  // in.
  EXPECT_EQ(text.find('%'), std::string::npos) << text;
}

// One case is fatal with a system code and the other is an ordinary error with an application
// code; both must end in a box that names the two files.
INSTANTIATE_TEST_SUITE_P(Client, ClientLoadingError,
                         ::testing::Values(LoadingError{"ADamagedEntry", UM_FATALERROR, 0x0001000D},
                                           LoadingError{"NotAnEventsFile", UM_ERROR, 0x00040005}),
                         [](const ::testing::TestParamInfo<LoadingError> &info) { return info.param.name; });

// An invalid-data error that is not about loading the file keeps the
// system's own text.
TEST_F(Client, InvalidDataAfterLoadingKeepsTheSystemsText) {
  startUp();
  // The same code as the ADamagedEntry case. Only the moment differs, since startUp() has already
  // brought the client past loading.
  WinPostMsg(client, UM_ERROR, MPFROMLONG(0x0001000D), MPFROMHWND(client));
  pump();
  ASSERT_EQ(PlatTestQueryMsgBoxCount(), 1u);
  PLATMSGBOXCALL call{};
  ASSERT_TRUE(PlatTestQueryMsgBoxCall(0, &call));
  EXPECT_EQ(std::string(call.pszText).rfind("OSO0013: ", 0), 0u) << call.pszText;
}

TEST_F(Client, StartUpRunsThreeFourOneTwo) {
  nameEventsFile("C:\\EVENTS.DAT");
  makeClient();
  watch(client, "client");
  WinSendMsg(client, UM_INITIALIZE, MPVOID, MPVOID);
  pump();
  EXPECT_EQ(ioStart().calls, 1);
  EXPECT_EQ(ioStart().mainClient, client);
  EXPECT_EQ(status(), static_cast<ULONG>(ST_STARTING));

  step(STEP_IOREADY, ioHandler);
  // The client keeps the handler's window from the ready report and at once asks it to load; the
  // status stays at starting until the second report arrives.
  EXPECT_EQ(data()->ioHandler, ioHandler);
  EXPECT_EQ(takeOf(ioHandler, UM_LOADEVENTS).size(), 1u);
  EXPECT_EQ(status(), static_cast<ULONG>(ST_STARTING));

  step(STEP_LOADED);
  EXPECT_EQ(status(), static_cast<ULONG>(ST_RUNNING));
  // The bag was told and has ended its start-up busy section.
  EXPECT_EQ(bag::data(data()->bag)->status & (BAG_LOADING | BAG_BUSY), 0u);
}

TEST_F(Client, AnUnknownStepIsFatalAndDoesNotCount) {
  nameEventsFile("C:\\EVENTS.DAT");
  makeClient();
  WinSendMsg(client, UM_INITIALIZE, MPVOID, MPVOID);
  pump();
  step(9);
  PLATMSGBOXCALL call{};
  ASSERT_TRUE(PlatTestQueryMsgBoxCall(0, &call));
  EXPECT_EQ(std::string(call.pszText).rfind("TRV0006: ", 0), 0u) << call.pszText;
  // Two reports are still awaited, STEP_IOREADY and STEP_LOADED. Had the unknown step been
  // counted, start-up would finish one report too early.
  EXPECT_EQ(data()->startupCount, 2u);
  // The application would close now; the test goes on to count the steps.
  ASSERT_TRUE(quitQueued());
  QMSG quit;
  // Takes the quit message out of the queue so that the steps below run without it.
  WinPeekMsg(hab, &quit, NULLHANDLE, WM_QUIT, WM_QUIT, PM_REMOVE);
  step(STEP_IOREADY, ioHandler);
  // Only ST_INITIALIZING is compared, because the fatal error before may have left its mark
  // elsewhere in the status.
  EXPECT_EQ(status() & ST_INITIALIZING, static_cast<ULONG>(ST_INITIALIZING));
  step(STEP_LOADED);
  EXPECT_EQ(status() & ST_INITIALIZING, 0u);
}

TEST_F(Client, AnIoThreadThatCannotStartIsFatalWithLibraryMessage27) {
  // Set before UM_INITIALIZE, since the fake start routine gives this answer while the client is
  // initializing; -1 stands for a thread that could not be started.
  ioStart().answer = -1;
  nameEventsFile("C:\\EVENTS.DAT");
  makeClient();
  WinSendMsg(client, UM_INITIALIZE, MPVOID, MPVOID);
  pump();
  PLATMSGBOXCALL call{};
  ASSERT_TRUE(PlatTestQueryMsgBoxCall(0, &call));
  EXPECT_EQ(std::string(call.pszText).rfind("B2B0027: ", 0), 0u) << call.pszText;
  EXPECT_TRUE(quitQueued());
}

TEST_F(Client, WithoutAnEventsFileTheRequiredNameIsAskedFor) {
  makeClient();
  // The dialog stores the name it gets and ends with OK.
  PlatTestQueueDlgBoxScript(
      IDD_EVENTSFILEREQUIRED,
      [](const PLATDLGBOXCALL *call, PVOID) -> ULONG {
        // The name is allocated on the heap and its pointer is handed over with UM_SETCONFIG; the
        // test does not free it afterwards.
        PSZ name = static_cast<PSZ>(std::malloc(32));
        std::strcpy(name, "C:\\NEW.DAT");
        WinSendMsg(call->hwndOwner, UM_SETCONFIG, MPFROMSHORT(CI_EVENTSFILE), MPFROMP(name));
        return 0;
      },
      nullptr);
  WinSendMsg(client, UM_INITIALIZE, MPVOID, MPVOID);
  pump();
  PLATDLGBOXCALL call{};
  ASSERT_TRUE(PlatTestQueryDlgBoxCall(0, &call));
  EXPECT_EQ(call.hwndOwner, client);
  EXPECT_EQ(call.pCreateParams, nullptr);
  // Once the name is known, start-up carries on by itself to the start of the I/O thread.
  EXPECT_EQ(ioStart().calls, 1);
  char stored[32] = "";
  PrfQueryProfileString(HINI_USERPROFILE, PRF_APP_TARVO, PRF_KEY_EVENTSFILE, nullptr, stored, sizeof stored);
  EXPECT_STREQ(stored, "C:\\NEW.DAT");
}

TEST_F(Client, CancellingTheRequiredNameEndsTheApplicationWithoutAsking) {
  makeClient();
  PlatTestQueueDlgBoxAnswer(IDD_EVENTSFILEREQUIRED, 1);  // Cancel
  WinSendMsg(client, UM_INITIALIZE, MPVOID, MPVOID);
  pump();
  EXPECT_EQ(PlatTestQueryDlgBoxCount(), 1u);
  EXPECT_EQ(ioStart().calls, 0);
  EXPECT_TRUE(quitQueued());
  EXPECT_EQ(PlatTestQueryMsgBoxCount(), 0u);
}

TEST_F(Client, ClosingDuringStartUpAsksNothing) {
  nameEventsFile("C:\\EVENTS.DAT");
  makeClient();
  WinSendMsg(client, UM_INITIALIZE, MPVOID, MPVOID);
  pump();
  // Only the first of the two reports has come in, so the client is still starting when WM_CLOSE
  // reaches it.
  step(STEP_IOREADY, ioHandler);
  WinPostMsg(client, WM_CLOSE, MPVOID, MPVOID);
  pump();
  EXPECT_EQ(PlatTestQueryMsgBoxCount(), 0u);
  EXPECT_TRUE(quitQueued());
}

TEST_F(Client, AfterStartUpClosingAsksAndNoStays) {
  startUp();
  PlatTestQueueMsgBoxAnswer(MBID_NO);
  WinPostMsg(client, WM_CLOSE, MPVOID, MPVOID);
  pump();
  ASSERT_EQ(PlatTestQueryMsgBoxCount(), 1u);
  PLATMSGBOXCALL call{};
  ASSERT_TRUE(PlatTestQueryMsgBoxCall(0, &call));
  EXPECT_EQ(call.hwndParent, HWND_DESKTOP);
  EXPECT_EQ(call.hwndOwner, client);
  EXPECT_STREQ(call.pszCaption, "Tarvo");
  EXPECT_STREQ(call.pszText,
               "This will terminate the Tarvo application.  Are you sure you want to exit?\n\n"
               "Press 'YES' to exit or 'NO' to continue.");
  EXPECT_EQ(call.flStyle, static_cast<ULONG>(MB_YESNO | MB_ICONQUESTION));
  EXPECT_FALSE(quitQueued());
  // The question comes before the inquiry, so after a No not even the I/O handler, the first in
  // the order, hears of the close.
  EXPECT_TRUE(takeOf(ioHandler, UM_QUERYCLOSE).empty());  // nobody was asked
}

TEST_F(Client, AfterStartUpYesAsksEveryWindowAndCloses) {
  startUp();
  PlatTestQueueMsgBoxAnswer(MBID_YES);
  WinPostMsg(client, WM_CLOSE, MPVOID, MPVOID);
  pump();
  EXPECT_EQ(takeOf(ioHandler, UM_QUERYCLOSE).size(), 1u);
  EXPECT_TRUE(quitQueued());
}

TEST_F(Client, TheInquiryAsksInOrderAndTheFirstRefusalWins) {
  startUp();
  ClientData *d = data();
  HWND first = recordingWindow(client, "first document");
  HWND second = recordingWindow(client, "second document");
  WinSendMsg(client, UM_DOCUMENTLIST, MPFROMHWND(first), MPFROMSHORT(0));
  WinSendMsg(client, UM_DOCUMENTLIST, MPFROMHWND(second), MPFROMSHORT(0));  // newest first
  watch(d->bag, "bag");
  watch(d->config, "config");
  watch(d->clock, "clock");
  log.Clear();
  // An answer of 1 means that every window agreed; 2 is a refusal, and the client passes it back
  // as its own answer.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(client, UM_QUERYCLOSE, MPVOID, MPVOID)), 1u);
  std::vector<msgtest::Message> asked;
  for (const msgtest::Message &m : log.Take())
    if (m.msg == UM_QUERYCLOSE) asked.push_back(m);
  EXPECT_TRUE(msgtest::SequenceMatches(log, asked,
                                       {{UM_QUERYCLOSE, kSent, kParams, 0, 0, ioHandler},
                                        {UM_QUERYCLOSE, kSent, kParams, 0, 0, d->bag},
                                        {UM_QUERYCLOSE, kSent, kParams, 0, 0, d->config},
                                        {UM_QUERYCLOSE, kSent, kParams, 0, 0, d->clock},
                                        {UM_QUERYCLOSE, kSent, kParams, 0, 0, second},
                                        {UM_QUERYCLOSE, kSent, kParams, 0, 0, first}}));

  // The newer document refuses: the older one is not asked.
  msgtest::Respond(UM_QUERYCLOSE, [second](HWND hwnd, ULONG, MPARAM, MPARAM) {
    return MRFROMLONG(hwnd == second ? 2 : 1);
  });
  EXPECT_EQ(LONGFROMMR(WinSendMsg(client, UM_QUERYCLOSE, MPVOID, MPVOID)), 2u);
  // The first inquiry did reach this window, but log.Take() has removed those entries, so anything
  // found here would come from the second inquiry.
  EXPECT_TRUE(takeOf(first, UM_QUERYCLOSE).empty());
}

TEST_F(Client, ARefusedCloseEndsTheBagsBusySection) {
  startUp();
  ClientData *d = data();
  HWND document = recordingWindow(client, "document");
  WinSendMsg(client, UM_DOCUMENTLIST, MPFROMHWND(document), MPFROMSHORT(0));
  // Every recording window refuses now, and the I/O handler is asked before the bag, so this close
  // ends before the bag is reached.
  msgtest::Respond(UM_QUERYCLOSE, [](HWND, ULONG, MPARAM, MPARAM) { return MRFROMLONG(2); });
  PlatTestQueueMsgBoxAnswer(MBID_YES);
  WinPostMsg(client, WM_CLOSE, MPVOID, MPVOID);
  pump();
  EXPECT_FALSE(quitQueued());
  // The I/O handler (a recording window here) refused first.
  EXPECT_EQ(bag::data(d->bag)->status & BAG_BUSY, 0u);

  // Now only the document refuses. It comes after the bag in the order, so the bag has already
  // agreed and must be released when the close is called off.
  msgtest::Respond(UM_QUERYCLOSE, [document](HWND hwnd, ULONG, MPARAM, MPARAM) {
    return MRFROMLONG(hwnd == document ? 2 : 1);
  });
  PlatTestQueueMsgBoxAnswer(MBID_YES);
  WinPostMsg(client, WM_CLOSE, MPVOID, MPVOID);
  pump();
  EXPECT_FALSE(quitQueued());
  EXPECT_EQ(bag::data(d->bag)->status & BAG_BUSY, 0u);  // asked, then released
}

TEST_F(Client, DocumentList) {
  makeClient();
  HWND a = recordingWindow(client, "a");
  HWND b = recordingWindow(client, "b");
  // The second parameter selects the action: 0 adds a record, 1 removes a window, 2 queries and 3
  // restores all. The query tells whether the list holds anything and is not a count: it answers 1
  // with three records and still 1 with one.
  auto query = [this] { return LONGFROMMR(WinSendMsg(client, UM_DOCUMENTLIST, MPVOID, MPFROMSHORT(2))); };
  EXPECT_EQ(query(), 0u);
  WinSendMsg(client, UM_DOCUMENTLIST, MPFROMHWND(a), MPFROMSHORT(0));
  WinSendMsg(client, UM_DOCUMENTLIST, MPFROMHWND(b), MPFROMSHORT(0));
  WinSendMsg(client, UM_DOCUMENTLIST, MPFROMHWND(a), MPFROMSHORT(0));
  EXPECT_EQ(query(), 1u);
  WinSendMsg(client, UM_DOCUMENTLIST, MPFROMHWND(a), MPFROMSHORT(1));  // every record of a
  EXPECT_EQ(query(), 1u);
  WinSendMsg(client, UM_DOCUMENTLIST, MPFROMHWND(b), MPFROMSHORT(1));
  EXPECT_EQ(query(), 0u);
}

TEST_F(Client, RestoringAllBringsEveryDocumentsFrameForward) {
  makeClient();
  // The list holds the client windows, while restoring has to act on the frames around them.
  struct Document {
    HWND frame;
    HWND client;
  } documents[2];
  for (Document &doc : documents) {
    doc.frame = WinCreateWindow(HWND_DESKTOP, msgtest::kRecordingClass, "frame", 0, 10, 10, 200, 100, NULLHANDLE,
                                HWND_TOP, 0, nullptr, nullptr);
    doc.client = WinCreateWindow(doc.frame, msgtest::kRecordingClass, "", WS_VISIBLE, 0, 0, 200, 100, doc.frame,
                                 HWND_TOP, FID_CLIENT, nullptr, nullptr);
    WinSendMsg(client, UM_DOCUMENTLIST, MPFROMHWND(doc.client), MPFROMSHORT(0));
  }
  // Covers two starting states: the first frame is shown but minimized, while the second was
  // created without WS_VISIBLE and stays hidden.
  WinSetWindowPos(documents[0].frame, HWND_TOP, 0, 0, 0, 0, SWP_MINIMIZE | SWP_SHOW);
  HWND other = WinCreateWindow(HWND_DESKTOP, msgtest::kRecordingClass, "other", WS_VISIBLE, 0, 0, 50, 50,
                               NULLHANDLE, HWND_TOP, 0, nullptr, nullptr);

  WinSendMsg(client, UM_DOCUMENTLIST, MPVOID, MPFROMSHORT(3));
  for (const Document &doc : documents) {
    EXPECT_TRUE(WinIsWindowVisible(doc.frame));
    EXPECT_EQ(WinQueryWindowULong(doc.frame, QWL_STYLE) & WS_MINIMIZED, 0u);
  }
  // Raised above the window that was on top; the oldest document last, so on top.
  EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), documents[0].frame);
  EXPECT_NE(WinQueryWindow(HWND_DESKTOP, QW_TOP), other);
  // The frames are children of the desktop and not of the client under test, so they are destroyed
  // here; each takes its own client window with it.
  for (const Document &doc : documents) WinDestroyWindow(doc.frame);
  WinDestroyWindow(other);
}

TEST_F(Client, ChangesReachTheOpenEditDialog) {
  makeClient();
  HWND dialog = recordingWindow(client, "edit dialog");
  WinSendMsg(client, UM_EVENTSCHANGED, MPVOID, MPVOID);
  WinSendMsg(client, UM_SETEDITDIALOG, MPFROMHWND(dialog), MPVOID);
  WinSendMsg(client, UM_EVENTSCHANGED, MPVOID, MPVOID);
  WinSendMsg(client, UM_SETEDITDIALOG, MPVOID, MPVOID);
  WinSendMsg(client, UM_EVENTSCHANGED, MPVOID, MPVOID);
  // Three changes are sent, but only the middle one falls between setting the dialog and clearing
  // it with a null handle, so exactly one arrives.
  EXPECT_MESSAGES_FOR(dialog, {{UM_EVENTSCHANGED, kSent}});
}

TEST_F(Client, HelpInstanceIsKept) {
  makeClient();
  WinSendMsg(client, UM_SETHELPINSTANCE, MPFROMLONG(0x1234), MPVOID);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(client, UM_QUERYHELPINSTANCE, MPVOID, MPVOID)), 0x1234u);
}

TEST_F(Client, ProgramsToRunArePostedToTheIoHandler) {
  startUp();
  ClientData *d = data();
  PEVENT copy = eventCreate();
  std::strcpy(copy->program, "C:\\X.EXE");
  WinSendMsg(d->bag, UM_RUNPROGRAM, MPFROMP(copy), MPVOID);
  pump();
  std::vector<msgtest::Message> got = takeOf(ioHandler, UM_RUNPROGRAM);
  ASSERT_EQ(got.size(), 1u);
  // It must be posted, because a sent message would make the main thread wait for the I/O thread.
  EXPECT_EQ(got[0].delivery, static_cast<unsigned>(kPosted));
  // The very pointer given to the bag arrives, so the record is handed on without another copy and
  // its last receiver has to free it.
  EXPECT_EQ(got[0].mp1, copy);
  eventFree(copy);  // the fake handler does not take it
}

TEST_F(Client, RecordsWithNobodyToTakeThemAreFreed) {
  // Before step 1 there is no I/O handler, and there is no desktop: the
  // copies are freed, which the leak-checking build would otherwise find.
  makeClient();
  WinSendMsg(client, UM_RUNPROGRAM, MPFROMP(eventCreate()), MPVOID);
  WinSendMsg(client, UM_POSTEVENT, MPFROMP(eventCreate()), MPVOID);
  WinSendMsg(client, UM_REFRESHPOSTED, MPFROMP(eventCreate()), MPVOID);
  EXPECT_TRUE(takeOf(ioHandler, UM_RUNPROGRAM).empty());
}

TEST_F(Client, AProgramEventFiresIntoTheIoHandlerAtItsMinute) {
  DATETIME start = at(2001, 5, 6, 9, 59, 58);
  PlatTestClockSet(&start);
  startUp();
  // The clock runs: its first tick reports the minute 9:59.
  pump();
  // Moves the clock from 9:59:58 to 9:59:59, one second short of the event's minute, so the check
  // below shows that nothing fires early.
  advance(1000);
  PEVENT e = eventCreate();
  e->type = IDS_TYPE_PROGRAM;
  e->frequency = IDS_FREQ_DAYS;
  e->nextTime = at(2001, 5, 6, 10, 0);
  std::strcpy(e->program, "C:\\TOOLS\\BACKUP.EXE");
  WinSendMsg(client, UM_ADDEVENT, MPFROMP(e), MPVOID);
  pump();
  EXPECT_TRUE(takeOf(ioHandler, UM_RUNPROGRAM).empty());

  advance(1000);  // 10:00:00
  std::vector<msgtest::Message> run = takeOf(ioHandler, UM_RUNPROGRAM);
  ASSERT_EQ(run.size(), 1u);
  EXPECT_EQ(run[0].delivery, static_cast<unsigned>(kPosted));
  auto *copy = static_cast<PEVENT>(PVOIDFROMMP(run[0].mp1));
  EXPECT_STREQ(copy->program, "C:\\TOOLS\\BACKUP.EXE");
  eventFree(copy);
  // A daily event is moved on when it fires, so the count of pending events stays at 1.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(client, UM_QUERYPENDINGCOUNT, MPVOID, MPVOID)), 1u);
}

TEST_F(Client, NoMemoryForTheWindowDataFailsTheCreation) {
  coreAlloc = [](size_t) -> void * { return nullptr; };
  // Created directly and not through makeClient(), because the failed creation is the result under
  // test.
  HWND hwnd = WinCreateWindow(HWND_OBJECT, CLIENT_CLASS, "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_BOTTOM, FID_CLIENT,
                              nullptr, nullptr);
  // Restores the allocator before the first check, so that an assertion that leaves the test early
  // cannot leave the failing one in place.
  coreResetServices();
  EXPECT_EQ(hwnd, NULLHANDLE);
  PLATMSGBOXCALL call{};
  ASSERT_TRUE(PlatTestQueryMsgBoxCall(0, &call));
  EXPECT_EQ(std::string(call.pszText).rfind("OSO0008: ", 0), 0u) << call.pszText;
}

}  // namespace
