// Desktop notifications of posted documents on a private session bus with
// the recording notification service: the notification of a fired event,
// none while loading, replacing and closing it with the document, and the
// Show and Snooze actions; the snooze copy, labels and body on their own.
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "posted_fixture.h"
#include "app/core/config.h"
#include "app/posted/reminders.h"
#include "tests/support/session_bus.h"

namespace {

using postedtest::PostedFixture;
using wintest::at;

// Only the exact value "true" counts; a missing variable means a local run, where SetUp skips the
// test instead of failing it when no bus can be started.
bool inCi() {
  const char *ci = std::getenv("CI");
  return ci && std::string(ci) == "true";
}

// The clock is a static because the hook that SetUp installs captures nothing and has to find the
// time by itself.
DATETIME &fixedNow() {
  static DATETIME now{};
  return now;
}

// A test posts an event to the desktop, reads the notification that arrives at the recording
// service, and may invoke an action on it. The action travels back over the bus and is handled
// only while messages are pumped, so waits for its effect go through pumpUntil() or pumpFor(). A
// snoozed copy ends up in added(), which owns it until TearDown.
class ReminderTest : public PostedFixture {
 protected:
  void SetUp() override {
    // The bus comes first, then the service that needs its address, then the desktop, so that the
    // first notification already finds a receiver.
    bus = std::make_unique<testsupport::SessionBus>();
    if (!bus->running()) {
      if (inCi()) FAIL() << bus->why();
      GTEST_SKIP() << bus->why();
    }
    service = std::make_unique<testsupport::NotificationService>(bus->address());
    ASSERT_TRUE(service->running());
    PostedFixture::SetUp();
    added().clear();
    // Main takes over the record passed in mp1; it is kept here for the test to inspect and for
    // TearDown to free.
    msgtest::Respond(UM_ADDEVENT, [](HWND, ULONG, MPARAM mp1, MPARAM) {
      added().push_back(static_cast<PEVENT>(PVOIDFROMMP(mp1)));
      return MRFROMLONG(0);
    });
    // The time lies 30.50 seconds past the minute on purpose, so that the snooze cases show how a
    // started minute is counted.
    fixedNow() = at(2027, 3, 1, 10, 20, 30, 50);
    coreQueryDateTime = [](PDATETIME now) { *now = fixedNow(); };
  }
  void TearDown() override {
    // TearDown also runs after SetUp has skipped or failed. Without a running bus the base SetUp
    // was not reached, so there is no desktop to destroy.
    if (!bus || !bus->running()) return;
    // The desktop goes before the service and the bus it talks to.
    PostedFixture::TearDown();
    for (PEVENT e : added()) eventFree(e);
    added().clear();
    service.reset();
    bus.reset();
  }

  static std::vector<PEVENT> &added() {
    static std::vector<PEVENT> records;
    return records;
  }

  // Pumps while the service is given time to answer and send signals.
  void pumpFor(int ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // Pumps until the condition holds (a loaded machine may take a while
  // for the round trip through the bus); false when it never did.
  bool pumpUntil(const std::function<bool()> &condition, int ms = 5000) {
    // The steady clock keeps the limit right even if the system time is changed during the wait.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      pump();
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  // Chooses a snooze on the newest notification and waits until the
  // document of the event key has gone.
  void choose(const char *key, ULONG eventKey) {
    auto calls = service->waitForNotify(1);
    ASSERT_FALSE(calls.empty());
    service->invokeAction(calls.back().id, key);
    // The document's going and the copy's arrival are separate effects, so both are awaited. A
    // timeout is not reported here; the caller's own expectations then fail.
    pumpUntil([&] { return documentOf(eventKey) == NULLHANDLE && !added().empty(); });
    pump();
  }

  std::unique_ptr<testsupport::SessionBus> bus;
  std::unique_ptr<testsupport::NotificationService> service;
};

TEST_F(ReminderTest, FiredEventIsNotifiedWithTitleTextAndActions) {
  ready();
  post(5, "Tea", "Hot & <fresh>\r\nnow");
  auto calls = service->waitForNotify(1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].appName, "Tarvo");
  EXPECT_NE(calls[0].icon.find("record"), std::string::npos) << calls[0].icon;
  EXPECT_EQ(calls[0].summary, "Tea");
  // The ampersand and angle brackets arrive as entities, and the carriage return is dropped so
  // that only the line feed is left.
  EXPECT_EQ(calls[0].body, "Hot &amp; &lt;fresh&gt;\nnow");
  EXPECT_EQ(calls[0].urgency, 1);
  // The list is flat, each action key followed by its label, so the snooze labels stand at
  // positions 3 and 5.
  EXPECT_EQ(calls[0].actions,
            (std::vector<std::string>{"default", "Show", "a1", "Snooze 10 min", "a2", "Snooze 1 hour"}));
}

TEST_F(ReminderTest, EventsShownAgainWhileLoadingAreNotNotified) {
  post(5, "Tea", "from the last run");
  ready();
  // Silence can only be shown by waiting, so the limit is cut to 300 ms to keep the test short.
  EXPECT_TRUE(service->waitForNotify(1, 300).empty());
  // Nor is an event without a message text, which gets no document.
  post(6, "Silent", "");
  EXPECT_TRUE(service->waitForNotify(1, 300).empty());
}

// A second copy of a posted event's key, as it comes, and its text.
struct ReplaceCase {
  const char *name;
  bool quietRefresh;  // UM_REFRESHPOSTED, else UM_POSTEVENT again
  const char *body;
};

class ReminderReplace : public ReminderTest, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(ReminderReplace, TheNotificationShownIsReplacedWithTheNewText) {
  const ReplaceCase &c = GetParam();
  ready();
  post(5, "Tea", "first");
  ASSERT_EQ(service->waitForNotify(1).size(), 1u);
  if (c.quietRefresh) {
    // This leaves time for the service's reply to the first notification. Posting the key again
    // has no such pause, so there the second text may follow before that reply has been handled.
    pumpFor(100);
    WinSendMsg(desktop, UM_REFRESHPOSTED, MPFROMP(makeEvent(5, "Tea", c.body)), MPVOID);
  } else {
    post(5, "Tea", c.body);
  }
  auto calls = service->waitForNotify(2);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].body, c.body);
  // Naming the first notification's id makes the service swap the text in place instead of showing
  // a second notification.
  EXPECT_EQ(calls[1].replacesId, calls[0].id);
}

INSTANTIATE_TEST_SUITE_P(Copies, ReminderReplace,
                         ::testing::Values(ReplaceCase{"PostingTheKeyAgain", false, "second"},
                                           ReplaceCase{"QuietRefresh", true, "changed"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ReminderTest, ClosingTheDocumentClosesItsNotification) {
  ready();
  post(5, "Tea", "hot");
  auto calls = service->waitForNotify(1);
  ASSERT_EQ(calls.size(), 1u);
  // Time for the service's reply to come back, since the close has to name the id given there.
  pumpFor(100);
  WinPostMsg(documentOf(5), WM_CLOSE, MPVOID, MPVOID);
  pump();
  EXPECT_EQ(service->waitForClose(1), (std::vector<uint32_t>{calls[0].id}));
}

TEST_F(ReminderTest, ShowRaisesTheDesktopWithTheDocumentActive) {
  ready();
  post(5, "Tea", "hot");
  ASSERT_EQ(service->waitForNotify(1).size(), 1u);
  // A second document covers the first; otherwise event 5 would already be on top and Show would
  // have nothing to prove.
  post(6, "Later", "on top");
  ASSERT_EQ(service->waitForNotify(2).size(), 2u);
  HWND tea = WinQueryWindow(documentOf(5), QW_PARENT);
  ASSERT_NE(WinQueryWindow(desktop, QW_TOP), tea);
  service->invokeAction(service->notifyCalls()[0].id, "default");
  EXPECT_TRUE(pumpUntil([&] { return WinQueryWindow(desktop, QW_TOP) == tea; }));
  pump();
  EXPECT_EQ(WinQueryWindow(desktop, QW_TOP), tea);
  HWND focus = WinQueryFocus(HWND_DESKTOP);
  // The focus may sit on the document's frame or on a window inside it, such as the editor.
  EXPECT_TRUE(focus == tea || WinIsChild(focus, tea)) << "the focus is on " << focus;
  EXPECT_TRUE(WinIsWindowVisible(frame));
  // Nothing was scheduled or cleared.
  EXPECT_TRUE(added().empty());
  EXPECT_EQ(count(), 2);
}

struct SnoozeCase {
  const char *name;
  const char *action;
  const char *profileMinutes;  // "Snooze Short"/"Snooze Long" entry, null for none
  DATETIME due;                // from 2027-03-01 10:20:30.50
};

class ReminderSnooze : public ReminderTest, public ::testing::WithParamInterface<SnoozeCase> {};

TEST_P(ReminderSnooze, SchedulesAOneTimeCopyAndClearsTheDocument) {
  const SnoozeCase &c = GetParam();
  // With a null entry nothing is written, so the built-in default applies. The action decides
  // which of the two keys is set.
  if (c.profileMinutes)
    PrfWriteProfileString(HINI_USERPROFILE, PRF_APP_TARVO,
                          std::string(c.action) == "a1" ? PRF_KEY_SNOOZESHORT : PRF_KEY_SNOOZELONG, c.profileMinutes);
  ready();
  PEVENT fired = makeEvent(5, "Tea", "hot");
  // The fired event repeats and has a count of 2, so the one-time frequency and count of 1
  // expected below must have been set by the snooze, not copied.
  fired->frequency = IDS_FREQ_DAYS;
  fired->count = 2;
  fired->session = IDS_SESSION_PM;
  std::strcpy(fired->program, "C:\\BIN\\KETTLE");
  std::strcpy(fired->parameters, "--boil");
  std::strcpy(fired->workingDir, "C:\\KITCHEN");
  WinSendMsg(desktop, UM_POSTEVENT, MPFROMP(fired), MPVOID);
  pump();
  choose(c.action, 5);
  ASSERT_EQ(added().size(), 1u);
  PEVENT copy = added()[0];
  EXPECT_STREQ(copy->title, "Tea");
  EXPECT_STREQ(eventMessage(copy), "hot");
  EXPECT_EQ(copy->type, static_cast<ULONG>(IDS_TYPE_MESSAGE));
  EXPECT_STREQ(copy->program, "C:\\BIN\\KETTLE");
  EXPECT_STREQ(copy->parameters, "--boil");
  EXPECT_STREQ(copy->workingDir, "C:\\KITCHEN");
  EXPECT_EQ(copy->session, static_cast<ULONG>(IDS_SESSION_PM));
  EXPECT_EQ(copy->key, 0u) << "the bag gives it a key of its own";
  EXPECT_EQ(copy->flags, 0u);
  EXPECT_EQ(copy->frequency, static_cast<ULONG>(IDS_FREQ_ONETIME));
  EXPECT_EQ(copy->count, 1u);
  // The comparison stops at the minutes; seconds are left out.
  EXPECT_EQ(std::make_tuple(copy->nextTime.year, copy->nextTime.month, copy->nextTime.day, copy->nextTime.hours,
                            copy->nextTime.minutes),
            std::make_tuple(c.due.year, c.due.month, c.due.day, c.due.hours, c.due.minutes));
  // The document went as Close would have it go: the posted mark cleared,
  // the count down, the notification closed.
  EXPECT_EQ(documentOf(5), NULLHANDLE);
  auto cleared = takeOf(main, UM_CLEARPOSTED);
  ASSERT_EQ(cleared.size(), 1u);
  // The mark is cleared for the key of the fired event, 5, not for the copy, whose key is still 0.
  EXPECT_EQ(LONGFROMMP(cleared[0].mp1), 5u);
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(service->waitForClose(1).size(), 1u);
}

// Counting starts at the next full minute when the current one has begun: 10:20:30.50 becomes
// 10:21, and 10 minutes more give 10:31, 60 give 11:21 and 5 give 10:26. 1440 minutes are a whole
// day, so the result is 10:21 on the 2nd.
INSTANTIATE_TEST_SUITE_P(
    Actions, ReminderSnooze,
    ::testing::Values(SnoozeCase{"ShortByDefault", "a1", nullptr, at(2027, 3, 1, 10, 31)},
                      SnoozeCase{"LongByDefault", "a2", nullptr, at(2027, 3, 1, 11, 21)},
                      SnoozeCase{"ShortFromProfile", "a1", "5", at(2027, 3, 1, 10, 26)},
                      SnoozeCase{"LongFromProfileIntoTomorrow", "a2", "1440", at(2027, 3, 2, 10, 21)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ReminderTest, SnoozeLabelsFollowTheProfile) {
  PrfWriteProfileString(HINI_USERPROFILE, PRF_APP_TARVO, PRF_KEY_SNOOZESHORT, "15");
  PrfWriteProfileString(HINI_USERPROFILE, PRF_APP_TARVO, PRF_KEY_SNOOZELONG, "120");
  ready();
  post(5, "Tea", "hot");
  auto calls = service->waitForNotify(1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].actions[3], "Snooze 15 min");
  EXPECT_EQ(calls[0].actions[5], "Snooze 2 hours");
}

TEST_F(ReminderTest, ActionOnADocumentClosedMeanwhileDoesNothing) {
  ready();
  post(5, "Tea", "hot");
  auto calls = service->waitForNotify(1);
  ASSERT_EQ(calls.size(), 1u);
  pumpFor(100);
  WinPostMsg(documentOf(5), WM_CLOSE, MPVOID, MPVOID);
  pump();
  // The id is that of a notification whose document has gone, as when the user's click crosses
  // with the close.
  service->invokeAction(calls[0].id, "a1");
  pumpFor(300);
  EXPECT_TRUE(added().empty());
}

TEST_F(ReminderTest, ProfileTurnsNotificationsOff) {
  // The desktop from SetUp was created without the entry, so it is replaced by one created after
  // the entry is written. Both desktop and frame must be set again, because TearDown and the
  // helpers use them.
  postedDestroyDesktop(desktop);
  pump();
  PrfWriteProfileString(HINI_USERPROFILE, PRF_APP_TARVO, PRF_KEY_NOTIFICATIONS, "off");
  desktop = postedCreateDesktop(main);
  ASSERT_NE(desktop, NULLHANDLE);
  frame = WinQueryWindow(desktop, QW_PARENT);
  pump();
  ready();
  post(5, "Tea", "hot");
  EXPECT_TRUE(service->waitForNotify(1, 300).empty());
  EXPECT_NE(documentOf(5), NULLHANDLE) << "the posted document is there as ever";
}

// ----- The pieces on their own ----------------------------------------

struct LabelCase {
  ULONG minutes;
  const char *label;
};

// The label needs neither windows nor a bus, so these cases run on the plain test base.
class SnoozeLabel : public ::testing::TestWithParam<LabelCase> {};

TEST_P(SnoozeLabel, SaysTheDuration) {
  EXPECT_EQ(posted::reminderSnoozeLabel(GetParam().minutes), GetParam().label);
}

// Whole hours are given in hours, with the singular for 60 and the plural for 120. 90 is no
// multiple of 60 and stays in minutes.
INSTANTIATE_TEST_SUITE_P(Minutes, SnoozeLabel,
                         ::testing::Values(LabelCase{10, "Snooze 10 min"}, LabelCase{60, "Snooze 1 hour"},
                                           LabelCase{90, "Snooze 90 min"}, LabelCase{120, "Snooze 2 hours"},
                                           LabelCase{1, "Snooze 1 min"}),
                         [](const auto &info) { return "Minutes" + std::to_string(info.param.minutes); });

struct ProfileCase {
  const char *name;
  // Null leaves the entry out of the profile, while an empty string is written as an entry; both
  // must lead to the default.
  const char *entry;
  ULONG minutes;
};

class SnoozeProfile : public wintest::WindowFixture, public ::testing::WithParamInterface<ProfileCase> {};

TEST_P(SnoozeProfile, GivesMinutesOrTheDefault) {
  if (GetParam().entry) PrfWriteProfileString(HINI_USERPROFILE, PRF_APP_TARVO, PRF_KEY_SNOOZESHORT, GetParam().entry);
  EXPECT_EQ(posted::reminderSnoozeMinutes(REMINDER_ACTION_SNOOZESHORT), GetParam().minutes);
  // Only the short entry is written, so the long snooze must keep its default whatever the short
  // one holds.
  EXPECT_EQ(posted::reminderSnoozeMinutes(REMINDER_ACTION_SNOOZELONG), static_cast<ULONG>(REMINDER_SNOOZE_LONG));
}

// Entries from 1 to 10080 minutes are meant to count, 10080 being 7 * 24 * 60. One minute more
// gives the default 10 and is not cut down to a week, and "5x" is refused whole instead of being
// read as 5.
INSTANTIATE_TEST_SUITE_P(Entries, SnoozeProfile,
                         ::testing::Values(ProfileCase{"Missing", nullptr, 10}, ProfileCase{"Empty", "", 10},
                                           ProfileCase{"NotANumber", "soon", 10}, ProfileCase{"Zero", "0", 10},
                                           ProfileCase{"Trailing", "5x", 10}, ProfileCase{"BeyondAWeek", "10081", 10},
                                           ProfileCase{"Five", "5", 5}, ProfileCase{"AWeek", "10080", 10080}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ReminderBody, LongTextIsCutAndCarriageReturnsGo) {
  EXPECT_EQ(posted::reminderBody("a\r\nb"), "a\nb");
  std::string longText(400, 'x');
  std::string body = posted::reminderBody(longText.c_str());
  EXPECT_EQ(body.size(), static_cast<size_t>(REMINDER_BODY_CHARS));
  // The three dots count towards the limit, so a cut body is exactly REMINDER_BODY_CHARS long and
  // not three longer.
  EXPECT_EQ(body.substr(body.size() - 3), "...");
  // A text of exactly the limit keeps its length, the boundary case next to the cut one.
  EXPECT_EQ(posted::reminderBody(std::string(REMINDER_BODY_CHARS, 'y').c_str()).size(),
            static_cast<size_t>(REMINDER_BODY_CHARS));
  EXPECT_EQ(posted::reminderBody(nullptr), "");
}

TEST(ReminderSnoozeCopy, OnTheMinuteCountsFromThatMinute) {
  PEVENT e = eventCreate();
  std::strcpy(e->title, "Tea");
  e->key = 9;
  // Both flags, the key and a last firing time are set so that the checks below can tell a cleared
  // field from one that was empty anyway.
  e->flags = EVF_POSTED | EVF_DELETED;
  e->lastFired = at(2027, 1, 31, 23, 55);
  // With no seconds past the minute nothing is rounded up: 23:55 plus 10 minutes is 00:05, which
  // carries over the end of the day and of January to February 1.
  DATETIME now = at(2027, 1, 31, 23, 55);
  PEVENT copy = posted::reminderSnoozeCopy(NULLHANDLE, e, 10, now);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(std::make_tuple(copy->nextTime.month, copy->nextTime.day, copy->nextTime.hours, copy->nextTime.minutes),
            std::make_tuple(2, 1, 0, 5));
  EXPECT_EQ(copy->lastFired.year, 0) << "the copy has never fired";
  // The creation time is the moment of the snooze, passed in as now.
  EXPECT_EQ(copy->created.minutes, 55);
  EXPECT_EQ(copy->key, 0u);
  EXPECT_EQ(copy->flags, 0u);
  // The copy is a record of its own and has to be freed apart from the event it was made from.
  eventFree(copy);
  eventFree(e);
}

}  // namespace
