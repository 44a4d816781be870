// Desktop notifications against a real session bus and a recording
// notification service: what Notify is sent, replacing by tag, closing,
// an action chosen coming back to the window, and the quiet absence of a
// bus or of a service.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "tests/platform/win/win_fixture.h"
#include "plat/desk.h"
#include "tests/support/session_bus.h"

namespace {

// The number the window is told of actions by; nextAction looks for it in the message log.
constexpr ULONG kActionMsg = WM_USER + 88;

// True only when the variable CI is exactly "true".
bool inCi() {
  const char *ci = std::getenv("CI");
  return ci && std::string(ci) == "true";
}

// The request only points at its texts, so summary and body must outlive the call it is passed to.
// The three actions reach the service under the keys "default", "a1" and "a2", in this order.
NOTIFYREQUEST request(const char *summary, const char *body) {
  NOTIFYREQUEST r = {};
  r.appName = "Tarvo";
  r.icon = "/no/such/icon.png";
  r.summary = summary;
  r.body = body;
  r.urgency = NOTIFY_URGENCY_NORMAL;
  r.cActions = 3;
  r.actions[0] = "Show";
  r.actions[1] = "Snooze 10 min";
  r.actions[2] = "Snooze 1 hour";
  return r;
}

class NotifyTest : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    bus = std::make_unique<testsupport::SessionBus>();
    // Without a session bus the tests are skipped on a developer's machine but fail in CI, where a
    // skip would go unnoticed. Both macros return from SetUp, so the window is then not made.
    if (!bus->running()) {
      if (inCi()) FAIL() << bus->why();
      GTEST_SKIP() << bus->why();
    }
    // A child of HWND_OBJECT never appears on the screen; it is here only to receive the posted
    // action messages.
    window = Make(HWND_OBJECT, 0, NULLHANDLE, HWND_TOP, 0, "desktop");
  }
  void TearDown() override {
    // Stopped first, while the bus and the service are still there to take the closing calls. The
    // service goes before the bus it is connected to. This also runs after a skipped SetUp, when
    // `service` is still null.
    PlatNotifyStop();
    service.reset();
    bus.reset();
    WinTest::TearDown();
  }

  // An ASSERT in a helper returns only from the helper, which is why the tests wrap these calls in
  // ASSERT_NO_FATAL_FAILURE.
  void startService() {
    service = std::make_unique<testsupport::NotificationService>(bus->address());
    ASSERT_TRUE(service->running());
  }

  // The service up and notifications started, actions reported to the
  // window.
  void startServing() {
    startService();
    ASSERT_EQ(PlatNotifyStart(window, kActionMsg), NO_ERROR);
  }

  // "Tea", "hot" shown under the tag; the one Notify call the service got.
  void showTea(ULONG tag, testsupport::NotifyCall *call) {
    // Expects to be the first notification of the test, since it waits for one call and takes
    // calls[0]. If a check fails, the caller's `call` is left as it was.
    NOTIFYREQUEST r = request("Tea", "hot");
    ASSERT_EQ(PlatNotifyShow(tag, &r, 0), NO_ERROR);
    auto calls = service->waitForNotify(1);
    ASSERT_EQ(calls.size(), 1u);
    *call = calls[0];
  }

  // Pumps until the window hears an action; its tag and index.
  std::pair<ULONG, ULONG> nextAction(int ms = 3000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      // Actions arrive from the bus at some later time, so the queue is pumped again and again
      // with short sleeps between. Each Take empties the log: messages before the action, and
      // those behind it in the same batch, are lost to the test.
      PlatTestPumpMessages(hab);
      for (const msgtest::Message &m : log.Take())
        if (m.msg == kActionMsg) return {LONGFROMMP(m.mp1), LONGFROMMP(m.mp2)};
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // No action in time. The index 0xFFFF cannot be confused with a real one, so tests that expect
    // silence compare with it and pass a shorter wait.
    return {0, 0xFFFF};
  }

  std::unique_ptr<testsupport::SessionBus> bus;
  std::unique_ptr<testsupport::NotificationService> service;
  HWND window = NULLHANDLE;
};

TEST_F(NotifyTest, NotifySendsTheFieldsWithTheBodyEscaped) {
  ASSERT_NO_FATAL_FAILURE(startServing());
  NOTIFYREQUEST r = request("Tea \x81", "Milk & <sugar>\r\n\"now\"");
  ASSERT_EQ(PlatNotifyShow(7, &r, 0), NO_ERROR);
  auto calls = service->waitForNotify(1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].appName, "Tarvo");
  EXPECT_EQ(calls[0].icon, "/no/such/icon.png");
  EXPECT_EQ(calls[0].summary, "Tea \xC3\xBC");  // code page 437's u umlaut, in UTF-8
  // Markup characters and quotes are escaped because a notification body may be read as markup.
  // The carriage return is dropped and the line feed kept.
  EXPECT_EQ(calls[0].body, "Milk &amp; &lt;sugar&gt;\n&quot;now&quot;");
  EXPECT_EQ(calls[0].replacesId, 0u);
  EXPECT_EQ(calls[0].urgency, NOTIFY_URGENCY_NORMAL);
  // In the notification protocol -1 leaves the time on screen to the service.
  EXPECT_EQ(calls[0].timeout, -1);
  // The protocol wants one flat list of key and label in turn, so three actions make six strings.
  EXPECT_EQ(calls[0].actions,
            (std::vector<std::string>{"default", "Show", "a1", "Snooze 10 min", "a2", "Snooze 1 hour"}));
}

TEST_F(NotifyTest, ShowingATagAgainReplacesItsNotification) {
  ASSERT_NO_FATAL_FAILURE(startServing());
  NOTIFYREQUEST first = request("One", "first");
  NOTIFYREQUEST other = request("Other", "other tag");
  ASSERT_EQ(PlatNotifyShow(1, &first, 0), NO_ERROR);
  ASSERT_EQ(PlatNotifyShow(2, &other, 0), NO_ERROR);
  // Asked again at once, before the service has answered the first.
  NOTIFYREQUEST again = request("One", "again");
  // The id to replace is known only from the service's answer to the first call. Even when asked
  // this early, the third call must carry that id rather than 0, which would open a second
  // notification for the tag.
  ASSERT_EQ(PlatNotifyShow(1, &again, 0), NO_ERROR);
  auto calls = service->waitForNotify(3);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].replacesId, 0u);
  EXPECT_EQ(calls[1].replacesId, 0u);
  EXPECT_EQ(calls[2].body, "again");
  EXPECT_EQ(calls[2].replacesId, calls[0].id);
}

TEST_F(NotifyTest, ClosingATagClosesItsNotificationAndAQuietRefreshLeavesItClosed) {
  ASSERT_NO_FATAL_FAILURE(startServing());
  testsupport::NotifyCall shown;
  ASSERT_NO_FATAL_FAILURE(showTea(3, &shown));
  ASSERT_EQ(PlatNotifyClose(3), NO_ERROR);
  // The service keeps a running list: waitForClose and waitForNotify return all calls so far, not
  // only new ones.
  EXPECT_EQ(service->waitForClose(1), (std::vector<uint32_t>{shown.id}));
  NOTIFYREQUEST r = request("Tea", "hot");
  ASSERT_EQ(PlatNotifyShow(3, &r, NOTIFY_ONLY_IF_SHOWN), NO_ERROR);
  // A later call shows that the refresh was passed over, not delayed.
  NOTIFYREQUEST marker = request("Marker", "");
  ASSERT_EQ(PlatNotifyShow(4, &marker, 0), NO_ERROR);
  auto calls = service->waitForNotify(2);
  ASSERT_EQ(calls.size(), 2u);
  // Had the quiet refresh been sent, it would stand here, ahead of the marker.
  EXPECT_EQ(calls[1].summary, "Marker");
  // A tag never shown closes nothing.
  ASSERT_EQ(PlatNotifyClose(99), NO_ERROR);
  ASSERT_EQ(PlatNotifyShow(5, &marker, 0), NO_ERROR);
  service->waitForNotify(3);
  // The show for tag 5 was asked after the close of tag 99, so its arrival gives a stray close
  // time to turn up. A second close is then awaited for 200 ms, and the list must still hold just
  // the one for tag 3.
  EXPECT_EQ(service->waitForClose(2, 200).size(), 1u);
}

TEST_F(NotifyTest, QuietRefreshReplacesANotificationStillShown) {
  ASSERT_NO_FATAL_FAILURE(startServing());
  testsupport::NotifyCall shown;
  ASSERT_NO_FATAL_FAILURE(showTea(3, &shown));
  NOTIFYREQUEST refreshed = request("Tea", "cold");
  ASSERT_EQ(PlatNotifyShow(3, &refreshed, NOTIFY_ONLY_IF_SHOWN), NO_ERROR);
  auto calls = service->waitForNotify(2);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].body, "cold");
  // With NOTIFY_ONLY_IF_SHOWN a tag still on screen is replaced like in an ordinary show; the flag
  // matters only once it is closed.
  EXPECT_EQ(calls[1].replacesId, calls[0].id);
}

struct ActionCase {
  const char *name;
  const char *key;
  // The action's place in the request: "default" is 0, and "a1" and "a2" are 1 and 2.
  ULONG index;
};

class NotifyAction : public NotifyTest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(NotifyAction, ChosenActionIsPostedWithTagAndIndex) {
  ASSERT_NO_FATAL_FAILURE(startServing());
  testsupport::NotifyCall shown;
  ASSERT_NO_FATAL_FAILURE(showTea(42, &shown));
  // The service is addressed by its own id, while the window hears the tag, so 42 coming back
  // shows that the id was mapped to the tag.
  service->invokeAction(shown.id, GetParam().key);
  EXPECT_EQ(nextAction(), (std::pair<ULONG, ULONG>{42, GetParam().index}));
}

INSTANTIATE_TEST_SUITE_P(Actions, NotifyAction,
                         ::testing::Values(ActionCase{"Show", "default", 0}, ActionCase{"SnoozeShort", "a1", 1},
                                           ActionCase{"SnoozeLong", "a2", 2}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(NotifyTest, ActionsOnOtherNotificationsOrUnknownKeysAreIgnored) {
  ASSERT_NO_FATAL_FAILURE(startServing());
  testsupport::NotifyCall shown;
  ASSERT_NO_FATAL_FAILURE(showTea(42, &shown));
  // Neither signal may reach the window: the first carries an id that was not given to this
  // program, the second a key that was not offered. One wait of 500 ms covers both.
  service->invokeAction(shown.id + 100, "default");
  service->invokeAction(shown.id, "a9");
  EXPECT_EQ(nextAction(500).second, 0xFFFFu);
}

TEST_F(NotifyTest, StoppingClosesTheNotificationsStillShown) {
  ASSERT_NO_FATAL_FAILURE(startServing());
  NOTIFYREQUEST r = request("Tea", "hot");
  ASSERT_EQ(PlatNotifyShow(1, &r, 0), NO_ERROR);
  ASSERT_EQ(PlatNotifyShow(2, &r, 0), NO_ERROR);
  auto calls = service->waitForNotify(2);
  ASSERT_EQ(calls.size(), 2u);
  ASSERT_EQ(PlatNotifyClose(2), NO_ERROR);
  ASSERT_EQ(service->waitForClose(1).size(), 1u);
  PlatNotifyStop();
  // Only the one still shown is closed, once.
  EXPECT_EQ(service->waitForClose(2), (std::vector<uint32_t>{calls[1].id, calls[0].id}));
  // A third close would mean that the stop had closed tag 2 again.
  EXPECT_EQ(service->waitForClose(3, 200).size(), 2u);
}

TEST_F(NotifyTest, BusWithoutAServiceIsQuiet) {
  // No service is started here, so nobody on the bus answers. Show and close still return
  // NO_ERROR, and no action arrives.
  ASSERT_EQ(PlatNotifyStart(window, kActionMsg), NO_ERROR);
  NOTIFYREQUEST r = request("Tea", "hot");
  EXPECT_EQ(PlatNotifyShow(1, &r, 0), NO_ERROR);
  EXPECT_EQ(PlatNotifyClose(1), NO_ERROR);
  EXPECT_EQ(nextAction(200).second, 0xFFFFu);
}

// The bus is connected at the first notification: a bus named but not
// there is found missing then, and every call after says so.
TEST(NotifyWithoutBus, TheFirstNotificationFindsTheBusMissing) {
  // The test environment points the session bus nowhere.
  EXPECT_EQ(PlatNotifyStart(NULLHANDLE, 0), NO_ERROR);
  // Only the first show tries to connect, so a close before it still succeeds. The same call after
  // the failed show returns ERROR_NOT_SUPPORTED.
  EXPECT_EQ(PlatNotifyClose(1), NO_ERROR) << "nothing shown yet, nothing to close";
  NOTIFYREQUEST r = request("Tea", "hot");
  EXPECT_EQ(PlatNotifyShow(1, &r, 0), static_cast<APIRET>(ERROR_NOT_SUPPORTED));
  EXPECT_EQ(PlatNotifyClose(1), static_cast<APIRET>(ERROR_NOT_SUPPORTED));
  EXPECT_EQ(PlatNotifyShow(2, &r, 0), static_cast<APIRET>(ERROR_NOT_SUPPORTED));
  PlatNotifyStop();
}

TEST(NotifyWithoutBus, NoBusNamedAtAllIsSaidAtTheStart) {
  // Copied into strings before the environment is changed, because pointers from getenv may not
  // stay valid after that.
  std::string address = std::getenv("DBUS_SESSION_BUS_ADDRESS") ? std::getenv("DBUS_SESSION_BUS_ADDRESS") : "";
  std::string runtime = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  // Removing the address alone is not enough: a client may still find the user's bus through a
  // socket in the runtime directory, so that is pointed at a place which does not exist.
  setenv("XDG_RUNTIME_DIR", "/nonexistent-runtime-dir", 1);
  EXPECT_EQ(PlatNotifyStart(NULLHANDLE, 0), static_cast<APIRET>(ERROR_NOT_SUPPORTED));
  NOTIFYREQUEST r = request("Tea", "hot");
  EXPECT_EQ(PlatNotifyShow(1, &r, 0), static_cast<APIRET>(ERROR_NOT_SUPPORTED));
  EXPECT_EQ(PlatNotifyClose(1), static_cast<APIRET>(ERROR_NOT_SUPPORTED));
  PlatNotifyStop();
  setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  if (runtime.empty()) {
    unsetenv("XDG_RUNTIME_DIR");
  } else {
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  }
}

TEST(TerminalText, CodePageAndUtf8GoBothWays) {
  char out[32];
  // The result counts the bytes of UTF-8 without the closing NUL: three letters and two bytes for
  // é.
  EXPECT_EQ(PlatTextToUtf8("caf\x82", out, sizeof out), 5u);
  EXPECT_STREQ(out, "caf\xC3\xA9");
  // Cut at a whole character.
  EXPECT_EQ(PlatTextToUtf8("ab\x82", out, 4), 2u);
  // Four bytes would hold "ab", one half of the é and the NUL; the é is left out whole so that the
  // text stays valid UTF-8.
  EXPECT_STREQ(out, "ab");
  EXPECT_EQ(PlatTextFromUtf8("caf\xC3\xA9", out, sizeof out), NO_ERROR);
  EXPECT_STREQ(out, "caf\x82");
  // This direction fails rather than dropping or cutting: a character outside the code page is
  // invalid data, and "abcdef" with its NUL needs 7 bytes where 4 are offered.
  EXPECT_EQ(PlatTextFromUtf8("\xE2\x82\xAC", out, sizeof out), static_cast<APIRET>(ERROR_INVALID_DATA));  // the euro sign
  EXPECT_EQ(PlatTextFromUtf8("abcdef", out, 4), static_cast<APIRET>(ERROR_BUFFER_OVERFLOW));
}

}  // namespace
