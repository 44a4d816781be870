// "Tarvo - Remote" answering other copies: show, list and add reach the
// main client's windows as the event window's Schedule would, a copy still
// loading asks the caller to come back, and a malformed or bad request
// changes nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "tests/app/core/window_fixture.h"
#include "app/cli/cli.h"
#include "app/cli/cli_request.h"
#include "app/shell/client.h"

namespace {

// There are two levels of result: rc says whether the channel call went through, status what the
// other side made of the request. The starting rc is not NO_ERROR, so a call that never ran cannot
// pass for a success.
struct Answer {
  APIRET rc = 0xFFFF;
  ULONG status = 0;
  std::string text;
};

// The hour and minute stay zero, so these events are listed at T00:00.
PEVENT make(ULONG key, const char *title, int day) {
  PEVENT e = eventCreate();
  e->key = key;
  std::strcpy(e->title, title);
  e->type = IDS_TYPE_MESSAGE;
  e->frequency = IDS_FREQ_ONETIME;
  e->nextTime = DATETIME{};
  e->nextTime.year = 2030;
  e->nextTime.month = 1;
  e->nextTime.day = static_cast<UCHAR>(day);
  return e;
}

// Midnight on 1 March 2027 keeps the requests' time of 10:30 that day in the future, whatever the
// real date is.
void fixedNow(PDATETIME now) {
  *now = DATETIME{};
  now->year = 2027;
  now->month = 3;
  now->day = 1;
}

class RemoteTest : public wintest::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    coreQueryDateTime = fixedNow;
    status() = ST_RUNNING;
    // The order is earliest first because the list window is filled in exactly this order, and the
    // tests expect it in the output.
    listed() = {make(2, "Sooner", 2), make(1, "Later", 9)};
    added().clear();
    // The status is read when the query arrives, so a test can change it after SetUp has run.
    msgtest::Respond(UM_QUERYSTATUS, [](HWND, ULONG, MPARAM, MPARAM) { return MRFROMLONG(status()); });
    // The bag's way: earliest first, each item's handle its record.
    msgtest::Respond(UM_FILLEVENTLIST, [](HWND, ULONG, MPARAM mp1, MPARAM) {
      HWND list = HWNDFROMMP(mp1);
      // The list is emptied first, so a second request within one test does not show the events
      // twice.
      WinSendMsg(list, LM_DELETEALL, MPVOID, MPVOID);
      for (PEVENT e : listed()) {
        SHORT at = SHORT1FROMMR(WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(e->title)));
        // The item handle is the record's own pointer, not a copy, so the records must stay alive
        // while requests are answered. They still belong to listed().
        WinSendMsg(list, LM_SETITEMHANDLE, MPFROMSHORT(at), MPFROMP(e));
      }
      return MRFROMLONG(0);
    });
    msgtest::Respond(UM_ADDEVENT, [](HWND, ULONG, MPARAM mp1, MPARAM) {
      // The record is kept as it was handed over, which makes this side its owner; TearDown frees
      // it.
      added().push_back(static_cast<PEVENT>(PVOIDFROMMP(mp1)));
      return MRFROMLONG(0);
    });
    main = recordingWindow(NULLHANDLE, "main");
    // The open channel is passed to the remote window, which serves it from then on and closes it
    // when destroyed.
    HCHANNEL channel = 0;
    ASSERT_EQ(PlatChannelOpen(CLI_CHANNEL_NAME, 0, &channel), NO_ERROR);
    remote = remoteCreate(main, channel);
    ASSERT_NE(remote, NULLHANDLE);
  }
  void TearDown() override {
    // The remote window goes before the records are freed, so no request can reach them
    // afterwards. Tests that destroy it themselves set the handle to null so that it is not
    // destroyed twice.
    if (remote) WinDestroyWindow(remote);
    for (PEVENT e : listed()) eventFree(e);
    for (PEVENT e : added()) eventFree(e);
    listed().clear();
    added().clear();
    WindowFixture::TearDown();
  }

  // The responders capture nothing, so what they share with the tests has to be static. It
  // therefore outlives each test, and SetUp has to reset it.
  static ULONG &status() {
    static ULONG s = 0;
    return s;
  }
  static std::vector<PEVENT> &listed() {
    static std::vector<PEVENT> records;
    return records;
  }
  static std::vector<PEVENT> &added() {
    static std::vector<PEVENT> records;
    return records;
  }

  // The request from another thread, as another copy sends it, while this
  // one runs its windows.
  Answer ask(const std::string &bytes) {
    Answer a;
    bool done = false;
    std::thread caller([&] {
      PVOID reply = nullptr;
      ULONG cb = 0;
      a.rc = PlatChannelCall(CLI_CHANNEL_NAME, bytes.data(), static_cast<ULONG>(bytes.size()), 5000, &a.status,
                             &reply, &cb);
      // The reply's length comes from the count, not from a terminator, and the text is copied
      // before the buffer is released.
      if (reply) a.text.assign(static_cast<const char *>(reply), cb);
      PlatChannelFreeReply(reply);
      done = true;
    });
    // Six seconds is longer than the call's own limit of 5000 ms, so an unanswered call times out
    // and returns before this loop gives up.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(6);
    while (!done && std::chrono::steady_clock::now() < until) {
      // The remote window belongs to this thread, so its messages must be run here while the
      // caller waits. Going straight to the join would leave the request unanswered until it timed
      // out.
      pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The thread writes to locals of this function, so it must have ended before they go away.
    caller.join();
    return a;
  }
  Answer ask(const cli::Request &request) { return ask(cli::encodeRequest(request)); }

  HWND main = NULLHANDLE;
  HWND remote = NULLHANDLE;
};

TEST_F(RemoteTest, ListGivesThePendingEventsLineByLine) {
  Answer a = ask(cli::Request{CLI_VERB_LIST, {}});
  ASSERT_EQ(a.rc, NO_ERROR);
  EXPECT_EQ(a.status, static_cast<ULONG>(CLI_STATUS_DONE));
  EXPECT_EQ(a.text, "2030-01-02T00:00  One Time  Message  Sooner\n2030-01-09T00:00  One Time  Message  Later\n");
  Answer json = ask(cli::Request{CLI_VERB_LISTJSON, {}});
  EXPECT_EQ(json.status, static_cast<ULONG>(CLI_STATUS_DONE));
  EXPECT_NE(json.text.find("\"key\": 2"), std::string::npos);
  EXPECT_LT(json.text.find("Sooner"), json.text.find("Later"));
}

TEST_F(RemoteTest, AddHandsTheCheckedEventToTheBag) {
  Answer a = ask(cli::Request{CLI_VERB_ADD,
                              {{"title", "Tea"}, {"at", "2027-03-01 10:30"}, {"message", "hot"},
                               {"every-count", "2"}, {"every-unit", "hours"}}});
  ASSERT_EQ(a.rc, NO_ERROR);
  EXPECT_EQ(a.status, static_cast<ULONG>(CLI_STATUS_DONE)) << a.text;
  EXPECT_EQ(a.text, "2027-03-01T10:30  every 2 Hour(s)  Message  Tea");
  ASSERT_EQ(added().size(), 1u);
  EXPECT_STREQ(added()[0]->title, "Tea");
  EXPECT_EQ(added()[0]->frequency, static_cast<ULONG>(IDS_FREQ_HOURS));
  EXPECT_EQ(added()[0]->key, 0u) << "the bag gives the key";
}

TEST_F(RemoteTest, AddWithABadFieldSaysWhyAndAddsNothing) {
  // The request is well formed and only its empty title is bad. The answer is therefore
  // CLI_STATUS_FAILED with a reason, not the refusal that a malformed request gets.
  Answer a = ask(cli::Request{CLI_VERB_ADD, {{"title", ""}, {"at", "2027-03-01 10:30"}, {"message", "hot"}}});
  ASSERT_EQ(a.rc, NO_ERROR);
  EXPECT_EQ(a.status, static_cast<ULONG>(CLI_STATUS_FAILED));
  EXPECT_NE(a.text.find("TRV0002"), std::string::npos) << a.text;
  EXPECT_TRUE(added().empty());
}

TEST_F(RemoteTest, CopyStillLoadingAsksForListAndAddAgainButShows) {
  // Until loading is over the list is incomplete, so list and add must wait. Show needs only the
  // window and works at once.
  status() = ST_STARTING;
  EXPECT_EQ(ask(cli::Request{CLI_VERB_LIST, {}}).status, static_cast<ULONG>(CLI_STATUS_STARTING));
  EXPECT_EQ(ask(cli::Request{CLI_VERB_ADD, {{"title", "T"}, {"at", "2027-03-01 10:30"}, {"message", "m"}}}).status,
            static_cast<ULONG>(CLI_STATUS_STARTING));
  EXPECT_TRUE(added().empty());
  EXPECT_EQ(ask(cli::Request{CLI_VERB_SHOW, {}}).status, static_cast<ULONG>(CLI_STATUS_DONE));
}

TEST_F(RemoteTest, MalformedRequestIsRefused) {
  using namespace std::string_literals;
  // The s suffix keeps the embedded null bytes, which a plain C string would cut off after "add".
  // The call itself succeeds; the refusal of the unknown field comes back in the status.
  Answer a = ask("add\0owner\0root\0"s);
  ASSERT_EQ(a.rc, NO_ERROR);
  EXPECT_EQ(a.status, CHANNEL_STATUS_REFUSED);
  EXPECT_TRUE(added().empty());
}

TEST_F(RemoteTest, ShowRestoresAndActivatesTheMainFrame) {
  // A main client in a frame of its own, minimised and hidden behind
  // another frame.
  WinDestroyWindow(remote);
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_BORDER;
  HWND client = NULLHANDLE;
  HWND mainFrame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, msgtest::kRecordingClass, "Main", 0, 0, 0, &client);
  ASSERT_NE(mainFrame, NULLHANDLE);
  WinSetWindowPos(mainFrame, HWND_TOP, 10, 10, 300, 200, SWP_MOVE | SWP_SIZE | SWP_SHOW);
  // The frame is minimised through its system command, as a user would do it from the menu.
  WinSendMsg(mainFrame, WM_SYSCOMMAND, MPFROMSHORT(SC_MINIMIZE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  flags = FCF_TITLEBAR;
  HWND otherClient = NULLHANDLE;
  HWND other = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, msgtest::kRecordingClass, "Other", 0, 0, 0, &otherClient);
  WinSetActiveWindow(HWND_DESKTOP, other);
  pump();
  SWP before = {};
  WinQueryWindowPos(mainFrame, &before);
  // Both starting conditions are asserted, since the checks after the request would prove nothing
  // if the frame were already restored or active.
  ASSERT_TRUE(before.fl & SWP_MINIMIZE);
  ASSERT_EQ(WinQueryActiveWindow(HWND_DESKTOP), other);
  HCHANNEL channel = 0;
  // The name can be opened again only because the remote window from SetUp, which held it, was
  // destroyed first.
  ASSERT_EQ(PlatChannelOpen(CLI_CHANNEL_NAME, 0, &channel), NO_ERROR);
  remote = remoteCreate(client, channel);
  ASSERT_NE(remote, NULLHANDLE);
  Answer a = ask(cli::Request{CLI_VERB_SHOW, {}});
  EXPECT_EQ(a.status, static_cast<ULONG>(CLI_STATUS_DONE));
  SWP swp = {};
  WinQueryWindowPos(mainFrame, &swp);
  EXPECT_FALSE(swp.fl & SWP_MINIMIZE) << "restored";
  // The old width of 300 shows that the frame really got its former size back, not just that the
  // flag was cleared.
  EXPECT_EQ(swp.cx, 300);
  EXPECT_TRUE(WinIsWindowVisible(mainFrame));
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), mainFrame);
  WinDestroyWindow(remote);
  remote = NULLHANDLE;
  WinDestroyWindow(other);
  WinDestroyWindow(mainFrame);
}

TEST_F(RemoteTest, ChannelGoesWithTheWindow) {
  WinDestroyWindow(remote);
  remote = NULLHANDLE;
  using namespace std::string_literals;
  // With the window its channel is gone too, so a caller learns at once that no copy is running
  // instead of waiting for the timeout.
  EXPECT_EQ(ask("show\0"s).rc, static_cast<APIRET>(ERROR_FILE_NOT_FOUND));
}

}  // namespace
