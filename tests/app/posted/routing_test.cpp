// The desktop with the real main client and events bag: events fired by the
// bag become documents, documents of posted events come back silently while
// the events file loads, closing a document clears the bag's posted mark,
// and Edit opens an event window on the event as it now stands.
#include <cstring>

#include "tests/app/shell/shell_fixture.h"
#include "app/posted/posted.h"
#include "app/res/tarvodlg.h"

namespace {

using shelltest::ShellFixture;
using wintest::at;

std::vector<PEVENT> &windowsOpened() {
  static std::vector<PEVENT> records;
  return records;
}

class Routing : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    windowsOpened().clear();
    // Where the bag opens event windows.
    recurrenceOpenEventWindow = [](HWND, PEVENT record) { windowsOpened().push_back(record); };
  }
  void TearDown() override {
    ShellFixture::TearDown();
    for (PEVENT e : windowsOpened()) eventFree(e);
    windowsOpened().clear();
  }

  static PEVENT messageEvent(ULONG key, const char *title, DATETIME next, ULONG flags = 0) {
    PEVENT e = eventCreate();
    e->key = key;
    e->type = IDS_TYPE_MESSAGE;
    e->frequency = IDS_FREQ_DAYS;
    e->count = 1;
    e->nextTime = next;
    e->flags = flags;
    std::strcpy(e->title, title);
    std::free(e->message);
    e->message = strdup("Time to go");
    return e;
  }

  HWND desktop() { return data()->desktop; }
  std::vector<HWND> documents() {
    std::vector<HWND> found;
    for (HWND child = WinQueryWindow(desktop(), QW_TOP); child; child = WinQueryWindow(child, QW_NEXT))
      if (HWND client = WinWindowFromID(child, FID_CLIENT)) found.push_back(client);
    return found;
  }
  PEVENT pendingOf(ULONG key) {
    for (PEVENT p = bag::data(data()->bag)->head->next; p; p = p->next)
      if (p->key == key && !(p->flags & EVF_DELETED)) return p;
    return nullptr;
  }
};

TEST_F(Routing, TheClientMakesTheDesktopBehindItAndShowsIt) {
  makeClient();
  ASSERT_NE(desktop(), NULLHANDLE);
  HWND frame = WinQueryWindow(desktop(), QW_PARENT);
  EXPECT_TRUE(WinIsWindowVisible(frame));
  char title[64] = "";
  WinQueryWindowText(WinWindowFromID(frame, FID_TITLEBAR), sizeof title, title);
  EXPECT_STREQ(title, POSTED_TITLE);
}

TEST_F(Routing, AFiredEventBecomesADocumentWithTheAlarm) {
  startUp();
  pump();
  WinSendMsg(client, UM_ADDEVENT, MPFROMP(messageEvent(0, "Leave for the train", at(2001, 5, 6, 12, 1))),
             MPVOID);
  pump();
  PlatTestResetAlarms();
  EXPECT_TRUE(documents().empty());
  advance(31000);  // past 12:01:00
  ASSERT_EQ(documents().size(), 1u);
  HWND doc = documents().front();
  char title[64] = "";
  WinQueryWindowText(WinWindowFromID(WinQueryWindow(doc, QW_PARENT), FID_TITLEBAR), sizeof title, title);
  EXPECT_STREQ(title, "Leave for the train");
  // The configuration sounds it (the alarm option is on by default).
  EXPECT_EQ(PlatTestQueryAlarmCount(), 1u);
  ULONG key = LONGFROMMR(WinSendMsg(doc, UM_QUERYEVENTKEY, MPVOID, MPVOID));
  ASSERT_NE(pendingOf(key), nullptr);
  EXPECT_TRUE(pendingOf(key)->flags & EVF_POSTED);

  // Closing the document clears the mark in the list.
  WinSendMsg(doc, WM_CLOSE, MPVOID, MPVOID);
  pump();
  EXPECT_TRUE(documents().empty());
  EXPECT_FALSE(pendingOf(key)->flags & EVF_POSTED);
}

TEST_F(Routing, PostedEventsComeBackSilentlyWhileTheFileLoads) {
  nameEventsFile("C:\\EVENTS.DAT");
  makeClient();
  WinSendMsg(client, UM_INITIALIZE, MPVOID, MPVOID);
  pump();
  step(STEP_IOREADY, ioHandler);
  PlatTestResetAlarms();
  // As the reader posts them: one posted event, one not.
  WinPostMsg(client, UM_ADDEVENT, MPFROMP(messageEvent(5, "Still shown", at(2001, 5, 7, 9, 0), EVF_POSTED)),
             MPVOID);
  WinPostMsg(client, UM_ADDEVENT, MPFROMP(messageEvent(6, "Not posted", at(2001, 5, 7, 9, 0))), MPVOID);
  WinPostMsg(client, UM_TASKSTATUS, MPFROMSHORT(STEP_LOADED), MPVOID);
  pump();
  ASSERT_EQ(documents().size(), 1u);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(documents().front(), UM_QUERYEVENTKEY, MPVOID, MPVOID)), 5);
  EXPECT_EQ(PlatTestQueryAlarmCount(), 0u);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(desktop(), UM_ADJUSTPOSTEDCOUNT, MPFROMSHORT(0), MPVOID)), 1);
}

TEST_F(Routing, EditOpensAnEventWindowOnTheCurrentVersion) {
  startUp();
  pump();
  WinSendMsg(client, UM_ADDEVENT, MPFROMP(messageEvent(0, "Every day", at(2001, 5, 6, 12, 1))), MPVOID);
  pump();
  advance(31000);
  ASSERT_EQ(documents().size(), 1u);
  HWND doc = documents().front();
  WinSetFocus(HWND_DESKTOP, WinQueryWindow(doc, QW_PARENT));
  pump();
  WinSendMsg(desktop(), WM_COMMAND, MPFROMSHORT(IDM_EDITPOSTED), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  pump();
  ASSERT_EQ(windowsOpened().size(), 1u);
  PEVENT opened = windowsOpened().front();
  EXPECT_STREQ(opened->title, "Every day");
  // The next occurrence, a day on, not the one that fired.
  EXPECT_EQ(opened->nextTime.day, 7);
  EXPECT_FALSE(opened->flags & EVF_DELETED);

  // Delete goes through to the bag.
  PlatTestQueueMsgBoxAnswer(MBID_YES);
  ULONG key = opened->key;
  WinSendMsg(desktop(), WM_COMMAND, MPFROMSHORT(IDM_DELETEPOSTED), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  pump();
  EXPECT_EQ(pendingOf(key), nullptr);
  EXPECT_TRUE(documents().empty());
}

}  // namespace
